// Saved progress on the demo archive through the real frames: the game
// boots over a save store whose index was damaged, a new game is chosen in
// the menus as a player chooses it (which saves), the game ends, and the
// next boot finds that progress; what else the store held stays as it was.
// A store that cannot be read or written is named in the log with its cause,
// and the player is told, in the program's own words: once in play, over
// whatever else shows, long enough to read, and again on the results of
// every night whose progress did not reach the store.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/string.h"
#include "device/shell/shell.h"
#include "game/framework/save_notice.h"
#include "tests/support/data_writers.h"
#include "tests/support/file_permissions.h"
#include "tests/support/log_capture.h"
#include "tests/support/rms_writers.h"
#include "tests/tools/demo_fixture.h"
#include "tests/tools/demo_night_run.h"

namespace {

namespace fs = std::filesystem;
using testdata::Bytes;

using Graphics = javax_microedition_lcdui_Graphics;

// What the frames showed of the save notice, watched after every frame: its
// words are checked pixel by pixel on the band where the notice says it
// stood, against the same words drawn alone with the same font.
class NoticeWatch {
 public:
  explicit NoticeWatch(javax_microedition_lcdui_Image* back) : m_back(back) {}

  int showingsInPlay = 0;     // times the notice came onto a night's screens
  int wholeFramesInPlay = 0;  // frames its words stood whole there
  int longestWholeRun = 0;    // the longest run of such frames in a row
  int wholeUnderHint = 0;     // whole while a hint was open
  int wholeInConversation = 0;
  int resultsFrames = 0;       // results frames watched
  int wholeOnResults = 0;      // of which the words stood whole

  void afterFrame() {
    const CGame_Statics& g = getStaticClass()->CGame;
    // A frame of the results: the results' own frames (the one on which
    // the night ended was a frame of play).
    const bool results = g.frame.gameState == 7 && g.frame.gameSubState == 6 && g.menus.menuSelection > 0;
    const bool night = g.frame.gameState == 7 && g.frame.gameSubState != 6;
    const int32_t top = savenotice::drawnTop();
    const bool whole = top >= 0 && wordsWhole(top);
    if (results) {
      ++resultsFrames;
      wholeOnResults += whole;
      return;
    }
    const bool drawn = night && top >= 0;
    if (drawn && !m_drawnBefore) ++showingsInPlay;
    m_drawnBefore = drawn;
    m_run = night && whole ? m_run + 1 : 0;
    longestWholeRun = std::max(longestWholeRun, m_run);
    if (!night || !whole) return;
    ++wholeFramesInPlay;
    wholeUnderHint += g.screens.hintPopupTimer != 0;
    wholeInConversation += g.screens.conversationActive;
  }

  // Whether every pixel of the words, as the text font draws them on a
  // band whose top edge is `top`, is in the back buffer.
  bool wordsWhole(int32_t top) {
    const std::vector<std::pair<size_t, uint16_t>>& mask = wordsMask(top);
    lcdui::PixelSurface s{};
    if (mask.empty() || !m_back || !m_back->surface(&s)) return false;
    for (const auto& [at, pixel] : mask) {
      const size_t x = at % 800, y = at / 800;
      if (s.pixels[x + y * static_cast<size_t>(s.pitch)] != pixel) return false;
    }
    return true;
  }

 private:
  const std::vector<std::pair<size_t, uint16_t>>& wordsMask(int32_t top) {
    const auto key = std::make_pair(top, std::u16string(savenotice::words()));
    auto found = m_masks.find(key);
    if (found != m_masks.end()) return found->second;
    std::vector<std::pair<size_t, uint16_t>>& mask = m_masks[key];
    ASpriteEx* font = getStaticClass()->CGame.spriteSlots.textFont;
    javax_microedition_lcdui_Image* alone = javax_microedition_lcdui_Image::createMutableImage(800, 480);
    Graphics* g = alone ? alone->getGraphics() : nullptr;
    if (!font || !g) return mask;
    const int32_t palette = font->currentPalette;
    font->setPalette(0);
    font->drawPage(g, newStringFromWideString(savenotice::words()), 400, top + 3, 800, -1, -1, -1,
                   Graphics::HCENTER | Graphics::TOP, 0);
    font->setPalette(palette);
    lcdui::PixelSurface s{};
    if (!alone->surface(&s)) return mask;
    for (int32_t y = 0; y < s.height; ++y) {
      for (int32_t x = 0; x < s.width; ++x) {
        const uint16_t p = s.pixels[x + y * s.pitch];
        if (p != 0) mask.push_back({static_cast<size_t>(y) * 800 + static_cast<size_t>(x), p});
      }
    }
    return mask;
  }

  javax_microedition_lcdui_Image* m_back;
  std::map<std::pair<int32_t, std::u16string>, std::vector<std::pair<size_t, uint16_t>>> m_masks;
  bool m_drawnBefore = false;
  int m_run = 0;
};

class DemoSaves : public DemoArchiveTest {
 protected:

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

