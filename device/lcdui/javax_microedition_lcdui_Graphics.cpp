#include "device/lcdui/javax_microedition_lcdui_Graphics.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/array.h"
#include "core/log.h"
#include "core/string.h"
#include "core/trace.h"
#include "device/lcdui/javax_microedition_lcdui_Font.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "device/lcdui/system_text.h"
#include "platform/bitmap_font.h"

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
  // Not masked: a value outside 0..255 runs into the channels above it (the
  // alpha byte stays opaque whatever it is), as class code has always seen.
  m_color = 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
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

// n pixels of one colour in a row: a byte fill when both bytes of the
// colour are alike (black, white), else eight pixels a store.
void fillRun16(uint16_t* p, int64_t n, uint16_t colour) {
  if ((colour >> 8) == (colour & 0xFF)) {
    std::memset(p, colour & 0xFF, static_cast<size_t>(n) * 2);
    return;
  }
#if defined(__SSE2__)
  const __m128i eight = _mm_set1_epi16(static_cast<int16_t>(colour));
  for (; n >= 8; n -= 8, p += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), eight);
#endif
  std::fill_n(p, n, colour);
}

// FillRect16: w x h pixels of one colour; rows that follow each other
// without a gap are one run.
void FillRect16(uint16_t* first, int64_t w, int64_t h, int64_t pitch, uint16_t colour) {
  if (h < 1) {
    reportFailure("FillRect16 h > 0");
    return;
  }
  if (w == pitch) {
    fillRun16(first, w * h, colour);
    return;
  }
  for (int64_t row = 0; row < h; ++row) fillRun16(first + row * pitch, w, colour);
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
    FillRect16(first, cw, ch, s.pitch, rgb888To565(m_color));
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

// An opaque line of colour c.
void drawLine16(uint16_t* first, int64_t dx, int64_t dy, int64_t pitch, uint16_t c) {
  walkLine(first, dx, dy, pitch, [c](uint16_t* p) { *p = c; });
}

// A translucent line: each field moves toward c's by alpha / 256.
void drawLineAlpha(uint16_t* first, int64_t dx, int64_t dy, int64_t pitch, uint16_t c, int32_t alpha) {
  int32_t r = c >> 11, g = (c >> 5) & 0x3F, b = c & 0x1F;
  walkLine(first, dx, dy, pitch, [=](uint16_t* p) { *p = blend565(*p, r, g, b, alpha); });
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
    drawLine16(first, bx - ax, by - ay, s.pitch, rgb888To565(m_color));
  } else {
    drawLineAlpha(first, bx - ax, by - ay, s.pitch, rgb888To565(m_color), static_cast<int32_t>(alpha));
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

// ---- Rounded rectangles, triangles, arcs ---------------------------------------------

namespace {

int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint64_t>(v)); }

// The corner steps of the midpoint circle method for radius r: visit(i, j,
// s) for (0, r) and every following step while i < j; s counts the steps in
// which j fell.
template <class Visit>
void circleSteps(int64_t r, Visit visit) {
  int64_t i = 0, j = r, d = 1 - r, dE = 3, dSE = 5 - 2 * r;
  visit(i, j);
  while (i < j) {
    ++i;
    if (d < 0) {
      d += dE;
      dSE += 2;
    } else {
      d += dSE;
      dSE += 4;
      --j;
    }
    dE += 2;
    visit(i, j);
  }
}

}  // namespace

