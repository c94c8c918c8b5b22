// The screen-element painter: lifetimes, the pause menu, the passes, the
// clip each type leaves, and the types with a timing of their own (type 9
// blinking, type 14 sliding), in the back buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/string.h"
#include "tests/game/framework/map_fixture.h"

namespace {

using namespace testdata;
using namespace mapfix;

constexpr int32_t kOpaqueRed = static_cast<int32_t>(0xFFFF0000u);
constexpr int32_t kOpaqueGreen = static_cast<int32_t>(0xFF00FF00u);
constexpr int32_t kOpaqueBlue = static_cast<int32_t>(0xFF0000FFu);

FontLayout elementFont() {
  FontLayout f;
  f.glyphs = {{u'a', 10, 0, 12}, {u'b', 12, 0, 12}};
  f.spaceWidth = 6;
  f.lineHeight = 12;
  return f;
}

class Elements : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    font = load(buildFont(elementFont()));
    IntArray* map = newIntArray(0);
    const std::vector<int32_t> charMap = fontCharMap(elementFont(), 3);
    map = newIntArray(static_cast<int32_t>(charMap.size()));
    std::copy(charMap.begin(), charMap.end(), map->elements());
    ASpriteEx::initCharMap(map);
    screens().sprites->elements()[6] = font;
    statics()->CGame.spriteSlots.textFont = font;
    statics()->CGame.spriteSlots.titleFont = font;
    CGame_Statics::Text& tx = statics()->CGame.text;
    tx.textCounts = newIntArray(14);
    tx.textCache = newObjectArray(nullptr, 14);
    tx.textCache->elements()[0] = newObjectArray(nullptr, 16);
    tx.textCounts->elements()[0] = 16;
    static_cast<ObjectArray*>(tx.textCache->elements()[0])->elements()[3] = newStringFromCString("ab ab");
    statics()->CGame.frame.gameState = 7;
  }
  IntArray* entry(int32_t i) { return static_cast<IntArray*>(tables().elements->elements()[i]); }
  int32_t active(int32_t i) { return entry(i)->elements()[7]; }
  // Writes entry i directly (addElement takes the first free one).
  void put(int32_t i, std::vector<int32_t> values) {
    for (size_t k = 0; k < values.size(); ++k) entry(i)->elements()[k] = values[k];
  }
  void frame() {
    clear();
    CGame::paintElements();
  }
  ASpriteEx* font = nullptr;
};

TEST_F(Elements, LifetimeCountsFramesAndZeroIsNeverDrawn) {
  put(0, {20, 100, 100, 10, 10, kOpaqueRed, 0, 1, 0});
  put(1, {20, 200, 100, 10, 10, kOpaqueGreen, 0, 0, 0});
  put(2, {20, 300, 100, 10, 10, kOpaqueBlue, 0, -1, 0});
  frame();
  EXPECT_EQ(pixel(105, 105), kRed);
  EXPECT_EQ(pixel(205, 105), 0);
  EXPECT_EQ(pixel(305, 105), kBlue);
  EXPECT_EQ(active(0), 0);  // freed after its one frame
  frame();
  EXPECT_EQ(pixel(105, 105), 0);
  EXPECT_EQ(pixel(305, 105), kBlue);  // a negative lifetime lives until removed
  EXPECT_EQ(active(2), -3);
  CGame::removeElement(2);
  frame();
  EXPECT_EQ(pixel(305, 105), 0);
}

TEST_F(Elements, ThePauseMenuHoldsEveryLifetime) {
  CGame::addElement(20, 100, 100, 10, 10, kOpaqueRed, 0, 2, 1);
  statics()->CGame.frame.gameState = 8;
  for (int32_t i = 0; i < 5; ++i) {
    frame();
    EXPECT_EQ(pixel(105, 105), kRed);
  }
  EXPECT_EQ(active(0), 2);
  statics()->CGame.frame.gameState = 7;
  frame();
  frame();
  frame();
  EXPECT_EQ(pixel(105, 105), 0);
}

