// The sprite file loader: every pixel and palette format, running indexes,
// mappings, sizes, rectangle queries, and malformed files.
#include <gtest/gtest.h>

#include <vector>

#include "core/array.h"
#include "game/framework/ASpriteEx.h"
#include "tests/game/framework/sprite_fixture.h"

namespace {

using namespace testdata;
using testdata::sprite::kPix1;

// Each colour is opaque and index i adds i times 0x102030 to the colour bytes, so index 2 is
// 0xFF204060 and every index up to 15 has its own value. Index 0 is opaque black, which differs
// from the transparent 0 that a failed decode gives.
std::vector<uint32_t> ramp(int n) {
  std::vector<uint32_t> p;
  for (int i = 0; i < n; ++i) p.push_back(0xFF000000u | static_cast<uint32_t>(i) * 0x00102030u);
  return p;
}

// The module is decoded with palette 0, and width times height ints are copied out, each masked to
// its low byte as the loader stores them. A null decode gives an empty vector, which no expected
// result equals.
std::vector<int32_t> decoded(ASpriteEx* s, int32_t module) {
  IntArray* px = s->decodeModule(module, 0);
  if (!px) return {};
  int32_t n = (s->moduleWidths->elements()[module] & 0xFF) * (s->moduleHeights->elements()[module] & 0xFF);
  return std::vector<int32_t>(px->elements(), px->elements() + n);
}

// A one-module sprite of raw pixel bytes in a format, with a 16-colour ramp.
SpriteFile rawModuleFile(uint16_t format, int w, int h, Bytes raw, int colours = 16) {
  SpriteFile f;
  f.pixelFormat = format;
  f.palettes = {ramp(colours)};
  SpriteModule m;
  m.width = w;
  m.height = h;
  // Raw bytes go into the file as given, so each case controls exactly what the decoder reads.
  m.rawPixels = std::move(raw);
  f.modules = {m};
  return f;
}

// Turns palette indexes into the ARGB values of a 16-colour ramp, for building expected results.
std::vector<int32_t> colours(std::initializer_list<int> indexes) {
  std::vector<uint32_t> pal = ramp(16);
  std::vector<int32_t> out;
  for (int i : indexes) out.push_back(static_cast<int32_t>(pal[static_cast<size_t>(i)]));
  return out;
}

using SpriteLoader = SpriteTest;

TEST_F(SpriteLoader, EveryPixelFormatDecodesToThePaletteColours) {
  struct Case {
    uint16_t format;
    int limit;  // indexes the format can hold
  } cases[] = {{sprite::kPix8, 16},     {sprite::kPix4, 16},    {sprite::kPix2, 4}, {kPix1, 2},
               {sprite::kPixRleA, 16},  {sprite::kPixRleB, 16}, {sprite::kPixPacked, 16}};
  for (const Case& c : cases) {
    SpriteFile f;
    f.pixelFormat = c.format;
    f.palettes = {ramp(16)};
    SpriteModule m;
    m.width = 7;
    m.height = 5;
    // Consecutive pixels repeat in threes, so the run-length formats get runs to encode. For
    // example, i = 0..2 give 3, i = 3..5 give 10, and i = 6..8 give 17 % 16 = 1; taking the result
    // modulo the limit keeps each index within what the format can hold.
    for (int i = 0; i < 35; ++i) m.indexes.push_back(static_cast<uint8_t>((i / 3 * 7 + 3) % c.limit));
    f.modules = {m};
    ASpriteEx* s = load(f);
    ASSERT_EQ(s->moduleCount, 1) << std::hex << c.format;
    std::vector<int32_t> expect;
    for (uint8_t i : m.indexes) expect.push_back(static_cast<int32_t>(ramp(16)[i]));
    EXPECT_EQ(decoded(s, 0), expect) << std::hex << c.format;
  }
}

TEST_F(SpriteLoader, DecoderEdgeCases) {
  // Packed with 16 colours: 0x43 and 0x53 are three pixels of colour 3.
  ASpriteEx* packed = load(rawModuleFile(sprite::kPixPacked, 6, 1, {0x43, 0x53}));
  EXPECT_EQ(packed->packedIndexMask, 15);
  EXPECT_EQ(packed->packedShift, 5);
  EXPECT_EQ(decoded(packed, 0), colours({3, 3, 3, 3, 3, 3}));
  // One bit a pixel: a 3 x 3 module keeps 9 of the 16 pixels of two bytes.
  EXPECT_EQ(decoded(load(rawModuleFile(kPix1, 3, 3, {0xA5, 0x80})), 0), colours({1, 0, 1, 0, 0, 1, 0, 1, 1}));
  // Run-length A and B.
  EXPECT_EQ(decoded(load(rawModuleFile(sprite::kPixRleA, 4, 1, {0x83, 0x07, 0x02})), 0), colours({7, 7, 7, 2}));
  // Each run-length format gets its own byte sequence, and the expected colours show how many
  // pixels each byte stands for.
  EXPECT_EQ(decoded(load(rawModuleFile(sprite::kPixRleB, 5, 1, {0x82, 0x05, 0x06, 0x03, 0x01})), 0),
            colours({5, 6, 1, 1, 1}));
  // A run past the module's end is cut; bytes that end early leave the rest
  // transparent, and nothing of the next module is read.
  SpriteFile two = rawModuleFile(sprite::kPixRleA, 2, 1, {0x85, 0x04});
  SpriteModule second;
  second.width = 1;
  second.height = 1;
  // Module 1 is a single pixel whose byte the cut run of module 0 must not consume.
  second.rawPixels = Bytes{0x09};
  two.modules.push_back(second);
  SpriteModule third;
  third.width = 3;
  third.height = 1;
  // One byte for a three-pixel module, so the data ends after the first pixel.
  third.rawPixels = Bytes{0x06};
  two.modules.push_back(third);
  ASpriteEx* s = load(two);
  // The run of five is cut to the module's two pixels, and decoding module 0 stops there.
  EXPECT_EQ(decoded(s, 0), colours({4, 4}));
  // The pixel the data gives comes out as index 6, and the two pixels with no data stay
  // transparent 0.
  EXPECT_EQ(decoded(s, 2), (std::vector<int32_t>{static_cast<int32_t>(ramp(16)[6]), 0, 0}));
  // Indexes past the palette decode as transparent black.
  EXPECT_EQ(decoded(load(rawModuleFile(sprite::kPix8, 2, 1, {0x01, 0x40}, 4)), 0),
            (std::vector<int32_t>{static_cast<int32_t>(ramp(16)[1]), 0}));
}

// 128 x 128 = 16384 pixels fill the decode buffer exactly, while 200 x 100 = 20000 do not fit, so
// decoding that module returns null.
TEST_F(SpriteLoader, ModuleSizesAgainstTheDecodeBuffer) {
  SpriteFile f;
  f.palettes = {ramp(2)};
  f.modules = {solidModule(128, 128), solidModule(200, 100)};
  ASpriteEx* s = load(f);
  ASSERT_EQ(s->moduleCount, 2);
  EXPECT_NE(s->decodeModule(0, 0), nullptr);
  EXPECT_EQ(s->decodeModule(1, 0), nullptr);
  EXPECT_EQ(getStaticClass()->ASpriteEx.decodeBuffer->length, 16384);
}

// Each stored colour is widened to ARGB. In 4444, each nibble fills both hex digits of its byte,
// so 0xF0A5 gives alpha FF, red 00, green AA and blue 55. In 5515 and 6505, a 5-bit channel of 31
// becomes 0xF8 and a 6-bit one of 63 becomes 0xFC. An unknown format gives 0.
TEST_F(SpriteLoader, PaletteConversions) {
  struct Case {
    uint16_t format;
    uint32_t stored;
    uint32_t argb;
    bool alpha;
  } cases[] = {
      {sprite::kPal8888, 0xFF102030u, 0xFF102030u, false}, {sprite::kPal8888, 0x80102030u, 0x80102030u, true},
      {sprite::kPal4444, 0xF0A5, 0xFF00AA55u, false},      {sprite::kPal4444, 0x70A5, 0x7700AA55u, true},
      {sprite::kPal5515, 0x7FFF, 0x00F8F8F8u, true},       {sprite::kPal5515, 0xFC00, 0xFFF80000u, false},
      {sprite::kPal6505, 0xF81F, 0x00F800F8u, true},       {sprite::kPal6505, 0xFFFF, 0xFFF8FCF8u, false},
      {0x1234, 0xFFFF, 0x00000000u, false},
  };
  for (const Case& c : cases) {
    SpriteFile f;
    f.paletteFormat = c.format;
    // Two equal palettes, so that the second, palette 1, is the one checked.
    f.palettes = {{c.stored}, {c.stored}};
    f.modules = {solidModule(1, 1, 0)};
    ASpriteEx* s = load(f);
    ASSERT_EQ(s->paletteCount, 2) << std::hex << c.stored;
    auto* pal = static_cast<IntArray*>(s->palettes->elements()[1]);
    ASSERT_NE(pal, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(pal->elements()[0]), c.argb) << std::hex << c.format << " " << c.stored;
    // Every case whose converted alpha is below 0xFF expects hasAlpha set.
    EXPECT_EQ(s->hasAlpha, c.alpha) << std::hex << c.format << " " << c.stored;
  }
}

TEST_F(SpriteLoader, RunningIndexesCountsAndVersion) {
  SpriteFile f;
  f.version = 0x03DE;  // another version still loads
  f.flags = sprite::kRunningFModules | sprite::kRunningAFrames;
  f.palettes = {ramp(2)};
  f.modules = {solidModule(2, 2)};
  SpriteFrame three;
  three.fmodules = {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 2, 0, 0}};
  SpriteFrame two;
  two.fmodules = {{0, 0, 0, 0}, {0, 0, 1, 0}};
  // The stored count is 0x0102, but only its low byte, 2, is taken.
  two.countHighByte = 0x01;  // count 0x0102: the low byte only
  f.frames = {three, two};
  SpriteAnim a3;
  a3.aframes = {{0, 2}, {1, 1}, {0, 3}};
  SpriteAnim a2;
  a2.aframes = {{1, 4}, {0, 5}};
  a2.countHighByte = 0x01;
  f.anims = {a3, a2};
  ASpriteEx* s = load(f);
  ASSERT_EQ(s->frameCount(), 2);
  EXPECT_EQ(s->frameFirstFModule->elements()[0], 0);
  // With running indexes, frame 1's first frame-module is the three of frame 0 added up, and
  // animation 1 likewise starts at aframe 3.
  EXPECT_EQ(s->frameFirstFModule->elements()[1], 3);
  EXPECT_EQ(s->frameFModuleCounts->elements()[1], 2);
  EXPECT_EQ(s->animFirstAFrame->elements()[1], 3);
  EXPECT_EQ(s->getAFrameCount(1), 2);
  EXPECT_EQ(s->getAFrameTime(1, 1), 5);
  // The duration is the aframe times added up: 2 + 1 + 3 = 6.
  EXPECT_EQ(s->getAnimDuration(0), 6);
  // The first k whose running duration exceeds t; the last one past the end.
  std::vector<int32_t> at;
  // The running times are 2, 3 and 6. So t = 0 and 1 give aframe 0, t = 2 gives 1, t = 3 to 5 give
  // 2, and t = 6 and 7, past the end, give the last aframe, 2.
  for (int32_t t = 0; t < 8; ++t) at.push_back(s->getAFrameAt(0, t));
  EXPECT_EQ(at, (std::vector<int32_t>{0, 0, 1, 2, 2, 2, 2, 2}));

