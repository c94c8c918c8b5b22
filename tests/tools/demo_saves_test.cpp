// Saved progress on the demo archive through the real frames: the game
// boots over a save store whose index was damaged, a new game is chosen in
// the menus as a player chooses it (which saves), the game ends, and the
// next boot finds that progress; what else the store held stays as it was.
// A store that cannot be read or written is named in the log with its cause,
// and the player is told once, in play, that progress cannot be saved.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/string.h"
#include "game/framework/save_notice.h"
#include "tests/support/data_writers.h"
#include "tests/support/file_permissions.h"
#include "tests/support/log_capture.h"
#include "tests/support/rms_writers.h"
#include "tests/tools/demo_fixture.h"

namespace {

namespace fs = std::filesystem;
using testdata::Bytes;

std::u16string textOf(String* s) { return s ? std::u16string(s->units, static_cast<size_t>(s->length())) : u""; }

class DemoSaves : public DemoArchiveTest {
 protected:
  // The names of the save store's files, from the demo's own constants.
  testdata::RecordStoreNaming naming() const {
    testdata::RecordStoreNaming n;
    n.prefix = textOf(getStringConstant(101));
    n.suffix = textOf(getStringConstant(102));
    n.idSeparator = textOf(getStringConstant(104));
    return n;
  }
  std::u16string storeName() const { return textOf(getStringConstant(148)); }
  fs::path indexFile() const { return folders.installFolder() / naming().indexFileName(storeName()); }
  fs::path recordFile(int32_t id) const { return folders.installFolder() / naming().recordFileName(storeName(), id); }

  void press(int32_t keyCode) {
    game->keyPressed(keyCode);
    frame();
    game->keyReleased(keyCode);
    frame();
  }
  int32_t menu() const { return getStaticClass()->CGame.screens.currentMenu; }
  int8_t saveByte(int32_t i) const { return getStaticClass()->CGame.tables.saveData->elements()[i]; }

  // Boot, logo, title and splash, up to the menus (the boot reads the
  // progress).
  void bootToMenus() {
    runFrames(13);
    platform::advanceFakeTick(CGame::kLogoHoldMillis);
    runFrames(2);
    runFrames(104);
  }
  // From the sound question to a new game on the first difficulty, as the
  // main road takes it; the choice saves the progress.
  void chooseNewGame() {
    ASSERT_EQ(menu(), 0);
    press('5');  // no sound
    runFrames(26);
    press('5');
    runFrames(8);
    ASSERT_EQ(menu(), 4);
    press('8');  // Options
    press('5');
    runFrames(6);
    ASSERT_EQ(menu(), 11);
    press(-7);
    ASSERT_EQ(menu(), 4);
    press('2');  // New game
    press('5');
    runFrames(6);
    ASSERT_EQ(menu(), 6);
    press('5');
    runFrames(6);
  }
  // From the chosen night's loading to its first frames of play (the
  // briefing waits for a key).
  void enterPlay() {
    CGame_Statics& g = getStaticClass()->CGame;
    for (int i = 0; i < 400 && !g.screens.loadDone; ++i) frame();
    ASSERT_TRUE(g.screens.loadDone);
    frame();
    press('5');
    ASSERT_EQ(g.frame.gameState, 7);
    ASSERT_EQ(g.frame.gameSubState, 1);
  }

  // The save-failure notice among the screen elements.
  bool noticeListed() const {
    CGame_Statics& g = *const_cast<CGame_Statics*>(&getStaticClass()->CGame);
    ObjectArray* list = g.tables.elements;
    for (int32_t i = 0; list && i < list->length; ++i) {
      auto* e = static_cast<IntArray*>(list->elements()[i]);
      if (e && e->elements()[0] == 14 && e->elements()[1] == savenotice::kText &&
          e->elements()[g.tables.elementActiveIndex] != 0)
        return true;
    }
    return false;
  }
  // The banner's top edge: a white line across the middle of the view near
  // its bottom.
  bool bannerEdgeShown() const {
    const std::vector<uint32_t> px = backPixels();
    for (int y = 380; y < 480 && !px.empty(); ++y) {
      bool white = true;
      for (int x = 250; x < 550 && white; ++x) white = px[static_cast<size_t>(y * 800 + x)] == 0xFFFFFF;
      if (white) return true;
    }
    return false;
  }
  struct NoticeSeen {
    int appearances = 0;  // frames on which the notice came onto the list
    bool drawn = false;
  };
  // Over the frames since play began (the notice lives 34 frames; the
  // level start cleared the list) and n more.
  NoticeSeen watchNotice(int n) {
    NoticeSeen seen;
    bool before = false;
    for (int i = 0; i < n; ++i) {
      frame();
      bool now = noticeListed();
      if (now && !before) ++seen.appearances;
      seen.drawn |= now && bannerEdgeShown();
      before = now;
    }
    return seen;
  }

