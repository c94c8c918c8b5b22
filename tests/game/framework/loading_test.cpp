// Loading steps: boot, title and level loading over a whole small game in
// the archive, the driver's retry of a step the archive cannot serve now and
// its stop on damaged data, the level-data checks,
// and the unload and restart machines.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/exceptions.h"
#include "core/statics.h"
#include "core/threads.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "game/actors/CActor.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "tests/game/framework/loading_fixture.h"
#include "platform/window.h"
#include "tests/support/log_capture.h"

namespace loadingtest {
namespace {

class Loading : public LoadingTest {
 protected:
  // The exit codes of the quit messages queued so far (they are taken).
  static std::vector<uint32_t> quitCodes() {
    std::vector<uint32_t> codes;
    platform::Message m{};
    while (platform::peekMessage(&m)) {
      if (m.kind == platform::Msg::Quit) codes.push_back(m.wParam);
    }
    return codes;
  }

  CGame_Statics& g() const { return m_statics->CGame; }

  // Boot, title (without running the title's state) and the transition to
  // level `level`, then level steps [0, last].
  void loadLevelTo(int32_t level, int32_t last) {
    boot();
    g().loading.currentLevel = level;
    CGame::startLevelTransition();
    CGame::startLoading(2, -1);
    levelSteps(0, last);
  }
};

TEST_P(Loading, BootRunsSevenStepsOneAFrameThenEntersTheTitle) {
  installGame();
  CGame::setState(0);
  EXPECT_EQ(screens().loadStepCount, 7);
  EXPECT_EQ(screens().loadStepIndex, 0);
  for (int32_t step = 0; step < 7; ++step) {
    CGame::loadStep();
    EXPECT_EQ(screens().loadStepIndex, step + 1) << "step " << step;
    EXPECT_EQ(g().frame.gameState, 0);
  }
  // What each step read.
  EXPECT_EQ(screens().sprites->length, 16);
  EXPECT_EQ(g().spriteSlots.levelSpriteBase, 12);
  EXPECT_EQ(g().spriteSlots.levelCount, 2);
  EXPECT_EQ(m_statics->CActor.typeCount, 2);
  EXPECT_EQ(g().tables.sinTable->elements()[90], 4096);
  EXPECT_EQ(g().tables.tanTable->elements()[45], 4096);
  EXPECT_NE(slot(3), nullptr);
  EXPECT_EQ(slot(2), nullptr);
  EXPECT_EQ(g().loading.menuRecords->length, 8);
  EXPECT_EQ(g().loading.menuItemRecords->length, 16);
  EXPECT_GT(m_statics->ASpriteEx.charMapSize, 0);
  EXPECT_EQ(narrow(CGame::getString(0)), "Splash");
  EXPECT_NE(g().data.dataBytes.get(), nullptr);

  // The eighth frame finds the steps done: state 1, the buffer released.
  CGame::loadStep();
  EXPECT_TRUE(screens().loadDone);
  EXPECT_EQ(g().frame.gameState, 1);
  EXPECT_EQ(g().data.dataBytes.get(), nullptr);
  EXPECT_TRUE(screens().loadWithSplash);
  EXPECT_EQ(screens().loadStepCount, 6);
}

// Title loading: 6 steps and the timed splash with the logo loaded, else 4
// steps and the main menu; a later title goes to menu 1 with music 11.
TEST_P(Loading, TitleStepsByLogoAndByFirstOrLaterTitle) {
  installGame();
  boot();
  captureOut();
  struct Case {
    bool logo;
    int32_t steps;
    int32_t next;
    int32_t menu;
    int32_t music;
  } cases[] = {{true, 6, 12, 0, -1}, {false, 4, 3, 1, 11}};
  screens().pendingMusic = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logo ? "with the logo" : "without the logo");
    if (!c.logo) {
      g().frame.gameState = 1;
      CGame::stopMusic();
      g().screens.currentMenu = 4;  // the sound question was answered on the first title
    }
    screens().splashStartTick = java_lang_System::currentTimeMillis() - 5000;  // no hold
    CGame::setState(1);
    EXPECT_EQ(screens().loadStepCount, c.steps);
    for (int32_t i = 0; i < c.steps; ++i) CGame::loadStep();
    EXPECT_EQ(screens().loadStepIndex, c.steps);
    EXPECT_EQ(screens().currentMenu, c.menu);
    EXPECT_EQ(screens().pendingMusic, c.music);
    EXPECT_EQ(g().spriteSlots.textFont.get(), slot(6));
    EXPECT_EQ(g().spriteSlots.titleFont.get(), slot(5));
    EXPECT_EQ(slot(6)->charSpacing, -1);
    EXPECT_EQ(slot(6)->lineSpacing, 5);
    EXPECT_EQ(slot(5)->charSpacing, 1);
    EXPECT_EQ(slot(5)->lineSpacing, 3);
    EXPECT_NE(screens().titleImage.get(), nullptr);
    EXPECT_EQ(slot(3), nullptr);  // the splash step drops the logo
    CGame::loadStep();
    EXPECT_EQ(g().frame.gameState, c.next);
  }
  EXPECT_NE(screens().splashImage.get(), nullptr);
  EXPECT_TRUE(g().loading.titleShown);
}

