#include "platform/screen_view.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {
namespace {

template <typename Out>
Out* rowOf(Out* base, int pitchBytes, int y) {
  return reinterpret_cast<Out*>(reinterpret_cast<uint8_t*>(base) + static_cast<ptrdiff_t>(y) * pitchBytes);
}
inline const uint16_t* rowOf(const uint16_t* base, int pitchBytes, int y) {
  return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(base) +
                                           static_cast<ptrdiff_t>(y) * pitchBytes);
}

// The picture pixel a pixel of the scaled picture shows: the one under its
// centre. Drawing and the stylus's way back both use it.
inline int sample(int64_t d, int64_t scaled, int64_t picture) {
  return static_cast<int>((d * 2 + 1) * picture / (2 * scaled));
}

void draw(ScreenView view, const uint16_t* src, int sw, int sh, int srcPitch, uint16_t* dst, int dstPitch, int width,
          int height) {
  int pw = 0, ph = 0;
  pictureSize(view, sw, sh, &pw, &ph);
  // Per column and row of the output: the screen's row and column it
  // reads. Landscape: picture point (px, py) is screen point (sw - 1 - py, px).
  std::vector<int> srcCol(static_cast<size_t>(view == ScreenView::Landscape ? height : width));
  if (view == ScreenView::Landscape) {
    // Output column dx reads screen row rows[dx]; output row dy reads
    // screen column srcCol[dy].
    std::vector<const uint16_t*> rows(static_cast<size_t>(width));
    for (int dx = 0; dx < width; ++dx) rows[dx] = rowOf(src, srcPitch, sample(dx, width, pw));
    for (int dy = 0; dy < height; ++dy) srcCol[dy] = sw - 1 - sample(dy, height, ph);
    // In tiles, so that the screen's rows read across a tile stay in the
    // cache; down each output column the screen is read along its row.
    constexpr int kTile = 32;
    for (int ty = 0; ty < height; ty += kTile) {
      const int yEnd = std::min(height, ty + kTile);
      for (int tx = 0; tx < width; tx += kTile) {
        const int xEnd = std::min(width, tx + kTile);
        for (int dx = tx; dx < xEnd; ++dx) {
          const uint16_t* in = rows[dx];
          uint16_t* out = rowOf(dst, dstPitch, ty) + dx;
          for (int dy = ty; dy < yEnd; ++dy) {
            *out = in[srcCol[dy]];
            out = rowOf(out, dstPitch, 1);
          }
        }
      }
    }
    return;
  }
  for (int dx = 0; dx < width; ++dx) srcCol[dx] = sample(dx, width, pw);
  for (int dy = 0; dy < height; ++dy) {
    const uint16_t* in = rowOf(src, srcPitch, sample(dy, height, ph));
    uint16_t* out = rowOf(dst, dstPitch, dy);
    for (int dx = 0; dx < width; ++dx) out[dx] = in[srcCol[dx]];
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
  const int px = sample(dx, r.width, pw);
  const int py = sample(dy, r.height, ph);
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
                 uint16_t* dst, int dstPitchBytes, int width, int height) {
  draw(view, src, screenWidth, screenHeight, srcPitchBytes, dst, dstPitchBytes, width, height);
}

}  // namespace platform
