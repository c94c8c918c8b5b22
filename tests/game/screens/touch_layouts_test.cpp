// The touch regions of each screen and the screens' touch steps.
#include <functional>
#include <string>
#include <utility>

#include "game/framework/ASpriteEx.h"
#include "game/framework/array_literals.h"
#include "tests/support/sprite_writers.h"
#include "tests/game/screens/touch_fixture.h"

namespace {

using touchtest::Rect;
using touchtest::TouchTest;

constexpr int32_t kMenus = 3, kLoading = 6, kInGame = 7, kPause = 8, kAfterLevel = 13;
constexpr Rect kOff{-1, -1, -1, -1};

// Every layout test runs twice, once with the data heap moving every
// movable block at each allocation (sending a key allocates).
class TouchLayouts : public MovingHeapOf<TouchTest> {
 protected:
  // Enters a game state (through another one, so it counts as a change).
  void enter(int32_t state, int32_t menu = -1) {
    setState(0, -2);
    frame();
    setState(state, menu);
    frame();
  }
  void setMenu(int32_t layout, int32_t rows, int32_t listSize) {
    g().menus.menuLayout = layout;
    g().menus.menuRowCount = rows;
    m_game->listSize = listSize;
  }
  // Play with nothing on: no hint, cinematic, conversation or minigame.
  void resetInGame() {
    CGame_ScreenStatics& s = g().screens;
    s.hintPopupTimer = 0;
    s.cinematicTrack = -1;
    s.cinematicFrame = -1;
    s.conversationActive = false;
    s.renderMode = 0;
    g().conversation.conversationBox = 0;
    setConversationData({0, 0, 0, 0, 0});
    g().ingame.cinematicSkip = 0;
    g().ingame.minigame = 0;
    g().popups.minigameState = 0;
    if (CHero* hero = statics()->CActor.hero) hero->paintLayerOverride = 0;
    touch()->screenType = -1;
    touch()->leftSoftKeyAtTop = 0;
  }
  Rect zoneIfOn(int32_t row) { return CTouch::isKeyZoneEnabled(row) ? keyZone(row) : kOff; }
  // In play (sub-state 1) with the regions of the screen type laid out.
  void enterPlay() {
    g().frame.gameSubState = 1;
    enter(kInGame);
    frame();
  }
};

TEST_P(TouchLayouts, SoftKeyZones) {
  struct {
    bool left, atTop, right;
    Rect leftZone, rightZone;
    bool atTopAfter;
  } table[] = {
      {true, false, true, {0, 430, 152, 44}, {640, 430, 152, 44}, false},
      {true, true, false, {739, 1, 60, 60}, kOff, true},
      {false, true, false, kOff, kOff, false},
  };
  for (auto& c : table) {
    touch()->leftSoftKey = c.left;
    touch()->leftSoftKeyAtTop = c.atTop;
    touch()->rightSoftKey = c.right;
    touch()->buildSoftKeyZones();
    EXPECT_EQ(zoneIfOn(12), c.leftZone);
    EXPECT_EQ(zoneIfOn(13), c.rightZone);
    EXPECT_EQ(touch()->leftSoftKeyAtTop, c.atTopAfter);
    if (c.left) {
      EXPECT_EQ(keyZoneMode(12), CTouch::kModeTapOnRelease);
    }
  }
}

TEST_P(TouchLayouts, MainMenuKeyZonesByLayout) {
  struct {
    int32_t layout, menu;
    Rect up, down;
    int32_t mode;
    bool left, right;
  } table[] = {
      {0, 8, kOff, kOff, 1, true, true},
      {0, 18, {349, 25, 100, 50}, {349, 399, 100, 50}, 1, false, true},
      {0, 6, {349, 15, 100, 60}, {349, 330, 100, 60}, 1, false, true},
      {0, 4, {345, 42, 100, 60}, {345, 370, 100, 60}, 1, false, false},
      {0, 11, {365, 42, 68, 60}, {365, 370, 68, 60}, 1, false, true},
      {0, 2, {365, 42, 68, 60}, {365, 370, 68, 60}, 1, false, false},
      {3, 12, {350, 42, 100, 60}, {350, 412, 100, 60}, 0, false, true},
      {4, 12, {360, 76, 79, 54}, {360, 394, 79, 54}, 1, false, true},
      {2, 12, kOff, kOff, 1, false, false},
      {9, 12, kOff, kOff, 1, false, false},
  };
  for (auto& c : table) {
    setMenu(c.layout, 9, 9);
    enter(kMenus, c.menu);
    SCOPED_TRACE(testing::Message() << "layout " << c.layout << " menu " << c.menu);
    EXPECT_EQ(zoneIfOn(2), c.up);
    EXPECT_EQ(zoneIfOn(8), c.down);
    if (c.up.x >= 0) {
      EXPECT_EQ(keyZoneMode(2), c.mode);
    }
    EXPECT_EQ(CTouch::isKeyZoneEnabled(12), c.left);
    EXPECT_EQ(CTouch::isKeyZoneEnabled(13), c.right);
  }
  setMenu(5, 9, 9);
  enter(kMenus, 13);
  EXPECT_EQ(zoneIfOn(4), (Rect{188, 55, 37, 55}));
  EXPECT_EQ(zoneIfOn(6), (Rect{578, 55, 37, 55}));
  EXPECT_EQ(activeRows(), (std::vector<int32_t>{4, 6, 13}));
  setMenu(1, 1, 1);
  enter(kMenus, 1);
  EXPECT_EQ(zoneIfOn(5), (Rect{0, 0, 800, 480}));
  EXPECT_EQ(activeRows(), (std::vector<int32_t>{5}));
}

TEST_P(TouchLayouts, MainMenuZonesFollowTheRows) {
  struct {
    int32_t menu, rows;
    std::vector<Rect> zones;
    bool arrows;
  } table[] = {
      {4, 3, {{185, 116, 450, 70}, {175, 201, 450, 70}, {165, 286, 450, 70}}, false},
      {4, 5, {{185, 116, 450, 70}, {175, 201, 450, 70}, {165, 286, 450, 70}}, true},
      {11, 1, {{180, 201, 440, 70}}, false},
      {18, 4, {{180, 89, 455, 70}, {180, 166, 455, 70}, {180, 243, 455, 70}, {180, 320, 455, 70}}, false},
      {18, 6, {{180, 89, 455, 70}, {180, 166, 455, 70}, {180, 243, 455, 70}, {180, 320, 455, 70}}, true},
      {6, 2, {{178, 122, 447, 71}, {168, 207, 447, 71}}, false},
      {2, 5, {}, true},
  };
  for (auto& c : table) {
    setMenu(0, c.rows, c.rows);
    enter(kMenus, c.menu);
    SCOPED_TRACE(testing::Message() << "menu " << c.menu << " rows " << c.rows);
    ASSERT_EQ(touch()->zoneCount, static_cast<int32_t>(c.zones.size()));
    for (size_t i = 0; i < c.zones.size(); ++i) {
      EXPECT_EQ(menuZone(static_cast<int32_t>(i)), c.zones[i]) << i;
      EXPECT_EQ(touch()->zoneField(static_cast<int32_t>(i), 4), '5');
    }
    EXPECT_EQ(CTouch::isKeyZoneEnabled(2), c.arrows);
    EXPECT_EQ(CTouch::isKeyZoneEnabled(8), c.arrows);
    EXPECT_EQ(touch()->zonesListSize, c.rows);
  }
  // The two-row question: its rows sit under the question's text.
  setMenu(7, 2, 2);
  enter(kMenus, 17);
  ASSERT_EQ(touch()->zoneCount, 2);
  EXPECT_EQ(menuZone(0), (Rect{185, 207, 430, 70}));
  EXPECT_EQ(menuZone(1), (Rect{185, 292, 430, 70}));
}

// The rebuild frame and three more ignore touches; the zones come back
// when the list grows.
TEST_P(TouchLayouts, MainMenuCoolDownAndAGrowingList) {
  setMenu(0, 3, 3);
  enter(kMenus, 4);
  EXPECT_EQ(touch()->coolDown, 3);
  EXPECT_FALSE(CTouch::isKeyZoneEnabled(2));
  for (int32_t i = 0; i < 3; ++i) {
    tap(300, 150);
    frame();
    EXPECT_FALSE(anyKey()) << "frame " << i;
  }
  frame();
  EXPECT_TRUE(pressed('5')) << "the first frame after the cool-down";
  EXPECT_EQ(m_game->listSelection->elements()[4], 0) << "row 0 selected";
  setMenu(0, 5, 5);
  frame();  // the step sees the new list size
  frame();  // and the layer rebuilds
  EXPECT_TRUE(CTouch::isKeyZoneEnabled(2));
  EXPECT_TRUE(CTouch::isKeyZoneEnabled(8));
  EXPECT_EQ(touch()->zonesListSize, 5);
}

TEST_P(TouchLayouts, LoadingScreenStartsOnATapOnlyOnceLoaded) {
  g().screens.loadDone = false;
  enter(kLoading);
  EXPECT_TRUE(activeRows().empty());
  tap(400, 240);
  frame();
  EXPECT_FALSE(anyKey());
  g().screens.loadDone = true;
  frame();
  EXPECT_EQ(zoneIfOn(5), (Rect{0, 0, 800, 480}));
  EXPECT_EQ(touch()->coolDown, 2);
  tap(10, 10);
  frame();
  frame();
  EXPECT_FALSE(anyKey()) << "ignored for two frames";
  frame();
  EXPECT_TRUE(pressed('5'));
  g().screens.loadDone = false;
  frames(2);
  EXPECT_FALSE(CTouch::isKeyZoneEnabled(5)) << "a new loading switches it off";
}

TEST_P(TouchLayouts, PauseMenu) {
  touch()->leftSoftKeyAtTop = 1;
  setMenu(0, 3, 3);
  enter(kPause, 19);
  EXPECT_EQ(touch()->leftSoftKeyAtTop, 0);
  EXPECT_FALSE(CTouch::isKeyZoneEnabled(13)) << "the right soft key only in menu 23";
  EXPECT_FALSE(CTouch::isKeyZoneEnabled(2)) << "three rows fit";
  ASSERT_EQ(touch()->zoneCount, 3);
  EXPECT_EQ(menuZone(2), (Rect{165, 286, 450, 70}));
  setMenu(0, 4, 4);
  enter(kPause, 23);
  EXPECT_TRUE(CTouch::isKeyZoneEnabled(13));
  EXPECT_EQ(zoneIfOn(2), (Rect{365, 42, 68, 60}));
  EXPECT_EQ(touch()->coolDown, -1) << "the pause menu has no cool-down";
  tap(200, 140);
  frame();
  EXPECT_TRUE(pressed('5'));
  EXPECT_EQ(m_game->listSelection->elements()[23], 0);
  setMenu(4, 1, 1);
  enter(kPause, 12);
  EXPECT_EQ(activeRows(), (std::vector<int32_t>{2, 8, 13}));
  EXPECT_EQ(touch()->zoneCount, 0);
  setMenu(7, 2, 2);
  enter(kPause, 20);
  EXPECT_EQ(menuZone(1), (Rect{185, 292, 430, 70}));
}

TEST_P(TouchLayouts, AfterLevelMenus) {
  setMenu(0, 3, 3);
  enter(kAfterLevel, 15);
  EXPECT_EQ(activeRows(), (std::vector<int32_t>{12, 13}));
  EXPECT_EQ(touch()->zoneCount, 0);
  setMenu(3, 3, 3);
  enter(kAfterLevel, 16);
  EXPECT_EQ(activeRows(), (std::vector<int32_t>{2, 8, 12}));
  EXPECT_EQ(keyZoneMode(2), CTouch::kModeHold);
  EXPECT_EQ(zoneIfOn(8), (Rect{350, 412, 100, 60}));
}

TEST_P(TouchLayouts, InGameScreenTypes) {
  CHero* hero = makeHero();
  struct {
    const char* what;
    int32_t subState;
    std::function<void()> set;
    int32_t type;
  } table[] = {
      {"play", 1, [] {}, 3},
      {"hero down", 3, [] {}, 4},
      {"failed", 5, [] {}, 6},
      {"results", 6, [] {}, 5},
      {"restart", 2, [] {}, -1},
      {"quit", 4, [] {}, -1},
      {"hint", 1, [&] { g().screens.hintPopupTimer = 1; }, 2},
      {"hint on plane 1", 1, [&] {
         g().screens.hintPopupTimer = 1;
         statics()->CActor.hero->paintLayerOverride = 1;
       }, 2},
      {"plane 1", 1, [&] { statics()->CActor.hero->paintLayerOverride = 1; }, 8},
      {"grid out of time", 1, [&] { g().ingame.minigame = 1, g().popups.minigameState = 3; }, 7},
      {"grid short of pieces", 1, [&] { g().ingame.minigame = 1, g().popups.minigameState = 4; }, 7},
      {"grid in play", 1, [&] { g().ingame.minigame = 1, g().popups.minigameState = 1; }, 3},
      {"skippable cinematic", 1, [&] { g().screens.cinematicTrack = 0, g().screens.cinematicFrame = 4, g().ingame.cinematicSkip = 1; }, 1},
      {"cinematic without skip", 1, [&] { g().screens.cinematicTrack = 0, g().screens.cinematicFrame = 4; }, 3},
      {"conversation line", 1, [&] { g().screens.conversationActive = true, g().conversation.conversationBox = 1; }, 0},
      {"one answer", 1, [&] {
         g().screens.conversationActive = true, g().conversation.conversationBox = 2;
         setConversationData({0, 0, -1, -1, 1});
       }, 0},
      {"answers to choose", 1, [&] {
         g().screens.conversationActive = true, g().conversation.conversationBox = 2;
         setConversationData({0, 5 << 16, 6 << 16, -1, 2});
       }, 9},
  };
  for (auto& c : table) {
    resetInGame();
    c.set();
    g().frame.gameSubState = c.subState;
    enter(kInGame);
    EXPECT_EQ(touch()->screenType, c.type) << c.what;
  }
  (void)hero;
}

TEST_P(TouchLayouts, InGameKeyZonesByScreenType) {
  struct {
    const char* what;
    std::function<void()> set;
    std::vector<int32_t> rows;
    Rect fire;
    bool leftAtTop;
  } table[] = {
      {"play", [] {}, {0, 5, 12}, {610, 365, 90, 85}, true},
      {"code lock", [&] { g().ingame.minigame = 2; }, {5, 12}, {610, 365, 90, 85}, true},
      {"grid", [&] { g().ingame.minigame = 1, g().popups.minigameState = 1; }, {12}, kOff, true},
      {"hint", [&] { g().screens.hintPopupTimer = 3; }, {5, 12}, {0, 0, 800, 480}, true},
      {"line at the top", [&] { g().screens.conversationActive = true, g().conversation.conversationBox = 1; }, {5, 13},
       {0, 0, 800, 240}, false},
      {"answer at the bottom", [&] { g().screens.conversationActive = true, g().conversation.conversationBox = 2; }, {5, 13},
       {0, 240, 640, 240}, false},
      {"cinematic", [&] { g().screens.cinematicTrack = 1, g().screens.cinematicFrame = 0, g().ingame.cinematicSkip = 1; },
       {13}, kOff, false},
      {"hero down", [&] { g().frame.gameSubState = 3; }, {12, 13}, kOff, false},
      {"failed", [&] { g().frame.gameSubState = 5; }, {5, 13}, {0, 0, 800, 480}, false},
      {"grid over", [&] { g().ingame.minigame = 1, g().popups.minigameState = 3; }, {5}, {0, 0, 800, 480}, false},
      {"plane 1", [&] { statics()->CActor.hero->paintLayerOverride = 1; }, {5, 12}, {610, 365, 90, 85}, true},
  };
  makeHero();
  for (auto& c : table) {
    resetInGame();
    g().frame.gameSubState = 1;
    ts().dialogBoxSide = 1;
    c.set();
    enter(kInGame);
    frame();
    SCOPED_TRACE(c.what);
    EXPECT_EQ(activeRows(), c.rows);
    EXPECT_EQ(zoneIfOn(5), c.fire);
    EXPECT_EQ(touch()->leftSoftKeyAtTop, c.leftAtTop);
  }
}

TEST_P(TouchLayouts, PlayButtonsAndTheStick) {
  makeHero();
  enterPlay();
  EXPECT_EQ(buttonIds(), (std::vector<int32_t>{0, 1, 2, 3, 99}));
  EXPECT_EQ(button(0), (Rect{369, 5, 60, 60}));
  EXPECT_EQ(button(1), (Rect{309, 5, 60, 60}));
  EXPECT_EQ(button(2), (Rect{429, 5, 60, 60}));
  EXPECT_EQ(button(3), (Rect{565, 5, 120, 50}));
  EXPECT_EQ(button(99), (Rect{24, 252, 219, 219}));
  EXPECT_EQ(keyZoneMode(5), CTouch::kModeHold);
  EXPECT_EQ(ts().stickOn, 1);
  EXPECT_EQ(ts().stickTapMode, 0);
  // Touching the stick area outside the dead zone holds the sector's key.
  press(233, 361);
  frame();
  EXPECT_TRUE(pressed('6'));
  frame();
  EXPECT_TRUE(held('6'));
  drag(133, 461);
  frame();
  EXPECT_TRUE(released('6'));
  EXPECT_TRUE(pressed('8'));
  release(133, 461);
  frame();
  EXPECT_TRUE(released('8'));
  EXPECT_FALSE(held('8'));
  // The fire zone holds '5'.
  press(650, 400);
  frame();
  EXPECT_TRUE(held('5'));
  release(650, 400);
  frame();
  EXPECT_TRUE(released('5'));
}

// A screen that opens over play while the stylus holds the stick drops
// that touch to its lift: its moves and its lift send nothing there (a
// hint or the results would close unread), and a new tap is the screen's.
TEST_P(TouchLayouts, AScreenOpenedUnderAHeldStickTakesOnlyANewPress) {
  makeHero();
  struct {
    const char* what;
    std::function<void()> open;
    int32_t type;
  } table[] = {
      {"hint", [&] { g().screens.hintPopupTimer = 1; }, CTouch::kTypeHint},
      {"results", [&] { g().frame.gameSubState = 6; }, CTouch::kTypeResults},
      {"mission failed", [&] { g().frame.gameSubState = 5; }, CTouch::kTypeFailed},
      {"answer at the bottom", [&] {
         g().screens.conversationActive = true, g().conversation.conversationBox = 2;
         ts().dialogBoxSide = 2;
       }, CTouch::kTypeConversation},
  };
  for (auto& c : table) {
    SCOPED_TRACE(c.what);
    resetInGame();
    ts().dialogBoxSide = 1;
    enterPlay();
    press(233, 361);
    frame();
    ASSERT_TRUE(pressed('6'));
    c.open();
    frame();
    ASSERT_EQ(touch()->screenType, c.type);
    EXPECT_FALSE(held('6')) << "the stick's key is dropped with the screen";
    frame();  // the screen's regions
    drag(300, 400);
    frame();
    EXPECT_FALSE(anyKey()) << "a move of the held stylus";
    release(300, 400);
    frame();
    frame();
    EXPECT_FALSE(anyKey()) << "the lift of the held stylus";
    tap(300, 400);
    frame();
    EXPECT_TRUE(pressed('5')) << "a tap made on the screen";
    frame();
    EXPECT_TRUE(released('5'));
  }
}

// The pause button stays drawn in the top corner while a hint is open: a
// tap on it is the left soft key (the pause), whatever screen the hint
// opened from, and a tap anywhere else is fire (the hint closes). The
// button, pressed, is held down without the fire zone's press.
TEST_P(TouchLayouts, AHintKeepsThePauseButtonInTheTopCorner) {
  makeHero();
  struct {
    const char* what;
    std::function<void()> before;  // the screen the hint opens over
  } table[] = {
      {"play", [] {}},
      {"a conversation line", [&] { g().screens.conversationActive = true, g().conversation.conversationBox = 1; }},
      {"the hero's back plane", [&] { statics()->CActor.hero->paintLayerOverride = 1; }},
  };
  for (auto& c : table) {
    SCOPED_TRACE(c.what);
    resetInGame();
    ts().dialogBoxSide = 1;
    c.before();
    enterPlay();
    g().screens.conversationActive = false;
    g().screens.hintPopupTimer = 1;
    frames(2);  // the new screen, then its regions
    ASSERT_EQ(touch()->screenType, CTouch::kTypeHint);
    ASSERT_EQ(zoneIfOn(12), (Rect{739, 1, 60, 60}));
    for (const auto& [x, y] : {std::pair{769, 31}, std::pair{740, 2}, std::pair{799, 61}}) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      press(x, y);
      frame();
      EXPECT_TRUE(CTouch::isKeyZonePressed(12)) << "the pause button drawn pressed";
      release(x, y);
      frame();
      EXPECT_TRUE(pressed(-6)) << "a tap on the pause button";
      EXPECT_FALSE(pressed('5')) << "the tap also closed the hint";
      frame();
      EXPECT_TRUE(released(-6));
    }
    tap(738, 31);  // beside the button
    frame();
    EXPECT_TRUE(pressed('5'));
    EXPECT_FALSE(pressed(-6));
    frame();
  }
}