TEST_F(Elements, PassesDrawInOrderAndLaterEntriesCoverEarlierOnes) {
  put(0, {20, 100, 100, 20, 20, kOpaqueBlue, 0, 5, 2});
  put(1, {20, 100, 100, 20, 20, kOpaqueRed, 0, 5, 0});
  put(2, {20, 100, 100, 20, 20, kOpaqueGreen, 0, 5, 1});
  put(3, {20, 300, 100, 20, 20, kOpaqueGreen, 0, 5, 1});
  put(4, {20, 300, 100, 20, 20, kOpaqueRed, 0, 5, 1});
  put(5, {20, 500, 100, 20, 20, kOpaqueRed, 0, 5, 3});  // no such pass
  frame();
  EXPECT_EQ(pixel(105, 105), kBlue);
  EXPECT_EQ(pixel(305, 105), kRed);
  EXPECT_EQ(pixel(505, 105), 0);
  EXPECT_EQ(active(5), 5);  // an entry of no pass is never counted down
}

TEST_F(Elements, TypeNineBlinksSevenOnThreeOff) {
  CGame::addElement(9, 3, 0, 0, 0, 0, 0, 30, 1);
  std::string seen;
  for (int32_t f = 0; f < 30; ++f) {
    frame();
    seen += paintedBox()[0] >= 0 ? '#' : '.';
  }
  // Values 30, 29..23 on (mod 10 of 30 is 0: off), then 22..20 off ...
  EXPECT_EQ(seen, ".#######...#######...#######..");
  // Drawn centred on (400, 240).
  CGame::addElement(9, 3, 0, 0, 0, 0, 0, 9, 1);
  frame();
  std::vector<int32_t> box = paintedBox();
  EXPECT_NEAR((box[0] + box[2]) / 2, 400, 2);
  EXPECT_NEAR((box[1] + box[3]) / 2, 240, 7);
  // Only one type-9 element at a time: a new one frees the old.
  CGame::addElement(9, 3, 0, 0, 0, 0, 0, 50, 1);
  CGame::addElement(9, 3, 0, 0, 0, 0, 0, 60, 1);
  int32_t nines = 0;
  for (int32_t i = 0; i < 40; ++i) nines += entry(i)->elements()[0] == 9 && active(i) != 0;
  EXPECT_EQ(nines, 1);
}

TEST_F(Elements, TypeFourteenSlidesInStaysAndSlidesOut) {
  // The banner's band is (h + 6) x (14 - step) / 14 rows tall at the bottom.
  const int32_t h = font->getPageHeight(newStringFromCString("ab ab"), 800);
  auto bandTop = [&](int32_t step) { return 480 - (h + 6) * (14 - step) / 14; };
  CGame::addElement(14, 3, 0, 0, 0, 0, 0, 34, 0);
  std::vector<int32_t> tops;
  for (int32_t a = 34; a >= 1; --a) {
    frame();
    tops.push_back(paintedBox()[1]);
  }
  std::vector<int32_t> expected;
  for (int32_t a = 34; a >= 1; --a) {
    const int32_t step = a > 20 ? a - 20 : a >= 14 ? 0 : 14 - a;
    expected.push_back(step == 14 ? -1 : bandTop(step));
  }
  EXPECT_EQ(tops, expected);
  EXPECT_EQ(tops[14], bandTop(0));  // value 20: whole at once
  EXPECT_EQ(active(0), 0);
}

