#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/statics.h"
#include "game/framework/CGame.h"
#include "game/screens/CTouch.h"
#include "platform/tick.h"
#include "tests/game/framework/game_statics_fixture.h"

namespace {

// Game keys of the mapped key codes.
constexpr int32_t kUp = 1, kFire = 5, kKey0 = 6, kLeftSoft = 18, kRightSoft = 19;

class KeyInput : public GameStaticsTest {
 protected:
  void SetUp() override {
    GameStaticsTest::SetUp();
    platform::setFakeTick(100000);
    CGame::initKeyMaps();
    m_game = rawNew<CGame>();
  }
  CGame_KeyStatics& keys() { return statics()->CGame.keys; }
  // What the frame loop does for keys at the start of a frame.
  void nextFrame(int32_t frameTime = 66) {
    statics()->CGame.frame.frameTime = frameTime;
    CGame::latchKeys();
    statics()->CGame.frame.frameCount += 1;
  }
  CGame* m_game = nullptr;
};

TEST_F(KeyInput, EveryMappedKeyCodeAndTheUnmappedOnes) {
  struct {
    int32_t code;
    int32_t key;
  } table[] = {{'0', 6},  {'1', 7},  {'2', 1}, {'3', 9},  {'4', 3},  {'5', 5},  {'6', 4},  {'7', 13},
               {'8', 2},  {'9', 15}, {'#', 17}, {'*', 16}, {-6, 18}, {-7, 19}, {-5, 5},  {-1, 1},
               {-2, 2},   {-3, 3},   {-4, 4},   {-999, 0}, {'A', 0}, {0, 0},   {-8, 0}};
  for (auto [code, key] : table) EXPECT_EQ(CGame::lookupGameKey(code), key) << "key code " << code;
}

TEST_F(KeyInput, NoMapsYetGivesKeyZero) {
  keys().keyMapKeypad = nullptr;
  EXPECT_EQ(CGame::lookupGameKey('5'), 0);
}

TEST_F(KeyInput, PressAndReleaseBetweenTwoLatches) {
  m_game->keyPressed('5');
  m_game->keyReleased('5');
  nextFrame();
  EXPECT_TRUE(CGame::isKeyPressed(kFire));
  EXPECT_TRUE(CGame::isKeyReleased(kFire));
  EXPECT_FALSE(CGame::isKeyHeld(kFire));
  EXPECT_TRUE(CGame::isKeyDown(kFire));
  nextFrame();
  EXPECT_FALSE(CGame::isKeyDown(kFire));
  EXPECT_FALSE(CGame::isKeyReleased(kFire));
}

TEST_F(KeyInput, HeldOverManyFrames) {
  m_game->keyPressed(-1);
  nextFrame();
  EXPECT_TRUE(CGame::isKeyPressed(kUp));
  EXPECT_TRUE(CGame::isKeyHeld(kUp));
  for (int i = 0; i < 5; ++i) {
    nextFrame();
    EXPECT_FALSE(CGame::isKeyPressed(kUp));
    EXPECT_TRUE(CGame::isKeyHeld(kUp));
  }
  m_game->keyReleased('2');  // the other code of the same game key
  nextFrame();
  EXPECT_TRUE(CGame::isKeyReleased(kUp));
  EXPECT_FALSE(CGame::isKeyHeld(kUp));
}

TEST_F(KeyInput, HighestPressedKey) {
  nextFrame();
  EXPECT_EQ(CGame::highestPressedKey(), -1);
  m_game->keyPressed(-999);
  nextFrame();
  EXPECT_EQ(CGame::highestPressedKey(), 0);
  EXPECT_FALSE(CGame::anyKeyPressed());
  m_game->keyPressed('0');
  m_game->keyPressed(-7);
  m_game->keyPressed(-6);
  nextFrame();
  EXPECT_EQ(CGame::highestPressedKey(), kRightSoft);
  EXPECT_TRUE(CGame::anyKeyPressed());
  // Bits above the game keys do not count.
  keys().keysPressed = 1u << 24 | 1u << 31;
  EXPECT_EQ(CGame::highestPressedKey(), -1);
  keys().keysPressed = 1u << 20 | 1u << kLeftSoft;
  EXPECT_EQ(CGame::highestPressedKey(), 20);
  EXPECT_FALSE(CGame::anyKeyPressed());
}

TEST_F(KeyInput, KeyNumbersOutsideTheMaskTestFalse) {
  keys().keysPressed = 0xFFFFFFFFu;
  keys().keysReleased = 0xFFFFFFFFu;
  keys().keysHeld = 0xFFFFFFFFu;
  for (int32_t k : {32, 33, -1, -32}) {
    EXPECT_FALSE(CGame::isKeyPressed(k)) << k;
    EXPECT_FALSE(CGame::isKeyReleased(k)) << k;
    EXPECT_FALSE(CGame::isKeyHeld(k)) << k;
    EXPECT_FALSE(CGame::isKeyDown(k)) << k;
    EXPECT_FALSE(CGame::isKeyRepeat(k)) << k;
    EXPECT_FALSE(CGame::isDoublePress(k)) << k;
  }
  EXPECT_TRUE(CGame::isKeyHeld(31));
}

TEST_F(KeyInput, RepeatsAtTheFirstFrameThenTenThenEverySix) {
  statics()->CGame.frame.frameCount = 50;
  m_game->keyPressed('6');
  std::vector<int32_t> repeats;
  for (int i = 0; i < 30; ++i) {
    nextFrame();
    if (CGame::isKeyRepeat(4)) repeats.push_back(statics()->CGame.frame.frameCount);
  }
  const int32_t f = 51;
  EXPECT_EQ(repeats, (std::vector<int32_t>{f, f + 10, f + 16, f + 22, f + 28}));
}

TEST_F(KeyInput, HeldEveryN) {
  m_game->keyPressed('5');
  nextFrame();
  keys().keyRepeatFrame = statics()->CGame.frame.frameCount;
  std::vector<bool> seen;
  for (int i = 0; i < 8; ++i) {
    nextFrame();
    seen.push_back(CGame::isKeyHeldEvery(kFire, 3));
  }
  EXPECT_EQ(seen, (std::vector<bool>{false, false, false, true, false, false, false, true}));
}

TEST_F(KeyInput, DoublePressWithin200Ms) {
  struct Case {
    uint32_t gap;
    bool second;
  } cases[] = {{200, true}, {201, false}, {0, true}};
  for (auto [gap, expected] : cases) {
    keys().doublePressKey = 0;
    keys().doublePressTime = 0;
    m_game->keyPressed('0');
    nextFrame();
    EXPECT_FALSE(CGame::isDoublePress(kKey0));
    platform::advanceFakeTick(gap);
    m_game->keyPressed('0');
    nextFrame();
    EXPECT_EQ(CGame::isDoublePress(kKey0), expected) << "gap " << gap;
    platform::advanceFakeTick(1000);
  }
  // After a double press the next press counts as a first one; a 201 ms
  // gap makes the second press the new first.
  m_game->keyPressed('0');
  nextFrame();
  EXPECT_FALSE(CGame::isDoublePress(kKey0));
  platform::advanceFakeTick(201);
  m_game->keyPressed('0');
  nextFrame();
  EXPECT_FALSE(CGame::isDoublePress(kKey0));
  platform::advanceFakeTick(150);
  m_game->keyPressed('0');
  nextFrame();
  EXPECT_TRUE(CGame::isDoublePress(kKey0));
  platform::advanceFakeTick(100);
  m_game->keyPressed('0');
  nextFrame();
  EXPECT_FALSE(CGame::isDoublePress(kKey0));
  // Not pressed this frame: nothing changes.
  nextFrame();
  EXPECT_FALSE(CGame::isDoublePress(kKey0));
  EXPECT_EQ(keys().doublePressKey, kKey0);
}

TEST_F(KeyInput, LockedInputHidesEveryKeyUntilCleared) {
  keys().inputLockTime = CGame::kInputLocked;
  m_game->keyPressed('5');
  for (int i = 0; i < 3; ++i) {
    nextFrame(1000);
    EXPECT_FALSE(CGame::isKeyDown(kFire));
    EXPECT_EQ(keys().inputLockTime, CGame::kInputLocked);
  }
  m_game->keyPressed('8');
  keys().inputLockTime = 0;
  nextFrame();
  // The key held through the lock is gone until it is pressed again.
  EXPECT_FALSE(CGame::isKeyHeld(kFire));
  EXPECT_FALSE(CGame::isKeyPressed(kFire));
  m_game->keyPressed('5');
  nextFrame();
  EXPECT_TRUE(CGame::isKeyPressed(kFire));
}

TEST_F(KeyInput, TimedLockRunsOutAfterItsFrames) {
  keys().inputLockTime = 100;
  std::vector<bool> seen;
  for (int i = 0; i < 3; ++i) {
    m_game->keyPressed('5');
    nextFrame(66);
    seen.push_back(CGame::isKeyPressed(kFire));
  }
  // 100 -> 34 -> -32: the frame in which the lock runs out still sees none.
  EXPECT_EQ(seen, (std::vector<bool>{false, false, true}));
}

TEST_F(KeyInput, ClearKeysZeroesAllSixMasks) {
  m_game->keyPressed('5');
  nextFrame();
  m_game->keyPressed('6');
  m_game->keyReleased('5');
  CGame::clearKeys();
  for (auto* mask : {&keys().keyEventsHeld, &keys().keyEventsPressed, &keys().keyEventsReleased, &keys().keysPressed,
                     &keys().keysReleased, &keys().keysHeld}) {
    EXPECT_EQ(mask->load(), 0u);
  }
}

// The game hands stylus points on unchanged (without a screen the canvas is
// not taller than wide, so the view point is the screen point).
TEST_F(KeyInput, PointerEventsReachTheTouchLayer) {
  CTouch* touch = CTouch::getInstance(m_game);
  statics()->CGame.frame.touch = touch;
  m_game->pointerPressed(10, 20);
  EXPECT_EQ(touch->pointerX.load(), 10);
  EXPECT_EQ(touch->pointerY.load(), 20);
  EXPECT_EQ(touch->pointerState.load(), CTouch::kPressed);
  m_game->pointerDragged(30, 40);
  EXPECT_EQ(touch->prevPointerX.load(), 10);
  EXPECT_EQ(touch->pointerState.load(), CTouch::kDragged);
  m_game->pointerReleased(50, 60);
  EXPECT_EQ(touch->pointerX.load(), 50);
  EXPECT_EQ(touch->pointerState.load(), CTouch::kReleased);
}

// One thread presses and releases (as the first thread does), another
// latches once a "frame" (as the game thread does); every press must be
// seen by exactly one latch. A key is pressed again only after its previous
// press was latched, so a lost press leaves the presser waiting (and the
// test timing out).
TEST_F(KeyInput, KeyInputStressLosesNoPress) {
  constexpr int32_t kPresses = 20000;
  const int32_t codes[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '#', '*', -6, -7};
  constexpr int32_t kCodes = 14;
  int32_t gameKeyOf[kCodes];
  for (int32_t i = 0; i < kCodes; ++i) gameKeyOf[i] = CGame::lookupGameKey(codes[i]);
  std::atomic<bool> latched[32];
  for (auto& a : latched) a = true;
  std::atomic<int32_t> seen{0};
  std::atomic<bool> done{false};
  std::thread latcher([&] {
    while (!done.load() || seen.load() < kPresses) {
      CGame::latchKeys();
      uint32_t pressed = statics()->CGame.keys.keysPressed.load();
      for (int32_t k = 0; k < 32; ++k) {
        if (pressed & (1u << k)) {
          seen.fetch_add(1);
          latched[k] = true;
        }
      }
      std::this_thread::yield();
    }
  });
  for (int32_t i = 0; i < kPresses; ++i) {
    int32_t c = i % kCodes;
    while (!latched[gameKeyOf[c]].exchange(false)) std::this_thread::yield();
    m_game->keyPressed(codes[c]);
    m_game->keyReleased(codes[c]);
  }
  done = true;
  latcher.join();
  EXPECT_EQ(seen.load(), kPresses);
}

}  // namespace