// Stepping on or off the hero's plane changes the screen type but is still
// play: the stick held through it drives again with the stylus's next move,
// and is not dropped to its lift as a new screen's would be.
TEST_P(TouchLayouts, AHeldStickDrivesOnAcrossTheHerosPlane) {
  makeHero();
  resetInGame();
  enterPlay();
  press(233, 361);
  frame();
  ASSERT_TRUE(pressed('6'));
  for (int32_t plane : {1, 0}) {
    SCOPED_TRACE(plane);
    statics()->CActor.hero->paintLayerOverride = plane;
    frame();
    ASSERT_EQ(touch()->screenType, plane == 1 ? CTouch::kTypePlaneOne : CTouch::kTypePlay);
    frame();  // the screen's regions
    drag(240, 361);
    frame();
    EXPECT_TRUE(held('6')) << "the held stick's next move";
  }
  release(240, 361);
  frame();
  frame();
  EXPECT_FALSE(held('6'));
}

// On plane 1 the gadgets and the stick are there only while no minigame
// runs: a minigame seen from plane 1 gets no button.
TEST_P(TouchLayouts, PlaneOneButtonsOnlyWithoutAMinigame) {
  struct {
    const char* what;
    int32_t minigame;
    std::vector<int32_t> buttons;
  } table[] = {
      {"no minigame", 0, {0, 1, 2, 3, 99}},
      {"grid", 1, {}},
      {"code lock", 2, {}},
  };
  makeHero();
  for (auto& c : table) {
    resetInGame();
    statics()->CActor.hero->paintLayerOverride = 1;
    g().ingame.minigame = c.minigame;
    g().popups.minigameState = 1;
    enterPlay();
    SCOPED_TRACE(c.what);
    ASSERT_EQ(touch()->screenType, 8);
    EXPECT_EQ(buttonIds(), c.buttons);
  }
}