  // The save notice watched over n more frames.
  NoticeWatch watchNotice(int n) {
    NoticeWatch watch(back);
    afterFrame = [&] { watch.afterFrame(); };
    runFrames(n);
    afterFrame = nullptr;
    return watch;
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
    testdata::writeFile(saveStoreIndexFile(), c.index);
    const Bytes other = {3, 1, 4, 1, 5};
    if (c.recordThree) testdata::writeFile(saveStoreRecordFile(3), other);

    bootToMenus();
    EXPECT_FALSE(CGame::hasSavedProgress());
    chooseNewGame();
    if (HasFatalFailure()) return;
    EXPECT_EQ(saveByte(45), 1);
    EXPECT_TRUE(CGame::hasSavedProgress());
    endProgram();  // the game ends

    ASSERT_TRUE(startGame());
    runFrames(13);
    EXPECT_EQ(saveByte(45), 1) << "the next boot did not read the progress";
    EXPECT_TRUE(CGame::hasSavedProgress());
    if (c.recordThree) {
      EXPECT_EQ(testdata::readFile(saveStoreRecordFile(3)), other);
    }
    endProgram();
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
  testdata::RecordStoreWriter(saveStoreName(), saveStoreNaming()).add(1, keptProgress()).writeTo(folders.installFolder());
  const auto before = storeFiles();
  fs::permissions(saveStoreIndexFile(), fs::perms::none);
  LogCapture log;
  {
    ScopedFilePermissionsApply unprivileged;
    if (std::FILE* f = std::fopen(saveStoreIndexFile().c_str(), "rb")) {
      std::fclose(f);
      fs::permissions(saveStoreIndexFile(), fs::perms::owner_read | fs::perms::owner_write);
      GTEST_SKIP() << "this user reads files it has no permission to read";
    }
    bootToMenus();
    EXPECT_EQ(saveByte(51), 0);  // nothing was read
    chooseNewGame();
    if (HasFatalFailure()) return;
    enterPlay();
    if (HasFatalFailure()) return;
    const NoticeWatch seen = watchNotice(150);
    EXPECT_EQ(seen.showingsInPlay, 1);
    EXPECT_GE(seen.longestWholeRun * CGame::kFramePeriod, 5000);
    EXPECT_EQ(savenotice::drawnTop(), -1) << "the notice outstayed its time";
  }
  EXPECT_TRUE(log.contains("save data not read: " + saveStoreIndexFile().string() + ": Permission denied")) << log.text();
  fs::permissions(saveStoreIndexFile(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(storeFiles(), before);
}

// The progress was read, then the store's folder stops taking files: the
// new game's save fails, the log names the record file and the cause, the
// notice comes once in play (a later failed save does not bring it back),
// and the progress saved before stays on disk as it was.
TEST_F(DemoSaves, ASaveThatFailsIsShownOnceAndKeepsTheProgressSavedBefore) {
  ASSERT_TRUE(startGame());
  testdata::RecordStoreWriter(saveStoreName(), saveStoreNaming()).add(1, keptProgress()).writeTo(folders.installFolder());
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
    const NoticeWatch seen = watchNotice(100);
    EXPECT_EQ(seen.showingsInPlay, 1);
    EXPECT_GE(seen.longestWholeRun * CGame::kFramePeriod, 5000);
    // The next save fails as well (the menus save so); the player was told
    // already, and play does not tell it again.
    EXPECT_FALSE(CGame::writeSaveData());
    const NoticeWatch again = watchNotice(60);
    EXPECT_EQ(again.showingsInPlay, 0);
  }
  fs::permissions(folders.installFolder(), fs::perms::owner_all);
  EXPECT_TRUE(log.contains("save data not written: " + saveStoreRecordFile(1).string() + ": Permission denied"))
      << log.text();
  EXPECT_EQ(storeFiles(), before);
}

// ---- The notice over a night's screens --------------------------------------------------

// Nights played by a new player whose progress store fails, watched frame
// by frame for the save notice.
class DemoSaveNotice : public DemoNightRun {
 protected:
  // The store fails as a case says: the install folder takes no files,
  // and with `unreadable` a store is there whose index cannot be read.
  // Everything is put back when the case ends.
  class BrokenStore {
   public:
    BrokenStore(const DemoSaveNotice& test, bool unreadable) : m_folder(test.folders.installFolder()) {
      if (unreadable) {
        testdata::RecordStoreWriter(saveStoreName(), saveStoreNaming())
            .add(1, Bytes(CGame::kSaveBytes, 0))
            .writeTo(m_folder);
        m_index = test.saveStoreIndexFile();
        fs::permissions(m_index, fs::perms::none);
      }
      fs::permissions(m_folder, fs::perms::owner_read | fs::perms::owner_exec);
    }
    ~BrokenStore() {
      fs::permissions(m_folder, fs::perms::owner_all);
      if (!m_index.empty()) fs::permissions(m_index, fs::perms::owner_read | fs::perms::owner_write);
      for (const auto& entry : fs::directory_iterator(m_folder)) {
        if (entry.path().filename() != "data.bar") fs::remove_all(entry.path());
      }
    }
    // Whether this user is held to the files' permissions (root that keeps
    // its capabilities is not).
    bool holds() const {
      const fs::path probe = m_folder / "probe";
      if (::mkdir(probe.c_str(), 0700) != 0) return true;
      fs::remove(probe);
      return false;
    }

   private:
    fs::path m_folder;
    fs::path m_index;
  };

  // The language the shell chose for its own texts, for one case.
  struct Language {
    explicit Language(int32_t id) { initLocalizedTexts(id); }
    ~Language() { initLocalizedTexts(9); }
  };
};

// A new player whose progress store cannot be read or written plays night
// one from its briefing to its results with the keys and the stylus. The
// notice comes once in play, in the program's words in the language the
// shell chose (the archive holds no such text), over the hints that open
// on the way, and stands whole for more than five seconds. The night's win
// cannot be written: its results say so as well, on every frame until the
// player goes on, and the next night's briefing is clear of it.
TEST_F(DemoSaveNotice, ANightOverAFailingStoreIsToldInPlayOverTheHintsAndAgainOnItsResults) {
  struct Case {
    const char* what;
    bool unreadable;
    int32_t language;
    std::u16string words;
  } cases[] = {
      {"a store that cannot be read, in a folder that takes no files", true, 9,
       u"Your progress cannot be saved this time."},
      {"a new store in a folder that takes no files, the shell in German", false, 7,
       u"Dein Fortschritt kann diesmal nicht gespeichert werden."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Language language(c.language);
    EXPECT_EQ(std::u16string(savenotice::words()), c.words);
    BrokenStore store(*this, c.unreadable);
    {
      ScopedFilePermissionsApply unprivileged;
      if (!store.holds()) GTEST_SKIP() << "this user writes into read-only folders";
      ASSERT_TRUE(startAtLevel(0));
      EXPECT_EQ(g().tables.saveData->elements()[51], 0) << "a new player: hints on";
      NoticeWatch watch(back);
      afterFrame = [&] { watch.afterFrame(); };
      ASSERT_TRUE(enterPlay());
      finishRooftop();
      if (HasFatalFailure()) return;
      ASSERT_EQ(subState(), 6);
      // The results count up, then wait for a key; a tap goes on.
      for (int i = 0; i < 300 && g().menus.menuSelection < 216; ++i) frame();
      runFrames(40);
      tap(400, 240);
      for (int i = 0; i < 400 && !(state() == 6 && g().screens.loadDone); ++i) frame();
      ASSERT_EQ(state(), 6);
      runFrames(4);
      afterFrame = nullptr;

      EXPECT_EQ(watch.showingsInPlay, 1);
      EXPECT_GE(watch.longestWholeRun * CGame::kFramePeriod, 5000);
      EXPECT_EQ(watch.wholeFramesInPlay, watch.longestWholeRun) << "the words were cut while the notice stood";
      EXPECT_GT(watch.wholeUnderHint, 0) << "no hint opened while the notice stood, or it hid the notice";
      EXPECT_GE(watch.resultsFrames, CGame::kResultsRevealed + 40);
      EXPECT_EQ(watch.wholeOnResults, watch.resultsFrames) << "the results did not show the notice on every frame";
      EXPECT_EQ(savenotice::drawnTop(), -1) << "the notice stayed after the results";
      EXPECT_EQ(g().loading.currentLevel, 1);
    }
    endProgram();
  }
}

// In the meeting a conversation opens a few steps from the start while the
// notice stands: its boxes never cover the notice's words.
TEST_F(DemoSaveNotice, TheNoticeStandsOverAConversation) {
  constexpr int32_t kMeeting = 5;
  BrokenStore store(*this, true);
  ScopedFilePermissionsApply unprivileged;
  if (!store.holds()) GTEST_SKIP() << "this user writes into read-only folders";
  ASSERT_TRUE(startAtLevel(kMeeting));
  NoticeWatch watch(back);
  afterFrame = [&] { watch.afterFrame(); };
  ASSERT_TRUE(enterPlay());
  ASSERT_TRUE(holdUntil('6', [&] { return g().screens.conversationActive; }, 200));
  runFrames(20);
  afterFrame = nullptr;
  EXPECT_TRUE(g().screens.conversationActive);
  EXPECT_EQ(watch.showingsInPlay, 1);
  EXPECT_GT(watch.wholeInConversation, 20) << "the conversation hid the notice, or came after it";
}

}  // namespace
