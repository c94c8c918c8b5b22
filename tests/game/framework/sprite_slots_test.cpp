// Sprite slots: loading from the indexed sprite files with palette masks,
// which slots keep their raw data, and releasing shared slots.
#include <gtest/gtest.h>

#include "core/array.h"
#include "core/statics.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "game/framework/array_literals.h"
#include "tests/game/framework/game_data_fixture.h"
#include "tests/support/sprite_writers.h"

namespace {

using namespace testdata;

// A sprite of two modules in four palettes.
Bytes fourPaletteSprite(int width) {
  SpriteFile f;
  f.palettes = {{0, 0xFFFF0000u}, {0, 0xFF00FF00u}, {0, 0xFF0000FFu}, {0, 0xFFFFFFFFu}};
  for (int m = 0; m < 2; ++m) {
    SpriteModule mod;
    mod.width = width + m;
    mod.height = 3;
    mod.indexes.assign(static_cast<size_t>(mod.width * 3), 1);
    f.modules.push_back(mod);
  }
  return buildSprite(f);
}

class SpriteSlots : public GameDataTest {
 protected:
  int32_t objectHeapBytes() const override { return 4 << 20; }
  int32_t dataHeapBytes() const override { return 4 << 20; }

  void SetUp() override {
    GameDataTest::SetUp();
    putConstant(120, "lsp");
    putConstant(121, "sp");
    ASpriteEx::staticInit();
    CGame_Statics& g = game();
    g.tables.keptSprites = intArrayOf({4});
    g.screens.sprites = newObjectArray(nullptr, 8);
    g.spriteSlots.spriteSlotCount = 8;
    g.spriteSlots.levelSpriteBase = 5;  // slots 0..4 shared, 5..7 level slots
    g.spriteSlots.levelCount = 2;
    g.spriteSlots.spriteMasks =
        intRowsOf({{0x1, 0x3, 0x1, 0x1, 0x1, 0x2, 0x2, 0x2}, {0x1, 0x1, 0x1, 0x1, 0x1, 0x2, 0x2, 0x2}});
    g.spriteSlots.loadedSpriteMasks = newIntArray(5);
    // Sprite files: "sp0" holds entries 0 and 1, "sp1" entries 2 to 4; the
    // level index's file "lsp0" holds entries 0 to 2 (a, b, a).
    Bytes a = fourPaletteSprite(4);
    Bytes b = fourPaletteSprite(6);
    sizeA = static_cast<int32_t>(a.size());
    sizeB = static_cast<int32_t>(b.size());
    Bytes sp0 = a;
    sp0.insert(sp0.end(), b.begin(), b.end());
    Bytes sp1 = b;
    sp1.insert(sp1.end(), b.begin(), b.end());
    sp1.insert(sp1.end(), a.begin(), a.end());
    Bytes lsp0 = a;
    lsp0.insert(lsp0.end(), b.begin(), b.end());
    lsp0.insert(lsp0.end(), a.begin(), a.end());
    install({{u"sp0", sp0}, {u"sp1", sp1}, {u"lsp0", lsp0}});
  }

  // The shared index: entries 0 (a), 1 (b) in file 0; 2 (b), 3 (b), 4 (a) in file 1.
  void sharedIndex() {
    setIndex({0, sizeA, sizeA + sizeB, sizeA + 2 * sizeB, sizeA + 3 * sizeB, 2 * sizeA + 3 * sizeB},
             {0, 0, 1, 1, 1});
  }
  void setIndex(std::vector<int32_t> offsets, std::vector<int8_t> files) {
    CGame_Statics& g = game();
    g.data.entryCount = static_cast<int32_t>(files.size());
    g.data.entryOffsets = newIntArray(static_cast<int32_t>(offsets.size()));
    std::copy(offsets.begin(), offsets.end(), g.data.entryOffsets->elements());
    g.data.entryFiles = newByteArray(128);
    std::copy(files.begin(), files.end(), g.data.entryFiles->elements());
  }
  ASpriteEx* slot(int32_t s) { return static_cast<ASpriteEx*>(game().screens.sprites->elements()[s]); }
  ObjectArray* cacheOf(int32_t s, int32_t p) {
    ObjectArray* c = slot(s)->moduleImageCache;
    return c ? static_cast<ObjectArray*>(c->elements()[p]) : nullptr;
  }
  int32_t loadedMask(int32_t s) { return game().spriteSlots.loadedSpriteMasks->elements()[s]; }