TEST_P(TouchLayouts, CodeLockStickSendsOneDigitPerTouch) {
  g().ingame.minigame = 2;
  enterPlay();
  EXPECT_EQ(buttonIds(), (std::vector<int32_t>{99}));
  EXPECT_EQ(ts().stickTapMode, 1);
  EXPECT_TRUE(g().frame.stateChanged.load());
  press(133, 270);
  frame();
  EXPECT_FALSE(anyKey()) << "nothing while the stylus is down";
  release(133, 270);
  frame();
  EXPECT_TRUE(pressed('2'));
  frame();
  EXPECT_TRUE(released('2'));
  frame();
  EXPECT_FALSE(anyKey());
}

TEST_P(TouchLayouts, GridButtons) {
  g().ingame.minigame = 1;
  g().popups.minigameState = 1;
  g().popups.minigameParam = 9;
  enterPlay();
  EXPECT_EQ(buttonIds(), (std::vector<int32_t>{1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1100, 1101, 1102,
                                               1103, 1104, 1105, 1106, 1107, 1108}));
  EXPECT_EQ(button(1005), (Rect{432, 203, 96, 75}));
  EXPECT_EQ(button(1100), (Rect{130, 410, 60, 60}));
  EXPECT_EQ(button(1108), (Rect{610, 410, 60, 60}));
  // A fixed square and placed pieces get no button; one piece left is centred.
  auto* column0 = static_cast<IntArray*>(m_game->grid->elements()[0]);
  column0->elements()[1] = -4;  // square (column 0, row 1) fixed
  g().popups.minigameParam = 1;
  for (int32_t p = 0; p < 9; ++p) m_game->gridMarks->elements()[p] = p != 2;
  touch()->dirty = 1;
  frame();
  EXPECT_EQ(touch()->findButton(1003), -1);
  EXPECT_EQ(touch()->findButton(1100), -1);
  EXPECT_EQ(button(1102), (Rect{370, 410, 60, 60}));
  // A square tapped: the cursor goes there and fire is sent.
  tap(450, 220);
  frame();
  EXPECT_TRUE(pressed('5'));
  EXPECT_EQ(m_game->minigameValues[0], 2);
  EXPECT_EQ(m_game->minigameValues[1], 1);
  EXPECT_EQ(m_game->minigameValues[2], 0);
  frame();
  EXPECT_TRUE(released('5'));
  // The tray piece: chosen with fire.
  tap(400, 440);
  frame();
  EXPECT_TRUE(pressed('5'));
  EXPECT_EQ(m_game->minigameValues[3], 2);
  EXPECT_EQ(m_game->minigameValues[2], 1);
}

