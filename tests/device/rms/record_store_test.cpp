/*
 * Tests the record store's files and its handling of them. A store is an index file plus one file
 * per record, named after the index file with the id appended. The index is big-endian: the last
 * id given, a count, then that many ids. RecordStoreWriter lays fixtures byte for byte, and each
 * test then opens the store, drives it and checks the files on disk. The cases cover naming,
 * tolerant reading of short or damaged indexes, range checks, id allocation, and writes blocked by
 * directories, read-only modes, crash leftovers, symbolic links or unreadable files. Failures
 * surface as pending exceptions, which takeException reads back as a class id and a message.
 */
#include "device/rms/javax_microedition_rms_RecordStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <map>
#include <vector>

#include "core/array.h"
#include "core/classlib/java_lang_Throwable.h"
#include "device/rms/device_rms_setup.h"
#include "device/rms/javax_microedition_rms_RecordEnumerationImpl.h"
#include "platform/filesystem.h"
#include "tests/core/classlib/vtable_slot.h"
#include "tests/device/rms/rms_test_support.h"

namespace {

using testdata::RecordStoreWriter;
using testdata::readFile;
using testdata::writeFile;

// The length of the save array in the buffer tests: a record of exactly 210 bytes fits, and a
// longer one is refused.
constexpr int32_t kSaveBytes = 210;

// ---- The writers the fixtures are made with ---------------------------------

TEST(RecordStoreWriters, ProduceTheExactIndexBytesAndFileNames) {
  // Last id 2, count 2, then ids 1 and 2, each as four big-endian bytes. The two-argument form
  // takes the count from the list's length.
  EXPECT_EQ(testdata::recordStoreIndex(2, {1, 2}), (Bytes{0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2}));
  // The three-argument form writes the count as given, even when it disagrees with the ids, which
  // is how damaged indexes are made. Here -2 becomes FF FF FF FE.
  EXPECT_EQ(testdata::recordStoreIndex(-2, 3, {0x01020304}),
            (Bytes{0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 3, 0x01, 0x02, 0x03, 0x04}));
  // An empty store's index is eight zero bytes: last id 0 and count 0.
  EXPECT_EQ(testdata::recordStoreIndex(0, {}), Bytes(8, 0));

  testdata::RecordStoreNaming naming;
  naming.prefix = u"P-";
  naming.suffix = u".Rs";
  naming.idSeparator = u":";
  // Replaced in the base name only; every name lowered.
  EXPECT_EQ(naming.indexFileName(u"Save:1/B|c"), "p-save_1_b_c.rs");
  // A record file's name is the lowered index file name, then the separator, the id and the
  // suffix.
  EXPECT_EQ(naming.recordFileName(u"Save", 12), "p-save.rs:12.rs");

  RecordStoreWriter store(u"Game", naming);
  // listOnly lists id 5 without giving it a file. The last id follows the largest id, 5, not the
  // last one listed, 4.
  store.add(3, {9}).listOnly(5).add(4, {8, 7});
  EXPECT_EQ(store.indexBytes(), testdata::recordStoreIndex(5, {3, 5, 4}));
  // lastRecordId overrides only the first field, and rawIndex replaces the whole index with the
  // given bytes.
  EXPECT_EQ(store.lastRecordId(9).indexBytes(), testdata::recordStoreIndex(9, {3, 5, 4}));
  EXPECT_EQ(store.rawIndex({1, 2}).indexBytes(), (Bytes{1, 2}));
}

// ---- Opening and naming -------------------------------------------------------

NF_MOVING_HEAP_SUITE(RecordStoreTest);

TEST_P(RecordStoreTest, ANewStoreWritesItsFilesWithTheFirstRecord) {
  RecordStore* store = open(u"Save", true);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(takeException().first, 0);
  // getName is the index file's path under the install folder, with backslashes and with the
  // name's case kept.
  EXPECT_EQ(narrow(store->getName()), "\\Program Files\\Vantorel\\Nightfold\\rms_Save.db");
  EXPECT_EQ(store->isOpen(), 1);
  EXPECT_EQ(store->getNumRecords(), 0);
  EXPECT_EQ(store->getNextRecordID(), 1);
  // Opening with create writes no file until a record arrives.
  EXPECT_TRUE(installEntries().empty());

  EXPECT_EQ(store->addRecord(bytesOf({1, 2, 3}), 0, 3), 1);
  EXPECT_EQ(takeException().first, 0);
  EXPECT_EQ(readFile(recordFile(u"Save", 1)), (Bytes{1, 2, 3}));
  // Last id 1, count 1 and the one id 1.
  const Bytes oneRecord = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(readFile(indexFile(u"Save")), oneRecord);

  const Bytes save = pattern(kSaveBytes, 5);
  // Rewriting a record replaces only its file, so the index bytes stay the same.
  store->setRecord(1, bytesOf(save), 0, kSaveBytes);
  EXPECT_EQ(takeException().first, 0);
  EXPECT_EQ(readFile(recordFile(u"Save", 1)), save);
  EXPECT_EQ(readFile(indexFile(u"Save")), oneRecord);
  // Only the two files: no temporary file stays behind.
  EXPECT_EQ(installEntries(), (std::vector<std::string>{"rms_save.db", "rms_save.db.1.db"}));

  // Another open (any spelling) is a new object reading the same files.
  RecordStore* again = open(u"SAVE", false);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, store);
  EXPECT_EQ(again->getNumRecords(), 1);
  // The next id is the last id plus one, read from the index the first object wrote.
  EXPECT_EQ(again->getNextRecordID(), 2);
  EXPECT_EQ(again->getRecordSize(1), kSaveBytes);
  EXPECT_EQ(contentOf(again->getRecord(1)), save);
  // getSize sums the record lengths, here the one record of 210 bytes.
  EXPECT_EQ(again->getSize(), kSaveBytes);
}

