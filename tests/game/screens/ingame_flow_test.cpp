// The in-game handler: what a play frame runs and in which order, the pause
// test, the hint-close rule, the time limit, the camera's jump on new
// bounds, and the hero-down, mission-failed, restart and quit sub-states.
#include <gtest/gtest.h>

#include <vector>

#include "game/framework/ASpriteEx.h"
#include "tests/game/screens/ingame_fixture.h"

namespace {

class InGameFlow : public InGameTest {
 protected:
  // Copies element row i into a vector sized by the row's own length. In the rows checked here,
  // index 0 is the kind, 1 to 4 the rectangle, 5 the ARGB colour and 7 the frames it has left.
  std::vector<int32_t> element(int32_t i) {
    auto* e = static_cast<IntArray*>(tables().elements->elements()[i]);
    return std::vector<int32_t>(e->elements(), e->elements() + e->length);
  }
};

TEST_F(InGameFlow, PlayFramePaintsTheLevelAndRunsTheAlarm) {
  // increaseAlert fills the meter to 24, as the hint test sees on a frozen frame, so 14 here means
  // one play frame lowers it by 10.
  CGame::increaseAlert();
  runFrame();
  EXPECT_EQ(st().alertMeter, 14);
  EXPECT_NE(pixel(20, 100), 0);  // the level area shows the level
  EXPECT_TRUE(frameState().pauseMenuAllowed);
}

// Elements are drawn over the level once a play frame and age with it;
// the pause menu's game screen shows them without ageing.
TEST_F(InGameFlow, ElementsShowOverTheLevelForTheirLifeInFrames) {
  // Kind 20 is a 10x10 rectangle at (100, 200) in opaque blue with a life of 3. The probe (105,
  // 205) lies inside it, so it shows on frames 0, 1 and 2 and is gone on the fourth.
  CGame::addElement(20, 100, 200, 10, 10, static_cast<int32_t>(0xFF0000FFu), 0, 3, 1);
  for (int32_t f = 0; f < 3; ++f) {
    runFrame();
    EXPECT_EQ(pixel(105, 205), mapfix::kBlue) << f;
  }
  runFrame();
  EXPECT_NE(pixel(105, 205), mapfix::kBlue);
  CGame::addElement(20, 100, 200, 10, 10, static_cast<int32_t>(0xFF0000FFu), 0, 2, 1);
  // State 8 is the pause state, which the pause test expects after the left soft key.
  // paintGameScreen draws elements there but leaves their life at 2, as the last check shows.
  frameState().gameState = 8;
  for (int32_t f = 0; f < 5; ++f) {
    clear();
    CGame::paintGameScreen(g);
    EXPECT_EQ(pixel(105, 205), mapfix::kBlue) << f;
  }
  EXPECT_EQ(element(0)[7], 2);
}

TEST_F(InGameFlow, AnOpenHintFreezesTheLevelUntilItCloses) {
  // kind is written into hintPopupTimer, and closes tells whether the frame zeroes it. A tutorial
  // (1) closes on fire or when hints are off; a notice (3) closes only on fire.
  struct Case {
    const char* name;
    int32_t kind;
    bool hintsOff;
    int32_t key;  // -1 none
    bool closes;
  } cases[] = {
      {"tutorial, no key", 1, false, -1, false},
      {"tutorial, fire", 1, false, kFire, true},
      {"tutorial, hints off", 1, true, -1, true},
      {"notice, hints off", 3, true, -1, false},
      {"notice, another key", 3, false, 1, false},
      {"notice, fire", 3, false, kFire, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGame::resetAlarm();
    CGame::increaseAlert();
    screens().hintPopupTimer = c.kind;
    // Save byte 51 is the hints switch that the option toggle flips in the menu tests.
    saveByte(51) = c.hintsOff ? 1 : 0;
    releaseAll();
    if (c.key >= 0) press(c.key);
    runFrame();
    // A free play frame would lower 24 to 14, so 24 shows the level did not update while the hint
    // was open.
    EXPECT_EQ(st().alertMeter, 24);  // the meter does not fall
    EXPECT_EQ(screens().hintPopupTimer, c.closes ? 0 : c.kind);
    if (c.closes) {
      EXPECT_FALSE(anyKeyMask());  // the closing press does nothing else
    }
    EXPECT_EQ(gameState(), 7);
  }
}

TEST_F(InGameFlow, TimeLimitFailsTheMissionOnceWholeSecondsPassIt) {
  // The limit counts whole seconds and playTime counts milliseconds. 60999 ms is 60 s, which is
  // not past 60, so play goes on; 61000 ms is 61 s and fails the mission.
  st().timeLimit = 60;
  frameState().playTime = 60999;
  runFrame();
  EXPECT_EQ(subState(), 1);
  frameState().playTime = 61000;
  runFrame();
  EXPECT_EQ(subState(), 5);
  EXPECT_EQ(st().failTextId, 70);
  EXPECT_EQ(screens().pendingMusic, 8);
  EXPECT_EQ(pixel(20, 100), 0);  // that frame paints nothing
}

TEST_F(InGameFlow, PauseMenuOnlyWhereTheHeroIsFree) {
  struct Case {
    const char* name;
    // setUp raises the one condition under test on the screen state that the loop has just reset.
    void (*setUp)(CGame_ScreenStatics&);
    bool pauses;
  } cases[] = {
      {"free play", [](CGame_ScreenStatics&) {}, true},
      {"conversation", [](CGame_ScreenStatics& s) { s.conversationActive = true; }, false},
      {"scripted walk", [](CGame_ScreenStatics& s) { s.heroWalkActive = true; }, false},
      {"cinematic with the hero",
       [](CGame_ScreenStatics& s) {
         s.cinematicTrack = 0;
         s.cinematicFrame = 0;
         s.cinematicHoldsHero = true;
       },
       false},
      {"cinematic without the hero",
       [](CGame_ScreenStatics& s) {
         s.cinematicTrack = 0;
         s.cinematicFrame = 0;
       },
       true},
  };
  // One long cinematic whose only track is the hero.
  CGame_Statics::Loading& l = statics()->CGame.loading;
  // Cinematic 0 has id 100 and one track whose value is 0. A running cinematic blocks the pause
  // only when cinematicHoldsHero is also set.
  l.cinematicIds = newIntArray(1);
  l.cinematicIds->elements()[0] = 100;
  l.cinematicTrackValues = newObjectArray(nullptr, 1);
  l.cinematicTrackValues->elements()[0] = newIntArray(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGame_ScreenStatics& s = screens();
    // Each case starts from free play in state 7 with no menu open, so a left soft press opens
    // pause menu 19 exactly when pauseMenuAllowed is set.
    s.conversationActive = s.heroWalkActive = s.cinematicHoldsHero = false;
    s.cinematicTrack = s.cinematicFrame = -1;
    s.currentMenu = -1;
    frameState().gameState = 7;
    c.setUp(s);
    press(kLeftSoft);
    runFrame();
    EXPECT_EQ(frameState().pauseMenuAllowed, c.pauses);
    EXPECT_EQ(gameState(), c.pauses ? 8 : 7);
    EXPECT_EQ(s.currentMenu, c.pauses ? 19 : -1);
  }
}

TEST_F(InGameFlow, TheCameraJumpsWhenTheBoundsChangeElseItGlides) {
  CGame_Statics::Camera& c = camera();
  c.cameraMinX = 0;
  c.cameraMaxX = 800;
  c.cameraMinY = 0;
  c.cameraMaxY = 380;
  runFrame();  // new bounds: jump to the focus
  // The focus x of 1000, less half the 800-wide view, gives a camera target of 600, which lies
  // inside the bounds 0 to 800.
  tables().focusX = 400 + 600;
  tables().focusY = 210;
  runFrame();  // same bounds: one smooth step
  EXPECT_GT(c.cameraX, 0);
  EXPECT_LT(c.cameraX, 600);
  // Changing only cameraMaxX still counts as new bounds, so the next frame jumps straight to 600
  // instead of taking another smooth step.
  c.cameraMaxX = 799;
  runFrame();
  EXPECT_EQ(c.cameraX, 600);
}

TEST_F(InGameFlow, LetterboxAndNoHudDuringAScriptedWalk) {
  screens().heroWalkActive = true;
  runFrame();
  EXPECT_NE(pixel(400, 40), 0);  // the band over the top of the view
  // Row 79 is the white edge of the top band, and the pause stays disallowed while the walk holds
  // the hero.
  EXPECT_EQ(pixel(400, 79), mapfix::kWhite);
  EXPECT_FALSE(frameState().pauseMenuAllowed);
}

TEST_F(InGameFlow, HeroDownFadesGlidesAndWaitsForKeysFromFrameFortySix) {
  // Sub-state 3 is hero down. menuSelection serves as its frame counter and starts at 0.
  frameState().gameSubState = 3;
  statics()->CGame.ingame.menuSelection = 0;
  camera().cameraX = 100;
  camera().cameraY = 0;
  runFrame();
  EXPECT_EQ(hero->anim, 56);
  for (int32_t n = 2; n <= 10; ++n) {
    runFrame();
    const int32_t x0 = 400;  // hero x - camera x
    const int32_t y0 = 460;
    // The point glides from (400, 460) to (400, 100) in tenths, with frame n at step n-1. For n =
    // 2, y = 460 - 360/10 = 424, and x stays 400 because the start and end x match.
    EXPECT_EQ(screens().hintTimer, x0 + (400 - x0) * (n - 1) / 10) << n;
    EXPECT_EQ(screens().hintTimerB, y0 + (100 - y0) * (n - 1) / 10) << n;
  }
  // The darkening element of the last faded frame: black at alpha 229.
  bool darkening = false;
  // Scans the first 40 element rows for a live kind-20 element, which must be a full 800x480 black
  // rectangle at alpha 229 with a life of 1.
  for (int32_t i = 0; i < 40; ++i) {
    std::vector<int32_t> e = element(i);
    if (e[0] == 20 && e[7] != 0) {
      darkening = true;
      EXPECT_EQ(e, (std::vector<int32_t>{20, 0, 0, 800, 480, static_cast<int32_t>(229u << 24), 0, 1, 2}));
    }
  }
  EXPECT_TRUE(darkening);
  runFrame();
  // Frame 11 ends the glide exactly on (400, 100).
  EXPECT_EQ(screens().hintTimer, 400);
  EXPECT_EQ(screens().hintTimerB, 100);
  EXPECT_EQ(pixel(5, 400), mapfix::rgb565(0x071212));
  // Keys before frame 46 do nothing.
  while (statics()->CGame.ingame.menuSelection < 45) {
    press(kFire);
    runFrame();
    ASSERT_EQ(subState(), 3);
    ASSERT_EQ(gameState(), 7);
  }
  const int32_t retries = statTotal(8);
  // With the counter at 45, the next frame is frame 46, where fire moves to state 9 and adds one
  // to the retry total in stat row 8.
  press(kFire);
  runFrame();
  EXPECT_EQ(gameState(), 9);
  EXPECT_EQ(statTotal(8), retries + 1);
}

// The opening text grows by one character a frame.
TEST_F(InGameFlow, HeroDownTextsGrowOneCharacterAFrame) {
  // Only the glyphs 'a' and 'b' exist, so each text draws in full. Text 94 is drawn in the band y
  // 10 to 30.
  installTexts({{94, "abababab"}, {96, "bbbb"}, {95, "ab"}});
  frameState().gameSubState = 3;
  st().menuSelection = 0;
  std::vector<int32_t> widths;
  for (int32_t n = 1; n <= 5; ++n) {
    runFrame();
    widths.push_back(whitePixels(0, 10, 800, 31));
  }
  // Nothing shows on the first frame. From the third frame on, each frame's text covers more white
  // pixels than the frame before.
  EXPECT_EQ(widths[0], 0);
  for (size_t i = 2; i < widths.size(); ++i) EXPECT_GT(widths[i], widths[i - 1]) << i;
  while (st().menuSelection < 46) runFrame();
  EXPECT_GT(whitePixels(300, 320, 500, 360), 0);  // text 95 with the keys
}

TEST_F(InGameFlow, HeroDownRightSoftKeyQuitsToTheTitleInOneMoreFrame) {
  frameState().gameSubState = 3;
  // A counter of 45 makes this frame the first one that reads keys.
  statics()->CGame.ingame.menuSelection = 45;
  press(kRightSoft);
  runFrame();
  // The right soft key enters sub-state 4 with title phase 3 for 6 frames and starts the unload at
  // step 1. The next frame finishes the unload at step 6 and lands in state 1.
  EXPECT_EQ(subState(), 4);
  EXPECT_EQ(st().titlePhase, 3);
  EXPECT_EQ(st().titlePhaseFrames, 6);
  EXPECT_EQ(screens().unloadStep, 1);
  releaseAll();
  runFrame();
  EXPECT_EQ(screens().unloadStep, 6);
  EXPECT_EQ(gameState(), 1);
}

// Sub-states 2 and 4 complete in one frame; a quit whose unload never
// started still ends.
TEST_F(InGameFlow, RestartAndQuitTakeOneFrameEach) {
  // Sub-state 2 restarts the level: state 6 with the unload started at step 1.
  frameState().gameSubState = 2;
  runFrame();
  EXPECT_EQ(gameState(), 6);
  EXPECT_EQ(screens().unloadStep, 1);

  frameState().gameState = 7;
  frameState().gameSubState = 4;
  // Unload step 0 means the unload never started, yet sub-state 4 still reaches step 6 and state 1
  // in one frame.
  screens().unloadStep = 0;
  runFrame();
  EXPECT_EQ(screens().unloadStep, 6);
  EXPECT_EQ(gameState(), 1);
}

TEST_F(InGameFlow, MissionFailedWaitsForFireThenRestartsFromTheCheckpoint) {
  // Level 0 is set so that the music expected after the restart is that level's entry in
  // levelMusic.
  statics()->CGame.loading.currentLevel = 0;
  frameState().gameSubState = 5;
  st().failTextId = 91;
  runFrame();
  EXPECT_EQ(subState(), 5);
  const int32_t retries = statTotal(8);
  press(kFire);
  runFrame();
  EXPECT_EQ(subState(), 1);
  EXPECT_EQ(gameState(), 7);
  EXPECT_EQ(statTotal(8), retries + 1);
  // The fire press is consumed, so every key mask is clear for the resumed play frame.
  EXPECT_FALSE(anyKeyMask());
  EXPECT_EQ(screens().pendingMusic, statics()->DLevel.levelMusic->elements()[0]);
}

TEST_F(InGameFlow, AnUnknownSubStatePaintsAndChangesNothing) {
  // No handler runs for sub-states 0, 7 and -1. Even the left soft key does not pause, the state
  // stays as it was, and paintedBox keeps -1, so nothing is drawn.
  for (int32_t sub : {0, 7, -1}) {
    frameState().gameSubState = sub;
    press(kLeftSoft);
    runFrame();
    EXPECT_EQ(gameState(), 7);
    EXPECT_EQ(subState(), sub);
    EXPECT_EQ(paintedBox()[0], -1);
  }
}

TEST_F(InGameFlow, SpecialSpritesOfTheLevelBeingEntered) {
  ASpriteEx* s10 = load(mapfix::tileSpriteB());
  ASpriteEx* s11 = load(mapfix::tileSpriteB());
  screens().sprites->elements()[10] = s10;
  screens().sprites->elements()[11] = s11;
  // For every level from 0 to 12, slot 10 is reset to mapping -1 and palette 0 whatever it held
  // before. Slot 11 gets mapping 0 only at level 4 and at levels 8 and up, else -1.
  for (int32_t level = 0; level <= 12; ++level) {
    s10->currentMapping = 3;
    s10->currentPalette = 2;
    statics()->CGame.loading.currentLevel = level;
    CGame::resetSpecialSprites();
    EXPECT_EQ(s10->currentMapping, -1);
    EXPECT_EQ(s10->currentPalette, 0);
    EXPECT_EQ(s11->currentMapping, level == 4 || level >= 8 ? 0 : -1) << level;
  }
}

}  // namespace
