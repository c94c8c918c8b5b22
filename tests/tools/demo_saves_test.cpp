// Saved progress on the demo archive through the real frames: the game
// boots over a save store whose index was damaged, a new game is chosen in
// the menus as a player chooses it (which saves), the game ends, and the
// next boot finds that progress; what else the store held stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/string.h"
#include "tests/support/data_writers.h"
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

}  // namespace