void Graphics::drawRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t arcWidth, int32_t) {
  int64_t r = std::max<int64_t>(int64_t{arcWidth} - 2, 0) / 2;
  int64_t cxL = int64_t{x} + r, cxR = int64_t{x} + w - 1 - r;
  int64_t cyT = int64_t{y} + r, cyB = int64_t{y} + h - 1 - r;
  int64_t right = int64_t{x} + w - 1, bottom = int64_t{y} + h - 1;
  drawLine(wrap(cxL), y, wrap(cxR), y);
  drawLine(wrap(cxL), wrap(bottom), wrap(cxR), wrap(bottom));
  drawLine(x, wrap(cyT), x, wrap(cyB));
  drawLine(wrap(right), wrap(cyT), wrap(right), wrap(cyB));
  circleSteps(r, [&](int64_t i, int64_t j) {
    const int64_t points[8][2] = {{cxR + i, cyB + j}, {cxR + j, cyB + i}, {cxR + i, cyT - j}, {cxR + j, cyT - i},
                                  {cxL - i, cyB + j}, {cxL - j, cyB + i}, {cxL - i, cyT - j}, {cxL - j, cyT - i}};
    for (const auto& p : points) fillRect(wrap(p[0]), wrap(p[1]), 1, 1);
  });
}

void Graphics::fillRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t arcWidth, int32_t) {
  int64_t r = std::max<int64_t>(int64_t{arcWidth} - 2, 0) / 2;
  int64_t cxL = int64_t{x} + r, cxR = int64_t{x} + w - 1 - r;
  int64_t cyT = int64_t{y} + r, cyB = int64_t{y} + h - 1 - r;
  auto outline = [this](int64_t left, int64_t top, int64_t right, int64_t bottom) {
    drawLine(wrap(left), wrap(top), wrap(right), wrap(top));
    drawLine(wrap(left), wrap(top), wrap(left), wrap(bottom));
    drawLine(wrap(right), wrap(top), wrap(right), wrap(bottom));
    drawLine(wrap(left), wrap(bottom), wrap(right), wrap(bottom));
  };
  circleSteps(r, [&](int64_t i, int64_t j) {
    int64_t s = r - j;
    outline(cxL - i, int64_t{y} + s, cxR + i, int64_t{y} + h - 1 - s);
    outline(int64_t{x} + s, cyT - i, int64_t{x} + w - 1 - s, cyB + i);
  });
  fillRect(wrap(x + r), wrap(y + r), wrap(w - 2 * r), wrap(h - 2 * r));
}

void Graphics::fillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  int64_t v[3][2] = {{x1, y1}, {x2, y2}, {x3, y3}};
  for (int pass = 0; pass < 2; ++pass) {
    if (v[1][1] < v[0][1]) std::swap(v[0], v[1]);
    if (v[2][1] < v[1][1]) std::swap(v[1], v[2]);
  }
  auto slope = [](const int64_t* a, const int64_t* b) { return a[1] == b[1] ? 0 : (b[0] - a[0]) * 256 / (b[1] - a[1]); };
  int64_t s12 = slope(v[0], v[1]), s13 = slope(v[0], v[2]), s23 = slope(v[1], v[2]);
  int64_t left = v[0][0] * 256, right = v[0][0] * 256;
  if (v[0][1] == v[1][1]) {
    left = std::min(v[0][0], v[1][0]) * 256;
    right = std::max(v[0][0], v[1][0]) * 256;
  }
  // Only the rows inside the clip are drawn; the edges of the rows above it
  // advance in one step.
  int64_t firstRow = int64_t{m_clipTop} - m_translateY;
  int64_t endRow = int64_t{m_clipBottom} - m_translateY;
  auto spans = [&](int64_t from, int64_t to, int64_t leftStep, int64_t rightStep) {
    if (from < firstRow && from < to) {
      int64_t skip = std::min(firstRow, to) - from;
      left += skip * leftStep;
      right += skip * rightStep;
      from += skip;
    }
    for (int64_t row = from; row < std::min(to, endRow); ++row) {
      fillRect(wrap(left >> 8), wrap(row), wrap((right >> 8) - (left >> 8)), 1);
      left += leftStep;
      right += rightStep;
    }
  };
  spans(v[0][1], v[1][1], std::min(s12, s13), std::max(s12, s13));
  spans(v[1][1], v[2][1] + 1, std::max(s13, s23), std::min(s13, s23));
}

