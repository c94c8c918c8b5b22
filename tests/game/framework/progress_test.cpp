// Saved progress through a real record store in a temporary install
// folder, the grading table, and the end-of-level statistics.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/framework/CGame.h"
#include "platform/filesystem.h"
#include "tests/game/framework/loading_fixture.h"
#include "tests/support/file_permissions.h"
#include "tests/support/log_capture.h"
#include "tests/support/rms_writers.h"

namespace loadingtest {
namespace {

namespace fs = std::filesystem;
using testdata::RecordStoreNaming;
using testdata::RecordStoreWriter;

constexpr int32_t kSave = CGame::kSaveBytes;

class Progress : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    installGame();
  }
  ByteArray* save() const { return m_statics->CGame.tables.saveData; }
  Bytes saveBytes() const { return contentOf(save()); }
  void setSave(const Bytes& b) const {
    for (int32_t i = 0; i < kSave; ++i) save()->elements()[i] = static_cast<int8_t>(b[static_cast<size_t>(i)]);
  }
  static Bytes pattern(uint8_t seed) {
    Bytes b(kSave);
    for (int32_t i = 0; i < kSave; ++i) b[static_cast<size_t>(i)] = static_cast<uint8_t>(seed + 7 * i);
    return b;
  }
  fs::path recordFile(int32_t id = 1) const {
    return folders.installFolder() / RecordStoreNaming{}.recordFileName(u"progress", id);
  }
  fs::path indexFile() const { return folders.installFolder() / RecordStoreNaming{}.indexFileName(u"progress"); }
  // Removes the save store's files (the archive stays).
  void clearStore() const {
    for (const auto& entry : fs::directory_iterator(folders.installFolder())) {
      if (entry.path().filename().string().rfind("rms_", 0) == 0) fs::remove_all(entry.path());
    }
  }
  // Every file of the save store, by name.
  std::map<std::string, Bytes> storeFiles() const {
    std::map<std::string, Bytes> files;
    for (const auto& entry : fs::directory_iterator(folders.installFolder())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("rms_", 0) == 0) files[name] = testdata::readFile(entry.path());
    }
    return files;
  }
  // The ids the index file lists.
  std::vector<int32_t> indexIds() const {
    const Bytes index = testdata::readFile(indexFile());
    std::vector<int32_t> ids;
    for (size_t at = 8; at + 4 <= index.size(); at += 4) {
      ids.push_back(static_cast<int32_t>(uint32_t{index[at]} << 24 | uint32_t{index[at + 1]} << 16 |
                                         uint32_t{index[at + 2]} << 8 | index[at + 3]));
    }
    return ids;
  }
  // A boot's reading of the progress: the array starts empty.
  Bytes boot() const {
    setSave(Bytes(kSave, 0));
    CGame::loadSaveData();
    return saveBytes();
  }

  IntArray* stat(int32_t k) const {
    return static_cast<IntArray*>(m_statics->CGame.tables.stats->elements()[k]);
  }
  int32_t total(int32_t k) const { return stat(k)->elements()[0]; }
  int32_t current(int32_t k) const { return stat(k)->elements()[1]; }
};

// First run: the store is made without a record; the first write adds
// record 1 of exactly the 210 bytes, later writes replace it, and a new run
// reads it back.
TEST_P(Progress, TheSaveArrayRoundTripsThroughRecordOne) {
  CGame::loadSaveData();
  EXPECT_EQ(saveBytes(), Bytes(kSave, 0));
  ASSERT_TRUE(fs::exists(indexFile()));
  EXPECT_EQ(testdata::readFile(indexFile()), testdata::recordStoreIndex(0, {}));

  const Bytes first = pattern(1);
  setSave(first);
  CGame::writeSaveData();
  EXPECT_EQ(testdata::readFile(recordFile()), first);
  EXPECT_EQ(testdata::readFile(indexFile()), testdata::recordStoreIndex(1, {1}));

  const Bytes second = pattern(50);
  setSave(second);
  CGame::writeSaveData();
  EXPECT_EQ(testdata::readFile(recordFile()), second);
  EXPECT_EQ(testdata::readFile(indexFile()), testdata::recordStoreIndex(1, {1}));

  setSave(Bytes(kSave, 0));
  CGame::loadSaveData();
  EXPECT_EQ(saveBytes(), second);
}