// The logo is held until 3000 ms after its last paint, on the game clock.
TEST_P(Loading, TheLogoIsHeldForTheRestOfThreeSeconds) {
  installGame();
  boot();
  captureOut();
  platform::setFakeTick(100000);
  struct Case {
    int64_t elapsed;
    std::string line;
  } cases[] = {{2990, "logo wait 10"}, {2999, "logo wait 1"}, {3000, ""}, {4000, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsed);
    outBytes->reset();
    CGame::startLoading(1, -1);
    screens().loadStepCount = 6;
    screens().loadStepIndex = 5;
    screens().splashStartTick = 100000 - c.elapsed;
    CGame::loadStep();
    EXPECT_EQ(screens().loadStepIndex, 6);
    EXPECT_EQ(screens().loadNextState, 12);
    std::string out = outText();
    if (c.line.empty()) {
      EXPECT_EQ(out, "");
    } else {
      EXPECT_EQ(out.substr(0, out.find_first_of("\r\n")), c.line);
    }
  }
}

// A step fails because the archive does not open now (moved away, as a
// storage card taken out): it runs again next frame without advancing or
// collecting, logged once, and the player is told nothing; once the archive
// is back the loading goes on. An entry the archive lacks reads the same
// every frame: the loading stops there, the player gets one line naming
// the entry and the archive, and the program is asked to end with 1.
TEST_P(Loading, AStepTheArchiveCannotServeNowIsRetriedAMissingEntryEndsTheGame) {
  // Three frames of title step 0, which fail: what the player was told.
  auto threeFailingFrames = [this] {
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 3; ++frame) {
      CGame::loadStep();
      EXPECT_EQ(screens().loadStepIndex, 0);
      EXPECT_EQ(getPendingException(), nullptr);
    }
    return testing::internal::GetCapturedStderr();
  };
  installGame();
  boot();
  CGame::startLoading(1, -1);
  const std::filesystem::path archive = folders.installFolder() / "data.bar";
  const std::filesystem::path aside = folders.installFolder() / "data.bar.away";
  std::filesystem::rename(archive, aside);
  {
    LogCapture log;
    EXPECT_EQ(threeFailingFrames(), "");
    EXPECT_EQ(log.lines().size(), 1u) << log.text();
    EXPECT_TRUE(log.contains("title.png")) << log.text();
    EXPECT_TRUE(quitCodes().empty());
  }
  std::filesystem::rename(aside, archive);
  CGame::loadStep();
  EXPECT_EQ(screens().loadStepIndex, 1);

  files.titleImage = false;
  reinstallGame();
  boot();
  screens().titleImage = nullptr;
  CGame::startLoading(1, -1);
  LogCapture log;
  EXPECT_EQ(threeFailingFrames(), "nightfold: cannot go on: " + archive.string() + ": damaged: it holds no title.png\n");
  EXPECT_EQ(quitCodes(), std::vector<uint32_t>{1});
  // The log has the step and the player's line, once.
  EXPECT_EQ(log.lines().size(), 2u) << log.text();
}