namespace {

// Angles above 360 brought into 1..360.
int64_t reduceAngle(int64_t angle) { return angle > 360 ? (angle - 1) % 360 + 1 : angle; }

// The four quadrant flags of an arc: 1 upper right, 2 upper left, 3 lower
// left, 4 lower right; only whole quadrants are drawn.
void arcQuadrants(int32_t startAngle, int32_t arcAngle, bool q[4]) {
  int64_t start = reduceAngle(startAngle);
  int64_t end = reduceAngle(start + arcAngle);
  q[0] = start == 0 && end >= 90;
  q[1] = start <= 90 && end >= 180;
  q[2] = start <= 180 && end >= 270;
  q[3] = start <= 270 && end == 360;
}

// The midpoint ellipse method over the first quadrant of an ellipse with
// half-axes a and b: plot(px, py) from (0, b) to (a, 0). The decision terms
// are kept at four times their value so that they stay whole.
template <class Plot>
void ellipseSteps(int64_t a, int64_t b, Plot plot) {
  if (a < 0 || b < 0) return;
  __int128 a2 = __int128{a} * a, b2 = __int128{b} * b;
  int64_t x = 0, y = b;
  __int128 dx = 0, dy = 2 * a2 * y;
  __int128 d = 4 * b2 - 4 * a2 * b + a2;
  while (dx < dy) {
    plot(x, y);
    ++x;
    dx += 2 * b2;
    if (d < 0) {
      d += 4 * (dx + b2);
    } else {
      --y;
      dy -= 2 * a2;
      d += 4 * (dx - dy + b2);
    }
  }
  d = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
  while (y >= 0) {
    plot(x, y);
    --y;
    dy -= 2 * a2;
    if (d > 0) {
      d += 4 * (a2 - dy);
    } else {
      ++x;
      dx += 2 * b2;
      d += 4 * (dx - dy + a2);
    }
  }
}

}  // namespace

void Graphics::drawArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle, int32_t arcAngle) {
  bool q[4];
  arcQuadrants(startAngle, arcAngle, q);
  int64_t a = w / 2, b = h / 2, cx = int64_t{x} + a, cy = int64_t{y} + b;
  ellipseSteps(a, b, [&](int64_t px, int64_t py) {
    if (q[0]) fillRect(wrap(cx + px), wrap(cy - py), 1, 1);
    if (q[1]) fillRect(wrap(cx - px), wrap(cy - py), 1, 1);
    if (q[2]) fillRect(wrap(cx - px), wrap(cy + py), 1, 1);
    if (q[3]) fillRect(wrap(cx + px), wrap(cy + py), 1, 1);
  });
}

void Graphics::fillArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle, int32_t arcAngle) {
  bool q[4];
  arcQuadrants(startAngle, arcAngle, q);
  int64_t a = w / 2, b = h / 2, cx = int64_t{x} + a, cy = int64_t{y} + b;
  ellipseSteps(a, b, [&](int64_t px, int64_t py) {
    if (q[0]) fillRect(wrap(cx), wrap(cy - py), wrap(px + 1), 1);
    if (q[1]) fillRect(wrap(cx - px), wrap(cy - py), wrap(px + 1), 1);
    if (q[2]) fillRect(wrap(cx - px), wrap(cy + py), wrap(px + 1), 1);
    if (q[3]) fillRect(wrap(cx), wrap(cy + py), wrap(px + 1), 1);
  });
}

// ---- Pixel arrays --------------------------------------------------------------------------

