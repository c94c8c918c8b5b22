// Sprite painting: mirror geometry, colour modules, clip rejection, the
// animation clock, caches per palette and their alpha, and cached against
// decoded pixels.
#include <gtest/gtest.h>

#include <vector>

#include "core/array.h"
#include "core/statics.h"
#include "core/string.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "tests/game/framework/sprite_fixture.h"

namespace {

using namespace testdata;
using Box = std::vector<int32_t>;

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kClear = 0x00000000u;

// One frame holding module 0 (w x h, palette index 1) at (ox, oy).
SpriteFile oneModuleFrame(int w, int h, int ox, int oy) {
  // Palette index 0 is fully transparent, so only the module's index-1 pixels can reach the
  // screen, and paintedBox() measures exactly the module's rectangle.
  SpriteFile f;
  f.palettes = {{kClear, kWhite}};
  f.modules = {solidModule(w, h)};
  SpriteFrame fr;
  fr.fmodules = {{0, ox, oy, 0}};
  f.frames = {fr};
  return f;
}

using SpritePaint = SpriteTest;

// Each case mirrors the module's placement about the draw point (100, 50). For the 20x8 module at
// offset (10, 4), flag 1 gives x = 100 − 10 − 20 = 70 to 89, and flag 2 gives y = 50 − 4 − 8 = 38
// to 45.
TEST_F(SpritePaint, MirroredFramesMirrorAboutTheOrigin) {
  struct Case {
    int32_t flags;
    Box box;
  } cases[] = {{0, {110, 54, 129, 61}}, {1, {70, 54, 89, 61}}, {2, {110, 38, 129, 45}}, {3, {70, 38, 89, 45}}};
  ASpriteEx* raw = load(oneModuleFrame(20, 8, 10, 4));
  ASpriteEx* cached = load(oneModuleFrame(20, 8, 10, 4));
  // Dropping the module data after building the caches forces the second sprite to paint only from
  // cached images, so both painting paths are checked against the same boxes.
  cached->buildAllCaches();
  cached->dropModuleData();
  for (ASpriteEx* s : {raw, cached}) {
    for (const Case& c : cases) {
      clear();
      s->paintFrame(g, 0, 100, 50, c.flags, 0, 0);
      EXPECT_EQ(paintedBox(), c.box) << "flags " << c.flags << (s == cached ? " cached" : " decoded");
    }
  }
  // Nested frames carry the flip down and add their offsets the same way.
  SpriteFile f = oneModuleFrame(20, 8, 10, 4);
  SpriteFrame outer;
  outer.fmodules = {{0, 5, 0, sprite::kNested}};
  f.frames.push_back(outer);
  ASpriteEx* nested = load(f);
  clear();
  // The outer frame's offset of 5 is mirrored to 95. The inner module is then flipped about that
  // point: 95 − 10 − 20 = 65.
  nested->paintFrame(g, 1, 100, 50, 1, 0, 0);
  EXPECT_EQ(paintedBox(), (Box{65, 54, 84, 61}));
}

TEST_F(SpritePaint, ColourModulesSwapWidthAndHeight) {
  SpriteFile f;
  f.palettes = {{kClear, kWhite}};
  SpriteModule colour;
  colour.colour = true;
  colour.argb = 0x10FF0000u;  // the alpha byte is not used
  colour.width = 30;
  colour.height = 6;
  f.modules = {colour};
  ASpriteEx* s = load(f);
  s->paintModule(g, 0, 200, 100, 0);
  EXPECT_EQ(paintedBox(), (Box{200, 100, 229, 105}));
  // 0xF800 is pure red in the 16-bit RGB 5-6-5 screen format, which shows the colour module paints
  // its RGB value.
  EXPECT_EQ(pixel(200, 100), 0xF800);
  clear();
  s->paintModule(g, 0, 200, 100, ASpriteEx::kSwapWH);
  // With kSwapWH the 30x6 module covers 6 columns and 30 rows: 200 to 205 across and 100 to 129
  // down.
  EXPECT_EQ(paintedBox(), (Box{200, 100, 205, 129}));
}

TEST_F(SpritePaint, ModulesOutsideTheClipOrScreenAreSkipped) {
  ASpriteEx* s = load(oneModuleFrame(10, 10, 0, 0));
  // At x = 800 or y = 480 the module starts just past the 800x480 screen, so nothing is drawn.
  s->paintModule(g, 0, -10, 0, 0);  // touches the clip's left edge: visible, then off the screen
  s->paintModule(g, 0, 800, 0, 0);
  s->paintModule(g, 0, 0, 480, 0);
  EXPECT_EQ(paintedBox(), (Box{-1, -1, -1, -1}));
  // Only the module's bottom-right pixel at (0, 0) lands on screen, so the box collapses to a
  // single point.
  s->paintModule(g, 0, -9, -9, 0);
  EXPECT_EQ(paintedBox(), (Box{0, 0, 0, 0}));
  clear();
  g->setClip(100, 100, 50, 50);
  // Inside the clip 100..149, x = 150 starts past the right edge, and x = 80 with flag 1 still
  // ends before 100.
  s->paintModule(g, 0, 150, 120, 0);
  s->paintModule(g, 0, 80, 120, 1);
  EXPECT_EQ(paintedBox(), (Box{-1, -1, -1, -1}));
  // The 10x10 module at (145, 145) is cut by the clip to its first five columns and rows.
  s->paintModule(g, 0, 145, 145, 0);
  EXPECT_EQ(paintedBox(), (Box{145, 145, 149, 149}));
  // A palette the file does not have is not drawn.
  clear();
  g->setClip(0, 0, 800, 480);
  // The file has only palette 0, so an index that is negative, next in order, or far beyond the
  // list is rejected.
  for (int32_t p : {-1, 1, 16}) {
    s->currentPalette = p;
    s->paintModule(g, 0, 10, 10, 0);
  }
  EXPECT_EQ(paintedBox(), (Box{-1, -1, -1, -1}));
}

// Frame k draws the 2x2 module at x = 4k, and animation frame k shows frame k for durations[k]
// ticks.
SpriteFile animatedFile(std::vector<int> durations) {
  SpriteFile f;
  f.palettes = {{kClear, kWhite}};
  f.modules = {solidModule(2, 2)};
  SpriteAnim a;
  for (size_t k = 0; k < durations.size(); ++k) {
    SpriteFrame fr;
    fr.fmodules = {{0, static_cast<int>(k) * 4, 0, 0}};
    f.frames.push_back(fr);
    a.aframes.push_back({static_cast<int>(k), durations[k], 0, 0, 0});
  }
  f.anims = {a};
  return f;
}

TEST_F(SpritePaint, AnimationClockShowsEachFrameForItsDuration) {
  ASpriteEx* looping = load(animatedFile({2, 1, 3}));
  ASpriteEx* once = load(animatedFile({2, 1, 3}));
  std::vector<int32_t> a;
  std::vector<int32_t> b;
  for (int i = 0; i < 9; ++i) {
    looping->paintAnim(g, 0, true, 10, 10, 0, 0, 0, true);
    once->paintAnim(g, 0, false, 10, 10, 0, 0, 0, true);
    a.push_back(looping->animCurrentAFrame->elements()[0]);
    b.push_back(once->animCurrentAFrame->elements()[0]);
  }
  // With durations 2, 1, 3, one loop lasts six ticks, and the tenth tick would wrap to frame 0.
  // The non-looping sprite holds its last frame from tick four on.
  EXPECT_EQ(a, (std::vector<int32_t>{0, 0, 1, 2, 2, 2, 0, 0, 1}));
  EXPECT_EQ(b, (std::vector<int32_t>{0, 0, 1, 2, 2, 2, 2, 2, 2}));
  // Without advancing the clock stands still.
  looping->paintAnim(g, 0, true, 10, 10, 0, 0, 0, false);
  // After nine ticks the looping clock is on frame 1, and a paint without advancing leaves it
  // there.
  EXPECT_EQ(looping->animCurrentAFrame->elements()[0], 1);

  // A stopped clock draws nothing until reset.
  clear();
  // A negative time marks the clock as stopped. Until resetAnim clears it, paintAnim neither draws
  // nor advances.
  looping->animTime->elements()[0] = -1;
  looping->paintAnim(g, 0, true, 10, 10, 0, 0, 0, true);
  EXPECT_EQ(paintedBox(), (Box{-1, -1, -1, -1}));
  looping->resetAnim(0);
  looping->paintAnim(g, 0, true, 10, 10, 0, 0, 0, true);
  EXPECT_EQ(paintedBox(), (Box{10, 10, 11, 11}));

  // In the pause menu (state 8) the shared clock does not move.
  CGame_FrameStatics& f = statics()->CGame.frame;
  looping->resetAnims();
  f.gameState = 8;
  // The paused-paint helper reads gameState from the shared frame statics, so the test sets that
  // field rather than the sprite.
  for (int i = 0; i < 5; ++i) ASpriteEx::paintAnimUnlessPaused(looping, g, 0, true, 10, 10, 0, 0, 0);
  EXPECT_EQ(looping->animCurrentAFrame->elements()[0], 0);
  EXPECT_EQ(looping->animTime->elements()[0], 0);
  f.gameState = 7;
  for (int i = 0; i < 3; ++i) ASpriteEx::paintAnimUnlessPaused(looping, g, 0, true, 10, 10, 0, 0, 0);
  // Three ticks out of pause give the same 0, 0, 1 start as the free-running clock.
  EXPECT_EQ(looping->animCurrentAFrame->elements()[0], 1);

  // A zero duration draws nothing and holds the clock.
  ASpriteEx* zero = load(animatedFile({0, 1}));
  clear();
  zero->paintAnim(g, 0, true, 10, 10, 0, 0, 0, true);
  EXPECT_EQ(paintedBox(), (Box{-1, -1, -1, -1}));
  EXPECT_EQ(zero->animTime->elements()[0], 0);
}

TEST_F(SpritePaint, AnimationFramesApplyTheirOffsetsAndFlags) {
  SpriteFile f = oneModuleFrame(20, 8, 10, 4);
  SpriteAnim a;
  a.aframes = {{0, 1, 7, -3, sprite::kFlipX}};
  f.anims = {a};
  ASpriteEx* s = load(f);
  // The record's kFlipX mirrors the frame exactly as flag 1 did in the mirror test: x from 70 to
  // 89.
  s->paintAFrame(g, 0, 0, 100, 50, 0, 0, 0);  // the record's flags, not its offsets
  EXPECT_EQ(paintedBox(), (Box{70, 54, 89, 61}));
  clear();
  s->paintAFrameOffset(g, 0, 0, 100, 50, 0, 0, 0);
  // The offset (7, −3) is added after the flip: 70 + 7 = 77 and 54 − 3 = 51.
  EXPECT_EQ(paintedBox(), (Box{77, 51, 96, 58}));
  clear();
  s->paintAFrameOffset(g, 0, 0, 100, 50, 1, 0, 0);  // caller's flip cancels the record's
  // The two flips cancel, so the module sits at 110 unflipped, but the caller's flip still mirrors
  // the record's x offset: 100 − 7 + 10 = 103.
  EXPECT_EQ(paintedBox(), (Box{103, 51, 122, 58}));
}

SpriteFile threePalettes() {
  SpriteFile f;
  f.palettes = {{kClear, 0xFFFF0000u}, {kClear, 0xFF00FF00u}, {kClear, 0xFF0000FFu}};
  f.modules = {solidModule(4, 4), solidModule(2, 3)};
  return f;
}

TEST_F(SpritePaint, CachesAreBuiltForTheMaskedPalettesOnly) {
  ASpriteEx* s = load(threePalettes());
  // In mask 0x105, bits 0 and 2 pick palettes 0 and 2. Bit 8 names no palette of the three, and
  // the cache array still has exactly three entries.
  s->buildCachesForMask(0x105);
  ASSERT_NE(s->moduleImageCache, nullptr);
  ASSERT_EQ(s->moduleImageCache->length, 3);
  auto images = [&](int p) { return static_cast<ObjectArray*>(s->moduleImageCache->elements()[p]); };
  ASSERT_NE(images(0), nullptr);
  EXPECT_EQ(images(1), nullptr);
  ASSERT_NE(images(2), nullptr);
  EXPECT_NE(images(2)->elements()[1], nullptr);
  // Copying shares the very images.
  s->buildModuleCache(1, 0, -1, 2);
  EXPECT_EQ(images(1)->elements()[0], images(2)->elements()[0]);
  // With the raw data gone, only cached palettes draw.
  s->dropModuleData();
  s->currentPalette = 2;
  s->paintModule(g, 0, 0, 0, 0);
  // 0x001F is pure blue in 5-6-5, the colour of palette 2's index 1.
  EXPECT_EQ(pixel(0, 0), 0x001F);
  s->buildAllCaches();  // nothing left to decode: entries stay as they were
  EXPECT_EQ(images(1)->elements()[0], images(2)->elements()[0]);
}

TEST_F(SpritePaint, FixedAlphaCachesAreTranslucent) {
  SpriteFile f;
  f.palettes = {{0xFFFF0000u, 0xFFFF00FFu, kClear}};
  SpriteModule m;
  m.width = 3;
  m.height = 1;
  m.indexes = {0, 1, 2};
  f.modules = {m};
  ASpriteEx* s = load(f);
  // The alpha static is read while the caches are built. It is set back to −1 right after so that
  // later builds in the run stay opaque.
  getStaticClass()->ASpriteEx.alpha = 153;
  s->buildAllCaches();
  getStaticClass()->ASpriteEx.alpha = -1;
  auto* image =
      static_cast<javax_microedition_lcdui_Image*>(static_cast<ObjectArray*>(s->moduleImageCache->elements()[0])->elements()[0]);
  ASSERT_NE(image, nullptr);
  IntArray* argb = newIntArray(3);
  image->getRGB(argb, 0, 3, 0, 0, 3, 1);
  // An alpha of 153 is 0x99, so red comes out as 0x99FF0000, which is 60 % opaque.
  EXPECT_EQ(static_cast<uint32_t>(argb->elements()[0]), 0x99FF0000u);
  EXPECT_EQ(static_cast<uint32_t>(argb->elements()[1]) >> 24, 0u);
  EXPECT_EQ(static_cast<uint32_t>(argb->elements()[2]) >> 24, 0u);
  // Painted over white, red at 60 % blends; the other two leave white.
  g->setColor(0xFFFFFF);
  g->fillRect(0, 0, 10, 10);
  s->paintModule(g, 0, 0, 0, 0);
  EXPECT_NE(pixel(0, 0), 0xFFFF);
  EXPECT_NE(pixel(0, 0), 0xF800);
  EXPECT_EQ(pixel(1, 0), 0xFFFF);
  EXPECT_EQ(pixel(2, 0), 0xFFFF);
}

// A sprite of several modules, palettes and flips exercising every path.
SpriteFile busyFile() {
  // Four modules from 5x4 to 14x10 use indexes (i·(m+1)) mod 5, covering every palette entry,
  // including transparent 0. Frame b nests frame a with a flip, on top of the flip bits already
  // inside frame a.
  SpriteFile f;
  f.pixelFormat = sprite::kPix4;
  f.palettes = {{kClear, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u},
                {kClear, 0xFF808080u, 0xFF102030u, 0xFFFFFFFFu, 0xFF00FFFFu}};
  for (int m = 0; m < 4; ++m) {
    SpriteModule mod;
    mod.width = 5 + 3 * m;
    mod.height = 4 + 2 * m;
    for (int i = 0; i < mod.width * mod.height; ++i) mod.indexes.push_back(static_cast<uint8_t>((i * (m + 1)) % 5));
    f.modules.push_back(mod);
  }
  SpriteFrame a;
  a.fmodules = {{0, -4, -3, 0}, {1, 6, 2, sprite::kFlipX}, {2, -10, 8, sprite::kFlipY}, {3, 3, -12, 3}};
  SpriteFrame b;
  b.fmodules = {{0, 20, 0, sprite::kNested | sprite::kFlipX}, {1, -2, -2, 0}};
  f.frames = {a, b};
  return f;
}

TEST_F(SpritePaint, CachedAndDecodedPathsGiveTheSamePixels) {
  ASpriteEx* decodedSprite = load(busyFile());
  ASpriteEx* cachedSprite = load(busyFile());
  cachedSprite->buildAllCaches();
  cachedSprite->dropModuleData();
  auto paintAll = [&](ASpriteEx* s) {
    clear();
    // x climbs from −15 by 45 over sixteen paints. The partner copy at 790 − x starts past the
    // right edge and walks inwards, so both screen edges cut some frames.
    int32_t x = -15;
    for (int32_t p = 0; p < 2; ++p) {
      s->currentPalette = p;
      for (int32_t fr = 0; fr < 2; ++fr) {
        for (int32_t flip = 0; flip < 4; ++flip) {
          s->paintFrame(g, fr, x, 20 + 60 * flip, flip, 0, 0);
          s->paintFrame(g, fr, 790 - x, 470 - 50 * flip, flip, 0, 0);  // cut by the screen's edges
          x += 45;
        }
      }
    }
    return allPixels();
  };
  std::vector<uint16_t> a = paintAll(decodedSprite);
  std::vector<uint16_t> b = paintAll(cachedSprite);
  ASSERT_EQ(a.size(), 800u * 480u);
  // The two pixel lists must match in every one of the 800x480 pixels, not just in their painted
  // boxes.
  EXPECT_TRUE(a == b);
  EXPECT_NE(paintedBox(), (Box{-1, -1, -1, -1}));
}

}  // namespace