// What a store holds that the array cannot take, or that cannot be read,
// leaves the array as it was; a shorter record fills its first bytes.
TEST_P(Progress, ARecordThatDoesNotFitLeavesTheArrayUntouched) {
  const Bytes before = pattern(9);
  struct Case {
    const char* what;
    RecordStoreWriter store;
    Bytes expected;
  } cases[] = {
      {"a 300-byte record", RecordStoreWriter(u"progress").add(1, Bytes(300, 0x55)), before},
      {"a record 1 listed without its file", RecordStoreWriter(u"progress").listOnly(1), before},
      {"only record 2", RecordStoreWriter(u"progress").add(2, Bytes(kSave, 0x11)), before},
      {"a 100-byte record", RecordStoreWriter(u"progress").add(1, Bytes(100, 0x22)), [&] {
         Bytes b = before;
         std::fill(b.begin(), b.begin() + 100, 0x22);
         return b;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folders.installFolder() / "rms_progress.db");
    for (const auto& entry : fs::directory_iterator(folders.installFolder())) {
      if (entry.path().filename().string().rfind("rms_", 0) == 0) fs::remove_all(entry.path());
    }
    c.store.writeTo(folders.installFolder());
    setSave(before);
    CGame::loadSaveData();
    EXPECT_EQ(saveBytes(), c.expected);
    EXPECT_EQ(getPendingException(), nullptr);
  }
}

// A write that fails is logged; the old record stays readable and the
// array in memory keeps the new progress.
TEST_P(Progress, AFailedWriteLeavesTheOldRecordReadable) {
  const Bytes old = pattern(3);
  RecordStoreWriter(u"progress").add(1, old).writeTo(folders.installFolder());
  fs::create_directory(recordFile().string() + platform::kReplacementSuffix);
  const Bytes next = pattern(90);
  setSave(next);
  LogCapture log;
  CGame::writeSaveData();
  EXPECT_TRUE(log.contains("save data not written")) << log.text();
  EXPECT_EQ(getPendingException(), nullptr);
  EXPECT_EQ(saveBytes(), next);
  EXPECT_EQ(testdata::readFile(recordFile()), old);

  fs::remove(recordFile().string() + platform::kReplacementSuffix);
  setSave(Bytes(kSave, 0));
  CGame::loadSaveData();
  EXPECT_EQ(saveBytes(), old);
}

// Whatever the store's index held, the progress a run writes is the
// progress the next boot reads, and every record the index listed stays
// listed with its bytes unchanged. A record 1 the index no longer lists is
// read at boot, not written over.
TEST_P(Progress, TheNextBootReadsWhatWasWrittenWhateverTheIndexHeld) {
  const Bytes old = pattern(5);
  const Bytes zeros(kSave, 0);
  struct Case {
    const char* what;
    RecordStoreWriter store;
    Bytes firstBoot;              // what the first boot reads
    std::vector<int32_t> listed;  // ids other than 1 the index lists
  } cases[] = {
      {"last id only, no count", RecordStoreWriter(u"progress").rawIndex({0, 0, 0, 7}), zeros, {}},
      {"only record 3", RecordStoreWriter(u"progress").add(3, Bytes(5, 0x33)), zeros, {3}},
      {"only record 8, as a save through a cut index once left it",
       RecordStoreWriter(u"progress").add(8, pattern(8)), zeros, {8}},
      {"an empty index file", RecordStoreWriter(u"progress").rawIndex({}), zeros, {}},
      {"a count beyond its ids", RecordStoreWriter(u"progress").add(2, {2}).rawIndex(testdata::recordStoreIndex(5, 4, {2})),
       zeros, {2}},
      {"a negative count", RecordStoreWriter(u"progress").rawIndex(testdata::recordStoreIndex(2, -1, {1, 2})), zeros, {}},
      {"ids above a last id of 0", RecordStoreWriter(u"progress").add(2, {2}).add(4, {4}).lastRecordId(0), zeros, {2, 4}},
      {"record 1 listed twice", RecordStoreWriter(u"progress").add(1, old).rawIndex(testdata::recordStoreIndex(1, {1, 1})),
       old, {}},
      {"record 1 listed without its file", RecordStoreWriter(u"progress").listOnly(1), zeros, {}},
      {"record 1 lost by an index cut after its last id", RecordStoreWriter(u"progress").add(1, old).rawIndex({0, 0, 0, 7}),
       old, {}},
      {"record 1 lost beside record 3", RecordStoreWriter(u"progress").add(1, old).add(3, {3}).rawIndex(
                                             testdata::recordStoreIndex(3, {3})),
       old, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scrubStack();
    collect();  // as the frames between two saves do
    clearStore();
    c.store.writeTo(folders.installFolder());
    std::map<std::string, Bytes> others;
    for (int32_t id : c.listed) others[recordFile(id).filename().string()] = testdata::readFile(recordFile(id));

    EXPECT_EQ(boot(), c.firstBoot);
    EXPECT_EQ(getPendingException(), nullptr);
    for (uint8_t seed : {60, 61}) {
      const Bytes written = pattern(seed);
      setSave(written);
      CGame::writeSaveData();
      EXPECT_EQ(getPendingException(), nullptr);
      EXPECT_EQ(boot(), written) << "seed " << int{seed};
    }
    std::vector<int32_t> ids = indexIds();
    EXPECT_GE(std::count(ids.begin(), ids.end(), 1), 1);
    for (int32_t id : c.listed) {
      EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1) << id;
      const std::string name = recordFile(id).filename().string();
      EXPECT_EQ(testdata::readFile(recordFile(id)), others[name]) << name;
    }
  }
}

// The store's files are there but cannot be read: the boot says so once,
// the game plays on with what it has in memory and never writes the store,
// whose files stay exactly as they were; once readable again, the next boot
// reads the progress they held.
TEST_P(Progress, AStoreThatCannotBeReadIsNeverWritten) {
  enum class Part { IndexFile, RecordFile, UnlistedRecordFile, Folder };
  struct Case {
    const char* what;
    Part part;
  } cases[] = {
      {"unreadable index file", Part::IndexFile},
      {"unreadable record file", Part::RecordFile},
      {"unreadable record 1 that the index lost", Part::UnlistedRecordFile},
      {"unreadable folder", Part::Folder},
  };
  const Bytes old = pattern(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clearStore();
    RecordStoreWriter store(u"progress");
    store.add(1, old);
    if (c.part == Part::UnlistedRecordFile) store.rawIndex({0, 0, 0, 7});
    store.writeTo(folders.installFolder());
    const std::map<std::string, Bytes> before = storeFiles();

    const fs::path target = c.part == Part::IndexFile ? indexFile()
                            : c.part == Part::Folder  ? folders.installFolder()
                                                      : recordFile();
    const fs::perms restored =
        c.part == Part::Folder ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(target, fs::perms::none);
    LogCapture log;
    {
      ScopedFilePermissionsApply unprivileged;
      const fs::path probe = c.part == Part::IndexFile || c.part == Part::Folder ? indexFile() : recordFile();
      if (std::FILE* f = std::fopen(probe.c_str(), "rb")) {
        std::fclose(f);
        fs::permissions(target, restored);
        GTEST_SKIP() << "this user reads files it has no permission to read";
      }
      const Bytes inMemory = pattern(30);
      setSave(inMemory);
      CGame::loadSaveData();
      EXPECT_EQ(saveBytes(), inMemory);
      for (uint8_t seed : {31, 32, 33}) {
        setSave(pattern(seed));
        CGame::writeSaveData();
        EXPECT_EQ(getPendingException(), nullptr);
        EXPECT_EQ(saveBytes(), pattern(seed));
      }
    }
    fs::permissions(target, restored);
    std::vector<std::string> lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("save data") != std::string::npos; }),
              1)
        << log.text();
    EXPECT_TRUE(log.contains("save data not read")) << log.text();
    EXPECT_EQ(storeFiles(), before);
    EXPECT_EQ(boot(), old);
  }
}