  // A count stored as 0x0105 is read as 5.
  SpriteFile g;
  g.palettes = {ramp(2)};
  g.modules = {solidModule(1, 1)};
  SpriteFrame five;
  five.fmodules.assign(5, SpriteFModule{});
  five.countHighByte = 1;
  g.frames = {five};
  EXPECT_EQ(load(g)->frameFModuleCounts->elements()[0], 5);
}

TEST_F(SpriteLoader, ModuleMappingsStartAsIdentity) {
  SpriteFile f;
  f.palettes = {ramp(2)};
  for (int i = 0; i < 10; ++i) f.modules.push_back(solidModule(1 + i, 1));
  // Mapping 0 sends module 2 to module 9. Mapping 1 is empty, so it stays the identity.
  f.mappings = {{{2, 9}}, {}};
  ASpriteEx* s = load(f);
  ASSERT_EQ(s->mappingCount, 2);
  // After loading, currentMapping is -1, so no mapping applies until one is chosen.
  EXPECT_EQ(s->currentMapping, -1);
  auto* m0 = static_cast<IntArray*>(s->moduleMappings->elements()[0]);
  auto* m1 = static_cast<IntArray*>(s->moduleMappings->elements()[1]);
  EXPECT_EQ(std::vector<int32_t>(m0->elements(), m0->elements() + 10),
            (std::vector<int32_t>{0, 1, 9, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(m1->elements()[2], 2);
  // Painted through mapping 0, module 2 paints as module 9 (10 wide).
  s->currentMapping = 0;
  s->paintModule(g, 2, 100, 100, 0);
  // Module 9 is 10 wide and 1 high, so the box runs from x 100 to 109 on row 100.
  EXPECT_EQ(paintedBox(), (std::vector<int32_t>{100, 100, 109, 100}));
}

TEST_F(SpriteLoader, RectangleAndMovementQueries) {
  SpriteFile f;
  f.flags = sprite::kRects;
  f.palettes = {ramp(2)};
  f.modules = {solidModule(2, 2)};
  SpriteFrame one;
  one.fmodules = {{0, 0, 0, 0}};
  one.rects = {{-3, 2, 5, 6}};
  SpriteFrame twoRects;
  twoRects.rects = {{1, 1, 1, 1}, {-1, -2, 3, 4}};
  SpriteFrame empty;
  empty.rects = {{0, 0, 0, 0}};
  f.frames = {one, twoRects, empty};
  SpriteAnim a;
  a.aframes = {{0, 1, 4, -2}, {1, 1, 10, 3}, {2, 1, 0, 0}};
  f.anims = {a};
  ASpriteEx* s = load(f);
  ASSERT_EQ(s->frameCount(), 3);
  IntArray* r = newIntArray(4);
  auto rect = [&] { return std::vector<int32_t>(r->elements(), r->elements() + 4); };
  EXPECT_TRUE(s->getAFrameRect(r, 0, 0));
  // Frame rectangles come back doubled, as left, top, right, bottom. {-3, 2, 5, 6} becomes left
  // -6, top 4, right -6 + 10 = 4, bottom 4 + 12 = 16. The aframe's offset does not move it.
  EXPECT_EQ(rect(), (std::vector<int32_t>{-6, 4, 4, 16}));
  EXPECT_EQ(s->getFrameRectCount(0), 1);
  EXPECT_EQ(s->getFrameRectCount(1), 2);
  EXPECT_EQ(s->getFrameRectCount(2), 1);
  EXPECT_EQ(s->getFrameRectX(0), -3);
  EXPECT_EQ(s->getFrameWidth(0), 10);
  EXPECT_EQ(s->getFrameHeight(0), 12);
  // Frame 0 has one rectangle: n = 1 is all zero and false; n = 0 is it.
  r->elements()[0] = 99;
  // n counts from 0, so n = 1 on a frame with one rectangle finds nothing.
  EXPECT_FALSE(s->getAFrameRectAt(1, r, 0, 0));
  EXPECT_EQ(rect(), (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_TRUE(s->getAFrameRectAt(0, r, 0, 0));
  EXPECT_EQ(rect(), (std::vector<int32_t>{-6, 4, 4, 16}));
  EXPECT_TRUE(s->getAFrameSecondRect(r, 0, 1));
  // The second rectangle of frame 1, {-1, -2, 3, 4}, is doubled to left -2 and top -4, with right
  // -2 + 6 = 4 and bottom -4 + 8 = 4.
  EXPECT_EQ(rect(), (std::vector<int32_t>{-2, -4, 4, 4}));
  EXPECT_FALSE(s->getAFrameRect(r, 0, 2));  // width and height 0
  // Offsets and movement.
  EXPECT_EQ(s->getAFrameX(0, 1, 100, 50, 0), 110);
  EXPECT_EQ(s->getAFrameX(0, 1, 100, 50, 1), 90);
  EXPECT_EQ(s->getAFrameY(0, 0, 100, 50, 2), 52);
  // A move is the aframe's offset minus the previous aframe's offset: x 10 - 4 = 6 (negated under
  // flag 1), and y 3 - (-2) = 5. Aframe 0 moves by its own offset, 4.
  EXPECT_EQ(s->getAFrameMoveX(0, 1, 0, 0), 6);
  EXPECT_EQ(s->getAFrameMoveX(0, 1, 0, 1), -6);
  EXPECT_EQ(s->getAFrameMoveY(0, 1, 0, 0), 5);
  EXPECT_EQ(s->getAFrameMoveX(0, 0, 0, 0), 4);
  EXPECT_EQ(s->getAFrameMoveX(0, 1, 2, 0), 0);

  // Frame boxes in pixels, without 0x8000.
  SpriteFile b;
  b.flags = sprite::kFrameBoxes;
  b.palettes = {ramp(2)};
  b.modules = {solidModule(2, 2)};
  SpriteFrame boxed;
  boxed.box = {-4, -8, 8, 16};
  b.frames = {boxed};
  SpriteAnim ba;
  ba.aframes = {{0, 1}};
  b.anims = {ba};
  ASpriteEx* sb = load(b);
  EXPECT_TRUE(sb->getAFrameRect(r, 0, 0));
  // A frame box is not doubled: {-4, -8, 8, 16} gives left -4, top -8, right -4 + 8 = 4 and bottom
  // -8 + 16 = 8.
  EXPECT_EQ(rect(), (std::vector<int32_t>{-4, -8, 4, 8}));
  EXPECT_FALSE(sb->getAFrameRectAt(0, r, 0, 0));
}

// The files a malformed test starts from: every section present.
SpriteFile fullFile() {
  SpriteFile f;
  f.flags = sprite::kRects | sprite::kModuleExtra;
  f.palettes = {ramp(4), ramp(4)};
  f.pixelFormat = sprite::kPixRleB;
  SpriteModule colour;
  // A colour module carries one ARGB value and a size, but no pixel indexes.
  colour.colour = true;
  colour.argb = 0xFF00FF00u;
  colour.width = 3;
  colour.height = 3;
  f.modules = {solidModule(4, 4), colour, solidModule(6, 2, 2)};
  SpriteFrame a;
  a.fmodules = {{0, 0, 0, 0}, {1, 4, 0, 0}};
  a.rects = {{0, 0, 4, 4}};
  SpriteFrame b;
  // Frame 1 nests frame 0 at (10, 10) and flips module 2. This gives the malformed cases a nested
  // reference and a flag to corrupt.
  b.fmodules = {{0, 10, 10, sprite::kNested}, {2, -3, 1, sprite::kFlipX}};
  b.rects = {{1, 1, 2, 2}};
  f.frames = {a, b};
  SpriteAnim anim;
  anim.aframes = {{0, 2}, {1, 1}};
  f.anims = {anim};
  f.mappings = {{{0, 2}}};
  return f;
}

// A rejected load leaves no modules, no palettes and no frame-module table.
bool rejected(ASpriteEx* s) { return s->moduleCount == 0 && s->palettes == nullptr && s->fmodules == nullptr; }

TEST_F(SpriteLoader, EveryCutFileIsRejectedOrSound) {
  SpriteSections at;
  // at records where each section starts in the built bytes.
  Bytes whole = buildSprite(fullFile(), &at);
  ASpriteEx* good = load(whole);
  ASSERT_EQ(good->moduleCount, 3);
  ASSERT_EQ(good->mappingCount, 1);
  // Every proper prefix of the file, from empty to one byte short, is tried.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    Bytes part(whole.begin(), whole.begin() + static_cast<long>(cut));
    ASpriteEx* s = load(part);
    // Everything up to the mappings is needed; cut exactly there, the file
    // simply has no mappings.
    if (cut == at.mappings) {
      // All modules are kept, and the load reports no mappings.
      EXPECT_EQ(s->moduleCount, 3);
      EXPECT_EQ(s->mappingCount, 0);
    } else {
      EXPECT_TRUE(rejected(s)) << "cut at " << cut;
    }
    // Painting what was loaded draws nothing and reads nothing outside.
    for (int32_t fr = 0; fr < 3; ++fr) s->paintFrame(g, fr, 50, 50, 0, 0, 0);
    s->paintAnim(g, 0, true, 50, 50, 0, 0, 0, true);
  }
  // A length that runs past the array is cut to it.
  ASpriteEx* s = ASpriteEx::create();
  // A length 1000 bytes past the array still loads the whole file, so the length is cut to the
  // array.
  s->load(bytesOf(whole), 0, static_cast<int32_t>(whole.size()) + 1000);
  EXPECT_EQ(s->moduleCount, 3);
}

TEST_F(SpriteLoader, ImpossibleCountsAndIndexesAreRejected) {
  struct Case {
    const char* name;
    void (*edit)(SpriteFile&);
  } cases[] = {
      {"17 palettes", [](SpriteFile& f) { f.palettes.assign(17, ramp(4)); }},
      {"17 mappings", [](SpriteFile& f) { f.mappings.assign(17, {}); }},
      {"negative rectangle count", [](SpriteFile& f) { f.declaredRectCount = -1; }},
      {"fewer rectangles than frames use", [](SpriteFile& f) { f.declaredRectCount = 1; }},
      {"module index past M", [](SpriteFile& f) { f.frames[0].fmodules[0].index = 3; }},
      {"nested index past F", [](SpriteFile& f) { f.frames[1].fmodules[0].index = 2; }},
      {"frame that nests itself", [](SpriteFile& f) { f.frames[1].fmodules[0].index = 1; }},
      {"two frames that nest each other",
       [](SpriteFile& f) { f.frames[0].fmodules[0] = {1, 0, 0, sprite::kNested}; }},
      {"first frame-module past the table", [](SpriteFile& f) { f.frames[1].firstFModule = 3; }},
      {"negative first frame-module", [](SpriteFile& f) { f.frames[0].firstFModule = -1; }},
      {"animation frame past F", [](SpriteFile& f) { f.anims[0].aframes[1].frame = 2; }},
      {"first animation frame past the table", [](SpriteFile& f) { f.anims[0].firstAFrame = 1; }},
      {"mapping to a module past M", [](SpriteFile& f) { f.mappings = {{{0, 3}}}; }},
      {"mapping of a module past M", [](SpriteFile& f) { f.mappings = {{{7, 0}}}; }},
  };
  for (const Case& c : cases) {
    SpriteFile f = fullFile();
    c.edit(f);
    ASpriteEx* s = load(f);
    EXPECT_TRUE(rejected(s)) << c.name;
    for (int32_t fr = 0; fr < 2; ++fr) s->paintFrame(g, fr, 50, 50, 0, 0, 0);
    s->paintAnim(g, 0, true, 50, 50, 0, 0, 0, true);
  }
  // None of the rejected sprites painted a pixel, so the back buffer stays entirely black.
  EXPECT_EQ(paintedBox(), (std::vector<int32_t>{-1, -1, -1, -1}));
  // 16 palettes and 16 mappings are fine.
  SpriteFile f = fullFile();
  f.palettes.assign(16, ramp(4));
  f.mappings.assign(16, {{1, 2}});
  ASpriteEx* s = load(f);
  EXPECT_EQ(s->paletteCount, 16);
  EXPECT_EQ(s->mappingCount, 16);
}

// A file with no modules and no palettes still keeps its frames and animations.
TEST_F(SpriteLoader, NoModulesKeepsFramesAndAnimations) {
  SpriteFile f;
  SpriteFrame empty;
  empty.rects = {};
  f.frames = {empty};
  SpriteAnim a;
  a.aframes = {{0, 3}};
  f.anims = {a};
  ASpriteEx* s = load(f);
  EXPECT_EQ(s->moduleCount, 0);
  EXPECT_EQ(s->getAnimDuration(0), 3);
  EXPECT_EQ(s->palettes, nullptr);
  // Painting an animation when there are no modules to draw must be tolerated.
  s->paintAnim(g, 0, true, 10, 10, 0, 0, 0, true);
  // A null array builds nothing.
  ASpriteEx* none = ASpriteEx::create();
  // A null array leaves the sprite empty.
  none->load(nullptr, 0, 10);
  EXPECT_EQ(none->moduleCount, 0);
}

TEST_F(SpriteLoader, ReleasesDropTheirTables) {
  ASpriteEx* s = load(fullFile());
  s->buildAllCaches();
  ASSERT_NE(s->moduleImageCache, nullptr);
  // Dropping the raw module data makes decodeModule return null, even though the sizes remain.
  s->dropModuleData();
  EXPECT_EQ(s->moduleData, nullptr);
  EXPECT_EQ(s->decodeModule(0, 0), nullptr);
  // Releasing the cache also drops moduleTypes.
  s->releaseModuleCache();
  EXPECT_EQ(s->moduleImageCache, nullptr);
  EXPECT_EQ(s->moduleTypes, nullptr);
  s->release();
  EXPECT_EQ(s->moduleWidths, nullptr);
  EXPECT_EQ(s->palettes, nullptr);
  EXPECT_EQ(s->moduleMappings, nullptr);
  // Painting after release must be tolerated, since the sprite no longer has its tables.
  s->paintFrame(g, 0, 10, 10, 0, 0, 0);
  // 60 percent becomes 60 * 255 / 100 = 153. 100 percent resets alpha to -1, the value the statics
  // start with.
  ASpriteEx::setAlphaPercent(60);
  EXPECT_EQ(getStaticClass()->ASpriteEx.alpha, 153);
  ASpriteEx::setAlphaPercent(100);
  EXPECT_EQ(getStaticClass()->ASpriteEx.alpha, -1);
}

TEST_F(SpriteLoader, StaticInitialisersSetTheirValues) {
  const ASpriteEx_Statics& s = statics()->ASpriteEx;
  EXPECT_EQ(s.alpha, -1);
  EXPECT_EQ(s.textStart, -1);
  EXPECT_EQ(s.textEnd, -1);
  const ASprite_Statics& a = statics()->ASprite;
  ASSERT_NE(a.iendChunk.get(), nullptr);
  // The chunk is 12 bytes long, and its last byte is checked as unsigned.
  EXPECT_EQ(a.iendChunk->length, 12);
  EXPECT_EQ(static_cast<uint8_t>(a.iendChunk->elements()[11]), 0x82);
  EXPECT_EQ(a.transformTables[3]->elements()[4], 3);
}

}  // namespace