// Ids past the nine squares and pieces name no place on the board.
TEST_P(TouchLayouts, GridIdsOutsideTheBoardDoNothing) {
  g().ingame.minigame = 1;
  g().popups.minigameState = 1;
  enterPlay();
  m_game->minigameValues[1] = 7;
  for (int32_t id : {1009, 1109}) {
    touch()->touchedButton = id;
    touch()->dispatchButton();
    CGame::latchKeys();
    EXPECT_FALSE(anyKey()) << id;
    EXPECT_EQ(m_game->minigameValues[1], 7) << id;
  }
}

TEST_P(TouchLayouts, GadgetButtons) {
  CHero* hero = makeHero();
  enterPlay();
  auto lift = [&](int32_t id) {
    touch()->touchedButton = id;
    touch()->dispatchButton();
  };
  // Gadget 9 toggles when the hero holds one.
  lift(0);
  EXPECT_EQ(hero->gadget, 0);
  setItemCount(hero, 9, 1);
  lift(0);
  EXPECT_EQ(hero->gadget, 9);
  lift(0);
  EXPECT_EQ(hero->gadget, 0);
  // Gadget 8 only from gadget 0 or 9.
  setItemCount(hero, 8, 2);
  hero->gadget = 3;
  lift(2);
  EXPECT_EQ(hero->gadget, 3);
  hero->gadget = 9;
  lift(2);
  EXPECT_EQ(hero->gadget, 8);
  lift(2);
  EXPECT_EQ(hero->gadget, 0);
  // Nothing while disguised, riding a block along its path, in scan lines
  // or in a blocking animation.
  struct {
    const char* what;
    std::function<void()> set;
  } blocked[] = {
      {"disguised", [&] { hero->disguised = 1; }},
      {"riding", [&] { hero->grabState = 6; }},
      {"scan lines", [&] { g().screens.renderMode = 1; }},
      {"animation 160", [&] { hero->anim = 160; }},
      {"animation -8", [&] { hero->anim = -8; }},
  };
  for (auto& b : blocked) {
    hero->disguised = 0;
    hero->grabState = 0;
    g().screens.renderMode = 0;
    hero->anim = 54;
    hero->gadget = 0;
    b.set();
    lift(0);
    lift(2);
    EXPECT_EQ(hero->gadget, 0) << b.what;
  }
}