TEST_P(Progress, ResetKeepsTheOptionBytesAndWrites) {
  setSave(Bytes(kSave, 1));
  EXPECT_TRUE(CGame::hasSavedProgress());
  CGame::resetProgress();
  Bytes expected(kSave, 0);
  expected[48] = expected[51] = expected[52] = 1;
  EXPECT_EQ(saveBytes(), expected);
  EXPECT_EQ(testdata::readFile(recordFile()), expected);
  EXPECT_FALSE(CGame::hasSavedProgress());
  // Bytes 53 and 54 count as progress while the sound options are not saved.
  save()->elements()[53] = 1;
  EXPECT_TRUE(CGame::hasSavedProgress());
  m_statics->CGame.frame.soundOptionsUnsaved = false;
  EXPECT_FALSE(CGame::hasSavedProgress());
}

TEST_P(Progress, GradingByLevelSlotAndDifficulty) {
  struct Case {
    int32_t slot;
    int32_t difficulty;
    int32_t value;
    int32_t rank;
  } cases[] = {
      {0, 0, 5200, 2}, {0, 0, 0, 0},     {0, 0, 1, 1},      {0, 0, 7200, 3},  {0, 4, 10200, 3},
      {0, 4, 8200, 2}, {0, 4, 6199, 0},  {0, 4, 6200, 1},   {5, 3, 13499, 2}, {12, 2, 4500, 3},
      // Slot 12 on difficulties 0 and 1 ascends like the others.
      {12, 0, 2499, 1}, {12, 0, 2500, 2}, {12, 0, 3500, 3}, {12, 1, 1499, 0}, {12, 1, 2500, 2},
      {12, 1, 3500, 3}, {13, 0, 99999, 0}, {-1, 0, 99999, 0}, {0, 5, 99999, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CGame::computeRank(c.slot, c.difficulty, c.value), c.rank)
        << "slot " << c.slot << " difficulty " << c.difficulty << " value " << c.value;
  }
  // Every triple ascends.
  ShortArray* t = m_statics->CGame.tables.rankThresholds;
  for (int32_t i = 0; i < 195; i += 3) {
    EXPECT_LE(t->elements()[i], t->elements()[i + 1]) << i;
    EXPECT_LE(t->elements()[i + 1], t->elements()[i + 2]) << i;
  }
}