TEST_P(RecordStoreTest, NamesWithForbiddenCharactersUseUnderscores) {
  // Each of : / * ? < > | turns into '_', and the double quote is kept.
  const std::u16string name = u"a:b/c*d?e<f>g|h\"i";
  RecordStore* store = open(name, true);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(narrow(store->getName()), "\\Program Files\\Vantorel\\Nightfold\\rms_a_b_c_d_e_f_g_h\"i.db");
  EXPECT_EQ(store->addRecord(bytesOf({7}), 0, 1), 1);
  EXPECT_EQ(takeException().first, 0);
  EXPECT_EQ(installEntries(),
            (std::vector<std::string>{"rms_a_b_c_d_e_f_g_h\"i.db", "rms_a_b_c_d_e_f_g_h\"i.db.1.db"}));
  // The test's naming helper agrees with the store, so later helpers find these files.
  EXPECT_EQ(naming.indexFileName(name), "rms_a_b_c_d_e_f_g_h\"i.db");
  // The same name, and the one it turns into, open that store.
  for (std::u16string_view same : {std::u16string_view(name), std::u16string_view(u"a_b_c_d_e_f_g_h\"i")}) {
    RecordStore* again = open(same, false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(contentOf(again->getRecord(1)), (Bytes{7}));
  }
}

TEST_P(RecordStoreTest, AStoreThatWasNeverWrittenIsNotFound) {
  RecordStore* missing = open(u"Promo", false);
  EXPECT_EQ(missing, nullptr);
  // The not-found message is the index file's full path.
  EXPECT_EQ(takeException(), (std::pair<int32_t, std::string>{cid::javax_microedition_rms_RecordStoreNotFoundException,
                                                               "\\Program Files\\Vantorel\\Nightfold\\rms_Promo.db"}));

  // Created but neither given a record nor closed: still no file.
  ASSERT_NE(open(u"Promo", true), nullptr);
  // The store made just above was neither given a record nor closed, so its index file does not
  // exist and an open without create fails.
  EXPECT_EQ(open(u"Promo", false), nullptr);
  EXPECT_EQ(takeException().first, cid::javax_microedition_rms_RecordStoreNotFoundException);

  // The promotion screen's visit: create, close at once; now it exists.
  RecordStore* visit = open(u"Promo", true);
  ASSERT_NE(visit, nullptr);
  // Closing writes the index even with no records, giving eight zero bytes, so the store can be
  // found from then on.
  visit->closeRecordStore();
  EXPECT_EQ(takeException().first, 0);
  EXPECT_EQ(readFile(indexFile(u"Promo")), Bytes(8, 0));
  RecordStore* found = open(u"Promo", false);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->getNumRecords(), 0);
}

TEST_P(RecordStoreTest, NoStoreNameOrSuiteReachesOutsideTheInstallFolder) {
  fs::create_directories(folders.programFiles() / "Other" / "Suite");
  // Another suite's folder is outside: never found, never created.
  EXPECT_EQ(RecordStore::openRecordStoreOfSuite(wide(u"Save"), wide(u"Other"), wide(u"Suite")), nullptr);
  EXPECT_EQ(takeException().first, cid::javax_microedition_rms_RecordStoreNotFoundException);
  EXPECT_EQ(RecordStore::openRecordStoreImpl(wide(u"Save"), wide(u"Other"), wide(u"Suite"), true), nullptr);
  EXPECT_EQ(takeException().first, cid::javax_microedition_rms_RecordStoreNotFoundException);
  EXPECT_TRUE(fs::is_empty(folders.programFiles() / "Other" / "Suite"));

  // The game's own vendor and suite name the install folder itself.
  lay(RecordStoreWriter(u"Save").add(1, {4, 2}));
  RecordStore* own = RecordStore::openRecordStoreOfSuite(wide(u"Save"), wide(u"Vantorel"), wide(u"Nightfold"));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(contentOf(own->getRecord(1)), (Bytes{4, 2}));

  // A name that tries to climb out is refused by the file system: opening
  // finds nothing, and writing fails loudly instead of landing elsewhere.
  // (U+012E and U+015C narrow to '.' and '\\'.)
  for (std::u16string_view name :
       {u"..\\..\\..\\Escape", u"x\\..\\..\\..\\Escape", u"\u012e\u012e\u015c\u012e\u012e\u015cEscape"}) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    EXPECT_EQ(open(name, false), nullptr);
    EXPECT_EQ(takeException().first, cid::javax_microedition_rms_RecordStoreNotFoundException);
    RecordStore* store = open(name, true);
    // A climbing name either fails to open with create or gives a store whose first write fails
    // with RecordStoreException, leaving it with no records.
    if (!store) {
      EXPECT_EQ(takeException().first, cid::javax_microedition_rms_RecordStoreNotFoundException);
      continue;
    }
    EXPECT_EQ(store->addRecord(bytesOf({1}), 0, 1), 0);
    EXPECT_EQ(takeException().first, cid::javax_microedition_rms_RecordStoreException);
    EXPECT_EQ(store->getNumRecords(), 0);
  }
  // After all attempts, the only regular files under the program folder are the own store's two
  // files.
  std::vector<std::string> everything;
  for (const auto& e : fs::recursive_directory_iterator(folders.programFiles())) {
    if (e.is_regular_file()) everything.push_back(fs::relative(e.path(), folders.programFiles()).string());
  }
  std::sort(everything.begin(), everything.end());
  EXPECT_EQ(everything,
            (std::vector<std::string>{"Vantorel/Nightfold/rms_save.db", "Vantorel/Nightfold/rms_save.db.1.db"}));
}

// ---- Reading the index ------------------------------------------------------------

Bytes cut(Bytes bytes, size_t dropped) {
  // Drops the last bytes to make a truncated index. In every use here, dropped is at most the
  // size.
  bytes.resize(bytes.size() - dropped);
  return bytes;
}

// what labels the trace, index holds the raw bytes, and lastRecordId and ids are what the open
// store must show.
struct IndexCase {
  const char* what;
  Bytes index;
  int32_t lastRecordId;
  std::vector<int32_t> ids;
};