  std::map<std::string, Bytes> storeFiles() const {
    std::map<std::string, Bytes> files;
    for (const auto& entry : fs::directory_iterator(folders.installFolder())) {
      if (entry.path().filename() != "data.bar") files[entry.path().filename().string()] = testdata::readFile(entry.path());
    }
    return files;
  }
  // Progress a player kept: option bytes only, so that the menus' road is
  // the new player's (hints off, the menu toggle on).
  static Bytes keptProgress() {
    Bytes save(CGame::kSaveBytes, 0);
    save[51] = 1;
    save[52] = 1;
    return save;
  }
};

TEST_F(DemoSaves, ANewGameSavedThroughADamagedIndexIsThereAtTheNextBoot) {
  struct Case {
    const char* what;
    Bytes index;
    bool recordThree;  // the index lists record 3, whose file holds other bytes
  } cases[] = {
      {"an index of its last id only", {0, 0, 0, 7}, false},
      {"an index of record 3 only", testdata::recordStoreIndex(3, {3}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(startGame());
    testdata::writeFile(indexFile(), c.index);
    const Bytes other = {3, 1, 4, 1, 5};
    if (c.recordThree) testdata::writeFile(recordFile(3), other);

    bootToMenus();
    EXPECT_FALSE(CGame::hasSavedProgress());
    chooseNewGame();
    if (HasFatalFailure()) return;
    EXPECT_EQ(saveByte(45), 1);
    EXPECT_TRUE(CGame::hasSavedProgress());
    RuntimeTest::TearDown();  // the game ends

    ASSERT_TRUE(startGame());
    runFrames(13);
    EXPECT_EQ(saveByte(45), 1) << "the next boot did not read the progress";
    EXPECT_TRUE(CGame::hasSavedProgress());
    if (c.recordThree) {
      EXPECT_EQ(testdata::readFile(recordFile(3)), other);
    }
    RuntimeTest::TearDown();
    for (const auto& entry : fs::directory_iterator(folders.installFolder())) {
      if (entry.path().filename() != "data.bar") fs::remove_all(entry.path());
    }
  }
}

// The store's files are there but cannot be read: the game starts fresh,
// never writes over them, says why in the log, and the player is told once,
// when play begins, that progress cannot be saved.
TEST_F(DemoSaves, AStoreThatCannotBeReadIsShownOnceAndKeptAsItWas) {
  ASSERT_TRUE(startGame());
  testdata::RecordStoreWriter(storeName(), naming()).add(1, keptProgress()).writeTo(folders.installFolder());
  const auto before = storeFiles();
  fs::permissions(indexFile(), fs::perms::none);
  LogCapture log;
  {
    ScopedFilePermissionsApply unprivileged;
    if (std::FILE* f = std::fopen(indexFile().c_str(), "rb")) {
      std::fclose(f);
      fs::permissions(indexFile(), fs::perms::owner_read | fs::perms::owner_write);
      GTEST_SKIP() << "this user reads files it has no permission to read";
    }
    bootToMenus();
    EXPECT_EQ(saveByte(51), 0);  // nothing was read
    chooseNewGame();
    if (HasFatalFailure()) return;
    enterPlay();
    if (HasFatalFailure()) return;
    NoticeSeen seen = watchNotice(150);
    EXPECT_EQ(seen.appearances, 1);
    EXPECT_TRUE(seen.drawn);
    EXPECT_FALSE(noticeListed());
  }
  EXPECT_TRUE(log.contains("save data not read: " + indexFile().string() + ": Permission denied")) << log.text();
  EXPECT_EQ(textOf(CGame::lookupString(savenotice::kText)), u"Your progress cannot be saved this time.");
  fs::permissions(indexFile(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(storeFiles(), before);
}

// The progress was read, then the store's folder stops taking files: the
// new game's save fails, the log names the record file and the cause, the
// notice comes once in play (a later failed save does not bring it back),
// and the progress saved before stays on disk as it was.
TEST_F(DemoSaves, ASaveThatFailsIsShownOnceAndKeepsTheProgressSavedBefore) {
  ASSERT_TRUE(startGame());
  testdata::RecordStoreWriter(storeName(), naming()).add(1, keptProgress()).writeTo(folders.installFolder());
  const auto before = storeFiles();
  LogCapture log;
  bootToMenus();
  EXPECT_EQ(saveByte(51), 1);  // the kept progress was read
  EXPECT_EQ(storeFiles(), before);
  EXPECT_FALSE(savenotice::pending());  // nothing failed yet

  fs::permissions(folders.installFolder(), fs::perms::owner_read | fs::perms::owner_exec);
  {
    ScopedFilePermissionsApply unprivileged;
    if (::mkdir((folders.installFolder() / "probe").c_str(), 0700) == 0) {
      fs::remove(folders.installFolder() / "probe");
      fs::permissions(folders.installFolder(), fs::perms::owner_all);
      GTEST_SKIP() << "this user writes into read-only folders";
    }
    chooseNewGame();
    if (HasFatalFailure()) return;
    EXPECT_EQ(saveByte(45), 1);  // the game goes on with the new game in memory
    enterPlay();
    if (HasFatalFailure()) return;
    NoticeSeen seen = watchNotice(100);
    EXPECT_EQ(seen.appearances, 1);
    EXPECT_TRUE(seen.drawn);
    // The next save fails as well (the results save as the screens do);
    // the player was told already.
    CGame::writeSaveData();
    NoticeSeen again = watchNotice(60);
    EXPECT_EQ(again.appearances, 0);
  }
  fs::permissions(folders.installFolder(), fs::perms::owner_all);
  EXPECT_TRUE(log.contains("save data not written: " + recordFile(1).string() + ": Permission denied"))
      << log.text();
  EXPECT_EQ(storeFiles(), before);
}

}  // namespace
