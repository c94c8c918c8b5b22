// The HUD: numbers as sprite frames, the mission clock and its time bar, the
// alert meter's kinds and its sound flag, health, gadget icons, weapon
// icons and change animations, ammunition, the shake it ignores, and the
// touch controls.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/string.h"
#include "game/screens/CGame_hud.h"
#include "tests/game/screens/popups_fixture.h"
#include "tests/support/sprite_writers.h"

namespace {

uint16_t rgb565(uint32_t rgb) {
  return static_cast<uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F));
}

class Hud : public PopupsTest {
 protected:
  void SetUp() override {
    PopupsTest::SetUp();
    for (int32_t a = 0; a <= 26; ++a) probe.anims[a] = 1;
    putProbe(15, probe);
    statics()->CGame.tables.pulse->elements()[4] = 94;
    statics()->CGame.tables.pulse->elements()[5] = 1;
  }
  int32_t anim(int32_t a) { return probe.animCode(a, 0); }
  void paint() {
    clear();
    CGame::paintHud();
  }
  // The frames drawn at y from x on, per px apart, n of them.
  std::vector<int32_t> row(int32_t x, int32_t y, int32_t per, int32_t n) {
    std::vector<int32_t> out;
    for (int32_t k = 0; k < n; ++k) out.push_back(codeAt(x + k * per, y));
    return out;
  }
  popupsfix::Probe probe;
};

TEST_F(Hud, NumbersAsDigitFrames) {
  ASpriteEx* s = popups::sprite(15);
  struct {
    int32_t value;
    int32_t digits;
    bool small;
    std::vector<int32_t> frames;
  } cases[] = {
      {7, 2, false, {31, 38}},          // a leading zero
      {42, 2, false, {35, 33}},         //
      {123, 2, false, {32, 33}},        // longer than its digits: the first ones
      {5, 3, true, {44, 44, 49}},       // small digits, 12 px apart
      {0, 1, false, {31}},              //
  };
  for (const auto& c : cases) {
    clear();
    CGame::paintNumber(s, 100, 200, c.value, c.digits, c.small);
    EXPECT_EQ(row(100, 200, c.small ? 12 : 14, c.digits), c.frames) << c.value;
    EXPECT_EQ(codeAt(100 + c.digits * (c.small ? 12 : 14), 200), -1) << c.value;
  }
}

TEST_F(Hud, ClockCountsUpOrDownAndStopsAtZero) {
  struct {
    int32_t limit;
    int64_t playTime;
    std::vector<int32_t> minutes;
    std::vector<int32_t> seconds;
  } cases[] = {
      {0, 125000, {31, 33}, {31, 36}},   // 02:05 played
      {0, 999, {31, 31}, {31, 31}},      // whole seconds only
      {100, 30000, {31, 32}, {32, 31}},  // 01:10 left
      {20, 30000, {31, 31}, {31, 31}},   // past the limit: 00:00
  };
  for (const auto& c : cases) {
    popups::timeLimit() = c.limit;
    frame().playTime = c.playTime;
    paint();
    EXPECT_EQ(row(7, 15, 14, 2), c.minutes) << c.limit << " " << c.playTime;
    EXPECT_EQ(row(49, 15, 14, 2), c.seconds) << c.limit << " " << c.playTime;
    EXPECT_EQ(codeAt(36, 15), 54);
  }
}

TEST_F(Hud, TimeBarOpacitySwingsBetween52And100) {
  popups::timeLimit() = 60;
  std::vector<int32_t> seen;
  for (int32_t i = 0; i < 17; ++i) {
    paint();
    seen.push_back(statics()->CGame.tables.pulse->elements()[4]);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{88, 82, 76, 70, 64, 58, 52, 58, 64, 70, 76, 82, 88, 94, 100, 94, 88}));
  // Without a limit the pulse stands still.
  popups::timeLimit() = 0;
  paint();
  EXPECT_EQ(statics()->CGame.tables.pulse->elements()[4], 88);
}

TEST_F(Hud, TimeBarWidthFollowsTheTimeLeft) {
  popups::timeLimit() = 60;
  frame().playTime = 30000;  // 30 of 60 s left: 45 px
  statics()->CGame.tables.pulse->elements()[4] = 106;  // fully opaque this frame
  statics()->CGame.tables.pulse->elements()[5] = -1;
  // Over the top bar's frame only the bar colours the band; read below the
  // clock's frames.
  paint();
  EXPECT_EQ(pixel(40, 50), rgb565(0xB91010));
  EXPECT_EQ(pixel(44, 50), rgb565(0xB91010));
  EXPECT_EQ(pixel(45, 50), 0);
}

