// Saved progress and statistics: the 210-byte save array kept as record 1
// of one record store, the grading of a level's result, and the eleven
// end-of-level statistics.
//
// The array in memory is authoritative. A read lands in a scratch array
// first and reaches the save array only whole; a store that cannot be read
// or written is logged (the host file and the cause) and the game goes on
// with what it has, and the player is told that progress cannot be saved
// (save_notice.h). A store whose files are there but cannot be read is
// never written over in that run. The progress is always record 1: a
// damaged index that lost it, or lists other ids only, gets record 1 back
// beside what it lists.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/array.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/log.h"
#include "core/statics.h"
#include "core/string.h"
#include "device/io/java_io_ByteArrayInputStream.h"
#include "device/rms/javax_microedition_rms_RecordStore.h"
#include "game/actors/CActor.h"
#include "game/framework/CGame.h"
#include "game/framework/loading_common.h"
#include "game/framework/save_notice.h"
#include "platform/filesystem.h"
#include "platform/log_routing.h"

namespace {

using loadingkit::narrowText;

using RecordStore = javax_microedition_rms_RecordStore;

constexpr int32_t kStoreName = 148;  // string constant
constexpr int32_t kSaveRecord = 1;
constexpr uint32_t kCatchThrowable[] = {cid::java_lang_Throwable, 1, 9, 0};

// Statistics entries and the level objects the level end counts.
constexpr int32_t kStatPlayTime = 9;
constexpr int32_t kStatCheckpoint = 8;
constexpr int32_t kStatLevelEnd = 11;
constexpr int32_t kEnemyType = 9;
constexpr int32_t kCountedInStateZero = 84;
constexpr int32_t kCountedAlways = 46;

CGame_Statics& game() { return getStaticClass()->CGame; }
ByteArray* saveData() { return game().tables.saveData; }

// The one line a failed save or an unreadable store writes: a line the
// player must see, on the terminal whatever the debug log's place (and in
// the debug log too).
void writeSaveFailureLine(const std::string& line) { platform::tellPlayer("%s", line.c_str()); }

// What failed: the host file and the cause (a permission, a full disk) when
// the file layer failed, else the exception's message.
std::string failureCause(java_lang_Throwable* exc) {
  const platform::FileFailure& failure = platform::lastFileFailure();
  if (failure.error != 0) return failure.path + ": " + std::strerror(failure.error);
  return exc ? narrowText(exc->getMessage()) : std::string();
}

void logFailure(const char* what, java_lang_Throwable* exc) {
  writeSaveFailureLine(std::string(what) + ": " + failureCause(exc));
}

// A failure that costs this run's saves: logged, and the player is told.
void saveFailed(const char* what, java_lang_Throwable* exc) {
  logFailure(what, exc);
  savenotice::saveFailed();
}

// Option bytes that a reset keeps and that count as no progress.
bool isOptionByte(int32_t i) {
  if (i == 48 || i == 51 || i == 52) return true;
  return (i == 53 || i == 54) && !game().frame.soundOptionsUnsaved;
}

IntArray* statEntry(int32_t kind) {
  ObjectArray* stats = game().tables.stats;
  if (!stats || kind < 0 || kind >= stats->length) return nullptr;
  auto* e = static_cast<IntArray*>(stats->elements()[kind]);
  return e && e->length >= 2 ? e : nullptr;
}
int32_t& total(IntArray* e) { return e->elements()[0]; }
int32_t& current(IntArray* e) { return e->elements()[1]; }

void addToTotal(int32_t kind, int32_t n) {
  if (IntArray* e = statEntry(kind)) total(e) += n;
}

}  // namespace

// ---- The save array in the record store -----------------------------------------------------

