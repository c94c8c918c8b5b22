// Drawing helpers on the 800x480 frame (clears, gauges, translucent,
// striped and blended fills, the band, clipped pixel arrays) and the integer
// maths of the game (square root, sine by degrees, angles, lengths, the two
// random generators).
#include <algorithm>
#include <cstdlib>

#include "core/array.h"
#include "core/classlib/java_lang_System.h"
#include "core/classlib/java_util_Random.h"
#include "core/statics.h"
#include "core/threads.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "game/framework/CGame.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

// The frame size: clears, clips and bands here all span 0..800 by 0..480.
constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 480;
// Tile side of the translucent fill; fillTranslucentRect steps with >> 6, which is division by
// this 64.
constexpr int32_t kTile = 64;

CGame_Statics& game() { return getStaticClass()->CGame; }

// Bounds-checked table read; a null table or an index outside it reads as 0.
int32_t tableAt(IntArray* t, int32_t i) { return t && i >= 0 && i < t->length ? t->elements()[i] : 0; }

// 32-bit two's-complement wrap of a 64-bit value, as Java int arithmetic.
int32_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// |v| without overflow.
uint32_t magnitude(int32_t v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); }

}  // namespace

// ---- Drawing ------------------------------------------------------------------------

void CGame::clearScreen() {
  Graphics* g = game().frame.frameGraphics;
  if (!g) return;
  // The clip is reset first so the clear covers the whole frame, whatever clip an earlier draw
  // left.
  g->setClip(0, 0, kWidth, kHeight);
  g->setColor(0);
  g->fillRect(0, 0, kWidth, kHeight);
  if (Image* title = game().screens.titleImage) g->drawImage(title, 0, 0, 0);
}

void CGame::paintGaugeBar(Graphics* g, int32_t x, int32_t y, int32_t length, int32_t value, int32_t vertical) {
  g->setClip(0, 0, kWidth, kHeight);
  // fill is capped at length - 1 so the bar stays inside its outline; e.g. length 100, value 150
  // gives fill 99.
  int32_t fill = std::min(length - 1, value);
  int32_t half = length / 2;
  // Vertical 1 centres the outline on y and fills upward from the bottom edge y + half; any other
  // value centres it on x and fills from the left.
  if (vertical == 1) {
    g->setColor(0x0000FF);
    g->drawRect(x, y - half, 10, length);
    g->setColor(0xFF0000);
    g->fillRect(x + 1, y + half - fill, 9, fill);
  } else {
    g->setColor(0x0000FF);
    g->drawRect(x - half, y, length, 5);
    g->setColor(0xFF0000);
    g->fillRect(x - half + 1, y + 1, fill, 4);
  }
}

void CGame::fillTranslucentRect(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t argb) {
  CGame_Statics& s = game();
  IntArray* tile = s.tables.rgbTile;
  if (!tile) return;
  // The tile is refilled only when the colour changes, but a new image is made from it on each
  // call.
  if (s.drawing.rgbTileColor != argb) {
    std::fill_n(tile->elements(), tile->length, argb);
    s.drawing.rgbTileColor = argb;
  }
  g->setClip(x, y, w, h);
  Image* image = Image::createRGBImage(tile, kTile, kTile, true);
  s.drawing.rgbTileImage = image;
  if (image) {
    // h >> 6 + 1 rows and w >> 6 + 1 columns of tiles cover the rectangle, and the clip cuts the
    // overhang; e.g. w 130 gives 3 columns, 192 px, clipped to 130.
    for (int32_t j = 0; j <= h >> 6; ++j) {
      for (int32_t i = 0; i <= w >> 6; ++i) g->drawImage(image, x + kTile * i, y + kTile * j, 0);
    }
  }
  // The clip goes back to the full frame, not to whatever the caller had set.
  g->setClip(0, 0, kWidth, kHeight);
}

void CGame::fillStripedRect(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t color,
                            int32_t stripeHeight, int32_t gap, int32_t stripeColor, bool noStripes) {
  g->setColor(color);
  g->fillRect(x, y, w, h);
  g->setColor(stripeColor);
  // stripeColor is already set on return, so later drawing after a no-stripe fill uses it.
  if (noStripes) return;
  // A step of 0 or less would never leave the rectangle: one stripe then.
  int64_t step = static_cast<int64_t>(stripeHeight) + gap;
  // The counter is 64-bit so i += step cannot wrap for large sizes.
  for (int64_t i = 0; i < h; i += step) {
    g->fillRect(x, static_cast<int32_t>(y + i), w, stripeHeight);
    if (step <= 0) break;
  }
}