namespace {

// Rows of 0xAARRGGBB pixels: into ARGB4444 (alpha kept), into RGB565 with
// the alpha ignored, and into RGB565 with alpha 0 skipped and 1..254 blended.
void rgbRowTo4444(const int32_t* src, uint16_t* dst, int64_t n) {
  for (int64_t i = 0; i < n; ++i) dst[i] = rgbTo4444(static_cast<uint32_t>(src[i]));
}

void rgbToScreenOpaque(const int32_t* src, uint16_t* dst, int64_t n) {
  for (int64_t i = 0; i < n; ++i) dst[i] = rgb888To565(static_cast<uint32_t>(src[i]));
}

void rgbToScreenAlpha(const int32_t* src, uint16_t* dst, int64_t n) {
  for (int64_t i = 0; i < n; ++i) {
    uint32_t c = static_cast<uint32_t>(src[i]);
    uint32_t a = c >> 24;
    if (a == 0xFF) {
      dst[i] = rgb888To565(c);
    } else if (a != 0) {
      dst[i] = blend565(dst[i], ((c >> 16) & 0xFF) >> 3, ((c >> 8) & 0xFF) >> 2, (c & 0xFF) >> 3, static_cast<int32_t>(a));
    }
  }
}

}  // namespace

void Graphics::drawRGB(IntArray* rgb, int32_t offset, int32_t scanlength, int32_t x, int32_t y, int32_t w, int32_t h,
                       bool processAlpha) {
  if (isNullOrCollected(rgb)) {
    reportFailure("drawRGB rgbData");
    return;
  }
  int64_t left = int64_t{x} + m_translateX, top = int64_t{y} + m_translateY;
  int64_t cx = left, cy = top, cw = w, ch = h;
  if (!clipRectangle(cx, cy, cw, ch)) return;
  // Every row used must lie inside the array: the first and the last row
  // bound the others.
  int64_t first = int64_t{offset} + (cy - top) * scanlength + (cx - left);
  int64_t last = first + (ch - 1) * scanlength;
  int64_t length = rgb->storage ? rgb->length : 0;
  if (std::min(first, last) < 0 || std::max(first, last) + cw > length) {
    reportFailure("drawRGB length");
    return;
  }
  PixelSurface s;
  if (!target(&s)) return;
  const int32_t* src = rgb->elements() + first;
  uint16_t* dst = s.pixels + cy * s.pitch + cx;
  auto convert = s.type == kPixelArgb4444 ? rgbRowTo4444 : processAlpha ? rgbToScreenAlpha : rgbToScreenOpaque;
  for (int64_t row = 0; row < ch; ++row, src += scanlength, dst += s.pitch) convert(src, dst, cw);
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

// Writes the source rows along the plan with op(destination, source).
template <class Op>
void blit(const uint16_t* src, int64_t srcPitch, int64_t w, int64_t h, uint16_t* dst, const BlitPlan& plan, Op op) {
  for (int64_t row = 0; row < h; ++row) {
    const uint16_t* s = src + row * srcPitch;
    uint16_t* d = dst + row * plan.rowStep;
    for (int64_t i = 0; i < w; ++i, d += plan.pixelStep) op(*d, s[i]);
  }
}

#if defined(__SSE2__)
// The eight rows a0..a7 (eight pixels each) turned into the eight columns.
inline void transpose8x8(__m128i a[8]) {
  __m128i t0 = _mm_unpacklo_epi16(a[0], a[1]), t1 = _mm_unpackhi_epi16(a[0], a[1]);
  __m128i t2 = _mm_unpacklo_epi16(a[2], a[3]), t3 = _mm_unpackhi_epi16(a[2], a[3]);
  __m128i t4 = _mm_unpacklo_epi16(a[4], a[5]), t5 = _mm_unpackhi_epi16(a[4], a[5]);
  __m128i t6 = _mm_unpacklo_epi16(a[6], a[7]), t7 = _mm_unpackhi_epi16(a[6], a[7]);
  __m128i u0 = _mm_unpacklo_epi32(t0, t2), u1 = _mm_unpackhi_epi32(t0, t2);
  __m128i u2 = _mm_unpacklo_epi32(t1, t3), u3 = _mm_unpackhi_epi32(t1, t3);
  __m128i u4 = _mm_unpacklo_epi32(t4, t6), u5 = _mm_unpackhi_epi32(t4, t6);
  __m128i u6 = _mm_unpacklo_epi32(t5, t7), u7 = _mm_unpackhi_epi32(t5, t7);
  a[0] = _mm_unpacklo_epi64(u0, u4);
  a[1] = _mm_unpackhi_epi64(u0, u4);
  a[2] = _mm_unpacklo_epi64(u1, u5);
  a[3] = _mm_unpackhi_epi64(u1, u5);
  a[4] = _mm_unpacklo_epi64(u2, u6);
  a[5] = _mm_unpackhi_epi64(u2, u6);
  a[6] = _mm_unpacklo_epi64(u3, u7);
  a[7] = _mm_unpackhi_epi64(u3, u7);
}

inline __m128i reverse8(__m128i v) {
  v = _mm_shufflelo_epi16(v, 0x1B);
  v = _mm_shufflehi_epi16(v, 0x1B);
  return _mm_shuffle_epi32(v, 0x4E);
}

// The turned transforms (a source pixel steps over destination rows, a
// source row over destination columns) copied in 8x8 blocks: eight source
// rows are read, turned, and each destination row gets eight pixels with one
// store. Gives the source rows done; the caller copies the rest.
int64_t copyTurnedBlocks(const uint16_t* src, int64_t srcPitch, int64_t w, int64_t h, uint16_t* dst,
                         const BlitPlan& plan) {
  if (plan.rowStep != 1 && plan.rowStep != -1) return 0;
  int64_t rows = h & ~int64_t{7};
  int64_t cols = w & ~int64_t{7};
  bool reversed = plan.rowStep < 0;
  for (int64_t r = 0; r < rows; r += 8) {
    const uint16_t* s = src + r * srcPitch;
    // The lowest address of the eight pixels a source column lands on.
    uint16_t* d = dst + r * plan.rowStep - (reversed ? 7 : 0);
    for (int64_t c = 0; c < cols; c += 8) {
      __m128i a[8];
      for (int k = 0; k < 8; ++k) a[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k * srcPitch + c));
      transpose8x8(a);
      for (int k = 0; k < 8; ++k) {
        __m128i v = reversed ? reverse8(a[k]) : a[k];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + (c + k) * plan.pixelStep), v);
      }
    }
    // The columns left over at the right of these rows.
    for (int64_t k = 0; k < 8; ++k)
      for (int64_t i = cols; i < w; ++i) dst[(r + k) * plan.rowStep + i * plan.pixelStep] = s[k * srcPitch + i];
  }
  return rows;
}
#endif

