#include "device/lcdui/javax_microedition_lcdui_Graphics.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/array.h"
#include "core/log.h"
#include "core/trace.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"

using namespace lcdui;
using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

namespace {

// One axis of the rectangle cut: pos and len in image pixels against the
// clip's [low, high). cutNear and cutFar receive what was cut from each end.
// False when nothing is left.
bool clipAxis(int64_t& pos, int64_t& len, int64_t low, int64_t high, int64_t* cutNear = nullptr,
              int64_t* cutFar = nullptr) {
  int64_t nearCut = 0;
  int64_t farCut = 0;
  if (pos < low) {
    if (pos + len < low) return false;
    nearCut = low - pos;
    len -= nearCut;
    pos = low;
  }
  if (pos + len > high) {
    farCut = pos + len - high;
    len = high - pos;
  }
  if (len < 1) return false;
  if (cutNear) *cutNear = nearCut;
  if (cutFar) *cutFar = farCut;
  return true;
}

}  // namespace

// ---- Construction -------------------------------------------------------------

void Graphics::initFields() {
  m_image = nullptr;
  m_color = 0;
  m_clipLeft = 0;
  m_clipTop = 0;
  m_clipRight = 0;
  m_clipBottom = 0;
  m_translateX = 0;
  m_translateY = 0;
  registerReferenceFields(this, {&m_image});
}

void Graphics::construct(Image* image) {
  initFields();
  Object::construct();
  m_image = image;
  if (image) {
    m_clipRight = std::max(image->m_width, 0);
    m_clipBottom = std::max(image->m_height, 0);
  }
}

Graphics* Graphics::forImage(Image* image) { return newInstance<Graphics>(image); }

void Graphics::resetForPaint() {
  translate(-m_translateX, -m_translateY);
  setClip(0, 0, m_image ? m_image->m_width : 0, m_image ? m_image->m_height : 0);
  setColor(0xFFFFFF);
}

bool Graphics::target(PixelSurface* out) {
  if (isNullOrCollected(m_image)) return false;
  return m_image->surface(out);
}

// ---- Colour ---------------------------------------------------------------------

void Graphics::setColor(int32_t rgb) { m_color = static_cast<uint32_t>(rgb) | 0xFF000000u; }

void Graphics::setColorRGB(int32_t r, int32_t g, int32_t b) {
  if (r < 0 || r > 255) debugLog("setColor r");
  if (g < 0 || g > 255) debugLog("setColor g");
  if (b < 0 || b > 255) debugLog("setColor b");
  r = std::clamp(r, 0, 255);
  g = std::clamp(g, 0, 255);
  b = std::clamp(b, 0, 255);
  m_color = 0xFF000000u | static_cast<uint32_t>(r << 16) | static_cast<uint32_t>(g << 8) | static_cast<uint32_t>(b);
}

// ---- Clip and translation ----------------------------------------------------------

void Graphics::clampClip(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  int64_t width = m_image ? m_image->m_width : 0;
  int64_t height = m_image ? m_image->m_height : 0;
  // Sums beyond the int range (computed in 64 bits) are held at its ends.
  m_clipLeft = static_cast<int32_t>(std::clamp<int64_t>(left, 0, INT32_MAX));
  m_clipTop = static_cast<int32_t>(std::clamp<int64_t>(top, 0, INT32_MAX));
  m_clipRight = static_cast<int32_t>(std::clamp<int64_t>(right, INT32_MIN, width));
  m_clipBottom = static_cast<int32_t>(std::clamp<int64_t>(bottom, INT32_MIN, height));
}

void Graphics::setClip(int32_t x, int32_t y, int32_t w, int32_t h) {
  int64_t left = int64_t{m_translateX} + x;
  int64_t top = int64_t{m_translateY} + y;
  clampClip(left, top, left + w, top + h);
}

void Graphics::clipRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  int64_t x0 = int64_t{x} + m_translateX;
  int64_t y0 = int64_t{y} + m_translateY;
  clampClip(std::max<int64_t>(m_clipLeft, x0), std::max<int64_t>(m_clipTop, y0),
            std::min<int64_t>(m_clipRight, x0 + w), std::min<int64_t>(m_clipBottom, y0 + h));
}

void Graphics::translate(int32_t dx, int32_t dy) {
  m_translateX = static_cast<int32_t>(static_cast<uint32_t>(m_translateX) + static_cast<uint32_t>(dx));
  m_translateY = static_cast<int32_t>(static_cast<uint32_t>(m_translateY) + static_cast<uint32_t>(dy));
}