TEST_P(RecordStoreTest, AnIndexIsReadUpToItsEndOrItsFirstFault) {
  // The cases show the reader's rules. It takes the last id when four bytes are there, otherwise
  // 0. It reads ids only while the count allows and a full four bytes remain, and a negative count
  // lists nothing. For example, "cut inside an id" has count 2 and ids 3 and 7 with two bytes
  // gone, so 3 is read and 7's half is dropped.
  const IndexCase cases[] = {
      {"empty file", {}, 0, {}},
      {"last id only", {0, 0, 0, 5}, 5, {}},
      {"cut inside the count", {0, 0, 0, 5, 0, 0}, 5, {}},
      {"count larger than the ids", testdata::recordStoreIndex(9, 4, {3, 7}), 9, {3, 7}},
      {"cut inside an id", cut(testdata::recordStoreIndex(9, 2, {3, 7}), 2), 9, {3}},
      {"negative count", testdata::recordStoreIndex(4, -1, {1, 2}), 4, {}},
      {"count smaller than the ids", testdata::recordStoreIndex(8, 1, {6, 8}), 8, {6}},
      {"whole", testdata::recordStoreIndex(INT32_MAX, {INT32_MIN, -1, 0, 2}), INT32_MAX, {INT32_MIN, -1, 0, 2}},
  };
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(indexFile(u"Save"), c.index);
    RecordStore* store = open(u"Save", false);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(takeException().first, 0);
    EXPECT_EQ(store->lastRecordId, c.lastRecordId);
    std::vector<int32_t> ids;
    // idAt walks the list in index order.
    for (int32_t i = 0; i < store->getNumRecords(); ++i) ids.push_back(store->idAt(i));
    EXPECT_EQ(ids, c.ids);
  }
  // The next id after the largest one wraps, as Java's int does.
  writeFile(indexFile(u"Save"), testdata::recordStoreIndex(INT32_MAX, {}));
  // INT32_MAX plus one wraps to INT32_MIN.
  EXPECT_EQ(open(u"Save", false)->getNextRecordID(), INT32_MIN);
}

TEST_P(RecordStoreTest, AMissingRecordFileReadsAsEmpty) {
  // Id 2 is listed but has no file.
  lay(RecordStoreWriter(u"Save").add(1, {1, 2}).listOnly(2));
  RecordStore* store = open(u"Save", false);
  ASSERT_NE(store, nullptr);
  // A missing file reads as an empty record without an exception: null, 0 bytes copied and size 0.
  // The store's size counts only record 1's two bytes.
  EXPECT_EQ(store->getRecord(2), nullptr);
  EXPECT_EQ(store->getRecordInto(2, newByteArray(4), 0), 0);
  EXPECT_EQ(store->getRecordSize(2), 0);
  EXPECT_EQ(store->getSize(), 2);
  EXPECT_EQ(takeException().first, 0);
}

TEST_P(RecordStoreTest, IdsNotInTheListThrowWithTheIdAsMessage) {
  lay(RecordStoreWriter(u"Save").add(1, {1}).add(3, {3}));
  RecordStore* store = open(u"Save", false);
  ASSERT_NE(store, nullptr);
  // The message is the id in decimal.
  const std::pair<int32_t, std::string> invalid7{cid::javax_microedition_rms_InvalidRecordIDException, "7"};
  EXPECT_EQ(store->getRecord(7), nullptr);
  EXPECT_EQ(takeException(), invalid7);
  EXPECT_EQ(store->getRecordInto(7, newByteArray(4), 0), 0);
  EXPECT_EQ(takeException(), invalid7);
  EXPECT_EQ(store->getRecordSize(7), 0);
  EXPECT_EQ(takeException(), invalid7);
  store->setRecord(7, bytesOf({1}), 0, 1);
  EXPECT_EQ(takeException(), invalid7);
  // A rejected id creates no file.
  EXPECT_FALSE(fs::exists(recordFile(u"Save", 7)));
  // A negative id is refused the same way, with null data and no range given.
  store->setRecord(-2, nullptr, 0, 0);
  EXPECT_EQ(takeException(),
            (std::pair<int32_t, std::string>{cid::javax_microedition_rms_InvalidRecordIDException, "-2"}));
  // Deleting an unknown id is quiet and changes nothing.
  const Bytes index = readFile(indexFile(u"Save"));
  store->deleteRecord(2);
  EXPECT_EQ(takeException().first, 0);
  EXPECT_EQ(store->getNumRecords(), 2);
  EXPECT_EQ(readFile(indexFile(u"Save")), index);
}

// ---- The save array: a record longer than the buffer --------------------------------