TEST_P(Loading, LevelStepsReadTheMapSpritesObjectsPathsAndCinematics) {
  installGame();
  loadLevelTo(1, 2);
  // Slots 11 and 10 by steps 1 and 2, before the shared slots.
  EXPECT_NE(slot(11), nullptr);
  EXPECT_NE(slot(10), nullptr);
  ASpriteEx* ten = slot(10);
  ASpriteEx* eleven = slot(11);

  levelSteps(3, 6);
  auto& m = g().map;
  EXPECT_EQ(m.mapLayerCount, 3);
  EXPECT_EQ(g().loading.mapHeaderByte, 7);
  EXPECT_EQ(m.mapColumns->elements()[2], 32);
  EXPECT_EQ(m.mapRows->elements()[0], 16);
  EXPECT_EQ(m.mapWidths->elements()[1], 31 * 40);
  EXPECT_EQ(m.mapHeights->elements()[1], 16 * 40);
  EXPECT_EQ(g().loading.mapLayerFlags->elements()[2], 2);
  auto* layer1 = static_cast<ShortArray*>(m.mapLayers->elements()[1]);
  ASSERT_EQ(layer1->length, 31 * 16);
  EXPECT_EQ(layer1->elements()[0], 1);
  EXPECT_EQ(layer1->elements()[31 * 16 - 1], 31 * 16);
  // With three layers steps 7..13 read nothing.
  const int32_t cursor = g().data.dataPos;
  levelSteps(7, 24);
  EXPECT_EQ(g().data.dataPos, cursor);

  levelSteps(25, 55);
  // Steps 36 and 37 leave slots 10 and 11 as steps 1 and 2 made them.
  EXPECT_EQ(slot(10), ten);
  EXPECT_EQ(slot(11), eleven);
  for (int32_t s = 0; s < 12; ++s) EXPECT_NE(slot(s), nullptr) << s;

  levelSteps(56, 106);
  EXPECT_EQ(g().spriteSlots.levelSpriteListCount, 4);
  for (int32_t s = 12; s < 16; ++s) EXPECT_NE(slot(s), nullptr) << s;

  levelSteps(107, 109);
  EXPECT_EQ(g().loading.levelHeaderA, 1001);
  EXPECT_EQ(g().loading.levelHeaderD, 3);
  ASSERT_EQ(g().loading.paths->length, 2);
  EXPECT_EQ(static_cast<ByteArray*>(g().loading.paths->elements()[0])->length, 9);
  EXPECT_EQ(static_cast<ByteArray*>(g().loading.paths->elements()[1])->length, 1);
  ASSERT_EQ(g().loading.cinematicIds->length, 1);
  EXPECT_EQ(g().loading.cinematicIds->elements()[0], 42);
  auto* tracks = static_cast<ObjectArray*>(g().loading.cinematicKeys->elements()[0]);
  EXPECT_EQ(static_cast<ByteArray*>(tracks->elements()[0])->length, 16);
  EXPECT_EQ(static_cast<IntArray*>(g().loading.cinematicTrackValues->elements()[0])->elements()[0], 3);

  g().levelObjects.regionBoundsSet = true;
  // A camera-off zone of the level before left the camera regions off: the
  // level start turns them on before the hero's camera is updated.
  m_statics->CHero.cameraRegionsOn = 0;
  levelSteps(110, 199);
  EXPECT_EQ(m_statics->CHero.cameraRegionsOn, 1);
  EXPECT_FALSE(g().levelObjects.regionBoundsSet);
  EXPECT_EQ(narrow(CGame::getLevelString(0)), "Level");
  EXPECT_EQ(g().loading.restartStep, 5);
  // The restart's whole-map bounds are narrowed by the hero's camera to the
  // hero's block.
  CHero* hero = m_statics->CActor.hero;
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(g().camera.cameraMinX, (hero->x / 560) * 560);
  EXPECT_EQ(g().camera.cameraMaxX, g().camera.cameraMinX - 240);
  EXPECT_EQ(g().camera.cameraMaxY, (hero->y / 480) * 480 + 60);
  EXPECT_EQ(m_statics->CHero.cameraSnap, 1);
  CGame::loadStep();
  EXPECT_TRUE(screens().loadDone);
  EXPECT_EQ(g().data.dataBytes.get(), nullptr);
}