TEST_F(Elements, PlayfieldClipStaysAfterTypesEighteenAndTen) {
  // Sprite slot 93 as the animation sprite: no animations, nothing drawn.
  put(0, {18, 93, 0, 0, 400, 240, 0, 1, 0});
  frame();
  EXPECT_EQ(g->getClipY(), 60);
  EXPECT_EQ(g->getClipHeight(), 420);
  put(0, {10, 0, 0, 0, 0, 0, 0, 1, 0});
  frame();
  EXPECT_EQ(g->getClipY(), 60);
  // Type 19 and type 2 put the whole frame back.
  put(0, {19, 93, 0, 100, 100, 0, 0, 1, 0});
  frame();
  EXPECT_EQ(g->getClipY(), 0);
  EXPECT_EQ(g->getClipHeight(), 480);
  put(0, {2, 0xFFFFFF, 0, 0, 100, 100, 0, 1, 0});
  frame();
  EXPECT_EQ(g->getClipY(), 0);
}

TEST_F(Elements, TypeTwoDrawsAWorldLineUnderThePlayfieldClip) {
  camera().cameraX = 100;
  camera().cameraY = 50;
  put(0, {2, 0xFFFFFF, 150, 40, 150, 300, 1, 1, 0});
  frame();
  // World x 150 is screen x 50; world y 40..300 is screen 50..310, cut at 60.
  EXPECT_EQ(pixel(50, 59), 0);
  EXPECT_EQ(pixel(50, 60), kWhite);
  EXPECT_EQ(pixel(50, 310), kWhite);
  EXPECT_EQ(pixel(50, 311), 0);
}

TEST_F(Elements, TypeTwentyOneFlashesThePlayfield) {
  put(0, {21, 0, 0, 0, 0, 0, 0, 2, 2});
  frame();
  EXPECT_NE(pixel(400, 300), 0);
  EXPECT_EQ(pixel(400, 59), 0);
  EXPECT_EQ(pixel(400, 60), pixel(799, 479));
}

TEST_F(Elements, TypeTenDotsTheCarriedObjectsFlight) {
  CHero* hero = makeHero();
  ObjectArray* actors = newObjectArray(nullptr, 3);
  statics()->CActor.actors = actors;
  CActor* object = newInstance<CActor>();
  actors->elements()[2] = object;
  itemValue(hero, 3, 3) = 2;
  object->state = 4;
  // The launch puts the object at its hand point; an object that is not a
  // throwable one does not fly, so every dot is there.
  object->homeX = 500;
  object->homeY = 300;
  camera().cameraX = 100;
  camera().cameraY = 100;
  statics()->CGame.frame.frameCount = 7;
  put(0, {10, 0, 0, 0, 0, 0, 0, 1, 0});
  frame();
  // The last dot (k = 1) has c = 8: red 8 x 255 / 20 = 102, blue 153.
  EXPECT_EQ(pixel(400, 260), rgb565(102 << 16 | 153));
  EXPECT_EQ(pixel(402, 262), rgb565(102 << 16 | 153));
  EXPECT_EQ(pixel(403, 263), 0);

  // No hero, not ready to throw, or no carried object: no dots.
  for (int32_t variant = 0; variant < 3; ++variant) {
    statics()->CActor.hero = variant == 0 ? nullptr : hero;
    object->state = variant == 1 ? 3 : 4;
    itemValue(hero, 3, 3) = variant == 2 ? -1 : 2;
    put(0, {10, 0, 0, 0, 0, 0, 0, 1, 0});
    frame();
    EXPECT_EQ(paintedBox(), (std::vector<int32_t>{-1, -1, -1, -1})) << variant;
  }
}

TEST_F(Elements, UnknownTypesAndMissingSpritesDrawNothing) {
  for (int32_t type : {-1, 0, 1, 3, 7, 11, 13, 17, 22, 1000})
    put(type < 0 ? 0 : type % 40, {type, 1, 2, 3, 4, 5, 6, 1, 0});
  put(20, {18, 77, 0, 0, 400, 240, 0, 1, 0});   // an empty slot
  put(21, {19, -5, 0, 400, 240, 0, 0, 1, 0});   // no such slot
  put(22, {18, 500, 0, 0, 400, 240, 0, 1, 0});  // past the table
  frame();
  EXPECT_EQ(paintedBox(), (std::vector<int32_t>{-1, -1, -1, -1}));
}

}  // namespace