namespace {

// The loader, painter, caches and text on a data heap that moves every
// block at each allocation: no pointer into array or text storage may be
// kept across one.
using MovingSprites = MovingHeapOf<SpriteTest>;
// The suite runs once for each moving-heap parameter the macro supplies.
NF_MOVING_HEAP_SUITE(MovingSprites);

TEST_P(MovingSprites, LoadPaintCacheAndDrawText) {
  ASpriteEx* s = load(busyFile());
  ASSERT_EQ(s->moduleCount, 4);
  auto paintAll = [&] {
    clear();
    for (int32_t p = 0; p < 2; ++p) {
      s->currentPalette = p;
      for (int32_t flip = 0; flip < 4; ++flip) s->paintFrame(g, 1, 100 + 150 * flip, 100 + 200 * p, flip, 0, 0);
    }
    return allPixels();
  };
  // The decoded pixels are taken before caching, so the comparison after dropModuleData checks
  // that no cache build kept a pointer moved by a later allocation.
  std::vector<uint16_t> decodedPixels = paintAll();
  s->buildAllCaches();
  s->dropModuleData();
  EXPECT_TRUE(paintAll() == decodedPixels);

  ASpriteEx* font = load(buildFont(FontLayout{{{u'a', 10, 0, 12}, {u'b', 12, 1, 12}}}));
  EXPECT_EQ(font->getPageLines(newStringFromCString("ab ab ab ab|ba"), 40), 4);
  font->drawPageAt(g, newStringFromCString("{ab} ba|ab"), 400, 240, 100, 3);
  // formatNumber groups digits in threes, with the minus sign ahead of the first group.
  EXPECT_EQ(narrow(CGame::formatNumber(-1234567, false)), "-1,234,567");
}

}  // namespace