TEST_F(Hud, MeterKindsAndTheirBars) {
  struct {
    const char* name;
    int32_t meter;
    int32_t suspicion;
    bool covered;
    int32_t scan;
    int32_t width;
    uint32_t colour;  // the two colours' average
  } cases[] = {
      {"alert", 40, 0, false, 0, 59, 0xBD0737},
      {"suspicion", 0, 20, false, 0, 59, 0xE69E08},
      {"scan", 30, 0, false, 75, 59, 0x6F6E6E},
      {"covered", 0, 0, true, 0, 0, 0},
      {"none", 0, 0, false, 0, 0, 0},
      {"negative suspicion", 0, -5, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    popups::alertMeter() = c.meter;
    popups::suspicion() = c.suspicion;
    popups::heroCovered() = c.covered;
    statics()->CGame.levelView.scanlineTimer = c.scan;
    paint();
    if (c.width > 0) {
      EXPECT_EQ(pixel(112, 40), rgb565(c.colour)) << c.name;
      EXPECT_EQ(pixel(112 + c.width - 1, 40), rgb565(c.colour)) << c.name;
    }
    EXPECT_EQ(pixel(112 + c.width, 40), 0) << c.name;
  }
}

TEST_F(Hud, AlertSoundFlagOncePerRise) {
  auto played = [&] { return popups().alarmSoundPlayed != 0; };
  popups::alertMeter() = 5;
  paint();
  EXPECT_TRUE(played());
  paint();
  EXPECT_TRUE(played());
  popups::alertMeter() = 0;
  popups::suspicion() = 10;
  paint();
  EXPECT_FALSE(played());
  popups::alertMeter() = 5;
  statics()->CGame.levelView.scanlineTimer = 20;  // the scan shows instead
  paint();
  EXPECT_FALSE(played());
}

TEST_F(Hud, HealthBarShowsHitPointsAndTheTopBar) {
  hero->hitPoints = 50;  // 59 px
  paint();
  EXPECT_EQ(pixel(112 + 58, 20), rgb565(0x0C8875));
  EXPECT_EQ(pixel(112 + 59, 20), 0);
  EXPECT_EQ(codeAt(0, 0), 110);  // the clock frame over the top bar
}

TEST_F(Hud, GadgetIconsForStockedItems) {
  paint();
  for (int32_t x : {279, 339, 399, 459}) EXPECT_EQ(codeAt(x, 34), -1) << x;
  setItem(4, 1);
  setItem(3, 2);
  setItem(9, 1);
  setItem(8, 1);
  paint();
  EXPECT_EQ(codeAt(279, 34), anim(8));
  EXPECT_EQ(codeAt(339, 34), anim(9));
  EXPECT_EQ(codeAt(399, 34), anim(10));
  EXPECT_EQ(codeAt(459, 34), anim(13));
}

TEST_F(Hud, WeaponIcons) {
  ASpriteEx* s = popups::sprite(15);
  const int32_t icons[] = {-1, 9, 10, -1, -1, 13, 14, 10, -1};
  for (int32_t w = 0; w <= 8; ++w) {
    clear();
    CGame::paintWeaponIcon(s, w);
    EXPECT_EQ(codeAt(606, 6), icons[w]) << "weapon " << w;
  }
}

TEST_F(Hud, WeaponChangeAnimations) {
  ASpriteEx* s = popups::sprite(15);
  struct {
    int32_t from;
    int32_t to;
    int32_t anim;
  } changes[] = {{1, 6, 15}, {1, 5, 16}, {1, 7, 23}, {6, 1, 17}, {6, 5, 18},
                 {6, 7, 21}, {5, 1, 19}, {5, 6, 20}, {7, 1, 22}};
  for (auto [from, to, a] : changes) {
    clear();
    CGame::paintItemIcons(s, to, from);
    EXPECT_EQ(codeAt(606, 0), anim(a)) << from << " -> " << to;
  }
  clear();
  CGame::paintItemIcons(s, 6, 7);  // no animation for this pair: the icon
  EXPECT_EQ(codeAt(606, 6), 14);
  EXPECT_EQ(codeAt(606, 0), -1);
}

TEST_F(Hud, AmmunitionUnlessUnlimited) {
  ASpriteEx* s = popups::sprite(15);
  setItem(5, 7);
  setItem(1, 3);
  clear();
  CGame::paintAmmo(s, 5);
  EXPECT_EQ(row(646, 33, 14, 2), (std::vector<int32_t>{31, 38}));
  clear();
  CGame::paintAmmo(s, 1);
  EXPECT_EQ(codeAt(646, 33), -1);
  popups::unlimitedItems() = 1;
  clear();
  CGame::paintAmmo(s, 5);
  EXPECT_EQ(codeAt(646, 33), -1);
}

TEST_F(Hud, NeverShakesAndRestoresTheShake) {
  statics()->CGame.camera.shakeY = -7;
  popups().puzzlePieces = 2;
  popups::weaponChangeTimer() = 3;
  paint();
  EXPECT_EQ(statics()->CGame.camera.shakeY, -7);
  EXPECT_EQ(codeAt(7, 15), 31);
  EXPECT_EQ(codeAt(10, 62), anim(3));
  EXPECT_EQ(popups::weaponChangeTimer(), 2);
  // Called on their own, the weapon routines stand |shake| lower.
  clear();
  CGame::paintWeaponIcon(popups::sprite(15), 1);
  EXPECT_EQ(codeAt(606, 13), 9);
}

// The HUD's words and counts (the alert text, the charge count, the puzzle
// pieces) are drawn in the text font of slot 6; the small font of slot 5
// (the message bar's and the results' rows') draws none of them.
TEST_F(Hud, WordsAndCountsInTheTextFontOfSlotSix) {
  constexpr uint32_t kTextInk = 0xFF00FFFFu, kSmallInk = 0xFFFF00FFu;
  auto font = [&](uint32_t ink) {
    testdata::FontLayout layout;
    layout.glyphs = {{u'2', 10, 0, 12}};
    layout.colour = ink;
    layout.highlightColour = ink;  // the alert text is drawn with palette 1
    return load(testdata::buildFont(layout));
  };
  testdata::FontLayout glyphs;
  glyphs.glyphs = {{u'2', 10, 0, 12}};
  const std::vector<int32_t> charMap = testdata::fontCharMap(glyphs, 3);
  IntArray* map = newIntArray(static_cast<int32_t>(charMap.size()));
  std::copy(charMap.begin(), charMap.end(), map->elements());
  ASpriteEx::initCharMap(map);
  screens().sprites->elements()[6] = font(kTextInk);
  screens().sprites->elements()[5] = font(kSmallInk);
  CGame_Statics::Text& t = statics()->CGame.text;
  t.textCounts = newIntArray(14);
  t.textCache = newObjectArray(nullptr, 14);
  ObjectArray* texts = newObjectArray(nullptr, 100);
  t.textCache->elements()[0] = texts;
  texts->elements()[73] = newStringFromCString("2");
  putConstant(93, "x");
  popups::alertMeter() = 40;
  setItem(8, 2);
  popups().puzzlePieces = 2;
  paint();
  // Where each is anchored: the alert text centred on (171, 41), the count
  // from (483, 34) vertically centred, the pieces from (20, 62) down.
  struct {
    const char* name;
    int32_t x0, y0, x1, y1;
  } places[] = {{"alert", 160, 30, 182, 52}, {"charges", 483, 26, 510, 42}, {"pieces", 20, 62, 45, 76}};
  for (const auto& p : places) {
    int32_t text = 0, small = 0;
    for (int32_t y = p.y0; y <= p.y1; ++y) {
      for (int32_t x = p.x0; x <= p.x1; ++x) {
        text += pixel(x, y) == rgb565(kTextInk & 0xFFFFFF);
        small += pixel(x, y) == rgb565(kSmallInk & 0xFFFFFF);
      }
    }
    EXPECT_GT(text, 0) << p.name;
    EXPECT_EQ(small, 0) << p.name;
  }
}

TEST_F(Hud, TouchPauseButton) {
  popupsfix::Probe touch;
  putProbe(0, touch);
  auto zone = [&](int32_t i) { return static_cast<IntArray*>(statics()->CTouch.keyZones->elements()[i]); };
  for (auto [state, frame] : {std::pair{0, -1}, std::pair{1, 5}, std::pair{2, 6}}) {
    zone(12)->elements()[5] = state;
    clear();
    CGame::paintTouchHud(g);
    EXPECT_EQ(codeAt(739, 1), frame) << "state " << state;
  }
}

}  // namespace