// A conversation with answers to choose: the option buttons come one frame
// after the screen changes; dragging moves the highlight, lifting chooses.
TEST_P(TouchLayouts, ConversationOptions) {
  g().screens.conversationActive = true;
  g().conversation.conversationBox = 2;
  setConversationData({0, 5 << 16, 6 << 16, 7 << 16, 3});
  enterPlay();
  EXPECT_EQ(touch()->screenType, 9);
  EXPECT_EQ(buttonIds(), (std::vector<int32_t>{100, 101, 102}));
  // Without texts every option is 0 high: rows 7 apart from the box's top.
  EXPECT_EQ(button(100), (Rect{16, 326, 21, 6}));
  EXPECT_EQ(button(102), (Rect{16, 340, 21, 6}));
  press(20, 336);
  frame();
  EXPECT_EQ(g().conversation.conversationOption, 1);
  drag(20, 343);
  frame();
  EXPECT_EQ(g().conversation.conversationOption, 2);
  release(20, 343);
  frame();
  EXPECT_TRUE(pressed('5'));
  EXPECT_EQ(g().conversation.conversationOption, 2);
  frame();
  EXPECT_TRUE(released('5'));
}

NF_MOVING_HEAP_SUITE(TouchLayouts);

}  // namespace

namespace {

// With the game font and texts: the regions that follow a text's size.
class TouchTexts : public TouchLayouts {
 protected:
  void SetUp() override {
    TouchLayouts::SetUp();
    testdata::FontLayout f;
    f.glyphs = {{u'a', 10, 0, 12}, {u'b', 12, 0, 12}, {u'x', 8, 0, 12}, {u':', 4, 0, 12}};
    testdata::Bytes bytes = testdata::buildFont(f);
    ByteArray* data = newByteArray(static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), data->elements());
    m_font = ASpriteEx::create();
    g().spriteSlots.textFont = m_font;  // held by a static before the load allocates
    m_font->load(data, 0, static_cast<int32_t>(bytes.size()));
    std::vector<int32_t> map = testdata::fontCharMap(f, 3);
    IntArray* charMap = newIntArray(static_cast<int32_t>(map.size()));
    std::copy(map.begin(), map.end(), charMap->elements());
    ASpriteEx::initCharMap(charMap);
    putConstant(81, ":");
    CGame_Statics::Text& t = g().text;
    t.textCounts = newIntArray(14);
    t.textCache = newObjectArray(nullptr, 14);
    for (int32_t slot : {0, 1}) {
      t.textCounts->elements()[slot] = 16;
      t.textCache->elements()[slot] = newObjectArray(nullptr, 16);
    }
  }
  void putText(int32_t slot, int32_t index, const char* text) {
    String* s = newStringFromCString(text);
    static_cast<ObjectArray*>(g().text.textCache->elements()[slot])->elements()[index] = s;
  }
  int32_t height(const char* text, int32_t width) {
    return m_font->getPageHeight(newStringFromCString(text), width);
  }
  int32_t widest(const char* text, int32_t width) { return m_font->getPageWidth(newStringFromCString(text), width); }
  ASpriteEx* m_font = nullptr;
};