bool Graphics::clipRectangle(int64_t& x, int64_t& y, int64_t& w, int64_t& h) const {
  return clipAxis(x, w, m_clipLeft, m_clipRight) && clipAxis(y, h, m_clipTop, m_clipBottom);
}

// ---- Rectangles ----------------------------------------------------------------------

namespace {

// FillRect16: w x h pixels of one colour.
void fillRect16(uint16_t* first, int64_t w, int64_t h, int64_t pitch, uint16_t colour) {
  if (h < 1) {
    reportFailure("FillRect16 h > 0");
    return;
  }
  for (int64_t row = 0; row < h; ++row) std::fill_n(first + row * pitch, w, colour);
}

// fillRectAlpha: a = alpha (1..254), inv = 256 - a; each field is scaled by
// inv and the colour's 8-bit channel by a, brought to the field's width.
void fillRectAlpha(uint16_t* first, int64_t w, int64_t h, int64_t pitch, uint32_t colour) {
  int32_t a = colour >> 24;
  int32_t inv = 256 - a;
  int32_t r = ((colour >> 16) & 0xFF) * a >> 11;
  int32_t g = ((colour >> 8) & 0xFF) * a >> 10;
  int32_t b = (colour & 0xFF) * a >> 11;
  for (int64_t row = 0; row < h; ++row) {
    uint16_t* p = first + row * pitch;
    for (int64_t i = 0; i < w; ++i) {
      int32_t c = p[i];
      p[i] = static_cast<uint16_t>(((((c >> 11) * inv >> 8) + r) << 11) | (((((c >> 5) & 0x3F) * inv >> 8) + g) << 5) |
                                   (((c & 0x1F) * inv >> 8) + b));
    }
  }
}

}  // namespace

void Graphics::fillRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  int64_t cx = int64_t{x} + m_translateX;
  int64_t cy = int64_t{y} + m_translateY;
  int64_t cw = w;
  int64_t ch = h;
  if (!clipRectangle(cx, cy, cw, ch)) return;
  PixelSurface s;
  if (!target(&s)) return;
  uint16_t* first = s.pixels + cy * s.pitch + cx;
  uint32_t alpha = m_color >> 24;
  if (alpha == 0xFF) {
    fillRect16(first, cw, ch, s.pitch, rgb888To565(m_color));
  } else if (alpha != 0) {
    fillRectAlpha(first, cw, ch, s.pitch, m_color);
  }
}

// ---- Lines ------------------------------------------------------------------------------

namespace {

// The Cohen-Sutherland code of a point relative to a w x h clip.
int32_t outCode(int64_t x, int64_t y, int64_t w, int64_t h) {
  int32_t code = 0;
  if (y < 0) code |= 1;
  else if (y >= h) code |= 2;
  if (x >= w) code |= 4;
  else if (x < 0) code |= 8;
  return code;
}

// clipLine: cuts the segment to [0, w) x [0, h); false when nothing is left.
// Products are taken in 128 bits: translated coordinates span 33 bits.
bool clipLine(int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1, int64_t w, int64_t h) {
  int32_t c0 = outCode(x0, y0, w, h);
  int32_t c1 = outCode(x1, y1, w, h);
  for (int32_t round = 0; round < 16; ++round) {
    if ((c0 | c1) == 0) return true;
    if (c0 & c1) return false;
    bool first = c0 != 0;
    int32_t code = first ? c0 : c1;
    __int128 dx = x1 - x0;
    __int128 dy = y1 - y0;
    int64_t x, y;
    if (code & 1) {
      x = static_cast<int64_t>(x0 - dx * y0 / dy);
      y = 0;
    } else if (code & 2) {
      x = static_cast<int64_t>(x0 + dx * (h - y0) / dy);
      y = h - 1;
    } else if (code & 4) {
      y = static_cast<int64_t>(y0 + dy * (w - x0) / dx);
      x = w - 1;
    } else {
      y = static_cast<int64_t>(y0 - dy * x0 / dx);
      x = 0;
    }
    if (first) {
      x0 = x;
      y0 = y;
      c0 = outCode(x0, y0, w, h);
    } else {
      x1 = x;
      y1 = y;
      c1 = outCode(x1, y1, w, h);
    }
  }
  return false;
}

// Bresenham from `first` over dx, dy (|major| + 1 pixels); plot(p) writes one.
template <class Plot>
void walkLine(uint16_t* first, int64_t dx, int64_t dy, int64_t pitch, Plot plot) {
  int64_t stepX = dx < 0 ? -1 : 1;
  int64_t stepY = dy < 0 ? -pitch : pitch;
  int64_t adx = dx < 0 ? -dx : dx;
  int64_t ady = dy < 0 ? -dy : dy;
  bool xMajor = adx >= ady;
  int64_t major = xMajor ? adx : ady;
  int64_t minor = xMajor ? ady : adx;
  int64_t majorStep = xMajor ? stepX : stepY;
  int64_t minorStep = xMajor ? stepY : stepX;
  int64_t e = 2 * minor - major;
  uint16_t* p = first;
  for (int64_t i = 0; i <= major; ++i) {
    plot(p);
    if (e >= 0) {
      p += minorStep;
      e -= 2 * major;
    }
    e += 2 * minor;
    p += majorStep;
  }
}

}  // namespace