// blitCopy565: every pixel.
void blitCopy565(const uint16_t* src, int64_t srcPitch, int64_t w, int64_t h, uint16_t* dst, const BlitPlan& plan) {
  if (plan.pixelStep == 1) {
    for (int64_t row = 0; row < h; ++row)
      std::memmove(dst + row * plan.rowStep, src + row * srcPitch, static_cast<size_t>(w) * 2);
    return;
  }
#if defined(__SSE2__)
  // Blocks only where the source and the destination cannot share pixels.
  auto at = [](const uint16_t* p) { return static_cast<int64_t>(reinterpret_cast<uintptr_t>(p)); };
  int64_t reach = 2 * (w * std::abs(plan.pixelStep) + h * std::abs(plan.rowStep));
  if (at(dst) + reach < at(src) || at(src) + 2 * h * srcPitch < at(dst) - reach) {
    int64_t done = copyTurnedBlocks(src, srcPitch, w, h, dst, plan);
    src += done * srcPitch;
    dst += done * plan.rowStep;
    h -= done;
  }
#endif
  blit(src, srcPitch, w, h, dst, plan, [](uint16_t& d, uint16_t s) { d = s; });
}

// blitColorKey565: every pixel but the key colour.
void blitColorKey565(const uint16_t* src, int64_t srcPitch, int64_t w, int64_t h, uint16_t* dst,
                     const BlitPlan& plan) {
  blit(src, srcPitch, w, h, dst, plan, [](uint16_t& d, uint16_t s) {
    if (s != kKeyColor) d = s;
  });
}

