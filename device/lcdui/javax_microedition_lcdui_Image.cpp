/*
 * Builds and reads back images: 16-bit pixel arrays for mutable, PNG-decoded and RGB-built images,
 * byte arrays for the other pixel types, and a screen image wrapping a pixel buffer supplied from
 * outside. Every creation path gets an object from rawNew, zeroes it with initFields and then
 * allocates or attaches its pixels. Graphics reaches the pixels only through surface(), which
 * checks stride, size and array length before handing out a raw pointer. PNG bytes are gathered
 * whole, their header is checked against the size limits before any pixels exist, and they are
 * then decoded in place. RGB565 results are scanned for the key colour, which switches them to
 * colour-keyed, and getRGB widens 16-bit pixels back to 32-bit ARGB.
 */
#include "device/lcdui/javax_microedition_lcdui_Image.h"

#include <algorithm>
#include <climits>

#include "core/array.h"
#include "core/exceptions.h"
#include "core/log.h"
#include "core/trace.h"
#include "device/io/java_io_ByteArrayOutputStream.h"
#include "device/io/java_io_InputStream.h"
#include "device/io/resource_archive.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/png_decoder.h"

using namespace lcdui;

namespace {

// Bytes from one row to the next of a 16-bit image: an odd width gets one
// padding pixel.
int64_t stride16(int64_t width) { return 2 * (width + (width & 1)); }

// An element count for an array allocator: a negative count passes on (the
// allocator reports it), one beyond int32 is logged and gives no array.
bool arrayLength(int64_t n, int32_t* out) {
  // Refusing counts above INT32_MAX before the cast keeps a huge product from wrapping into a
  // small length; for example, a 65536 by 65536 RGB565 image needs 4294967296 elements and gets no
  // array.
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
  // The field is nulled above, so it holds null at the moment it is registered as a reference.
  registerReferenceFields(this, {&m_pixels});
}

int32_t javax_microedition_lcdui_Image::getWidth() { return m_width; }

int32_t javax_microedition_lcdui_Image::getHeight() { return m_height; }

javax_microedition_lcdui_Graphics* javax_microedition_lcdui_Image::getGraphics() {
  // An immutable image still gets a Graphics; the mismatch is only logged.
  if (!m_mutable) debugLog("!mutable");
  return javax_microedition_lcdui_Graphics::forImage(this);
}

void javax_microedition_lcdui_Image::initPixels(int32_t width, int32_t height, int32_t type, int32_t extra) {
  initFields();
  allocatePixels(width, height, type, extra);
}

void javax_microedition_lcdui_Image::allocatePixels(int32_t width, int32_t height, int32_t flags, int32_t extra) {
  // With the mutable bit removed, what is left of flags picks the pixel layout.
  int32_t type = flags & ~kMutableFlag;
  int64_t stride;
  int32_t n = 0;
  m_pixels = nullptr;
  if (type >= kPixelRgb565 && type <= kPixelArgb4444) {
    // For example, width 5 and height 3 give a 12-byte stride, so each row holds 6 shorts and the
    // array holds 18.
    stride = stride16(width);
    if (arrayLength(stride / 2 * height, &n)) m_pixels = newShortArray(n);
  } else if (type == kPixelByte) {
    stride = width;
    // One byte per pixel, plus extra bytes and one spare byte.
    if (arrayLength(int64_t{extra} + int64_t{width} * height + 1, &n)) m_pixels = newByteArray(n);
  } else {
    // Two pixels share a byte, so width 5 gives a 3-byte stride; with height 3 the array holds
    // extra + 10 bytes.
    stride = (int64_t{width} + 1) / 2;
    if (arrayLength(int64_t{extra} + stride * height + 1, &n)) m_pixels = newByteArray(n);
  }
  m_width = width;
  m_height = height;
  // Sizes are recorded even when no array was made; a null m_pixels makes surface() fail, so
  // nothing is drawn into such an image.
  m_stride = static_cast<int32_t>(std::clamp<int64_t>(stride, INT32_MIN, INT32_MAX));
  m_pixelType = type;
  if (flags & kMutableFlag) {
    // Any other pixel type is only logged; the image is still marked mutable.
    if (type != kPixelRgb565) debugLog("imagetype");
    m_mutable = 1;
  }
}

void javax_microedition_lcdui_Image::detectColorKey() {
  if (!m_pixels || m_pixels->classId != cid::ShortArray) return;
  // The type is reset to RGB565 before the scan, so an image that no longer holds the key colour
  // loses its keyed state.
  m_pixelType = kPixelRgb565;
  auto* array = static_cast<ShortArray*>(m_pixels);
  const auto* p = reinterpret_cast<const uint16_t*>(array->elements());
  if (!p) return;
  // Bounding n by the array length keeps the scan inside the array even if stride times height
  // claims more; the max with 0 below covers a negative product.
  int64_t n = std::min<int64_t>(int64_t{m_stride / 2} * m_height, array->length);
  if (std::find(p, p + std::max<int64_t>(n, 0), kKeyColor) != p + std::max<int64_t>(n, 0)) m_pixelType = kPixelColorKey;
}

// The array is answered as it is even when its class is not the one asked
// for (its element accessors still check the storage in bytes).
ShortArray* javax_microedition_lcdui_Image::getShortPixels() {
  if (!m_pixels || m_pixels->classId != cid::ShortArray) reportFailure("");
  return reinterpret_cast<ShortArray*>(m_pixels);
}

ByteArray* javax_microedition_lcdui_Image::getBytePixels() {
  if (!m_pixels || m_pixels->classId != cid::ByteArray) reportFailure("");
  return reinterpret_cast<ByteArray*>(m_pixels);
}

bool javax_microedition_lcdui_Image::surface(PixelSurface* out) {
  // Only a live short array with a non-negative, even stride can be drawn into.
  if (isNullOrCollected(m_pixels) || m_pixels->classId != cid::ShortArray) return false;
  auto* array = static_cast<ShortArray*>(m_pixels);
  if (!array->storage || m_width < 0 || m_height < 0 || m_stride < 0 || (m_stride & 1)) return false;
  int32_t pitch = m_stride / 2;
  // The pitch is in pixels; requiring pitch >= width and pitch * height <= length puts every row
  // of width pixels inside the array, so width 5 with stride 12 gives pitch 6 and needs at least 6
  // * height shorts.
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
  // The flags carry only the mutable bit, so the pixel type is whatever remains once that bit is
  // removed.
  image->allocatePixels(width, height, kMutableFlag, 0);
  return image;
}

javax_microedition_lcdui_Image* javax_microedition_lcdui_Image::createImageRegion(
    javax_microedition_lcdui_Image* src, int32_t x, int32_t y, int32_t w, int32_t h, int32_t transform) {
  // Transforms 4 to 7 turn the region on its side, so for example a 10 by 20 region with
  // TRANS_ROT90 gives a 20 by 10 image.
  bool swapped = transform >= 4 && transform <= 7;
  javax_microedition_lcdui_Image* image = createMutableImage(swapped ? h : w, swapped ? w : h);
  if (!image) return nullptr;
  javax_microedition_lcdui_Graphics* g = image->getGraphics();
  // Without a Graphics the image is still returned, with its pixels undrawn.
  if (g) {
    g->drawRegion(src, x, y, w, h, transform, 0, 0, javax_microedition_lcdui_Graphics::TOP | javax_microedition_lcdui_Graphics::LEFT);
  }
  return image;
}

javax_microedition_lcdui_Image* javax_microedition_lcdui_Image::createImageFromResource(String* name) {
  java_io_InputStream* stream = java_lang_Class::getResourceAsStream(name);
  if (!stream) return nullptr;
  javax_microedition_lcdui_Image* image = createImageFromStream(stream);
  bool failed = testPendingException(1) != 0;
  // Nobody else holds the stream: its file goes back now, not at the next
  // collection.
  if (failed) return nullptr;
  stream->close();
  // An exception from close also yields null, even though the image was built.
  return testPendingException(2) ? nullptr : image;
}

javax_microedition_lcdui_Image* javax_microedition_lcdui_Image::createImageFromStream(java_io_InputStream* stream) {
  if (isNullOrCollected(stream)) return nullptr;
  auto* out = newInstance<java_io_ByteArrayOutputStream>();
  ByteArray* buffer = newByteArray(512);
  if (!out || !buffer) return nullptr;
  for (;;) {
    // Chunks of up to 512 bytes are read while available() reports more; an exception at either
    // step gives null rather than a partial image.
    int32_t available = stream->available();
    if (testPendingException(1)) return nullptr;
    if (available <= 0) break;
    int32_t n = stream->readBytesRange(buffer, 0, 512);
    if (testPendingException(2)) return nullptr;
    if (n <= 0) break;  // a stream that promises more than it gives ends here
    out->writeBytesRange(buffer, 0, n);
  }
  // The buffer can be longer than what was written, so only its first count bytes are passed on.
  return createImageFromBytes(out->buf, 0, out->count);
}

PngHeader javax_microedition_lcdui_Image::readPngHeader(ByteArray* data, int32_t offset, int32_t length) {
  // A bad range gives a default-constructed header.
  if (!streamkit::checkByteRange(data, offset, length)) return PngHeader{};
  const auto* bytes = reinterpret_cast<const uint8_t*>(data->elements());
  return lcdui::readPngHeader(bytes ? bytes + offset : nullptr, bytes ? static_cast<size_t>(length) : 0);
}

bool javax_microedition_lcdui_Image::decodePng(javax_microedition_lcdui_Image* image, const PngHeader& header,
                                               const uint8_t* bytes, size_t length) {
  PixelSurface s;
  // Decoding only goes into a surface of at least one pixel whose size matches the header;
  // otherwise the pixels stay as allocated.
  if (!image->surface(&s) || s.width != header.width || s.height != header.height || s.width < 1 || s.height < 1)
    return false;
  return lcdui::decodePng(bytes, length, header, s.pixels, s.pitch, image->m_pixelType);
}

javax_microedition_lcdui_Image* javax_microedition_lcdui_Image::createImageFromBytes(ByteArray* data, int32_t offset,
                                                                                    int32_t length) {
  if (!streamkit::checkByteRange(data, offset, length)) return nullptr;
  PngHeader header = readPngHeader(data, offset, length);
  // The pixels are allocated before libpng reads a byte: a header larger
  // than any image the game has is refused first.
  if (!lcdui::pngSizeAllowed(header)) {
    debugLog("createImage: %lldx%lld is larger than the %lldx%lld (%lld pixels) an image may have",
             static_cast<long long>(header.width), static_cast<long long>(header.height),
             static_cast<long long>(lcdui::kMaxImageSide), static_cast<long long>(lcdui::kMaxImageSide),
             static_cast<long long>(lcdui::kMaxImagePixels));
    return nullptr;
  }
  int32_t type = pixelTypeForPng(header);
  auto* image = rawNew<javax_microedition_lcdui_Image>();
  if (!image) return nullptr;
  // The size check above bounds both sides, so the casts to int32 keep their values.
  image->initPixels(static_cast<int32_t>(header.width), static_cast<int32_t>(header.height), type, 0);
  // The allocations are done: the data and the pixels stay where they are
  // until the decoding ends.
  decodePng(image, header, reinterpret_cast<const uint8_t*>(data->elements()) + offset, static_cast<size_t>(length));
  if (type == kPixelRgb565) image->detectColorKey();
  return image;
}

javax_microedition_lcdui_Image* javax_microedition_lcdui_Image::createRGBImage(IntArray* rgb, int32_t width,
                                                                              int32_t height, bool processAlpha) {
  if (isNullOrCollected(rgb)) {
    reportFailure("createRGBImage rgbData");
    return nullptr;
  }
  if (width <= 0 || height <= 0) {
    reportFailure("createRGBImage width, height");
    return nullptr;
  }
  // The product is taken in 64 bits, so a large width times height cannot wrap past the length
  // check.
  if (!rgb->storage || rgb->length < int64_t{width} * height) {
    reportFailure("createRGBImage length");
    return nullptr;
  }
  bool partial = false;
  if (processAlpha) {
    const int32_t* p = rgb->elements();
    // The whole array is scanned, not only the first width * height values; for example 0x80123456
    // counts as partial alpha while 0x80FF00FF does not.
    for (int32_t i = 0; i < rgb->length && !partial; ++i) {
      uint32_t c = static_cast<uint32_t>(p[i]);
      uint32_t a = c >> 24;
      partial = a >= 1 && a <= 254 && (c & 0xFFFFFF) != 0xFF00FF;
    }
  }
  auto* image = rawNew<javax_microedition_lcdui_Image>();
  if (!image) return nullptr;
  // Partial alpha needs the ARGB4444 layout; anything else fits RGB565.
  image->initPixels(width, height, partial ? kPixelArgb4444 : kPixelRgb565, 0);
  javax_microedition_lcdui_Graphics* g = javax_microedition_lcdui_Graphics::forImage(image);
  // With no Graphics the image keeps its freshly allocated pixels.
  if (!g) return image;
  if (partial || !processAlpha) {
    g->drawRGB(rgb, 0, width, 0, 0, width, height, processAlpha);
  } else {
    // Alpha 0 keeps the key colour underneath; the image is then keyed.
    g->setColor(0xFF00FF);
    g->fillRect(0, 0, width, height);
    g->drawRGB(rgb, 0, width, 0, 0, width, height, true);
    // The scan decides whether any key-coloured pixel is left, and only then marks the image
    // keyed.
    image->detectColorKey();
  }
  return image;
}

// ---- Read-back --------------------------------------------------------------

void javax_microedition_lcdui_Image::getRGB(IntArray* argb, int32_t offset, int32_t scanlength, int32_t x, int32_t y,
                                            int32_t width, int32_t height) {
  if (isNullOrCollected(argb)) {
    reportFailure("getRGB argb null");
    return;
  }
  if (width < 1 || height < 1) return;
  // The first and the last row bound every row written.
  int64_t first = offset;
  // With a negative scanlength the last row lies before the first; for example offset 100,
  // scanlength -10, height 5 and width 8 give last 60, so 60 must be at least 0 and 108 at most
  // the length.
  int64_t last = first + int64_t{height - 1} * scanlength;
  int64_t length = argb->storage ? argb->length : 0;
  if (std::min(first, last) < 0 || std::max(first, last) + width > length) {
    reportFailure("getRGB length");
    return;
  }
  if (x < 0 || y < 0) {
    reportFailure("getRGB x,y outside");
    return;
  }
  if (int64_t{x} + width > m_width || int64_t{y} + height > m_height) {
    reportFailure("getRGB width,height outside");
    return;
  }
  // Only the 16-bit layouts can be read back; byte-based images are reported and produce nothing.
  if (m_pixelType < kPixelRgb565 || m_pixelType > kPixelArgb4444) {
    reportFailure("m_pixelType");
    return;
  }
  PixelSurface s;
  if (!surface(&s)) return;
  // out moves by scanlength each row, which may be negative.
  int32_t* out = argb->elements() + first;
  for (int32_t row = 0; row < height; ++row, out += scanlength) {
    const uint16_t* p = s.pixels + int64_t{y + row} * s.pitch + x;
    for (int32_t i = 0; i < width; ++i) {
      uint32_t c = p[i];
      uint32_t v;
      if (s.type == kPixelArgb4444) {
        // Each 4-bit channel is widened on its own, alpha included, so partial transparency
        // survives.
        v = widen4(c >> 12) << 24 | widen4((c >> 8) & 0xF) << 16 | widen4((c >> 4) & 0xF) << 8 | widen4(c & 0xF);
      } else if (s.type == kPixelColorKey && c == kKeyColor) {
        // A key-coloured pixel in a keyed image reads back as fully transparent black.
        v = 0;
      } else {
        // Every other pixel reads back opaque, with its 5-6-5 channels widened to 8 bits.
        v = 0xFF000000u | widen5(c >> 11) << 16 | widen6((c >> 5) & 0x3F) << 8 | widen5(c & 0x1F);
      }
      out[i] = static_cast<int32_t>(v);
    }
  }
}

// ---- The screen image -------------------------------------------------------

void javax_microedition_lcdui_ScreenImage::attachPixelBuffer(int32_t width, int32_t height, uint16_t* pixels) {
  initFields();
  int64_t stride = stride16(width);
  int32_t n = 0;
  // The buffer is wrapped, not copied, so it must hold stride / 2 * height pixels, with an odd
  // width padded by one pixel per row.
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
  // When the heap is full nothing is attached and null is returned.
  if (image) image->attachPixelBuffer(width, height, pixels);
  return image;
}