TEST_P(RecordStoreTest, ARecordLongerThanTheBufferIsRefusedAndWritesNothing) {
  // Record 1 is 300 bytes, 90 past the buffer, and record 2 is exactly 210.
  lay(RecordStoreWriter(u"Save").add(1, pattern(kSaveBytes + 90, 1)).add(2, pattern(kSaveBytes, 2)));
  RecordStore* store = open(u"Save", false);
  ASSERT_NE(store, nullptr);
  // The save array, with a canary byte just past its end.
  std::vector<int8_t> memory(kSaveBytes + 1, 0x11);
  memory[kSaveBytes] = 0x5A;
  // The array covers only the first 210 bytes, so the canary lies outside it.
  ByteArray* saveArray = newExternalByteArray(memory.data(), kSaveBytes);

  // The too-long record copies nothing. The message is kConstant217 followed by the array length,
  // 210.
  EXPECT_EQ(store->getRecordInto(1, saveArray, 0), 0);
  EXPECT_EQ(takeException(), (std::pair<int32_t, std::string>{cid::java_lang_ArrayIndexOutOfBoundsException,
                                                               std::string(kConstant217) + "210"}));
  // No byte of the buffer changed, and the canary is intact.
  EXPECT_EQ(std::vector<int8_t>(memory.begin(), memory.begin() + kSaveBytes), std::vector<int8_t>(kSaveBytes, 0x11));
  EXPECT_EQ(memory[kSaveBytes], 0x5A);

  // Exactly the buffer fits; one byte of offset more does not.
  EXPECT_EQ(store->getRecordInto(2, saveArray, 1), 0);
  EXPECT_EQ(takeException().first, cid::java_lang_ArrayIndexOutOfBoundsException);
  EXPECT_EQ(memory[0], 0x11);
  // A negative offset is refused, and the message ends with that offset.
  EXPECT_EQ(store->getRecordInto(2, saveArray, -1), 0);
  EXPECT_EQ(takeException(), (std::pair<int32_t, std::string>{cid::java_lang_ArrayIndexOutOfBoundsException,
                                                               std::string(kConstant217) + "-1"}));
  // At offset 0 the whole record fits and all 210 bytes are copied.
  EXPECT_EQ(store->getRecordInto(2, saveArray, 0), kSaveBytes);
  EXPECT_EQ(takeException().first, 0);
  const Bytes expected = pattern(kSaveBytes, 2);
  for (int32_t i = 0; i < kSaveBytes; ++i) EXPECT_EQ(static_cast<uint8_t>(memory[i]), expected[i]) << i;
  EXPECT_EQ(memory[kSaveBytes], 0x5A);

  // A short record lands at the offset and leaves the rest alone.
  ByteArray* wide = bytesOf(Bytes(8, 0xEE));
  store->setRecord(2, bytesOf({1, 2, 3}), 0, 3);
  // The three bytes land at 4, 5 and 6, and the other five bytes keep 0xEE.
  EXPECT_EQ(store->getRecordInto(2, wide, 4), 3);
  EXPECT_EQ(contentOf(wide), (Bytes{0xEE, 0xEE, 0xEE, 0xEE, 1, 2, 3, 0xEE}));
}

// ---- Adding, changing, deleting -----------------------------------------------------

TEST_P(RecordStoreTest, DeletedIdsAreNeverGivenAgain) {
  RecordStore* store = open(u"Save", true);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->addRecord(bytesOf({1}), 0, 1), 1);
  EXPECT_EQ(store->addRecord(bytesOf({2, 2}), 0, 2), 2);
  // After the delete the index shows last id 2, count 1 and id 2.
  store->deleteRecord(1);
  EXPECT_EQ(takeException().first, 0);
  EXPECT_EQ(readFile(indexFile(u"Save")), (Bytes{0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2}));
  // The deleted record's file stays, cut to length 0.
  EXPECT_TRUE(fs::exists(recordFile(u"Save", 1)));
  EXPECT_EQ(fs::file_size(recordFile(u"Save", 1)), 0u);
  // Id 3 follows the last id 2, so the freed id 1 is not reused.
  EXPECT_EQ(store->addRecord(bytesOf({3}), 0, 1), 3);
  EXPECT_EQ(readFile(indexFile(u"Save")), testdata::recordStoreIndex(3, {2, 3}));
  // Record 2's two bytes plus record 3's one byte give 3.
  EXPECT_EQ(store->getSize(), 3);
}

TEST_P(RecordStoreTest, RecordBytesComeFromTheGivenRange) {
  RecordStore* store = open(u"Save", true);
  ASSERT_NE(store, nullptr);
  ByteArray* data = bytesOf({10, 11, 12, 13, 14});
  // Offset 1 with count 3 takes 11, 12 and 13.
  EXPECT_EQ(store->addRecord(data, 1, 3), 1);
  EXPECT_EQ(readFile(recordFile(u"Save", 1)), (Bytes{11, 12, 13}));
  // A null array gives an empty record.
  EXPECT_EQ(store->addRecord(nullptr, 0, 4), 2);
  EXPECT_EQ(contentOf(store->getRecord(2)), Bytes{});
  EXPECT_TRUE(fs::exists(recordFile(u"Save", 2)));
  // A range outside the array writes nothing and keeps no id.
  struct Range {
    int32_t offset, count, index;
  };
  // Each range pairs with the index its message names. Offset 3 with count 3 ends at 6, past 5
  // elements, and names 5. Offsets -1 and 6 name themselves. Count -1 names -1. Count INT32_MAX
  // from 1 names 5, the array's end.
  for (Range r : {Range{3, 3, 5}, Range{-1, 2, -1}, Range{6, 0, 6}, Range{0, -1, -1}, Range{1, INT32_MAX, 5}}) {
    SCOPED_TRACE(r.offset);
    EXPECT_EQ(store->addRecord(data, r.offset, r.count), 0);
    EXPECT_EQ(takeException(), (std::pair<int32_t, std::string>{cid::java_lang_ArrayIndexOutOfBoundsException,
                                                                 std::string(kConstant217) + std::to_string(r.index)}));
    // setRecord checks the same range before writing, so record 1 stays {11, 12, 13}.
    store->setRecord(1, data, r.offset, r.count);
    EXPECT_EQ(takeException().first, cid::java_lang_ArrayIndexOutOfBoundsException);
  }
  // Refused adds use no id: the next id is still 3 and no file 3 exists.
  EXPECT_EQ(store->getNumRecords(), 2);
  EXPECT_EQ(store->getNextRecordID(), 3);
  EXPECT_EQ(readFile(recordFile(u"Save", 1)), (Bytes{11, 12, 13}));
  EXPECT_FALSE(fs::exists(recordFile(u"Save", 3)));
}

// Each object keeps its own list: the second still lists only 1 after the first adds 2.
TEST_P(RecordStoreTest, TwoObjectsOfOneStoreKeepTheirOwnListsAndTheLastIndexWins) {
  RecordStore* first = open(u"Save", true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->addRecord(bytesOf({1}), 0, 1), 1);
  RecordStore* second = open(u"Save", false);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->addRecord(bytesOf({2}), 0, 1), 2);
  EXPECT_EQ(second->getNumRecords(), 1);
  second->closeRecordStore();
  // Closing the second writes its older list, replacing the index that listed 1 and 2.
  EXPECT_EQ(readFile(indexFile(u"Save")), testdata::recordStoreIndex(1, {1}));
}