void CGame::drawBand(Graphics* g, int32_t centreY, int32_t halfHeight, bool fill) {
  int32_t top = centreY - halfHeight;
  int32_t bottom = centreY + halfHeight;
  // The inner fill is translucent white at alpha 0x99, between top and bottom.
  if (fill) fillTranslucentRect(g, 0, top, kWidth, 2 * halfHeight, static_cast<int32_t>(0x99FFFFFFu));
  g->setColor(0xFFFFFF);
  // Each edge gets a 5 px white strip, 3 px of grey over its middle, and a darker one-pixel line
  // over the centre of that.
  g->fillRect(0, top - 5, kWidth, 5);
  g->fillRect(0, bottom, kWidth, 5);
  g->setColor(0xA9A9A9);
  g->fillRect(0, top - 4, kWidth, 3);
  g->fillRect(0, bottom + 1, kWidth, 3);
  g->setColor(0x8B8B8B);
  g->drawLine(0, top - 3, kWidth, top - 3);
  g->drawLine(0, bottom + 2, kWidth, bottom + 2);
}

void CGame::fillBlendedRect(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t argb1, int32_t argb2) {
  uint32_t a = static_cast<uint32_t>(argb1);
  uint32_t b = static_cast<uint32_t>(argb2);
  uint32_t mixed = 0;
  for (int32_t shift = 0; shift < 32; shift += 8) {
    // Averages each of the four bytes, alpha included, rounding down: 0xFF000000 and 0x00FFFFFF
    // give 0x7F7F7F7F.
    mixed |= (((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2 << shift;
  }
  fillTranslucentRect(g, x, y, w, h, static_cast<int32_t>(mixed));
}

void CGame::drawRGBClipped(Graphics* g, IntArray* rgb, int32_t offset, int32_t scanlength, int32_t x, int32_t y,
                           int32_t w, int32_t h, bool processAlpha) {
  if (!g || !rgb) return;
  // Widened to 64 bits so x + w and the index sums below cannot overflow.
  int64_t nx = x;
  int64_t ny = y;
  int64_t nw = w;
  int64_t nh = h;
  // A rectangle already inside the frame skips clipping.
  if (!(x >= 0 && y >= 0 && nw <= kWidth - nx && nh <= kHeight - ny)) {
    // Cutting the left edge shortens the width by the part cut off; e.g. x -10, w 50 gives nx 0
    // and nw 40, and the first pixel moves 10 along each row.
    if (nx < 0) {
      nw += nx;
      nx = 0;
    }
    if (nx + nw > kWidth) nw = kWidth - nx;
    if (ny < 0) {
      nh += ny;
      ny = 0;
    }
    if (ny + nh > kHeight) nh = kHeight - ny;
    if (nw < 1 || nh < 1) return;
  }
  if (nw < 1 || nh < 1) return;
  // Every row used must lie inside the array, not only the first element.
  int64_t first = offset + (ny - y) * scanlength + (nx - x);
  // last is one past the final pixel of the last row.
  int64_t last = first + (nh - 1) * scanlength + nw;
  if (first < 0 || first >= rgb->length || last > rgb->length || last < first) return;
  g->drawRGB(rgb, static_cast<int32_t>(first), scanlength, static_cast<int32_t>(nx), static_cast<int32_t>(ny),
             static_cast<int32_t>(nw), static_cast<int32_t>(nh), processAlpha);
}

void CGame::getImageRGB(Image* img, IntArray* rgb, int32_t offset, int32_t scanlength, int32_t x, int32_t y, int32_t w,
                        int32_t h) {
  // A null image leaves rgb untouched.
  if (img) img->getRGB(rgb, offset, scanlength, x, y, w, h);
}

// ---- Maths ----------------------------------------------------------------------------

int32_t CGame::isqrt(int32_t n) {
  if (n == 0) return 0;
  // Works on |n|, so a negative argument gives the root of its magnitude.
  const int64_t m = magnitude(n);
  int64_t g = m / 2;
  // g is at least 1, so m / g never divides by 0.
  if (g == 0) g = 1;
  // Newton steps; at most a few dozen are ever needed for 32-bit values.
  for (int32_t i = 0; i < 64; ++i) {
    int64_t d = (m / g - g) / 2;
    g += d;
    if (g < 1) g = 1;
    // Stops once a step moves g by at most 1; e.g. 16: g 8, a step of -3 to 5, a step of -1 to 4,
    // stop: returns 4.
    if (d >= -1 && d <= 1) break;
  }
  return static_cast<int32_t>(g);
}

int32_t CGame::sinDeg(int32_t angle, bool sine) {
  // The table is read at 0..90 only; every other angle is folded into that range with a sign.
  IntArray* table = game().tables.sinTable;
  // Reduces beyond one turn, then lifts negatives: -450 becomes -90 and then 270, while -360 ends
  // as 0.
  if (angle > 360 || angle < -360) angle -= (angle / 360) * 360;
  if (angle < 0) angle += 360;
  int32_t sign = 1;
  if (sine) {
    // For the sine, 200 gives -table[20] and 120 folds to table[60].
    if (angle > 180) {
      sign = -1;
      angle -= 180;
    }
    if (angle > 90) angle = 180 - angle;
    return tableAt(table, angle) * sign;
  }
  // The cosine reads the table at 90 - angle: 120 folds to 60 with sign -1, giving -table[30].
  if (angle > 180) angle = 360 - angle;
  if (angle > 90) {
    sign = -1;
    angle = 180 - angle;
  }
  return tableAt(table, 90 - angle) * sign;
}

int32_t CGame::atan2Deg(int32_t x, int32_t y) {
  // The axis cases return early, so the division below never has x 0; x 0 with y 0 gives 90.
  if (x == 0) return y < 0 ? 270 : 90;
  if (y == 0) return x >= 0 ? 0 : 180;
  IntArray* tan = game().tables.tanTable;
  // |y| / |x| in 16.16 fixed point; the magnitudes are unsigned, so the lowest int is handled.
  const int64_t ratio = (static_cast<int64_t>(magnitude(y)) << 16) / magnitude(x);
  int32_t k = 90;
  // Linear scan: k is the first index 1..89 whose table entry exceeds the ratio, or 90 if none
  // does.
  for (int32_t i = 1; i <= 89; ++i) {
    if (ratio < tableAt(tan, i)) {
      k = i;
      break;
    }
  }
  // Mirrors the first-quadrant k into the quadrant of (x, y); e.g. x < 0 with y < 0 gives 180 + k.
  if (x >= 0) return y >= 0 ? k : 360 - k;
  return y >= 0 ? 180 - k : 180 + k;
}

int32_t CGame::distanceFixed(int32_t dx, int32_t dy) {
  const int64_t ax = magnitude(dx);
  const int64_t ay = magnitude(dy);
  // Works on the longer side a and the shorter side b, so the ratio q10 = 10a / b is at least 10.
  const int64_t a = std::max(ax, ay);
  const int64_t b = std::min(ax, ay);
  // A zero side returns the other side in 16.16.
  if (b == 0) return wrap32(a << 16);
  const int64_t q10 = 10 * a / b;
  CGame_TableStatics& t = game().tables;
  // Ratios under 10:1 interpolate in the table at k = q10 - 10 with remainder r; e.g. 3 and 4 give
  // q10 13, k 3, r 1, so table[3] * 3 + (table[4] - table[3]) * 1.
  if (q10 < 100) {
    int32_t k = static_cast<int32_t>(q10 - 10);
    int64_t r = 10 * a - q10 * b;
    int64_t lo = tableAt(t.distanceTable, k);
    int64_t hi = tableAt(t.distanceTable, k + 1);
    return wrap32(lo * b + (hi - lo) * r);
  }
  // Longer ratios use the far table scaled by a; from 110:1 up, the length is taken as a alone.
  int64_t i = a / b / 10;
  if (i >= 11) return wrap32(a << 16);
  return wrap32((tableAt(t.distanceTableFar, static_cast<int32_t>(i)) + 65536LL) * a);
}

int32_t CGame::distance(int32_t dx, int32_t dy) {
  // The unsigned shift drops the 16 fraction bits.
  return static_cast<int32_t>(static_cast<uint32_t>(distanceFixed(dx, dy)) >> 16);
}

int32_t CGame::fixedDiv(int32_t a, int32_t b) {
  if (b == 0) return 0;
  // a / b scaled by 4096 and rounded half up through the extra bit: 1 / 3 gives (2730 + 1) >> 1 =
  // 1365; b 0 gives 0.
  return wrap32((static_cast<int64_t>(a) * 8192 / b + 1) >> 1);
}

void CGame::seedRandom() {
  java_util_Random* r = game().frame.random;
  // Seeds the first generator from the clock; the second one is not seeded here.
  if (r) r->setSeed(java_lang_System::currentTimeMillis());
}

int32_t CGame::random(int32_t a, int32_t b) {
  // Both ends are inclusive, in either order: random(5, 2) gives 2..5; the 64-bit range holds the
  // full int span.
  if (a == b) return a;
  java_util_Random* r = game().frame.random;
  if (!r) return a;
  int32_t v = r->next(32);
  int64_t lo = std::min(a, b);
  int64_t range = static_cast<int64_t>(std::max(a, b)) - lo + 1;
  return static_cast<int32_t>(lo + static_cast<int64_t>(magnitude(v)) % range);
}

int32_t CGame::randomBelow(int32_t a, int32_t b) {
  // Draws from the second generator; for a < b the result runs a..b - 1, e.g. (2, 6) gives 2..5,
  // and a == b returns b.
  if (a == b) return b;
  java_util_Random* r = game().frame.secondRandom;
  if (!r) return a;
  int32_t v = r->next(32);
  int64_t range = static_cast<int64_t>(b) - a;
  if (range < 0) range = -range;
  return wrap32(a + static_cast<int64_t>(magnitude(v)) % range);
}

void CGame::unusedHelperA() {}
void CGame::unusedHelperB() {}