TEST_P(Progress, TheBestRankOnlyImproves) {
  // Level 3 is level slot 5: 5350, 8350, 11350 on difficulty 2.
  EXPECT_TRUE(CGame::updateBestRank(3, 2, 8350));
  EXPECT_EQ(CGame::getLevelStat(3, 2), 2);
  EXPECT_FALSE(CGame::updateBestRank(3, 2, 8400));  // equal rank
  EXPECT_FALSE(CGame::updateBestRank(3, 2, 100));
  EXPECT_EQ(CGame::getLevelStat(3, 2), 2);
  EXPECT_TRUE(CGame::updateBestRank(3, 2, 20000));
  EXPECT_EQ(save()->elements()[17], 3);
  // Level 8 grades with slot 12.
  EXPECT_TRUE(CGame::updateBestRank(8, 0, 2500));
  EXPECT_EQ(CGame::getLevelStat(8, 0), 2);
}

TEST_P(Progress, StatisticsCountCommitAndDiscard) {
  CGame::resetStats();
  for (int32_t kind : {0, 0, 3, 7, 10}) CGame::recordStat(kind);
  CGame::recordStat(8);
  EXPECT_EQ(current(0), 2);
  EXPECT_EQ(current(10), 1);
  EXPECT_EQ(total(8), 1);
  EXPECT_EQ(current(8), 0);
  CGame::commitStats();
  EXPECT_EQ(total(0), 2);
  EXPECT_EQ(current(0), 0);
  CGame::recordStat(0);
  CGame::discardStats();
  EXPECT_EQ(current(0), 0);
  EXPECT_EQ(total(0), 2);
  m_statics->CGame.frame.playTime = 1234;
  stat(9)->elements()[0] = 77;
  CGame::recordStat(9);
  EXPECT_EQ(m_statics->CGame.frame.playTime, 0);
  EXPECT_EQ(total(9), 0);
  CGame::resetStats();
  for (int32_t k = 0; k < 11; ++k) EXPECT_EQ(total(k) + current(k), 0) << k;
}

// The level end counts the level objects, turns play time into seconds and
// takes the level's alarm allowance off the alarms, never below 0.
TEST_P(Progress, TheLevelEndCountsObjectsAndClampsTheAlarms) {
  struct Obj {
    int32_t type;
    int32_t state;
    int32_t hitPoints;
  } objects[] = {{9, 0, 5}, {9, 0, 0}, {9, 2, 1}, {84, 0, 0}, {84, 1, 0}, {46, 3, 0}, {46, 0, 0}, {12, 0, 9}};
  ObjectArray* actors = newObjectArray(nullptr, 9);
  m_statics->CActor.actors = actors;
  for (size_t i = 0; i < std::size(objects); ++i) {
    CActor* a = newInstance<CActor>();
    a->actorType = objects[i].type;
    a->state = objects[i].state;
    a->hitPoints = objects[i].hitPoints;
    m_statics->CActor.actors->elements()[i] = a;
  }
  struct Case {
    int32_t level;
    int32_t alarms;
    int32_t left;
  } cases[] = {{0, 3, 2}, {0, 1, 0}, {0, 0, 0}, {11, 1, 0}, {3, 2, 2}, {40, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    CGame::resetStats();
    m_statics->CGame.loading.currentLevel = c.level;
    stat(4)->elements()[0] = c.alarms;
    stat(1)->elements()[0] = 10;
    stat(2)->elements()[0] = 3;
    stat(3)->elements()[0] = 4;
    m_statics->CGame.frame.playTime = 65999;
    CGame::recordStat(11);
    EXPECT_EQ(total(4), c.left);
    EXPECT_EQ(total(0), 2);  // the enemies alive
    EXPECT_EQ(total(5), 1);
    EXPECT_EQ(total(10), 2);
    EXPECT_EQ(total(9), 65);
    EXPECT_EQ(total(1), 3);
  }
}

NF_MOVING_HEAP_SUITE(Progress);

}  // namespace
}  // namespace loadingtest