TEST_P(RecordStoreTest, DeletingAStoreLeavesEmptyFilesThatOpenAsAnEmptyStore) {
  RecordStore::deleteRecordStore(wide(u"Save"));
  // Deleting a store that has no files raises not-found.
  EXPECT_EQ(takeException().first, cid::javax_microedition_rms_RecordStoreNotFoundException);

  lay(RecordStoreWriter(u"Save").add(1, {1}).add(2, {2, 2}).add(4, {4}).lastRecordId(6));
  RecordStore::deleteRecordStore(wide(u"Save"));
  EXPECT_EQ(takeException().first, 0);
  // Delete cuts every record file and the index to zero bytes instead of removing them.
  for (int32_t id : {1, 2, 4}) EXPECT_EQ(fs::file_size(recordFile(u"Save", id)), 0u) << id;
  EXPECT_EQ(fs::file_size(indexFile(u"Save")), 0u);

  // A zero-byte index reads as last id 0 and count 0, so the store opens empty with next id 1.
  RecordStore* reopened = open(u"Save", false);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->getNumRecords(), 0);
  EXPECT_EQ(reopened->getNextRecordID(), 1);
}

TEST_P(RecordStoreTest, SmallQueriesOfTheStoreClass) {
  // The available size is reported as INT32_MAX.
  EXPECT_EQ(RecordStore::getSizeAvailable(), INT32_MAX);
  lay(RecordStoreWriter(u"Save").add(1, {1}));
  ObjectArray* names = RecordStore::listRecordStores();
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->length, 0);  // the platform offers no listing
  // This open with auth mode finds the existing store and its one record.
  RecordStore* store = RecordStore::openRecordStoreWithAuthMode(wide(u"Save"), false, 1, false);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->getNumRecords(), 1);
  // getSize is the class's own slot 6.
  EXPECT_EQ(slotOf(&RecordStore::getSize), 6);
  // A record store does not implement the enumeration interface.
  EXPECT_EQ(store->queryInterface(cid::javax_microedition_rms_RecordEnumeration), nullptr);

  // After installDeviceRms, both classes can be built from their class ids, and a built store
  // shares the vtable of an opened one.
  installDeviceRms();
  Object* made = newObjectByClassId(cid::javax_microedition_rms_RecordStore);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->classId, cid::javax_microedition_rms_RecordStore);
  EXPECT_EQ(vtableOf(made), vtableOf(store));
  Object* enumeration = newObjectByClassId(cid::javax_microedition_rms_RecordEnumerationImpl);
  ASSERT_NE(enumeration, nullptr);
  EXPECT_EQ(enumeration->classId, cid::javax_microedition_rms_RecordEnumerationImpl);
}

// ---- Writes that fail -------------------------------------------------------------

// What stands in the way of a write, and the operation that meets it.
enum class Obstacle {
  // A directory where the new record 2's file would go.
  FolderAtTheRecordFile,
  // A directory in place of the index file.
  FolderAtTheIndexFile,
  // A directory at record 1's name plus the replacement suffix, where the rewrite stages its
  // bytes.
  FolderAtTheTemporaryFile,
  // The install folder without write permission.
  ReadOnlyFolder,
  // Record 1's file left readable only.
  ReadOnlyRecordFile,
  // The index file left readable only.
  ReadOnlyIndexFile,
};

// One failing write: its trace label, what blocks it, and whether it adds record 2 or rewrites
// record 1.
struct FailedWrite {
  const char* what;
  Obstacle obstacle;
  bool add;  // addRecord of a second record, else setRecord of the first
};

