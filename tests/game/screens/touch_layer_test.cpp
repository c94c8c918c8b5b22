// The touch layer's mechanism: recorded points, key zones, menu zones,
// buttons, the stick and the update's handling of a change of screen.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "game/framework/array_literals.h"
#include "tests/game/framework/game_shell_fixture.h"
#include "tests/game/screens/touch_fixture.h"

namespace {

using touchtest::Rect;
using touchtest::TouchTest;

constexpr int32_t kAfterLevel = 13;

// The after-level menus run the key-zone step alone: a test zone placed
// there after the first frame is the only region.
class KeyZonesTest : public TouchTest {
 protected:
  void SetUp() override {
    TouchTest::SetUp();
    setState(kAfterLevel, 15);
    frame();
    CTouch::disableAllKeyZones();
  }
};
// The key-zone tests run twice, once with the data heap moving every
// movable block at each allocation (sending a key allocates).
class KeyZones : public MovingHeapOf<KeyZonesTest> {};
using TouchThreads = KeyZonesTest;

TEST_F(TouchTest, StartValues) {
  CTouch* t = touch();
  EXPECT_EQ(t->classId, cid::CTouch);
  EXPECT_EQ(t->lastState, -1);
  EXPECT_EQ(t->lastMenu, -1);
  EXPECT_EQ(t->changed, 1);
  EXPECT_EQ(t->coolDown, 0);
  EXPECT_EQ(t->buttonPointerState, -9999);
  EXPECT_EQ(t->touchedButton, -1);
  EXPECT_EQ(t->stickX, -9999);
  EXPECT_EQ(t->zonesListSize, -1);
  EXPECT_EQ(t->screenType, -1);
  EXPECT_EQ(t->pointerX.load(), -9999);
  EXPECT_EQ(t->pointerState.load(), -1);
  ASSERT_NE(t->zones, nullptr);
  EXPECT_EQ(t->zones->length, 500);
  EXPECT_EQ(t->buttons->length, 120);
  EXPECT_EQ(t->releasePending->length, 14);
  EXPECT_EQ(ts().canvas.get(), m_game);
  EXPECT_EQ(CTouch::getInstance(m_game), t) << "one touch layer";
  const int32_t keys[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '#', '*', -6, -7};
  for (int32_t i = 0; i < 14; ++i) {
    EXPECT_EQ(keyZone(i), (Rect{-1, -1, -1, -1})) << i;
    EXPECT_EQ(CTouch::keyZoneField(i, 4), keys[i]) << i;
    EXPECT_EQ(keyZoneState(i), 0) << i;
  }
  const int32_t sectors[] = {'6', '9', '8', '8', '7', '4', '4', '1', '2', '2', '3', '6'};
  for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(ts().stickKeys->elements()[i], sectors[i]) << i;
  EXPECT_EQ(ts().stickOn, 0);
  EXPECT_EQ(ts().stickTapMode, -1);
  EXPECT_EQ(ts().dialogBoxSide, 1);
  EXPECT_EQ(ts().minigameSeen, 0);
}

// Key zones include their far edges, menu zones exclude them, buttons
// exclude every edge.
TEST_P(KeyZones, HitRulesAtTheEdges) {
  CTouch::setKeyZoneTap(5, 100, 100, 50, 20);
  touch()->addZone(100, 100, 50, 20, '5');
  touch()->setButton(7, 100, 100, 50, 20);
  struct {
    int32_t x, y;
    bool keyZone, menuZone, button;
  } table[] = {
      {100, 100, true, true, false},  {150, 120, true, false, false}, {149, 119, true, true, true},
      {101, 101, true, true, true},   {151, 110, false, false, false}, {99, 110, false, false, false},
      {120, 100, true, true, false},  {120, 120, true, false, false},
  };
  for (auto& c : table) {
    EXPECT_EQ(CTouch::isInKeyZone(5, c.x, c.y), c.keyZone) << c.x << "," << c.y;
    touch()->seenState = CTouch::kDragged;
    EXPECT_EQ(touch()->hitMenuZone(c.x, c.y) == 0, c.menuZone) << c.x << "," << c.y;
    touch()->processButtons(c.x, c.y);
    EXPECT_EQ(touch()->isButtonPressed(7), c.button) << c.x << "," << c.y;
  }
}

TEST_P(KeyZones, ATapOnReleaseZonePressesOnLiftAndReleasesOneFrameLater) {
  CTouch::setKeyZoneTap(5, 100, 100, 50, 50);
  press(120, 120);
  frame();
  EXPECT_FALSE(anyKey());
  EXPECT_TRUE(CTouch::isKeyZonePressed(5)) << "drawn pressed while touched";
  release(120, 120);
  frame();
  EXPECT_TRUE(pressed('5'));
  EXPECT_FALSE(released('5'));
  EXPECT_EQ(touch()->pointerState.load(), -1) << "consumed";
  EXPECT_EQ(touch()->pointerX.load(), -9999);
  frame();
  EXPECT_FALSE(pressed('5'));
  EXPECT_TRUE(released('5'));
  frame();
  EXPECT_FALSE(anyKey());
}

TEST_P(KeyZones, ALiftOutsideATapZoneSendsNothing) {
  CTouch::setKeyZoneTap(5, 100, 100, 50, 50);
  press(120, 120);
  frame();
  drag(300, 300);
  release(300, 300);
  frame();
  frame();
  EXPECT_FALSE(anyKey());
  EXPECT_EQ(keyZoneState(5), 1);
}

TEST_P(KeyZones, SlidingOffAHoldZoneReleasesAndSlidingBackPressesAgain) {
  CTouch::setKeyZone(2, 100, 100, 50, 50, CTouch::kModeHold);
  press(110, 110);
  frame();
  EXPECT_TRUE(pressed('2'));
  EXPECT_TRUE(held('2'));
  frame();
  EXPECT_FALSE(pressed('2')) << "held, not pressed again";
  EXPECT_TRUE(held('2'));
  drag(200, 110);
  frame();
  EXPECT_TRUE(released('2'));
  EXPECT_FALSE(held('2'));
  drag(120, 110);
  frame();
  EXPECT_TRUE(pressed('2'));
  release(120, 110);
  frame();
  EXPECT_TRUE(released('2'));
  EXPECT_FALSE(held('2'));
  EXPECT_EQ(touch()->pointerState.load(), -1);
}

TEST_P(KeyZones, ATapOnPressZoneActsWhenTheStylusGoesDown) {
  CTouch::setKeyZone(0, 100, 100, 50, 50, CTouch::kModeTapOnPress);
  press(110, 110);
  frame();
  EXPECT_TRUE(pressed('0'));
  frame();
  EXPECT_TRUE(released('0'));
  release(110, 110);
  frame();
  EXPECT_FALSE(anyKey()) << "the lift does nothing";
}

// After a consume the other rows see no touch: held ones outside the point
// are released, nothing more is pressed.
TEST_P(KeyZones, AConsumedTouchReleasesOtherHeldZonesOnly) {
  CTouch::setKeyZoneTap(1, 300, 100, 50, 50);
  CTouch::setKeyZone(4, 100, 100, 50, 50, CTouch::kModeHold);
  CTouch::setKeyZone(6, 300, 100, 50, 50, CTouch::kModeHold);
  press(110, 110);
  frame();
  EXPECT_TRUE(held('4'));
  release(310, 110);
  frame();
  EXPECT_TRUE(pressed('1'));
  EXPECT_TRUE(released('4'));
  EXPECT_FALSE(pressed('6')) << "row 6 after the consume presses nothing";
}

TEST_P(KeyZones, MenuZonesFirstAddedWinsAndALiftSelectsAndSendsItsKey) {
  g().screens.currentMenu = 15;
  g().menus.menuLayout = 4;
  touch()->addZone(100, 100, 200, 50, '5');
  touch()->addZone(100, 120, 200, 50, '8');
  touch()->seenState = CTouch::kPressed;
  EXPECT_EQ(touch()->hitMenuZone(150, 130), 0);
  EXPECT_EQ(touch()->hitMenuZone(150, 160), 1);
  EXPECT_EQ(g().screens.menuSelectedRow, 1) << "a press selects the row";
  EXPECT_EQ(touch()->hitMenuZone(50, 50), -1);
  // The standard layout moves the list selection instead.
  g().menus.menuLayout = 0;
  m_game->listScroll->elements()[15] = 4;
  EXPECT_EQ(touch()->hitMenuZone(150, 130), 0);
  EXPECT_EQ(m_game->listSelection->elements()[15], 4);
  EXPECT_FALSE(anyKey());
  for (int32_t i = 2; i < 120; ++i) touch()->addZone(0, 0, 1, 1, '5');
  EXPECT_EQ(touch()->zoneCount, 100) << "at most 100 zones";
}

TEST_F(TouchTest, AMenuZoneLiftSendsFireThenReleasesIt) {
  setState(8, 19);
  g().menus.menuLayout = 4;
  frame();
  touch()->addZone(100, 100, 200, 50, '5');
  tap(120, 120);
  frame();
  EXPECT_TRUE(pressed('5'));
  EXPECT_EQ(touch()->pointerState.load(), 1) << "a menu zone leaves the lift recorded";
  frame();
  EXPECT_TRUE(released('5'));
  EXPECT_EQ(touch()->pointerState.load(), -1) << "until its key is released";
  frame();
  EXPECT_FALSE(anyKey());
}

TEST_F(TouchTest, ButtonsAreKeptSortedAndAtMostTwenty) {
  CTouch* t = touch();
  t->setButton(50, 0, 0, 10, 10);
  t->setButton(3, 0, 0, 10, 10);
  t->setButton(20, 0, 0, 10, 10);
  t->setButton(3, 5, 6, 7, 8);
  EXPECT_EQ(buttonIds(), (std::vector<int32_t>{3, 20, 50}));
  EXPECT_EQ(button(3), (Rect{5, 6, 7, 8})) << "the same id keeps its slot";
  EXPECT_EQ(t->findButton(4), -1);
  for (int32_t id = 100; t->buttonCount < 20; ++id) t->setButton(id, 0, 0, 1, 1);
  t->setButton(999, 0, 0, 1, 1);
  EXPECT_EQ(t->buttonCount, 20);
  EXPECT_EQ(t->findButton(999), -1) << "a 21st button is not added";
  EXPECT_TRUE(t->hasButtonFlag(50, CTouch::kButtonEnabled));
  t->clearButtons();
  EXPECT_EQ(t->buttonCount, 0);
  EXPECT_EQ(t->findButton(3), -1);
}

TEST_F(TouchTest, ButtonsLightUnderTheStylusAndALiftTouchesOne) {
  CTouch* t = touch();
  t->setButton(1, 100, 100, 50, 50);
  t->setButton(2, 120, 100, 50, 50);  // overlaps: the first in id order wins
  t->seenState = CTouch::kPressed;
  t->processButtons(130, 120);
  EXPECT_TRUE(t->isButtonPressed(1));
  EXPECT_FALSE(t->isButtonPressed(2));
  EXPECT_EQ(t->stickX, 130);
  t->seenState = CTouch::kDragged;
  t->processButtons(160, 120);
  EXPECT_FALSE(t->isButtonPressed(1));
  EXPECT_TRUE(t->isButtonPressed(2));
  t->seenState = CTouch::kNoState;
  t->processButtons(-9999, -9999);
  EXPECT_FALSE(t->isButtonPressed(2));
  EXPECT_EQ(t->buttonPointerState, -1);
  t->seenState = CTouch::kReleased;
  t->processButtons(160, 120);
  EXPECT_EQ(t->touchedButton, 2);
  EXPECT_EQ(t->buttonTouched, 1);
  EXPECT_EQ(t->seenState, -1) << "consumed";
  EXPECT_EQ(t->coolDown, -1);
}

TEST_F(TouchTest, StickSectors) {
  struct {
    int32_t dx, dy, key;
  } table[] = {
      {0, 0, -9999},  {29, -29, -9999}, {29, 29, -9999}, {30, 0, '6'},  {100, 20, '6'}, {100, 100, '9'},
      {10, 100, '8'}, {0, 100, '8'},    {-10, 100, '8'}, {-100, 100, '7'}, {-100, 20, '4'}, {-100, 0, '4'},
      {-100, -20, '4'}, {-100, -100, '1'}, {-10, -100, '2'}, {0, -100, '2'}, {10, -100, '2'}, {100, -100, '3'},
      {100, -20, '6'}, {0, 30, '8'},
  };
  for (auto& c : table) {
    touch()->stickX = 133 + c.dx;
    touch()->stickY = 361 + c.dy;
    EXPECT_EQ(touch()->getJoystickKey(), c.key) << c.dx << "," << c.dy;
  }
  // Points far off the view: no overflow in the ratio.
  touch()->stickX = 2000000000;
  touch()->stickY = 361 + 1;
  EXPECT_EQ(touch()->getJoystickKey(), '6');
}

TEST_F(TouchTest, HoldingTheStickThroughTheDeadZone) {
  CTouch* t = touch();
  t->setButton(99, 24, 252, 219, 219);
  auto at = [&](int32_t x, int32_t y) {
    t->seenState = CTouch::kDragged;
    t->processButtons(x, y);
    t->holdStick();
    CGame::latchKeys();
  };
  at(233, 361);
  EXPECT_TRUE(pressed('6'));
  at(240, 361);
  EXPECT_FALSE(pressed('6')) << "still held";
  EXPECT_TRUE(held('6'));
  at(140, 361);
  EXPECT_TRUE(released('6'));
  EXPECT_EQ(ts().stickHeldKey, -1);
  at(233, 361);
  EXPECT_TRUE(pressed('6'));
  at(133, 270);  // straight up
  EXPECT_TRUE(released('6'));
  EXPECT_TRUE(pressed('2'));
  t->seenState = CTouch::kNoState;
  t->processButtons(-9999, -9999);
  t->holdStick();
  CGame::latchKeys();
  EXPECT_TRUE(released('2'));
  EXPECT_EQ(ts().stickKey, -1);
  EXPECT_EQ(ts().stickHeldKey, -1);
}

// A change of game state or menu drops the touch, the regions and the keys.
TEST_P(KeyZones, AChangeOfScreenStartsClean) {
  CTouch::setKeyZone(2, 100, 100, 50, 50, CTouch::kModeHold);
  touch()->addZone(0, 0, 10, 10, '5');
  touch()->setButton(1, 0, 0, 10, 10);
  press(110, 110);
  frame();
  EXPECT_TRUE(held('2'));
  g().frame.gameState = 12;
  frame();
  EXPECT_EQ(touch()->changed, 1);
  EXPECT_FALSE(held('2')) << "the key state is cleared";
  EXPECT_EQ(touch()->pointerState.load(), -1);
  EXPECT_EQ(touch()->zoneCount, 0);
  EXPECT_EQ(touch()->buttonCount, 0);
  EXPECT_TRUE(activeRows().empty());
  EXPECT_EQ(touch()->coolDown, -1);
  frame();
  EXPECT_EQ(touch()->changed, 0);
  EXPECT_EQ(touch()->coolDown, -2);
}

// A change of screen drops the touch to its lift: the stylus held across
// it moves and lifts without effect on the new screen, whatever landed
// between the update's copy and the change; the next press is the new
// screen's, a quick tap (down and up between two frames) included. A
// stylus already lifted leaves nothing to drop.
TEST_P(KeyZones, AChangeOfScreenDropsTheHeldStylusToItsLift) {
  auto changeScreen = [&] {
    g().screens.currentMenu += 1;
    frame();
    CTouch::disableAllKeyZones();
    CTouch::setKeyZoneTap(5, 0, 0, 800, 480);
  };
  struct {
    const char* what;
    std::function<void()> acrossTheChange;  // the stylus down before, and what lands at the change
    bool dropped;
  } table[] = {
      {"held", [&] {
         press(100, 100);
         frame();
         changeScreen();
       }, true},
      {"moved while held", [&] {
         press(100, 100);
         frame();
         drag(110, 110);
         changeScreen();
       }, true},
      {"lifted between the copy and the change", [&] {
         press(100, 100);
         frame();
         touch()->takePointer();  // the update's copy: the stylus down
         release(100, 100);       // lands while that update runs
         touch()->dropTouch();    // the change of screen
         CTouch::disableAllKeyZones();
         CTouch::setKeyZoneTap(5, 0, 0, 800, 480);
       }, true},
      {"lifted before the change", [&] {
         tap(100, 100);
         changeScreen();
       }, false},
  };
  for (auto& c : table) {
    SCOPED_TRACE(c.what);
    c.acrossTheChange();
    frame();
    if (c.dropped) {
      drag(120, 120);
      frame();
      EXPECT_FALSE(CTouch::isKeyZonePressed(5)) << "a move of the dropped touch";
      release(120, 120);
      frame();
      EXPECT_FALSE(pressed('5')) << "the lift of the dropped touch";
      frame();
      EXPECT_FALSE(anyKey());
    }
    tap(130, 130);
    frame();
    EXPECT_TRUE(pressed('5')) << "a tap made on the new screen";
    frame();
    EXPECT_TRUE(released('5'));
    frame();
  }
}

// A stylus event that lands after the update took its copy of the point is
// not wiped by that update's consume.
TEST_P(KeyZones, AConsumeKeepsANewerStylusEvent) {
  CTouch::setKeyZoneTap(5, 100, 100, 50, 50);
  release(120, 120);
  touch()->takePointer();
  press(300, 300);  // lands in between
  touch()->consumeTouch();
  EXPECT_EQ(touch()->pointerState.load(), CTouch::kPressed);
  EXPECT_EQ(touch()->pointerX.load(), 300);
  touch()->takePointer();
  touch()->consumeTouch();
  EXPECT_EQ(touch()->pointerState.load(), -1);
  EXPECT_EQ(touch()->pointerX.load(), -9999);
}

// The release queued by a tap spends only that tap: a stylus press that
// lands before the next frame is still handled there.
TEST_P(KeyZones, AQueuedReleaseKeepsTheNextTouch) {
  CTouch::setKeyZoneTap(5, 100, 100, 50, 50);
  tap(120, 120);
  frame();
  EXPECT_TRUE(pressed('5'));
  press(130, 130);
  frame();
  EXPECT_TRUE(released('5'));
  EXPECT_EQ(touch()->pointerState.load(), CTouch::kPressed);
  EXPECT_TRUE(CTouch::isKeyZonePressed(5));
  release(130, 130);
  frame();
  EXPECT_TRUE(pressed('5'));
}

// One thread taps (as the first thread's stylus callbacks do) while another
// runs the frames; every tap on the whole-view zone becomes exactly one
// fire press, and each copy of the point the update takes is consistent.
TEST_F(TouchThreads, StylusThreadAndGameThreadShareThePoint) {
  constexpr int32_t kTaps = 3000;
  CTouch::setKeyZoneTap(5, 0, 0, 800, 480);
  std::atomic<int32_t> presses{0};
  std::atomic<bool> stop{false};
  std::atomic<bool> torn{false};
  std::thread stylus([&] {
    for (int32_t i = 0; i < kTaps && !stop.load(); ++i) {
      int32_t p = i % 400;
      touch()->pointerDragged(p, p);
      touch()->pointerReleased(p, p);
      while (presses.load() <= i && !stop.load()) std::this_thread::yield();
    }
  });
  // A bound for a thread that never delivers, far above what a loaded
  // machine needs (the stylus thread may wait long for its turn).
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (presses.load() < kTaps && std::chrono::steady_clock::now() < giveUp) {
    CTouch::Pointer p = touch()->readPointer();
    if (p.x != p.y) torn = true;
    frame();
    if (pressed('5')) presses.fetch_add(1);
  }
  stop = true;
  stylus.join();
  EXPECT_EQ(presses.load(), kTaps);
  EXPECT_FALSE(torn.load());
}

NF_MOVING_HEAP_SUITE(KeyZones);

// The portrait canvas: the view is the screen turned a quarter.
class TouchOnScreen : public gametest::GameFrameTest {};

TEST_F(TouchOnScreen, APortraitCanvasTurnsThePointIntoTheView) {
  CTouch* t = statics()->CTouch.instance;
  ASSERT_NE(t, nullptr);
  ASSERT_GT(m_game->getHeight(), m_game->getWidth());
  m_game->pointerPressed(0, 0);
  EXPECT_EQ(t->pointerX.load(), 0);
  EXPECT_EQ(t->pointerY.load(), 479);
  m_game->pointerDragged(479, 799);
  EXPECT_EQ(t->pointerX.load(), 799);
  EXPECT_EQ(t->pointerY.load(), 0);
  EXPECT_EQ(t->prevPointerY.load(), 479);
  EXPECT_EQ(CTouch::toScreenPoint(100, 200), (std::array<int32_t, 2>{200, 379}));
}

}  // namespace
