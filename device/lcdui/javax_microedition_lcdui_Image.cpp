#include "device/lcdui/javax_microedition_lcdui_Image.h"

#include <algorithm>
#include <climits>

#include "core/array.h"
#include "core/log.h"
#include "core/trace.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"

using namespace lcdui;

namespace {

// Bytes from one row to the next of a 16-bit image: an odd width gets one
// padding pixel.
int64_t stride16(int64_t width) { return 2 * (width + (width & 1)); }

// An element count for an array allocator: a negative count passes on (the
// allocator reports it), one beyond int32 is logged and gives no array.
bool arrayLength(int64_t n, int32_t* out) {
  if (n > INT32_MAX) {
    debugLog("allocatePixels: %lld elements", static_cast<long long>(n));
    return false;
  }
  *out = static_cast<int32_t>(std::max<int64_t>(n, INT32_MIN));
  return true;
}

}  // namespace

// ---- Fields and pixels ------------------------------------------------------

void javax_microedition_lcdui_Image::initFields() {
  m_pixels = nullptr;
  m_width = 0;
  m_height = 0;
  m_stride = 0;
  m_mutable = 0;
  m_pixelType = 0;
  registerReferenceFields(this, {&m_pixels});
}

int32_t javax_microedition_lcdui_Image::getWidth() { return m_width; }

int32_t javax_microedition_lcdui_Image::getHeight() { return m_height; }

javax_microedition_lcdui_Graphics* javax_microedition_lcdui_Image::getGraphics() {
  if (!m_mutable) debugLog("!mutable");
  return javax_microedition_lcdui_Graphics::forImage(this);
}

void javax_microedition_lcdui_Image::initPixels(int32_t width, int32_t height, int32_t type, int32_t extra) {
  initFields();
  allocatePixels(width, height, type, extra);
}

void javax_microedition_lcdui_Image::allocatePixels(int32_t width, int32_t height, int32_t flags, int32_t extra) {
  int32_t type = flags & ~kMutableFlag;
  int64_t stride;
  int32_t n = 0;
  m_pixels = nullptr;
  if (type >= kPixelRgb565 && type <= kPixelArgb4444) {
    stride = stride16(width);
    if (arrayLength(stride / 2 * height, &n)) m_pixels = newShortArray(n);
  } else if (type == kPixelByte) {
    stride = width;
    if (arrayLength(int64_t{extra} + int64_t{width} * height + 1, &n)) m_pixels = newByteArray(n);
  } else {
    stride = (int64_t{width} + 1) / 2;
    if (arrayLength(int64_t{extra} + stride * height + 1, &n)) m_pixels = newByteArray(n);
  }
  m_width = width;
  m_height = height;
  m_stride = static_cast<int32_t>(std::clamp<int64_t>(stride, INT32_MIN, INT32_MAX));
  m_pixelType = type;
  if (flags & kMutableFlag) {
    if (type != kPixelRgb565) debugLog("imagetype");
    m_mutable = 1;
  }
}

void javax_microedition_lcdui_Image::detectColorKey() {
  if (!m_pixels || m_pixels->classId != cid::ShortArray) return;
  m_pixelType = kPixelRgb565;
  auto* array = static_cast<ShortArray*>(m_pixels);
  const auto* p = reinterpret_cast<const uint16_t*>(array->elements());
  if (!p) return;
  int64_t n = std::min<int64_t>(int64_t{m_stride / 2} * m_height, array->length);
  if (std::find(p, p + std::max<int64_t>(n, 0), kKeyColor) != p + std::max<int64_t>(n, 0)) m_pixelType = kPixelColorKey;
}

ShortArray* javax_microedition_lcdui_Image::getShortPixels() {
  if (!m_pixels || m_pixels->classId != cid::ShortArray) reportFailure("");
  return static_cast<ShortArray*>(m_pixels);
}

ByteArray* javax_microedition_lcdui_Image::getBytePixels() {
  if (!m_pixels || m_pixels->classId != cid::ByteArray) reportFailure("");
  return static_cast<ByteArray*>(m_pixels);
}

bool javax_microedition_lcdui_Image::surface(PixelSurface* out) {
  if (isNullOrCollected(m_pixels) || m_pixels->classId != cid::ShortArray) return false;
  auto* array = static_cast<ShortArray*>(m_pixels);
  if (!array->storage || m_width < 0 || m_height < 0 || m_stride < 0 || (m_stride & 1)) return false;
  int32_t pitch = m_stride / 2;
  if (pitch < m_width || int64_t{pitch} * m_height > array->length) return false;
  out->pixels = reinterpret_cast<uint16_t*>(array->elements());
  out->width = m_width;
  out->height = m_height;
  out->pitch = pitch;
  out->type = m_pixelType;
  return true;
}

// ---- Creation -------------------------------------------------------------

javax_microedition_lcdui_Image* javax_microedition_lcdui_Image::createMutableImage(int32_t width, int32_t height) {
  auto* image = rawNew<javax_microedition_lcdui_Image>();
  if (!image) return nullptr;
  image->initFields();
  image->allocatePixels(width, height, kMutableFlag, 0);
  return image;
}

// ---- The screen image -------------------------------------------------------

void javax_microedition_lcdui_ScreenImage::attachPixelBuffer(int32_t width, int32_t height, uint16_t* pixels) {
  initFields();
  int64_t stride = stride16(width);
  int32_t n = 0;
  m_pixels = arrayLength(stride / 2 * height, &n) ? newExternalShortArray(reinterpret_cast<int16_t*>(pixels), n)
                                                   : nullptr;
  m_stride = static_cast<int32_t>(std::clamp<int64_t>(stride, INT32_MIN, INT32_MAX));
  m_width = width;
  m_height = height;
  m_mutable = 1;
  m_pixelType = kPixelRgb565;
}

javax_microedition_lcdui_ScreenImage* javax_microedition_lcdui_ScreenImage::create(int32_t width, int32_t height,
                                                                                  uint16_t* pixels) {
  auto* image = rawNew<javax_microedition_lcdui_ScreenImage>();
  if (image) image->attachPixelBuffer(width, height, pixels);
  return image;
}