TEST_P(RecordStoreTest, AWriteThatFailsRaisesAndKeepsTheOldRecord) {
  const FailedWrite cases[] = {
      {"folder at the new record's file", Obstacle::FolderAtTheRecordFile, true},
      {"folder at the index on add", Obstacle::FolderAtTheIndexFile, true},
      {"folder at the index on set", Obstacle::FolderAtTheIndexFile, false},
      {"folder at the temporary file", Obstacle::FolderAtTheTemporaryFile, false},
      {"read-only folder on set", Obstacle::ReadOnlyFolder, false},
      {"read-only folder on add", Obstacle::ReadOnlyFolder, true},
      // The folder would let the rename through; the file's own mode says no.
      {"read-only record file on set", Obstacle::ReadOnlyRecordFile, false},
      {"read-only index file on add", Obstacle::ReadOnlyIndexFile, true},
      {"read-only index file on set", Obstacle::ReadOnlyIndexFile, false},
  };
  const Bytes old = pattern(kSaveBytes, 3);
  const Bytes next = pattern(kSaveBytes, 90);
  for (const FailedWrite& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh folder holding one 210-byte record, and the index bytes are
    // kept for comparison.
    fs::remove_all(install());
    fs::create_directories(install());
    lay(RecordStoreWriter(u"Save").add(1, old));
    const Bytes index = readFile(indexFile(u"Save"));
    RecordStore* store = open(u"Save", false);
    ASSERT_NE(store, nullptr);

    // While engaged, this makes permission checks apply. It is dropped before modes are restored.
    std::optional<ScopedFilePermissionsApply> unprivileged;
    switch (c.obstacle) {
      case Obstacle::FolderAtTheRecordFile:
        fs::create_directory(recordFile(u"Save", 2));
        break;
      case Obstacle::FolderAtTheIndexFile:
        fs::remove(indexFile(u"Save"));
        fs::create_directory(indexFile(u"Save"));
        break;
      case Obstacle::FolderAtTheTemporaryFile:
        fs::create_directory(recordFile(u"Save", 1).string() + platform::kReplacementSuffix);
        break;
      case Obstacle::ReadOnlyFolder:
        fs::permissions(install(), fs::perms::owner_read | fs::perms::owner_exec);
        unprivileged.emplace();
        // If a directory can still be made in the read-only folder, this user ignores modes and
        // the case cannot be shown, so it is skipped.
        if (::mkdir((install() / "probe").c_str(), 0700) == 0) {
          fs::remove(install() / "probe");
          unprivileged.reset();
          fs::permissions(install(), fs::perms::owner_all);
          GTEST_SKIP() << "this user writes into read-only folders";
        }
        break;
      case Obstacle::ReadOnlyRecordFile:
      case Obstacle::ReadOnlyIndexFile: {
        const fs::path file = c.obstacle == Obstacle::ReadOnlyRecordFile ? recordFile(u"Save", 1) : indexFile(u"Save");
        fs::permissions(file, fs::perms::owner_read);
        unprivileged.emplace();
        // The same probe for a read-only file: if it opens for update, the case is skipped.
        if (std::FILE* f = std::fopen(file.c_str(), "r+")) {
          std::fclose(f);
          unprivileged.reset();
          fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
          GTEST_SKIP() << "this user writes read-only files";
        }
        break;
      }
    }

    // Add needs a new record file and an index rewrite, while set rewrites record 1 and then the
    // index.
    if (c.add) {
      EXPECT_EQ(store->addRecord(bytesOf(next), 0, kSaveBytes), 0);
    } else {
      store->setRecord(1, bytesOf(next), 0, kSaveBytes);
    }
    // Every obstacle ends in the same exception and message.
    EXPECT_EQ(takeException(), (std::pair<int32_t, std::string>{cid::javax_microedition_rms_RecordStoreException,
                                                                 "Record store not written"}));
    // Permissions are restored before the checks so the files can be read.
    unprivileged.reset();
    fs::permissions(install(), fs::perms::owner_all);
    if (c.obstacle == Obstacle::ReadOnlyRecordFile || c.obstacle == Obstacle::ReadOnlyIndexFile) {
      // Still read-only: the replace did not put a new file in its place.
      const fs::path file = c.obstacle == Obstacle::ReadOnlyRecordFile ? recordFile(u"Save", 1) : indexFile(u"Save");
      // The mode is unchanged, so the read-only file was not replaced.
      EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read);
      fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    }

    // The store forgot a record it could not add.
    EXPECT_EQ(store->getNumRecords(), 1);
    // The failed add used no id, so the next id is still 2.
    EXPECT_EQ(store->getNextRecordID(), 2);
    // The old record is whole, on disk and through the store.
    if ((c.obstacle == Obstacle::FolderAtTheIndexFile || c.obstacle == Obstacle::ReadOnlyIndexFile) && !c.add) {
      // On set, the record file is replaced before the index, so only the index write failed.
      EXPECT_EQ(readFile(recordFile(u"Save", 1)), next);  // the record was written; only the index failed
    } else {
      EXPECT_EQ(readFile(recordFile(u"Save", 1)), old);
      EXPECT_EQ(contentOf(store->getRecord(1)), old);
    }
    // When a directory replaced the index, there is no index file to compare.
    if (c.obstacle != Obstacle::FolderAtTheIndexFile) {
      EXPECT_EQ(readFile(indexFile(u"Save")), index);
    }
    // No temporary file is left (the obstacle itself excepted).
    for (const std::string& name : installEntries()) {
      if (c.obstacle != Obstacle::FolderAtTheTemporaryFile) {
        EXPECT_EQ(name.find(platform::kReplacementSuffix), std::string::npos) << name;
      }
    }

    // With the way clear, the next record gets the id that failed.
    fs::remove_all(recordFile(u"Save", 2));
    fs::remove_all(recordFile(u"Save", 1).string() + platform::kReplacementSuffix);
    // The directory at the index goes too, so the next add can write a fresh index.
    if (c.obstacle == Obstacle::FolderAtTheIndexFile) fs::remove(indexFile(u"Save"));
    EXPECT_EQ(store->addRecord(bytesOf({9}), 0, 1), 2);
    EXPECT_EQ(takeException().first, 0);
    // Last id 2 and list {1, 2}, the failed id now in use.
    EXPECT_EQ(readFile(indexFile(u"Save")), testdata::recordStoreIndex(2, {1, 2}));
  }
}

TEST_P(RecordStoreTest, AWriteCutOffAfterTheTemporaryFileLeavesTheOldContents) {
  const Bytes old = pattern(kSaveBytes, 3);
  lay(RecordStoreWriter(u"Save").add(1, old));
  const Bytes index = readFile(indexFile(u"Save"));
  // What a crash leaves when it strikes after the temporary files were
  // begun: half-written new contents beside the old files.
  writeFile(recordFile(u"Save", 1).string() + platform::kReplacementSuffix, pattern(kSaveBytes / 2, 77));
  writeFile(indexFile(u"Save").string() + platform::kReplacementSuffix, {0, 0, 0});

  // Opening reads only the real files, so it gets the old list and all 210 old bytes.
  RecordStore* store = open(u"Save", false);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->getNumRecords(), 1);
  std::vector<int8_t> memory(kSaveBytes);
  EXPECT_EQ(store->getRecordInto(1, newExternalByteArray(memory.data(), kSaveBytes), 0), kSaveBytes);
  EXPECT_EQ(Bytes(memory.begin(), memory.end()), old);

  // The next save writes over the leftovers and renames them into place.
  const Bytes next = pattern(kSaveBytes, 40);
  // The rewrite reuses the record's leftover name, and afterwards the index's leftover is gone as
  // well.
  store->setRecord(1, bytesOf(next), 0, kSaveBytes);
  EXPECT_EQ(takeException().first, 0);
  EXPECT_EQ(readFile(recordFile(u"Save", 1)), next);
  EXPECT_EQ(readFile(indexFile(u"Save")), index);
  EXPECT_EQ(installEntries(), (std::vector<std::string>{"rms_save.db", "rms_save.db.1.db"}));
}

TEST_P(RecordStoreTest, AnIndexThatCannotBeWrittenFailsCloseButNotDelete) {
  lay(RecordStoreWriter(u"Save").add(1, {1}).add(2, {2}));
  RecordStore* store = open(u"Save", false);
  ASSERT_NE(store, nullptr);
  // A directory now stands where the index file was.
  fs::remove(indexFile(u"Save"));
  fs::create_directory(indexFile(u"Save"));
  // Both closeRecordStore and saveIndex report the failed index write.
  store->closeRecordStore();
  EXPECT_EQ(takeException().first, cid::javax_microedition_rms_RecordStoreException);
  store->saveIndex();
  EXPECT_EQ(takeException().first, cid::javax_microedition_rms_RecordStoreException);
  // deleteRecord drops the failure, as it drops every other.
  store->deleteRecord(2);
  EXPECT_EQ(takeException().first, 0);
  // The list shrinks in memory even though the index could not be written.
  EXPECT_EQ(store->getNumRecords(), 1);
}

