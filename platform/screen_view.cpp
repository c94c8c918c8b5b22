#include "platform/screen_view.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

inline uint32_t toXrgb(uint16_t p) {
  uint32_t r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
  return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}
inline uint32_t convert(uint16_t p, uint32_t*) { return toXrgb(p); }
inline uint16_t convert(uint16_t p, uint16_t*) { return p; }

template <typename Out>
Out* rowOf(Out* base, int pitchBytes, int y) {
  return reinterpret_cast<Out*>(reinterpret_cast<uint8_t*>(base) + static_cast<ptrdiff_t>(y) * pitchBytes);
}
inline const uint16_t* rowOf(const uint16_t* base, int pitchBytes, int y) {
  return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(base) +
                                           static_cast<ptrdiff_t>(y) * pitchBytes);
}

template <typename Out>
void draw(ScreenView view, const uint16_t* src, int sw, int sh, int srcPitch, Out* dst, int dstPitch) {
  if (view == ScreenView::Portrait) {
    for (int y = 0; y < sh; ++y) {
      const uint16_t* in = rowOf(src, srcPitch, y);
      Out* out = rowOf(dst, dstPitch, y);
      for (int x = 0; x < sw; ++x) out[x] = convert(in[x], out);
    }
    return;
  }
  // Picture point (px, py) shows screen point (sw - 1 - py, px). In tiles,
  // so that both sides stay in the cache.
  constexpr int kTile = 32;
  const int pw = sh, ph = sw;
  for (int ty = 0; ty < ph; ty += kTile) {
    const int yEnd = std::min(ph, ty + kTile);
    for (int tx = 0; tx < pw; tx += kTile) {
      const int xEnd = std::min(pw, tx + kTile);
      for (int py = ty; py < yEnd; ++py) {
        Out* out = rowOf(dst, dstPitch, py);
        const int sx = sw - 1 - py;
        for (int px = tx; px < xEnd; ++px) out[px] = convert(rowOf(src, srcPitch, px)[sx], out);
      }
    }
  }
}

}  // namespace

ScreenView screenViewFromEnvironment() {
  const char* portrait = std::getenv("NIGHTFOLD_PORTRAIT");
  return portrait && std::strcmp(portrait, "1") == 0 ? ScreenView::Portrait : ScreenView::Landscape;
}

void pictureSize(ScreenView view, int screenWidth, int screenHeight, int* width, int* height) {
  *width = view == ScreenView::Landscape ? screenHeight : screenWidth;
  *height = view == ScreenView::Landscape ? screenWidth : screenHeight;
}

PictureRect fitPicture(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight) {
  if (windowWidth <= 0 || windowHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return {0, 0, 1, 1};
  const int64_t ww = windowWidth, wh = windowHeight, pw = pictureWidth, ph = pictureHeight;
  int64_t width, height;
  if (ww * ph <= wh * pw) {  // the width decides
    width = ww;
    height = (ww * ph * 2 + pw) / (pw * 2);
  } else {
    height = wh;
    width = (wh * pw * 2 + ph) / (ph * 2);
  }
  width = std::max<int64_t>(1, width);
  height = std::max<int64_t>(1, height);
  return {static_cast<int>((ww - width) / 2), static_cast<int>((wh - height) / 2), static_cast<int>(width),
          static_cast<int>(height)};
}

bool windowToScreen(ScreenView view, int screenWidth, int screenHeight, int windowWidth, int windowHeight, int wx,
                    int wy, bool clamp, int* sx, int* sy) {
  int pw = 0, ph = 0;
  pictureSize(view, screenWidth, screenHeight, &pw, &ph);
  const PictureRect r = fitPicture(windowWidth, windowHeight, pw, ph);
  int64_t dx = static_cast<int64_t>(wx) - r.x, dy = static_cast<int64_t>(wy) - r.y;
  if (dx < 0 || dy < 0 || dx >= r.width || dy >= r.height) {
    if (!clamp) return false;
    dx = std::clamp<int64_t>(dx, 0, r.width - 1);
    dy = std::clamp<int64_t>(dy, 0, r.height - 1);
  }
  // The picture pixel under the window pixel's centre.
  const int px = static_cast<int>((dx * 2 + 1) * pw / (2 * static_cast<int64_t>(r.width)));
  const int py = static_cast<int>((dy * 2 + 1) * ph / (2 * static_cast<int64_t>(r.height)));
  if (view == ScreenView::Landscape) {
    *sx = screenWidth - 1 - py;
    *sy = px;
  } else {
    *sx = px;
    *sy = py;
  }
  return true;
}

void drawPicture(ScreenView view, const uint16_t* src, int screenWidth, int screenHeight, int srcPitchBytes,
                 uint32_t* dst, int dstPitchBytes) {
  draw(view, src, screenWidth, screenHeight, srcPitchBytes, dst, dstPitchBytes);
}

void drawPicture(ScreenView view, const uint16_t* src, int screenWidth, int screenHeight, int srcPitchBytes,
                 uint16_t* dst, int dstPitchBytes) {
  draw(view, src, screenWidth, screenHeight, srcPitchBytes, dst, dstPitchBytes);
}

}  // namespace platform