void CGame::loadSaveData() {
  CGame_Statics::Progress& progress = game().progress;
  progress.storeUnreadable = false;
  platform::clearLastFileFailure();
  RecordStore* store = RecordStore::openRecordStore(getStringConstant(kStoreName), true);
  java_lang_Throwable* exc = nullptr;
  if (catchPending(1, kCatchThrowable, &exc) == 0) {
    // A store that is there but cannot be read: the game plays on in
    // memory and never writes over it this run.
    progress.storeUnreadable = true;
    saveFailed("save data not read", exc);
    return;
  }
  platform::clearLastFileFailure();  // a new store's index is missing, not failed
  if (!store) return;
  // The progress is record 1 wherever the index left it: a record 1 file
  // that a damaged index no longer lists is read (and listed again) rather
  // than written over by the next save.
  bool listed = store->restoreRecordId(kSaveRecord, true);
  if (catchPending(2, kCatchThrowable, &exc) == 0) {
    progress.storeUnreadable = true;
    saveFailed("save data not read", exc);
    return;
  }
  if (listed) {
    ByteArray* scratch = newByteArray(kSaveBytes);
    int32_t n = scratch ? store->getRecordInto(kSaveRecord, scratch, 0) : 0;
    if (catchPending(3, kCatchThrowable, &exc) == 0) {
      if (exc && exc->classId == cid::javax_microedition_rms_RecordStoreException) {
        progress.storeUnreadable = true;
        saveFailed("save data not read", exc);
        return;
      }
      logFailure("save data not read", exc);
    } else if (ByteArray* save = saveData(); save && n > 0) {
      std::memcpy(save->elements(), scratch->elements(), static_cast<size_t>(std::min(n, save->length)));
    }
  }
  // The store is written here once: a store that cannot be written is
  // known before the first save.
  platform::clearLastFileFailure();
  store->saveIndex();
  if (catchPending(4, kCatchThrowable, &exc) == 0) saveFailed("save data store not closed", exc);
}

bool CGame::writeSaveData() {
  CGame_Statics::Progress& progress = game().progress;
  // Logged once, when the store was found unreadable.
  if (progress.storeUnreadable) return false;
  java_lang_Throwable* exc = nullptr;
  platform::clearLastFileFailure();
  RecordStore* store = RecordStore::openRecordStore(getStringConstant(kStoreName), true);
  if (catchPending(1, kCatchThrowable, &exc) == 0) {
    progress.storeUnreadable = exc && exc->classId == cid::javax_microedition_rms_RecordStoreException;
    saveFailed("save data not written", exc);
    return false;
  }
  if (!store) return false;
  ByteArray* save = saveData();
  platform::clearLastFileFailure();
  if (store->hasRecord(kSaveRecord)) {
    store->setRecord(kSaveRecord, save, 0, kSaveBytes);
  } else if (store->getNumRecords() == 0 && store->getNextRecordID() == kSaveRecord) {
    store->addRecord(save, 0, kSaveBytes);  // a new store: its first record is 1
  } else {
    // The index lists no record 1 (it was damaged, or it lists other ids
    // only): record 1 is put back beside what it lists, which stays as it
    // is, so the next boot reads what is written now.
    debugLog("save data: the store lists no record 1; it is written as record 1 beside the %d listed",
             store->getNumRecords());
    store->restoreRecordId(kSaveRecord, false);
    if (catchPending(2, kCatchThrowable, &exc) == 0) {
      progress.storeUnreadable = true;  // a record 1 file that cannot be read
      saveFailed("save data not written", exc);
      return false;
    }
    store->setRecord(kSaveRecord, save, 0, kSaveBytes);
  }
  if (catchPending(3, kCatchThrowable, &exc) == 0) {
    saveFailed("save data not written", exc);
    return false;
  }
  platform::clearLastFileFailure();
  store->saveIndex();
  if (catchPending(4, kCatchThrowable, &exc) == 0) {
    saveFailed("save data store not closed", exc);
    return false;
  }
  return true;
}

void CGame::resetProgress() {
  if (ByteArray* save = saveData()) {
    for (int32_t i = 0; i < save->length; ++i) {
      if (!isOptionByte(i)) save->elements()[i] = 0;
    }
  }
  writeSaveData();
}

bool CGame::hasSavedProgress() {
  ByteArray* save = saveData();
  for (int32_t i = 0; save && i < save->length; ++i) {
    if (!isOptionByte(i) && save->elements()[i] != 0) return true;
  }
  return false;
}

// ---- Grading ----------------------------------------------------------------------------------

int32_t CGame::computeRank(int32_t slot, int32_t difficulty, int32_t value) {
  ShortArray* t = game().tables.rankThresholds;
  const int32_t at = 3 * (5 * slot + difficulty);
  if (!t || slot < 0 || difficulty < 0 || difficulty > 4 || at < 0 || at + 2 >= t->length) return 0;
  const int16_t* th = t->elements() + at;
  if (value >= th[2]) return 3;
  if (value >= th[1]) return 2;
  if (value >= th[0]) return 1;
  return 0;
}