// A record the index lost (its id missing from the list) is listed again,
// beside what the list holds and without a byte of another record changed.
TEST_P(RecordStoreTest, AnIdTheIndexLostIsListedAgainBesideTheOthers) {
  // Files for records 3 and 1 exist, but the index lists only 3, with last id 3.
  lay(RecordStoreWriter(u"Save").add(3, {3, 3}).add(1, {1}).rawIndex(testdata::recordStoreIndex(3, {3})));
  RecordStore* store = open(u"Save", false);
  ASSERT_NE(store, nullptr);
  EXPECT_FALSE(store->hasRecord(1));
  // With true, an id is listed only if its file exists, and 5 has none.
  EXPECT_FALSE(store->restoreRecordId(5, true));  // no file: not listed
  EXPECT_FALSE(store->hasRecord(5));
  EXPECT_TRUE(store->restoreRecordId(1, true));
  // Restoring an id already listed returns true and adds no second entry.
  EXPECT_TRUE(store->restoreRecordId(1, true));  // listed once
  EXPECT_EQ(store->getNumRecords(), 2);
  EXPECT_EQ(contentOf(store->getRecord(1)), Bytes{1});
  // Id 1 is below the last id, so the last id stays 3.
  EXPECT_EQ(store->lastRecordId, 3);
  // With false, no file is needed, and the last id rises to 7.
  EXPECT_TRUE(store->restoreRecordId(7, false));  // a record still to be written
  EXPECT_EQ(store->lastRecordId, 7);
  EXPECT_EQ(takeException().first, 0);
  // Ids still follow the highest ever given.
  EXPECT_EQ(store->addRecord(bytesOf({8}), 0, 1), 8);
  // Restored ids follow the listed ones in order, and the new id 8 comes last.
  EXPECT_EQ(readFile(indexFile(u"Save")), testdata::recordStoreIndex(8, {3, 1, 7, 8}));
  EXPECT_EQ(readFile(recordFile(u"Save", 3)), (Bytes{3, 3}));
  EXPECT_EQ(readFile(recordFile(u"Save", 1)), Bytes{1});
}

// An index whose last id is below an id it lists (or whose next id wraps
// onto listed ids) never has a listed id given again: the new record gets
// an id of its own and every listed record keeps its file.
TEST_P(RecordStoreTest, ADamagedIndexNeverGivesAListedIdAgain) {
  // lastRecordId and ids are laid into the index, and next is the id the store must give.
  struct Case {
    const char* what;
    int32_t lastRecordId;
    std::vector<int32_t> ids;
    int32_t next;
  } cases[] = {
      {"last id below a listed id", 1, {1, 5}, 6},
      {"last id 0 with ids listed", 0, {2, 3}, 4},
      {"negative ids only", -5, {-3}, -2},
      {"next id wraps onto listed ids", INT32_MAX, {INT32_MIN, INT32_MIN + 1, 4}, INT32_MIN + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(install());
    fs::create_directories(install());
    RecordStoreWriter writer(u"Save");
    // Each record is 12 bytes patterned by its id, so any overwrite would show.
    for (int32_t id : c.ids) writer.add(id, pattern(12, static_cast<uint8_t>(id)));
    lay(writer.lastRecordId(c.lastRecordId));
    RecordStore* store = open(u"Save", false);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getNextRecordID(), c.next);
    EXPECT_EQ(store->addRecord(bytesOf({7, 7}), 0, 2), c.next);
    EXPECT_EQ(takeException().first, 0);
    for (int32_t id : c.ids) EXPECT_EQ(readFile(recordFile(u"Save", id)), pattern(12, static_cast<uint8_t>(id))) << id;
    EXPECT_EQ(readFile(recordFile(u"Save", c.next)), (Bytes{7, 7}));
    std::vector<int32_t> listed = c.ids;
    listed.push_back(c.next);
    // The index's last id becomes the new id, which is appended to the list.
    EXPECT_EQ(readFile(indexFile(u"Save")), testdata::recordStoreIndex(c.next, listed));
  }
}