void Graphics::drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int64_t w = int64_t{m_clipRight} - m_clipLeft;
  int64_t h = int64_t{m_clipBottom} - m_clipTop;
  if (w < 1 || h < 1) return;
  int64_t ax = int64_t{x1} + m_translateX - m_clipLeft;
  int64_t ay = int64_t{y1} + m_translateY - m_clipTop;
  int64_t bx = int64_t{x2} + m_translateX - m_clipLeft;
  int64_t by = int64_t{y2} + m_translateY - m_clipTop;
  if (!clipLine(ax, ay, bx, by, w, h)) return;
  uint32_t alpha = m_color >> 24;
  PixelSurface s;
  if (alpha == 0 || !target(&s)) return;
  uint16_t* first = s.pixels + (ay + m_clipTop) * s.pitch + ax + m_clipLeft;
  if (alpha == 0xFF) {
    uint16_t c = rgb888To565(m_color);
    walkLine(first, bx - ax, by - ay, s.pitch, [c](uint16_t* p) { *p = c; });
  } else {
    uint16_t c = rgb888To565(m_color);
    int32_t r = c >> 11, g = (c >> 5) & 0x3F, b = c & 0x1F, a = static_cast<int32_t>(alpha);
    walkLine(first, bx - ax, by - ay, s.pitch, [=](uint16_t* p) { *p = blend565(*p, r, g, b, a); });
  }
}

void Graphics::drawRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  int32_t right = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(w));
  int32_t bottom = static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(h));
  drawLine(x, y, right, y);
  drawLine(x, y, x, bottom);
  drawLine(right, y, right, bottom);
  drawLine(x, bottom, right, bottom);
}

// ---- Images ---------------------------------------------------------------------------

namespace {

// How the destination axes run through the source region, by transform:
// whether destination x runs along source y, and whether each destination
// axis runs backward.
struct TransformAxes {
  bool swapped;
  bool xBackward;
  bool yBackward;
};
constexpr TransformAxes kAxes[8] = {
    {false, false, false}, {false, false, true}, {false, true, false}, {false, true, true},
    {true, false, false},  {true, true, false},  {true, false, true},  {true, true, true},
};

// The destination start (in units of the source region's w and h) and the
// two steps of blitRegion, by transform: start column and row as a choice of
// 0 or (extent - 1), steps as +-1 pixel or +-1 row.
struct BlitPlan {
  int64_t start;  // offset of the first written pixel from (x, y)
  int64_t pixelStep;
  int64_t rowStep;
};

BlitPlan planBlit(int32_t transform, int64_t w, int64_t h, int64_t pitch) {
  switch (transform) {
    case 0:
      return {0, 1, pitch};
    case 1:
      return {(h - 1) * pitch, 1, -pitch};
    case 2:
      return {w - 1, -1, pitch};
    case 3:
      return {(h - 1) * pitch + w - 1, -1, -pitch};
    case 4:
      return {0, pitch, 1};
    case 5:
      return {h - 1, pitch, -1};
    case 6:
      return {(w - 1) * pitch, -pitch, 1};
    default:  // 7
      return {(w - 1) * pitch + h - 1, -pitch, -1};
  }
}

void blitCopy565(const uint16_t* src, int64_t srcPitch, int64_t w, int64_t h, uint16_t* dst, const BlitPlan& plan) {
  if (plan.pixelStep == 1) {
    for (int64_t row = 0; row < h; ++row)
      std::memmove(dst + row * plan.rowStep, src + row * srcPitch, static_cast<size_t>(w) * 2);
    return;
  }
  for (int64_t row = 0; row < h; ++row) {
    const uint16_t* s = src + row * srcPitch;
    uint16_t* d = dst + row * plan.rowStep;
    for (int64_t i = 0; i < w; ++i, d += plan.pixelStep) *d = s[i];
  }
}

void blitColorKey565(const uint16_t* src, int64_t srcPitch, int64_t w, int64_t h, uint16_t* dst,
                     const BlitPlan& plan) {
  for (int64_t row = 0; row < h; ++row) {
    const uint16_t* s = src + row * srcPitch;
    uint16_t* d = dst + row * plan.rowStep;
    for (int64_t i = 0; i < w; ++i, d += plan.pixelStep)
      if (s[i] != kKeyColor) *d = s[i];
  }
}

// Alpha 0 leaves the destination, alpha 15 copies the widened colour, the
// others blend with weight alpha x 17.
void blitBlend4444(const uint16_t* src, int64_t srcPitch, int64_t w, int64_t h, uint16_t* dst,
                   const BlitPlan& plan) {
  for (int64_t row = 0; row < h; ++row) {
    const uint16_t* s = src + row * srcPitch;
    uint16_t* d = dst + row * plan.rowStep;
    for (int64_t i = 0; i < w; ++i, d += plan.pixelStep) {
      uint16_t p = s[i];
      uint32_t alpha = p >> 12;
      if (alpha == 0xF) {
        *d = static_cast<uint16_t>(((p & 0xF00) << 4) | ((p & 0xF0) << 3) | ((p & 0xF) << 1));
      } else if (alpha != 0) {
        *d = blend4444Over565(*d, p);
      }
    }
  }
}

}  // namespace