  int32_t sizeA = 0;
  int32_t sizeB = 0;
};

NF_MOVING_HEAP_SUITE(SpriteSlots);

TEST_P(SpriteSlots, SharedSlotsLoadByMaskAndSkipAnEqualOne) {
  sharedIndex();
  CGame::loadSpriteByName(1, 0);
  ASSERT_EQ(takePending(), 0);
  ASpriteEx* first = slot(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->moduleWidths->elements()[0], 6);  // entry 1 is sprite b
  EXPECT_EQ(loadedMask(1), 3);
  EXPECT_NE(cacheOf(1, 0), nullptr);
  EXPECT_NE(cacheOf(1, 1), nullptr);
  EXPECT_EQ(cacheOf(1, 2), nullptr);
  EXPECT_EQ(first->moduleData, nullptr);  // raw data dropped once cached
  EXPECT_EQ(game().data.dataPos, sizeA + sizeB);

  CGame::loadSpriteByName(1, 0);  // the same mask: left alone
  EXPECT_EQ(slot(1), first);
  CGame::loadSpriteByName(1, 1);  // another mask: loaded again
  EXPECT_NE(slot(1), first);
  EXPECT_EQ(loadedMask(1), 1);
  EXPECT_EQ(cacheOf(1, 1), nullptr);
  EXPECT_EQ(first->moduleImageCache, nullptr);  // the replaced sprite dropped its caches

  // Entry 3 is the second sprite of the second file.
  CGame::loadSpriteByName(3, 0);
  EXPECT_EQ(slot(3)->moduleWidths->elements()[0], 6);
}

TEST_P(SpriteSlots, SlotZeroIsCachedForEveryPaletteWithAlpha) {
  sharedIndex();
  CGame::loadSpriteByName(0, 0);  // mask 1, but every palette is built
  ASpriteEx* s = slot(0);
  ASSERT_NE(s, nullptr);
  for (int32_t p = 0; p < 4; ++p) EXPECT_NE(cacheOf(0, p), nullptr) << p;
  EXPECT_EQ(s->moduleData, nullptr);
  EXPECT_EQ(getStaticClass()->ASpriteEx.alpha, -1);
  auto* image = static_cast<javax_microedition_lcdui_Image*>(cacheOf(0, 0)->elements()[0]);
  ASSERT_NE(image, nullptr);
  IntArray* px = newIntArray(1);
  image->getRGB(px, 0, 1, 0, 0, 1, 1);
  EXPECT_EQ(static_cast<uint32_t>(px->elements()[0]) >> 24, 0x99u);
}

TEST_P(SpriteSlots, FontSlotsAndKeptSlotsKeepTheirRawData) {
  sharedIndex();
  for (int32_t s : {2, 4}) {
    CGame::loadSpriteByName(s, 0);
    ASSERT_NE(slot(s), nullptr) << s;
    EXPECT_NE(slot(s)->moduleData, nullptr) << s;
    EXPECT_EQ(slot(s)->moduleImageCache, nullptr) << s;
  }
  EXPECT_TRUE(CGame::isKeptSprite(4));
  EXPECT_FALSE(CGame::isKeptSprite(3));
  // A level slot reads the level index's file (slot 7 is its entry 2).
  setIndex({0, sizeA, sizeA + sizeB, 2 * sizeA + sizeB}, {0, 0, 0});
  CGame::loadSpriteByName(7, 0);
  ASSERT_NE(slot(7), nullptr);
  EXPECT_EQ(slot(7)->moduleWidths->elements()[0], 4);
  EXPECT_EQ(cacheOf(7, 0), nullptr);
  EXPECT_NE(cacheOf(7, 1), nullptr);
  // Slot 6, the text font, keeps its raw data like slots 2 and 5.
  CGame::loadSpriteByName(6, 0);
  EXPECT_EQ(slot(6)->moduleImageCache, nullptr);
  EXPECT_NE(slot(6)->moduleData, nullptr);
}

TEST_P(SpriteSlots, ReleasingSharedSlotsResetsTheirMasks) {
  sharedIndex();
  for (int32_t s = 0; s < 4; ++s) CGame::loadSpriteByName(s, 0);
  ASpriteEx* kept = slot(2);
  CGame::releaseLevelSprites(intArrayOf({2, 5, 6, 6}));
  EXPECT_EQ(slot(0), nullptr);
  EXPECT_EQ(slot(1), nullptr);
  EXPECT_EQ(slot(3), nullptr);
  EXPECT_EQ(slot(2), kept);
  EXPECT_EQ(loadedMask(1), 0);
  EXPECT_EQ(loadedMask(2), 1);
  // The next loading loads the slot again.
  CGame::loadSpriteByName(1, 0);
  EXPECT_NE(slot(1), nullptr);
}

TEST_P(SpriteSlots, AFailedReadWithoutABufferBuildsNothing) {
  setIndex({0, 10, 20}, {7, 7});  // "sp7" does not exist
  CGame::loadSpriteByName(1, 0);
  EXPECT_EQ(takePending(), 0);  // the load's exception is caught
  EXPECT_EQ(slot(1), nullptr);
  EXPECT_EQ(loadedMask(1), 0);
  // An entry outside the index loads nothing either.
  CGame::loadSpriteByName(4, 0);
  EXPECT_EQ(slot(4), nullptr);
}

}  // namespace