// A save keeps what the player set on the store's files: their mode, and a
// symbolic link stays a link to the file it names, which gets the new bytes.
TEST_P(RecordStoreTest, SavesKeepTheFilesModesAndWriteThroughLinks) {
  const Bytes old = pattern(kSaveBytes, 3);
  const Bytes next = pattern(kSaveBytes, 90);
  // Only the permission bits are compared.
  auto modeOf = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
  // Owner read-write, then the same plus group read.
  for (fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
    SCOPED_TRACE(static_cast<int>(mode));
    fs::remove_all(install());
    fs::create_directories(install());
    lay(RecordStoreWriter(u"Save").add(1, old));
    fs::permissions(recordFile(u"Save", 1), mode);
    fs::permissions(indexFile(u"Save"), mode);
    RecordStore* store = open(u"Save", false);
    ASSERT_NE(store, nullptr);
    store->setRecord(1, bytesOf(next), 0, kSaveBytes);
    EXPECT_EQ(store->addRecord(bytesOf({1}), 0, 1), 2);
    EXPECT_EQ(takeException().first, 0);
    EXPECT_EQ(readFile(recordFile(u"Save", 1)), next);
    // After both a set and an add, each file keeps the mode it was given.
    EXPECT_EQ(modeOf(recordFile(u"Save", 1)), mode);
    EXPECT_EQ(modeOf(indexFile(u"Save")), mode);
  }

  // The index and record 1 live elsewhere, linked from the install folder.
  fs::remove_all(install());
  fs::create_directories(install());
  // A folder beside the install folder holds the real files.
  const fs::path elsewhere = install().parent_path() / "synced";
  fs::create_directories(elsewhere);
  lay(RecordStoreWriter(u"Save").add(1, old));
  // Record 1 and the index move there and are replaced by links to their new places.
  for (const fs::path& file : {recordFile(u"Save", 1), indexFile(u"Save")}) {
    fs::rename(file, elsewhere / file.filename());
    fs::create_symlink(elsewhere / file.filename(), file);
  }
  // A link that names nothing, where the next record would go.
  fs::create_symlink(elsewhere / "gone.db", recordFile(u"Save", 2));
  RecordStore* store = open(u"Save", false);
  ASSERT_NE(store, nullptr);
  store->setRecord(1, bytesOf(next), 0, kSaveBytes);
  EXPECT_EQ(takeException().first, 0);
  for (const fs::path& file : {recordFile(u"Save", 1), indexFile(u"Save")}) {
    // The links are still links, so the save wrote through them instead of replacing them.
    EXPECT_TRUE(fs::is_symlink(file)) << file;
  }
  EXPECT_EQ(readFile(elsewhere / recordFile(u"Save", 1).filename()), next);
  EXPECT_EQ(readFile(elsewhere / indexFile(u"Save").filename()), testdata::recordStoreIndex(1, {1}));
  // Record 2's path is a link to nothing: the add fails with RecordStoreException, no target file
  // appears, and the index still lists only 1.
  EXPECT_EQ(store->addRecord(bytesOf({1}), 0, 1), 0);
  EXPECT_EQ(takeException().first, cid::javax_microedition_rms_RecordStoreException);
  EXPECT_TRUE(fs::is_symlink(recordFile(u"Save", 2)));
  EXPECT_FALSE(fs::exists(elsewhere / "gone.db"));
  EXPECT_EQ(readFile(elsewhere / indexFile(u"Save").filename()), testdata::recordStoreIndex(1, {1}));
  // Nothing temporary is left on either side.
  EXPECT_EQ(installEntries(), (std::vector<std::string>{"rms_save.db", "rms_save.db.1.db", "rms_save.db.2.db"}));
  std::vector<std::string> linked;
  for (const auto& e : fs::directory_iterator(elsewhere)) linked.push_back(e.path().filename().string());
  std::sort(linked.begin(), linked.end());
  EXPECT_EQ(linked, (std::vector<std::string>{"rms_save.db", "rms_save.db.1.db"}));
  fs::remove_all(elsewhere);
}

// A store whose files are there but cannot be read is not opened, with or
// without create: the open fails with RecordStoreException naming the file,
// and nothing of the store is written, cut or removed. Once readable again
// it opens whole.
TEST_P(RecordStoreTest, AStoreThatCannotBeReadIsNotOpenedAndStaysAsItWas) {
  // What is made unreadable: a file, the folder, or the folder without search permission.
  enum class Part { IndexFile, RecordFile, Folder, FolderNotSearchable };
  struct Case {
    const char* what;
    Part part;
    const char* named;  // the file the message names
  } cases[] = {
      {"unreadable index file", Part::IndexFile, "rms_save.db"},
      {"unreadable record file", Part::RecordFile, "rms_save.db.2.db"},
      {"unreadable folder", Part::Folder, "rms_save.db"},
      {"folder that cannot be searched", Part::FolderNotSearchable, "rms_save.db"},
  };
  const Bytes first = pattern(kSaveBytes, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(install());
    fs::create_directories(install());
    lay(RecordStoreWriter(u"Save").add(1, first).add(2, {4, 5}));
    std::map<std::string, Bytes> before;
    for (const std::string& name : installEntries()) before[name] = readFile(install() / name);

    // Either one of the two files or the whole install folder.
    const fs::path target = c.part == Part::IndexFile    ? indexFile(u"Save")
                            : c.part == Part::RecordFile ? recordFile(u"Save", 2)
                                                         : install();
    // The mode each target gets back after the case.
    const fs::perms restored = c.part == Part::IndexFile || c.part == Part::RecordFile
                                   ? fs::perms::owner_read | fs::perms::owner_write
                                   : fs::perms::owner_all;
    // Folder gets no permissions. FolderNotSearchable keeps read and write but loses search, so
    // its entries cannot be opened.
    fs::permissions(target, c.part == Part::FolderNotSearchable ? fs::perms::owner_read | fs::perms::owner_write
                                                                 : fs::perms::none);
    {
      ScopedFilePermissionsApply unprivileged;
      // If the file can still be read under enforced permissions, this user ignores modes and the
      // case is skipped.
      const fs::path probe = c.part == Part::RecordFile ? recordFile(u"Save", 2) : indexFile(u"Save");
      if (std::FILE* f = std::fopen(probe.c_str(), "rb")) {
        std::fclose(f);
        fs::permissions(target, restored);
        GTEST_SKIP() << "this user reads files it has no permission to read";
      }
      // The open fails the same way with or without create.
      for (bool create : {false, true}) {
        EXPECT_EQ(open(u"Save", create), nullptr) << "create " << create;
        auto [classId, message] = takeException();
        EXPECT_EQ(classId, cid::javax_microedition_rms_RecordStoreException);
        // Only the message's last path part is compared, lowered, because the message keeps the
        // name's case. For example, a path ending rms_Save.db compares as rms_save.db.
        std::string named = message.substr(message.rfind('\\') + 1);
        std::transform(named.begin(), named.end(), named.begin(), [](char ch) { return std::tolower(ch); });
        EXPECT_EQ(named, c.named);
      }
    }
    fs::permissions(target, restored);

    std::map<std::string, Bytes> after;
    for (const std::string& name : installEntries()) after[name] = readFile(install() / name);
    // Every file has the same name and bytes as before, so the failed opens wrote, cut and removed
    // nothing.
    EXPECT_EQ(after, before);
    RecordStore* store = open(u"Save", false);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getNumRecords(), 2);
    EXPECT_EQ(contentOf(store->getRecord(1)), first);
  }
}

}  // namespace
