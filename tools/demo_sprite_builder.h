#pragma once
// Drawing the demo's sprites: a builder of one-palette sprite files from
// pictures drawn on a canvas, and the palette the drawings share.
#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "tests/support/sprite_writers.h"
#include "tools/demo_canvas.h"

namespace demo {

using Indexed = Canvas<uint8_t>;
using testdata::Bytes;

// An animation of (frame, duration) pairs.
inline testdata::SpriteAnim animOf(const std::vector<std::pair<int, int>>& frames) {
  testdata::SpriteAnim a;
  for (const auto& [f, duration] : frames) a.aframes.push_back({f, duration, 0, 0, 0});
  return a;
}

// A sprite of one palette (mask 1), indexed 8-bit modules and 6-byte frame
// modules (offsets beyond a byte).
struct SpriteBuilder {
  std::vector<uint32_t> palette{0x00000000u};
  testdata::SpriteFile file;

  SpriteBuilder() {
    file.flags = testdata::sprite::kSixByteFModules;
    file.pixelFormat = testdata::sprite::kPixRleB;
    file.paletteFormat = testdata::sprite::kPal8888;
  }
  int module(const Indexed& c) {
    testdata::SpriteModule m;
    m.width = c.w;
    m.height = c.h;
    m.indexes = c.px;
    file.modules.push_back(m);
    return static_cast<int>(file.modules.size()) - 1;
  }
  // Frames carry collision rectangles (the level objects' boxes): every
  // frame built after this call may name one.
  void withBoxes() { file.flags |= testdata::sprite::kRects; }
  // A frame of a picture, cut into modules the sprite decoder's buffer
  // holds, drawn with its top-left corner at (x, y) from the frame's origin;
  // box, when given, is its collision box {left, top, right, bottom} in
  // pixels from the origin (even values: rectangles are kept at half size).
  int frame(const Indexed& c, int x, int y, std::optional<std::array<int, 4>> box = std::nullopt) {
    constexpr int kPiece = 120;
    testdata::SpriteFrame fr;
    for (int py = 0; py < c.h; py += kPiece) {
      for (int px = 0; px < c.w; px += kPiece) {
        Indexed piece(std::min(kPiece, c.w - px), std::min(kPiece, c.h - py));
        for (int j = 0; j < piece.h; ++j) {
          for (int i = 0; i < piece.w; ++i) piece.dot(i, j, c.at(px + i, py + j));
        }
        fr.fmodules.push_back({module(piece), x + px, y + py, 0});
      }
    }
    if (box) {
      const auto [l, t, r, b] = *box;
      fr.rects.push_back({l / 2, t / 2, (r - l) / 2, (b - t) / 2});
    }
    file.frames.push_back(fr);
    return static_cast<int>(file.frames.size()) - 1;
  }
  void anim(const std::vector<std::pair<int, int>>& frames) { file.anims.push_back(animOf(frames)); }
  Bytes build() {
    file.palettes = {palette};
    return testdata::buildSprite(file);
  }
};

// Palette indexes shared by the drawings.
enum : uint8_t { kClear = 0, kInk, kSkin, kCoat, kCoatDark, kLight, kAccent, kGrey, kDark, kWhite, kColours };
inline std::vector<uint32_t> standardPalette() {
  return {0x00000000u, 0xFF10141Cu, 0xFFE0B090u, 0xFF2E4A6Au, 0xFF1C2C40u,
          0xFFF2E6A0u, 0xFFD04030u, 0xFF808890u, 0xFF303840u, 0xFFFFFFFFu};
}

}  // namespace demo