bool CGame::updateBestRank(int32_t level, int32_t difficulty, int32_t value) {
  const int32_t rank = computeRank(levelSlot(level), difficulty, value);
  ByteArray* save = saveData();
  const int32_t at = level * 5 + difficulty;
  if (!save || at < 0 || at >= save->length || difficulty < 0 || difficulty > 4) return false;
  if (save->elements()[at] >= rank) return false;
  save->elements()[at] = static_cast<int8_t>(rank);
  return true;
}

int32_t CGame::getLevelStat(int32_t level, int32_t difficulty) {
  ByteArray* save = saveData();
  const int32_t at = level * 5 + difficulty;
  if (!save || at < 0 || at >= save->length) return 0;
  return save->elements()[at];
}

// ---- Statistics ---------------------------------------------------------------------------------

void CGame::resetStats() {
  for (int32_t k = 0; k < kStatCount; ++k) {
    if (IntArray* e = statEntry(k)) total(e) = current(e) = 0;
  }
}

void CGame::recordStat(int32_t kind) {
  CGame_Statics& g = game();
  if (kind == kStatCheckpoint) {
    addToTotal(kStatCheckpoint, 1);
  } else if (kind == kStatPlayTime) {
    g.frame.playTime = 0;
    if (IntArray* e = statEntry(kStatPlayTime)) total(e) = 0;
  } else if (kind == kStatLevelEnd) {
    ObjectArray* actors = getStaticClass()->CActor.actors;
    for (int32_t i = 0; actors && i < actors->length; ++i) {
      auto* a = static_cast<CActor*>(actors->elements()[i]);
      if (isNullOrCollected(a)) continue;
      if (a->actorType == kEnemyType && a->isAlive()) addToTotal(0, 1);
      if (a->actorType == kCountedInStateZero && a->state == 0) addToTotal(5, 1);
      if (a->actorType == kCountedAlways) addToTotal(10, 1);
    }
    if (IntArray* e = statEntry(kStatPlayTime)) total(e) = static_cast<int32_t>(g.frame.playTime / 1000);
    IntArray* e1 = statEntry(1);
    IntArray* e2 = statEntry(2);
    IntArray* e3 = statEntry(3);
    if (e1 && e2 && e3) total(e1) = total(e1) - total(e3) - total(e2);
    if (IntArray* e4 = statEntry(4)) {
      IntArray* allowance = g.tables.alarmAllowance;
      const int32_t level = g.loading.currentLevel;
      const int32_t allowed = allowance && level >= 0 && level < allowance->length ? allowance->elements()[level] : 0;
      total(e4) = std::max(total(e4) - allowed, 0);
    }
  } else if (IntArray* e = statEntry(kind)) {
    current(e) += 1;  // kinds 0..7 and 10
  }
}

void CGame::commitStats() {
  for (int32_t k = 0; k < kStatCount; ++k) {
    if (IntArray* e = statEntry(k)) {
      total(e) += current(e);
      current(e) = 0;
    }
  }
}

void CGame::discardStats() {
  for (int32_t k = 0; k < kStatCount; ++k) {
    if (IntArray* e = statEntry(k)) current(e) = 0;
  }
}

// ---- Record operations (nothing in the game calls them) ---------------------------------------------

void CGame::openSaveStore(String* name) {
  game().progress.saveStore = RecordStore::openRecordStore(name, true);
}

void CGame::closeSaveStore() {
  if (RecordStore* store = game().progress.saveStore) store->closeRecordStore();
  game().progress.saveStore = nullptr;
}

ByteArray* CGame::readRecord(String* name) {
  RecordStore* store = RecordStore::openRecordStore(name, true);
  if (catchPending(1, kCatchThrowable) == 0 || !store) return nullptr;
  ByteArray* record = store->getNumRecords() > 0 ? store->getRecord(kSaveRecord) : nullptr;
  if (catchPending(2, kCatchThrowable) == 0) record = nullptr;
  store->closeRecordStore();
  if (catchPending(3, kCatchThrowable) == 0) return nullptr;
  return record;
}

void CGame::loadRecord(String* name) { readRecord(name); }

java_io_InputStream* CGame::openRecordStream(String* name) {
  ByteArray* record = readRecord(name);
  game().progress.savedRecord = record;
  if (!record) return nullptr;
  return newInstance<java_io_ByteArrayInputStream>(record);
}