// Step 111 starts the mission over: whatever the previous level left behind
// (here every value its last frame could leave) is back at its start value.
TEST_P(Loading, TheRestartsFirstStepResetsTheMission) {
  installGame();
  loadLevelTo(0, 110);
  CGame_ScreenStatics& s = screens();
  CGame_Statics& c = g();
  c.ingame.alarmAttempts = 0;  // the start values first differ
  c.ingame.alarmPhase = 0;
  CGame::addElement(9, 1, 0, 0, 0, 0, 0, 50, 0);
  CGame::addElement(19, 0, 0, 0, 0, 0, 0, -1, 2);
  struct Reset {
    const char* name;
    std::function<void()> dirty;
    std::function<int64_t()> value;
    int64_t start;
  };
  const Reset resets[] = {
      {"scan-line timer", [&] { c.levelView.scanlineTimer = 120; }, [&] { return c.levelView.scanlineTimer; }, 0},
      {"render mode", [&] { s.renderMode = 1; }, [&] { return s.renderMode; }, 0},
      {"previous render mode", [&] { s.previousRenderMode = 0; }, [&] { return s.previousRenderMode; }, 1},
      {"cinematic", [&] { s.cinematicTrack = 3; }, [&] { return s.cinematicTrack; }, -1},
      {"cinematic frame", [&] { s.cinematicFrame = 40; }, [&] { return s.cinematicFrame; }, -1},
      {"scripted walk", [&] { s.heroWalkActive = true; }, [&] { return s.heroWalkActive; }, 0},
      {"alarm", [&] { s.alarmOn = true; }, [&] { return s.alarmOn; }, 0},
      {"alert meter", [&] { c.ingame.alertMeter = 81; }, [&] { return c.ingame.alertMeter; }, 0},
      {"alarm attempts", [] {}, [&] { return c.ingame.alarmAttempts; }, 5},
      {"alarm phase", [] {}, [&] { return c.ingame.alarmPhase; }, 2},
      {"hidden", [&] { c.ingame.heroHidden = true; }, [&] { return c.ingame.heroHidden; }, 0},
      {"concealed", [&] { c.ingame.heroConcealed = true; }, [&] { return c.ingame.heroConcealed; }, 0},
      {"minigame", [&] { c.ingame.minigame = 2; }, [&] { return c.ingame.minigame; }, 0},
      {"puzzle pieces", [&] { c.popups.puzzlePieces = 4; }, [&] { return c.popups.puzzlePieces; }, 0},
      {"hint popup", [&] { s.hintPopupTimer = 3; }, [&] { return s.hintPopupTimer; }, 0},
      {"items", [&] { c.ingame.itemsCollected = 2; }, [&] { return c.ingame.itemsCollected; }, 0},
      {"conversation", [&] { s.conversationActive = true; }, [&] { return s.conversationActive; }, 0},
      {"time limit", [&] { c.ingame.timeLimit = 90; }, [&] { return c.ingame.timeLimit; }, 0},
      {"play time", [&] { c.frame.playTime = 123456; }, [&] { return c.frame.playTime; }, 0},
      {"second view", [&] { s.secondViewImage = javax_microedition_lcdui_Image::createMutableImage(4, 4); },
       [&] { return s.secondViewImage.get() != nullptr; }, 0},
      {"element lives",
       [] {},
       [&] {
         int64_t live = 0;
         for (int32_t i = 0; i < c.tables.elementSlots; ++i) {
           live += static_cast<IntArray*>(c.tables.elements->elements()[i])->elements()[c.tables.elementActiveIndex] != 0;
         }
         return live;
       },
       0},
  };
  for (const Reset& r : resets) r.dirty();
  for (const Reset& r : resets) ASSERT_NE(r.value(), r.start) << r.name << " is not dirty before the step";
  levelSteps(111, 111);
  EXPECT_EQ(c.loading.restartStep, 5);
  for (const Reset& r : resets) EXPECT_EQ(r.value(), r.start) << r.name;
}