// blitBlend4444: alpha 0 leaves the destination, alpha 15 copies the widened
// colour, the others blend with weight alpha x 17.
void blitBlend4444(const uint16_t* src, int64_t srcPitch, int64_t w, int64_t h, uint16_t* dst,
                   const BlitPlan& plan) {
  blit(src, srcPitch, w, h, dst, plan, [](uint16_t& d, uint16_t p) {
    uint32_t alpha = p >> 12;
    if (alpha == 0xF) {
      d = static_cast<uint16_t>(((p & 0xF00) << 4) | ((p & 0xF0) << 3) | ((p & 0xF) << 1));
    } else if (alpha != 0) {
      d = blend4444Over565(d, p);
    }
  });
}

void blitRegion(Image* src, int64_t sx, int64_t sy, int64_t sw, int64_t sh, int32_t transform, const PixelSurface& to,
                int64_t x, int64_t y);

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
  PixelSurface to;
  if (target(&to)) blitRegion(src, sx, sy, sw, sh, transform, to, x, y);
}

namespace {

// blitRegion: the source region (checked against the source image) to the
// destination whose first pixel is (x, y), along the transform's steps.
void blitRegion(Image* src, int64_t sx, int64_t sy, int64_t sw, int64_t sh, int32_t transform, const PixelSurface& to,
                int64_t x, int64_t y) {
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
  PixelSurface from;
  if (!src->surface(&from)) return;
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

}  // namespace

// ---- Text ------------------------------------------------------------------------------------

namespace {

// Draws n units of text with the default font's metrics.
void drawText(Graphics* g, const char16_t* text, int64_t n, int32_t x, int32_t y, int32_t anchor) {
  if (n <= 0) return;
  javax_microedition_lcdui_Font* font = javax_microedition_lcdui_Font::getDefaultFont();
  if (!font) return;
  int64_t w = platform::bitmapTextWidth(n);
  int64_t left, top;
  lcdui::resolveTextAnchor(w, font->m_height, font->m_baseline, anchor, x, y, &left, &top);
  // The font is made: nothing allocates from here on, so the text's units
  // stay where they are.
  PixelSurface s;
  if (isNullOrCollected(g->m_image) || !g->m_image->surface(&s)) return;
  lcdui::drawSystemText(s, text, n, left, top, g->m_color);
}

}  // namespace

void Graphics::drawSubstring(String* str, int32_t offset, int32_t len, int32_t x, int32_t y, int32_t anchor) {
  if (isNullOrCollected(str) || str->length() == 0) return;
  if (offset < 0 || len < 0 || int64_t{offset} + len > str->length()) return;
  // The default font first: making it may move the text's units.
  if (!javax_microedition_lcdui_Font::getDefaultFont()) return;
  drawText(this, str->units + offset, len, x, y, anchor);
}

void Graphics::drawString(String* str, int32_t x, int32_t y, int32_t anchor) {
  if (isNullOrCollected(str)) return;
  drawSubstring(str, 0, str->length(), x, y, anchor);
}

void Graphics::drawChar(char16_t ch, int32_t x, int32_t y, int32_t anchor) {
  if (!javax_microedition_lcdui_Font::getDefaultFont()) return;
  drawText(this, &ch, 1, x, y, anchor);
}

void Graphics::drawChars(CharArray* data, int32_t offset, int32_t length, int32_t x, int32_t y, int32_t anchor) {
  if (isNullOrCollected(data) || !data->storage) return;
  if (offset < 0 || length < 0 || int64_t{offset} + length > data->length) return;
  if (!javax_microedition_lcdui_Font::getDefaultFont()) return;
  drawText(this, data->elements() + offset, length, x, y, anchor);
}