// Only the answer part of an option counts: the speaker's label before the
// separator is left out, and the rows stack downwards from the box's top.
TEST_P(TouchTexts, ConversationOptionRectsFollowTheAnswers) {
  g().loading.currentLevel = 0;  // level texts of level 0 are in slot 1
  putText(1, 5, "xx: ab");
  putText(1, 6, "x:  ba a b ab ba ab ba");
  g().screens.conversationActive = true;
  g().conversation.conversationBox = 2;
  setConversationData({0, 5 << 16, 6 << 16, -1, 2});
  enterPlay();
  ASSERT_EQ(buttonIds(), (std::vector<int32_t>{100, 101}));
  EXPECT_EQ(m_font->lineSpacing, 7);
  const int32_t h0 = height("ab", 585), h1 = height("ba a b ab ba ab ba", 585);
  const int32_t total = std::max(7 + height("ab", 600) + 7 + height("ba a b ab ba ab ba", 600) + 7, 160);
  EXPECT_EQ(button(100), (Rect{16, 4 - 3 - total + 485, widest("ab", 585) + 21, h0 + 6}));
  EXPECT_EQ(button(101), (Rect{16, 4 + h0 + 7 - 3 - total + 485, widest("ba a b ab ba ab ba", 585) + 21, h1 + 6}));
  EXPECT_NE(widest("ab", 585), widest("xx: ab", 585));
}

// The two-row question's rows sit below its text, however tall it is.
TEST_P(TouchTexts, QuestionRowsSitBelowTheQuestion) {
  putText(0, 3, "ab ab ab");
  ByteArray* items = newByteArray(8 * 3);
  g().loading.menuItemRecords = items;
  items->elements()[8 * 2] = 3;  // item 2's text id: 3
  g().menus.menuFirstItem = 2;
  setMenu(7, 2, 2);
  enter(kMenus, 17);
  const int32_t h = height("ab ab ab", 770);
  ASSERT_GT(h, 0);
  EXPECT_EQ(menuZone(0), (Rect{185, 207 + h, 430, 70}));
  EXPECT_EQ(menuZone(1), (Rect{185, 292 + h, 430, 70}));
}

NF_MOVING_HEAP_SUITE(TouchTexts);

}  // namespace