// Slot 0 is loaded by step 25 with the palettes of level 0 and again by
// step 26 with the level's when those differ.
TEST_P(Loading, SlotZeroLoadsWithLevelZerosMaskThenTheLevels) {
  files.boot.masks[1][0] = 2;
  installGame();
  loadLevelTo(1, 24);
  levelSteps(25, 25);
  ASpriteEx* first = slot(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(g().spriteSlots.loadedSpriteMasks->elements()[0], 1);
  levelSteps(26, 26);
  EXPECT_NE(slot(0), first);
  EXPECT_EQ(g().spriteSlots.loadedSpriteMasks->elements()[0], 2);
}

// The level sprite list: slots with a mask, at most 100 of them, slots the
// table lacks left out; steps 57..106 load the first 50.
TEST_P(Loading, ALevelSpriteListOfSixtyLoadsFifty) {
  files.boot.slotCount = 72;  // level slots 12..71
  for (auto& masks : files.boot.masks) masks.assign(72, 1);
  files.levelSprites.assign(64, plainSprite(2));  // entries 60..63 name slots 72..75
  installGame();
  LogCapture log;
  loadLevelTo(0, 106);
  EXPECT_EQ(g().spriteSlots.levelSpriteListCount, 60);
  EXPECT_TRUE(log.contains("sprite slot 72 is beyond the 72 slots"));
  for (int32_t k = 0; k < 60; ++k) {
    EXPECT_EQ(g().tables.levelSpriteList->elements()[k], 12 + k);
    EXPECT_EQ(slot(12 + k) != nullptr, k < 50) << k;
  }
}

// More than 100 level slots with a mask: the list stops at 100.
TEST_P(Loading, TheLevelSpriteListStopsAtOneHundred) {
  files.boot.slotCount = 127;  // level slots 12..126
  for (auto& masks : files.boot.masks) masks.assign(127, 1);
  files.levelSprites.assign(115, plainSprite(2));
  installGame();
  LogCapture log;
  loadLevelTo(0, 56);
  EXPECT_EQ(g().spriteSlots.levelSpriteListCount, 100);
  EXPECT_EQ(g().tables.levelSpriteList->elements()[99], 111);
  EXPECT_TRUE(log.contains("more than 100 level sprites"));
}

// Level data that cannot be what it claims is refused before it sizes
// anything: the step raises and leaves the cursor where it was; as the data
// reads the same every frame, the loading stops there for good, the player
// is told which entry of which archive, once, and the program is asked to
// end with 1.
TEST_P(Loading, ImpossibleLevelDataIsRefusedAndEndsTheGameNamingTheEntry) {
  struct Case {
    const char* what;
    void (*spoil)(GameFiles&);
    int32_t failingStep;
    const char* problem;
  } cases[] = {
      {"a layer larger than its data", [](GameFiles& f) { f.maps[0].layers[1].declaredRows = 400; }, 5,
       "its entry map0 does not hold what the game reads from it"},
      {"a negative layer count", [](GameFiles& f) { f.maps[0].declaredCount = 0xFD; }, 3,
       "its entry map0 does not hold what the game reads from it"},
      {"more than ten layers", [](GameFiles& f) { f.maps[0].declaredCount = 11; }, 3,
       "its entry map0 does not hold what the game reads from it"},
      // Header 10 bytes, the object block 29: the file ends inside path 0.
      {"a path longer than the data", [](GameFiles& f) { f.levels[0].cutAt = 10 + 29 + 6; }, 109,
       "its entry level0 does not hold what the game reads from it"},
      {"a missing level data file", [](GameFiles& f) { f.leaveOut = {u"level0"}; }, 107, "it holds no level0"},
  };
  const std::string archive = (folders.installFolder() / "data.bar").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files = defaultFiles();
    c.spoil(files);
    reinstallGame();
    boot();
    g().loading.currentLevel = 0;
    CGame::startLevelTransition();
    CGame::startLoading(2, -1);
    levelSteps(0, c.failingStep - 1);
    LogCapture log;
    testing::internal::CaptureStderr();
    const int32_t cursor = g().data.dataPos;
    for (int frame = 0; frame < 3; ++frame) {
      CGame::loadStep();
      EXPECT_EQ(screens().loadStepIndex, c.failingStep);
      EXPECT_EQ(g().data.dataPos, cursor);
      EXPECT_EQ(getPendingException(), nullptr);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "nightfold: cannot go on: " + archive + ": damaged: " + c.problem + "\n");
    EXPECT_EQ(quitCodes(), std::vector<uint32_t>{1});
    EXPECT_EQ(log.lines().size(), 2u) << log.text();
    g().loading.failedStep = -1;
  }
}