void Graphics::drawImage(Image* image, int32_t x, int32_t y, int32_t anchor) {
  if (isNullOrCollected(image)) {
    reportFailure("drawRegion pSrc");
    return;
  }
  drawRegion(image, 0, 0, image->m_width, image->m_height, TRANS_NONE, x, y, anchor);
}

void Graphics::drawRegion(Image* src, int32_t xSrc, int32_t ySrc, int32_t w, int32_t h, int32_t transform,
                          int32_t xDest, int32_t yDest, int32_t anchor) {
  bool swapped = transform >= 4 && transform <= 7;
  int64_t dw = swapped ? h : w;
  int64_t dh = swapped ? w : h;
  int64_t ox = (anchor & HCENTER) ? -(dw >> 1) : (anchor & RIGHT) ? -dw : 0;
  int64_t oy = (anchor & VCENTER) ? -(dh >> 1) : (anchor & BOTTOM) ? -dh : 0;
  int64_t x = int64_t{xDest} + m_translateX + ox;
  int64_t y = int64_t{yDest} + m_translateY + oy;
  int64_t cutLeft, cutRight, cutTop, cutBottom;
  if (!clipAxis(x, dw, m_clipLeft, m_clipRight, &cutLeft, &cutRight)) return;
  if (!clipAxis(y, dh, m_clipTop, m_clipBottom, &cutTop, &cutBottom)) return;

  // Each cut removes the source rows or columns that land on the cut edge.
  TransformAxes axes = transform >= 0 && transform <= 7 ? kAxes[transform] : kAxes[0];
  int64_t sx = xSrc, sy = ySrc, sw = w, sh = h;
  int64_t& alongX = axes.swapped ? sy : sx;  // source axis under destination x
  int64_t& lenX = axes.swapped ? sh : sw;
  int64_t& alongY = axes.swapped ? sx : sy;
  int64_t& lenY = axes.swapped ? sw : sh;
  alongX += axes.xBackward ? cutRight : cutLeft;
  lenX -= cutLeft + cutRight;
  alongY += axes.yBackward ? cutBottom : cutTop;
  lenY -= cutTop + cutBottom;
  if (sw < 1 || sh < 1) return;

  // blitRegion.
  if (isNullOrCollected(src)) {
    reportFailure("drawRegion pSrc");
    return;
  }
  if (sx < 0 || sx + sw > src->m_width) {
    reportFailure("drawRegion x_src");
    return;
  }
  if (sy < 0 || sy + sh > src->m_height) {
    reportFailure("drawRegion y_src");
    return;
  }
  if (transform < 0 || transform > 7) {
    reportFailure("drawRegion transform");
    return;
  }
  if (src->m_pixelType < kPixelRgb565 || src->m_pixelType > kPixelArgb4444) {
    reportFailure("m_pixelType");
    return;
  }
  PixelSurface from, to;
  if (!src->surface(&from) || !target(&to)) return;
  BlitPlan plan = planBlit(transform, sw, sh, to.pitch);
  const uint16_t* s = from.pixels + sy * from.pitch + sx;
  uint16_t* d = to.pixels + y * to.pitch + x + plan.start;
  switch (from.type) {
    case kPixelRgb565:
      blitCopy565(s, from.pitch, sw, sh, d, plan);
      break;
    case kPixelColorKey:
      blitColorKey565(s, from.pitch, sw, sh, d, plan);
      break;
    default:
      blitBlend4444(s, from.pitch, sw, sh, d, plan);
      break;
  }
}
