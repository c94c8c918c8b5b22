// Posting screen elements (slots, refusals, blinking texts, animation
// restarts) and the element types' own routines, the 12-segment gauge and
// the message bar.
#include <gtest/gtest.h>

#include <vector>

#include "game/framework/ASpriteEx.h"
#include "tests/game/screens/ingame_fixture.h"

namespace {

using namespace testdata;

class ScreenElements : public InGameTest {
 protected:
  IntArray* entry(int32_t i) { return static_cast<IntArray*>(tables().elements->elements()[i]); }
  int32_t type(int32_t i) { return entry(i)->elements()[0]; }
  int32_t life(int32_t i) { return entry(i)->elements()[7]; }
  int32_t used() {
    int32_t n = 0;
    for (int32_t i = 0; i < 40; ++i) n += life(i) != 0;
    return n;
  }

  // The gauge sprite: frame 147 a red 4x4 square at the origin, segment
  // frame 135 + i a green 4x4 square 10 + 6 i px to the right.
  ASpriteEx* gaugeSprite() {
    SpriteFile f;
    f.modules = {solidModule(4, 4, 1), solidModule(4, 4, 2)};
    for (int32_t k = 0; k < 148; ++k) {
      SpriteFrame frame;
      if (k == 147) frame.fmodules = {{0, 0, 0, 0}};
      if (k >= 135 && k < 147) frame.fmodules = {{1, 10 + 6 * (k - 135), 0, 0}};
      f.frames.push_back(frame);
    }
    f.palettes = {{0, 0xFFFF0000, 0xFF00FF00}};
    ASpriteEx* s = load(f);
    s->buildAllCaches();
    return s;
  }
  int32_t litSegments(int32_t x, int32_t y) {
    int32_t n = 0;
    for (int32_t i = 0; i < 12; ++i) n += pixel(x + 11 + 6 * i, y + 1) == mapfix::kGreen;
    return n;
  }
};

TEST_F(ScreenElements, ANewBlinkingTextReplacesTheOlderOnesAheadOfIt) {
  CGame::addElement(3, 0, 0, 0, 0, 0, 0, 5, 0);   // slot 0
  CGame::addElement(9, 1, 0, 0, 0, 0, 0, 5, 1);   // slot 1
  CGame::addElement(3, 0, 0, 0, 0, 0, 0, 5, 0);   // slot 2
  CGame::addElement(9, 2, 0, 0, 0, 0, 0, -1, 1);  // slot 3 frees slot 1 and takes it
  EXPECT_EQ(type(1), 9);
  EXPECT_EQ(entry(1)->elements()[1], 2);
  EXPECT_EQ(life(1), -1);
  EXPECT_EQ(life(3), 0);
  // An older blinking text after the first free slot stays.
  CGame::removeElement(0);
  CGame::addElement(9, 3, 0, 0, 0, 0, 0, 7, 1);
  EXPECT_EQ(entry(0)->elements()[1], 3);
  EXPECT_EQ(life(1), -1);
}

TEST_F(ScreenElements, RefusedTypesAndAFullList) {
  CGame::addElement(21, 0, 0, 0, 0, 0, 0, 5, 0);
  for (int32_t anim : {34, 39, 43}) CGame::addElement(18, 1, anim, 0, 0, 0, 0, 5, 0);
  EXPECT_EQ(used(), 0);
  CGame::addElement(18, 1, 33, 0, 0, 0, 0, 5, 0);
  CGame::addElement(18, 1, 44, 0, 0, 0, 0, 5, 0);
  EXPECT_EQ(used(), 2);
  for (int32_t i = 0; i < 50; ++i) CGame::addElement(20, i, 0, 1, 1, 0, 0, 9, 2);
  EXPECT_EQ(used(), 40);
  EXPECT_EQ(entry(39)->elements()[1], 49);  // the last slot takes every overflow
  EXPECT_EQ(entry(38)->elements()[1], 36);
  CGame::removeElement(-1);
  CGame::removeElement(40);
  EXPECT_EQ(used(), 40);
}

TEST_F(ScreenElements, APlayingAnimationRestartsWhenPostedForLongerThanAFrame) {
  ASpriteEx* s = gaugeSprite();
  s->animTime = newIntArray(4);
  s->animCurrentAFrame = newIntArray(4);
  screens().sprites->elements()[30] = s;
  s->animTime->elements()[2] = 17;
  CGame::addElement(19, 30, 2, 0, 0, 0, 0, 1, 0);
  EXPECT_EQ(s->animTime->elements()[2], 17);
  CGame::addElement(19, 30, 2, 0, 0, 0, 0, 20, 0);
  EXPECT_EQ(s->animTime->elements()[2], 0);
  CGame::addElement(19, 99, 2, 0, 0, 0, 0, 20, 0);  // an empty slot: nothing to restart
}

TEST_F(ScreenElements, GaugeLightsValueTimesTwelveOverMaxSegments) {
  screens().sprites->elements()[14] = gaugeSprite();
  struct Case {
    int32_t max;
    int32_t value;
    int32_t lit;
  } cases[] = {{100, 50, 6}, {100, 99, 11}, {100, 100, 12}, {100, 250, 12}, {100, 0, 12}, {100, 1, 0},
               {0, 5, 12},  // no maximum: every segment, and no division
               {-4, 2, 12}};
  for (const Case& c : cases) {
    clear();
    CGame::paintGauge(g, 100, 200, c.max, c.value);
    EXPECT_EQ(pixel(101, 201), mapfix::kRed);
    EXPECT_EQ(litSegments(100, 200), c.lit) << c.max << " " << c.value;
  }
  // The highest segment frames light first.
  clear();
  CGame::paintGauge(g, 100, 200, 12, 1);
  EXPECT_EQ(pixel(100 + 11 + 6 * 11, 201), mapfix::kGreen);
  EXPECT_EQ(pixel(100 + 11, 201), 0);
}

TEST_F(ScreenElements, MessageBarOpensFromTheCentre) {
  struct Case {
    int32_t step;
    int32_t w;  // 0: no rectangle
    int32_t h;
  } cases[] = {{-1, 8, 8}, {-4, 186, 20}, {-5, 0, 0}, {-100, 0, 0}, {0, 0, 0}, {3, 0, 0}, {4, 8, 8}, {6, 108, 2},
               {7, 186, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    clear();
    g->setColor(0x00FF00);
    g->fillRect(0, 0, 800, 480);
    CGame::paintMessageBar(g, 5, 0, 0, c.step, 0);
    EXPECT_EQ(pixel(2, 2), 0);   // the black band
    EXPECT_EQ(pixel(2, 70), mapfix::kGreen);
    int32_t white = 0;
    const std::vector<int32_t> box = [&] {
      std::vector<int32_t> b{-1, -1, -1, -1};
      for (int32_t y = 0; y < 60; ++y) {
        for (int32_t x = 0; x < 800; ++x) {
          if (pixel(x, y) != mapfix::kWhite) continue;
          ++white;
          if (b[0] < 0 || x < b[0]) b[0] = x;
          if (b[1] < 0) b[1] = y;
          b[2] = std::max(b[2], x);
          b[3] = y;
        }
      }
      return b;
    }();
    if (c.w == 0) {
      EXPECT_EQ(box[0], -1);
    } else {
      // A filled white rectangle: a dot, a square, a line, then the band.
      EXPECT_EQ(box, (std::vector<int32_t>{400 - c.w / 2, 30 - c.h / 2, 400 - c.w / 2 + c.w - 1, 30 - c.h / 2 + c.h - 1}));
      EXPECT_EQ(white, c.w * c.h);
    }
  }
  // Without a text only the icon animation is drawn.
  g->setColor(0x00FF00);
  g->fillRect(0, 0, 800, 480);
  CGame::paintMessageBar(g, -1, 0, 0, 4, 0);
  EXPECT_EQ(pixel(2, 2), mapfix::kGreen);
}

}  // namespace