// The unload machine: six states, started only by a level transition, done
// at 6 for good.
TEST_P(Loading, TheUnloadMachineRunsOnlyAfterATransition) {
  installGame();
  loadLevelTo(0, 199);
  ASSERT_NE(g().map.mapLayers.get(), nullptr);
  ASSERT_NE(slot(12), nullptr);
  screens().unloadStep = 0;
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(CGame::unloadLevelStep());
  EXPECT_EQ(screens().unloadStep, 0);
  EXPECT_NE(g().map.mapLayers.get(), nullptr);

  CGame::startLevelTransition();
  EXPECT_EQ(screens().hintTimer, 870);
  EXPECT_EQ(screens().loadProgress, 0);
  std::vector<int32_t> states;
  while (!CGame::unloadLevelStep()) states.push_back(screens().unloadStep);
  EXPECT_EQ(states, (std::vector<int32_t>{2, 3, 4, 5, 6}));
  EXPECT_EQ(g().map.mapLayers.get(), nullptr);
  EXPECT_EQ(g().map.mapWidths.get(), nullptr);
  EXPECT_EQ(g().loading.paths.get(), nullptr);
  EXPECT_EQ(g().loading.cinematicKeys.get(), nullptr);
  EXPECT_EQ(m_statics->CActor.lastCheckpointId, -1);
  for (int32_t s = 12; s < 16; ++s) EXPECT_EQ(slot(s), nullptr) << s;
  EXPECT_NE(slot(5), nullptr);
  // Done for good: entering the level loading again finds it finished.
  EXPECT_TRUE(CGame::unloadLevelStep());
  EXPECT_EQ(screens().unloadStep, 6);
}

// A second level loading over the first: the previous level is unloaded by
// step 0 and the kept shared slots survive.
TEST_P(Loading, ASecondLevelReplacesTheFirst) {
  installGame();
  loadLevelTo(0, 199);
  ASpriteEx* font = slot(6);
  g().loading.currentLevel = 1;
  CGame::startLevelTransition();
  CGame::startLoading(2, -1);
  levelSteps(0, 0);
  EXPECT_EQ(g().map.mapLayers.get(), nullptr);
  EXPECT_EQ(slot(6), font);
  EXPECT_EQ(slot(3), nullptr);
  levelSteps(1, 199);
  EXPECT_EQ(g().map.mapRows->elements()[0], 16);
  EXPECT_EQ(g().loading.levelHeaderA, 1001);
}

// What the loading keeps in statics survives collections: every reference
// of its groups is in the collector's root table.
TEST_P(Loading, TheLoadingsReferenceStaticsAreCollectorRoots) {
  auto rootsInside = [&](const void* part, size_t size) {
    auto begin = static_cast<const char*>(part);
    int32_t n = 0;
    for (int32_t i = 0; i < m_statics->gcRoots.count; ++i) {
      auto field = reinterpret_cast<const char*>(m_statics->gcRoots.entries[i]);
      n += field >= begin && field < begin + size;
    }
    return n;
  };
  EXPECT_EQ(rootsInside(&g().loading, sizeof(g().loading)), 11);
  EXPECT_EQ(rootsInside(&g().progress, sizeof(g().progress)), 2);
  EXPECT_LE(m_statics->gcRoots.count, kGcRootCount) << m_statics->gcRoots.count;
}

NF_MOVING_HEAP_SUITE(Loading);

}  // namespace
}  // namespace loadingtest
