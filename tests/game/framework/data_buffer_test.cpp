// The data buffer, the indexed data files, the stream at hand and the
// counted readers.
#include <gtest/gtest.h>

#include "core/classlib/java_lang_Throwable.h"
#include "device/io/java_io_ByteArrayInputStream.h"
#include "tests/game/framework/game_data_fixture.h"
#include "tests/support/log_capture.h"

namespace {

// Fixture for the data-buffer reader tests. It adds a loader that takes a UTF-16 name and a direct
// handle on the game's DataBuffer statics, so each test can read or set the cursor, the length and
// the stored name itself.
class DataBufferTest : public GameDataTest {
 protected:
  // Errors from the load are left pending rather than thrown, so each test checks them afterwards
  // with takePending.
  static void load(std::u16string_view name) { CGame::loadDataBuffer(wide(name)); }
  CGame_Statics::DataBuffer& data() const { return game().data; }
};

// The TEST_P cases below need this instantiation of the parameterised suite to run.
NF_MOVING_HEAP_SUITE(DataBufferTest);

// Worked trace: FF FE gives the short -2, 80 00 00 01 gives the int 0x80000001 (-2147483647), 80
// gives the byte -128, 12 34 56 78 gives 0x12345678 and 7F gives 127. Twelve bytes in all, while
// the backing array keeps its full fixed size.
TEST_P(DataBufferTest, BigEndianReadersFollowTheCursor) {
  install({{u"r.bin", {0xFF, 0xFE, 0x80, 0x00, 0x00, 0x01, 0x80, 0x12, 0x34, 0x56, 0x78, 0x7F}}});
  load(u"r.bin");
  ASSERT_EQ(takePending(), 0);
  EXPECT_EQ(data().dataLength, 12);
  EXPECT_EQ(data().dataBytes->length, CGame::kDataBufferBytes);
  EXPECT_EQ(CGame::readDataShort(), -2);
  EXPECT_EQ(CGame::readDataInt(), -2147483647);
  EXPECT_EQ(CGame::readDataByte(), -128);
  EXPECT_EQ(CGame::readDataInt(), 0x12345678);
  EXPECT_EQ(CGame::readDataByte(), 127);
  EXPECT_EQ(data().dataPos, 12);

  // The arrays: values stored as ints from the index given.
  CGame::rewindData();
  IntArray* a = newIntArray(5);
  // After the rewind, two shorts fill a[1] and a[2] with -2 and -32768, each widened to int, and
  // the cursor moves to 4. The two int reads that follow, with counts 0 and -1, leave it there.
  CGame::readDataShortArray(a, 1, 2);
  EXPECT_EQ(valuesOf(a), (std::vector<int32_t>{0, -2, -32768, 0, 0}));
  CGame::readDataIntArray(a, 3, 0);  // nothing for n <= 0
  CGame::readDataIntArray(a, 3, -1);
  EXPECT_EQ(data().dataPos, 4);
  ByteArray* dst = newByteArray(4);
  // Bytes 4 to 6 (00 01 80) land in dst[1..3], and the cursor moves from 4 to 7.
  CGame::readDataBytes(dst, 1, 3);
  EXPECT_EQ(contentOf(dst), (Bytes{0, 0x00, 0x01, 0x80}));
  EXPECT_EQ(data().dataPos, 7);
}

// Only the physical array end is checked, never dataLength. A second, shorter load therefore
// overwrites just its own two bytes, and the int read then takes 22 22 from the new file and 11 11
// left behind by the old one.
TEST_P(DataBufferTest, ReadsPastTheDataKeepStaleBytesAndStopAtTheArrayEnd) {
  install({{u"long", Bytes(8, 0x11)}, {u"short", {0x22, 0x22}}});
  load(u"long");
  load(u"short");
  ASSERT_EQ(takePending(), 0);
  EXPECT_EQ(data().dataLength, 2);
  // Past dataLength the buffer still holds the older file's bytes.
  EXPECT_EQ(CGame::readDataInt(), 0x22221111);

  // At the end of the array: java_io_EOFException, the cursor unmoved.
  data().dataPos = CGame::kDataBufferBytes - 3;
  // Four bytes do not fit in the last three, so the read returns 0 and leaves the cursor where it
  // was. The short read after it does fit, and advances the cursor to one byte before the end.
  EXPECT_EQ(CGame::readDataInt(), 0);
  EXPECT_EQ(takePending(), cid::java_io_EOFException);
  EXPECT_EQ(data().dataPos, CGame::kDataBufferBytes - 3);
  // The first byte read takes the last byte of the array. The second starts exactly at the end,
  // and that position is already out of range.
  EXPECT_EQ(CGame::readDataShort(), 0);
  EXPECT_EQ(takePending(), 0);
  EXPECT_EQ(CGame::readDataByte(), 0);
  EXPECT_EQ(CGame::readDataByte(), 0);
  EXPECT_EQ(takePending(), cid::java_io_EOFException);
  ByteArray* dst = newByteArray(2);
  CGame::readDataBytes(dst, 0, 2);
  EXPECT_EQ(takePending(), cid::java_io_EOFException);
  // A negative cursor counts as outside the array, just as the end does.
  data().dataPos = -1;
  CGame::readDataByte();
  EXPECT_EQ(takePending(), cid::java_io_EOFException);

  // No buffer at all (after a release) reads as the end too.
  CGame::releaseDataBuffer();
  EXPECT_EQ(data().dataBytes.get(), nullptr);
  EXPECT_EQ(narrow(data().dataName), "");
  CGame::readDataShort();
  EXPECT_EQ(takePending(), cid::java_io_EOFException);
}

// The second load succeeds even with the archive gone. This shows that a repeated name only resets
// dataPos to 0 and keeps the bytes already loaded.
TEST_P(DataBufferTest, TheSameNameOnlyRewindsAndOnlyTheLastNameCounts) {
  install({{u"A", {1, 2, 3, 4}}, {u"B", {5, 6, 7, 8}}});
  load(u"A");
  EXPECT_EQ(CGame::readDataShort(), 0x0102);
  // Without the archive a second read could not happen: the same name only
  // rewinds.
  removeArchive();
  load(u"A");
  ASSERT_EQ(takePending(), 0);
  EXPECT_EQ(data().dataPos, 0);
  EXPECT_EQ(CGame::readDataInt(), 0x01020304);
}

// Only the most recently loaded name is remembered. After B, asking for A goes back to the source
// and picks up its new contents.
TEST_P(DataBufferTest, LoadingAThenBThenAReadsAAgain) {
  install({{u"A", {1, 2, 3, 4}}, {u"B", {5, 6, 7, 8}}});
  load(u"A");
  load(u"B");
  EXPECT_EQ(CGame::readDataInt(), 0x05060708);
  // A changes on disk: the third load reads it afresh.
  install({{u"A", {9, 9, 9, 9}}, {u"B", {5, 6, 7, 8}}});
  load(u"A");
  ASSERT_EQ(takePending(), 0);
  EXPECT_EQ(CGame::readDataInt(), 0x09090909);
}

// A failed load leaves dataStream set and stores the new name, but keeps the old length and cursor
// (4 and 2 here).
TEST_P(DataBufferTest, AFailedLoadIsReadAgainUnderTheSameName) {
  install({{u"A", {1, 2, 3, 4}}, {u"empty", {}}});
  load(u"A");
  // An empty resource: its read raises java_io_EOFException; the stream stays
  // recorded and length and cursor keep their values.
  data().dataPos = 2;
  load(u"empty");
  EXPECT_EQ(takePending(), cid::java_io_EOFException);
  EXPECT_NE(data().dataStream.get(), nullptr);
  EXPECT_EQ(narrow(data().dataName), "empty");
  EXPECT_EQ(data().dataLength, 4);
  EXPECT_EQ(data().dataPos, 2);
  // The next load closes it and, the buffer now counting as empty, reads
  // again even under the same name.
  load(u"empty");
  EXPECT_EQ(takePending(), cid::java_io_EOFException);
  load(u"A");
  ASSERT_EQ(takePending(), 0);
  EXPECT_EQ(data().dataStream.get(), nullptr);
  EXPECT_EQ(data().dataLength, 4);
  EXPECT_EQ(CGame::readDataInt(), 0x01020304);
}

// The IOException's message is the missing name itself. The length drops to 0, so A's bytes cannot
// be read under the failed name.
TEST_P(DataBufferTest, AMissingResourceRaisesAnIOExceptionNamingIt) {
  install({{u"A", {1, 2, 3, 4}}});
  load(u"A");
  load(u"nowhere.bin");
  EXPECT_EQ(takePendingWithMessage(), (std::pair<int32_t, std::string>{cid::java_io_IOException, "nowhere.bin"}));
  // Nothing of A is served under the new name.
  EXPECT_EQ(data().dataLength, 0);
  // A name that failed is not treated as already loaded, so asking again raises the same
  // exception.
  load(u"nowhere.bin");
  EXPECT_EQ(takePending(), cid::java_io_IOException);
  load(u"A");
  EXPECT_EQ(takePending(), 0);
  EXPECT_EQ(data().dataLength, 4);
}

// Input longer than the array is cut to kDataBufferBytes and a warning is logged. A file of
// exactly that size is taken whole, with no warning.
TEST_P(DataBufferTest, AResourceLongerThanTheBufferIsCut) {
  Bytes big(CGame::kDataBufferBytes + 100, 0x5A);
  install({{u"big", big}, {u"exact", Bytes(CGame::kDataBufferBytes, 0x11)}});
  LogCapture log;
  load(u"big");
  ASSERT_EQ(takePending(), 0);
  EXPECT_EQ(data().dataLength, CGame::kDataBufferBytes);
  EXPECT_TRUE(log.contains("longer than 340000 bytes")) << log.text();

  // A file of exactly the buffer's size is whole: no warning.
  log.clear();
  load(u"exact");
  ASSERT_EQ(takePending(), 0);
  EXPECT_EQ(data().dataLength, CGame::kDataBufferBytes);
  EXPECT_FALSE(log.contains("longer than")) << log.text();
}

// A skip succeeds only if the new cursor stays strictly below dataLength. From 4, skipping 6 would
// land on 10, which equals the length, so the call returns false and the cursor does not move.
TEST_P(DataBufferTest, SkipDataNeverLandsOnTheEnd) {
  install({{u"A", Bytes(10, 0)}});
  load(u"A");
  EXPECT_TRUE(CGame::skipData(4));
  EXPECT_EQ(data().dataPos, 4);
  EXPECT_FALSE(CGame::skipData(6));  // exactly the end
  EXPECT_EQ(data().dataPos, 4);
  EXPECT_TRUE(CGame::skipData(5));
  EXPECT_EQ(data().dataPos, 9);
  CGame::resetDataCursor();
  EXPECT_EQ(data().dataPos, 0);
  EXPECT_EQ(data().dataLength, 0);
  // After resetDataCursor the length is 0, so even a skip of 0 would land on the end and is
  // refused.
  EXPECT_FALSE(CGame::skipData(0));
}

// The index holds a 2-byte count, one 4-byte end offset per entry and one file-number byte per
// entry, so the cursor ends at 2 + 3×4 + 3 = 17. entryOffsets gains a leading 0, giving
// {0,100,250,400}.
TEST_P(DataBufferTest, IndexedFilesPlaceEntriesInsideTheirDataFiles) {
  install({{u"index", testdata::indexedDataFile({100, 250, 400}, {0, 1, 1})}});
  load(u"index");
  CGame::readEntryOffsets();
  CGame::readEntryFiles();
  ASSERT_EQ(takePending(), 0);
  EXPECT_EQ(data().entryCount, 3);
  EXPECT_EQ(valuesOf(data().entryOffsets), (std::vector<int32_t>{0, 100, 250, 400}));
  EXPECT_EQ(data().dataPos, 2 + 12 + 3);
  EXPECT_EQ(data().entryFiles->length, CGame::kEntryFilesBytes);
  // An entry's offset is measured from the start of the first entry stored in the same file.
  // Entries 0 and 1 each open their file, so both give 0, while entry 2 gives 250 − 100 = 150.
  // Indices outside 0..count−1 give -1.
  EXPECT_EQ(CGame::entryOffsetInFile(0), 0);
  EXPECT_EQ(CGame::entryOffsetInFile(1), 0);
  EXPECT_EQ(CGame::entryOffsetInFile(2), 150);
  EXPECT_EQ(CGame::entryOffsetInFile(3), -1);
  EXPECT_EQ(CGame::entryOffsetInFile(-1), -1);
}

// 200 entries, each ending 10 bytes after the one before. Entries 0–99 are in file 0 and entries
// 100–199 in file 1.
TEST_P(DataBufferTest, IndexTablesGrowPastTheirSizeAndRefuseANegativeCount) {
  std::vector<int32_t> ends;
  std::vector<uint8_t> files;
  for (int32_t i = 0; i < 200; ++i) {
    ends.push_back(10 * (i + 1));
    files.push_back(static_cast<uint8_t>(i / 100));
  }
  install({{u"big", testdata::indexedDataFile(ends, files)},
           {u"negative", testdata::indexedDataFile({1}, {0}, int16_t{-2})},
           {u"cut", testdata::indexedDataFile({1, 2, 3}, {0, 0, 0}, int16_t{3000})}});
  load(u"big");
  CGame::readEntryOffsets();
  CGame::readEntryFiles();
  ASSERT_EQ(takePending(), 0);
  // entryFiles is reallocated to the exact count of 200, which is larger than its default size.
  EXPECT_EQ(data().entryFiles->length, 200);
  // Entry 150 starts at ends[149] = 1500, and file 1 begins with entry 100 at 1000, so the offset
  // is 500.
  EXPECT_EQ(CGame::entryOffsetInFile(150), 1500 - 1000);

  load(u"negative");
  CGame::readEntryOffsets();
  // A negative count raises an IOException carrying the resource name, and entryCount keeps its
  // previous value of 200.
  EXPECT_EQ(takePendingWithMessage(), (std::pair<int32_t, std::string>{cid::java_io_IOException, "negative"}));
  EXPECT_EQ(data().entryCount, 200);

  // A count beyond the file reads stale bytes up to the buffer's end only.
  load(u"cut");
  // A count of 3000 runs far past the file's bytes, but the reads stay inside the array, so no
  // exception is raised.
  CGame::readEntryOffsets();
  EXPECT_EQ(takePending(), 0);
  CGame::readEntryFiles();
  EXPECT_EQ(takePending(), 0);
}

// The expected slots must appear as one consecutive run, in this order, in the root table. The run
// is found by locating the first slot and then comparing each one after it.
TEST_P(DataBufferTest, CGamesReferenceStaticsAreCollectorRoots) {
  CGame_Statics& g = game();
  Object** const expected[] = {
      g.data.dataBytes.slot(),        g.data.dataStream.slot(),   g.data.dataName.slot(),    g.data.entryOffsets.slot(),
      g.data.entryFiles.slot(),       g.stream.packStream.slot(), g.pack.packName.slot(),    g.pack.packBytes.slot(),
      g.pack.packFirstEntries.slot(), g.pack.packOffsets.slot(),  g.pack.skipScratch.slot(), g.pack.lzmaOutput.slot(),
      g.text.textSlotOfEntry.slot(),  g.text.textCounts.slot(),   g.text.textOffsets.slot(), g.text.textBytes.slot(),
      g.text.textCache.slot(),        g.text.textEncoding.slot(), g.text.stringTable.slot(),
  };
  const GcRootTable& roots = m_statics->gcRoots;
  int32_t at = 0;
  while (at < roots.count && roots.entries[at] != expected[0]) ++at;
  // This guarantees the whole run fits inside count before any entry beyond the first match is
  // indexed.
  ASSERT_LE(at + static_cast<int32_t>(std::size(expected)), roots.count);
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(roots.entries[at + i], expected[i]) << i;

  install({{u"A", {1, 2, 3, 4}}});
  load(u"A");
  // After the stack is scrubbed and a collection runs, the loaded bytes must still be readable.
  // That works only through the statics' root slots.
  scrubStack();
  collect();
  EXPECT_EQ(CGame::readDataInt(), 0x01020304);
}

// ---- The stream at hand and the counted readers -------------------------------------------

class StreamAtHandTest : public GameDataTest {
 protected:
  // Puts a byte-array input stream in place as packStream and resets the position counter packPos
  // to 0.
  void open(const Bytes& bytes) {
    m_bytes = bytes;
    game().stream.packStream = newInstance<java_io_ByteArrayInputStream>(bytesOf(bytes));
    game().stream.packPos = 0;
  }
  Bytes m_bytes;
};

NF_MOVING_HEAP_SUITE(StreamAtHandTest);

// Little-endian worked values: 02 01 gives 258, FF FF gives 65535 (the short is read unsigned), 78
// 56 34 12 gives 0x12345678, and 01 00 00 80 gives 0x80000001.
TEST_P(StreamAtHandTest, LittleEndianReadersCountEveryByte) {
  open({0x02, 0x01, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12, 0x01, 0x00, 0x00, 0x80, 0x07});
  EXPECT_EQ(CGame::streamReadShortLE(), 258);
  EXPECT_EQ(CGame::streamReadShortLE(), 65535);
  EXPECT_EQ(CGame::streamReadIntLE(), 0x12345678);
  EXPECT_EQ(CGame::streamReadIntLE(), INT32_MIN + 1);
  EXPECT_EQ(CGame::streamReadByte(), 7);
  EXPECT_EQ(game().stream.packPos, 13);
  // At the end: -1, and the position still counts.
  EXPECT_EQ(CGame::streamReadByte(), -1);
  EXPECT_EQ(game().stream.packPos, 14);
  CGame::closeStream();
  EXPECT_EQ(game().stream.packStream.get(), nullptr);
  EXPECT_EQ(game().stream.packPos, 0);
}

// The second read throws. streamReadByte turns that into 0, leaves no exception pending, and still
// counts the byte.
TEST_P(StreamAtHandTest, AFailingReadGivesZeroAndStillCounts) {
  Bytes bytes = {1, 2, 3};
  auto* source = newInstance<ByteSource>(&bytes);
  source->throwAt = 1;
  game().stream.packStream = source;
  EXPECT_EQ(CGame::streamReadByte(), 1);
  EXPECT_EQ(CGame::streamReadByte(), 0);
  EXPECT_EQ(takePending(), 0);
  EXPECT_EQ(game().stream.packPos, 2);
}

// packPos and the return value both grow by the number of bytes asked for, not the number
// received. Here 9 are asked for and only 7 arrive, so b[8] and b[9] stay 0.
TEST_P(StreamAtHandTest, FullReadsEndOnTheStreamsEndAndCountTheRequest) {
  // A source that hands out 3 bytes a call and then 0 for ever: the loop
  // stops instead of spinning.
  Bytes bytes = {1, 2, 3, 4, 5, 6, 7};
  auto* chunked = newInstance<ChunkedSource>(&bytes, 3);
  chunked->atEnd = 0;
  game().stream.packStream = chunked;
  ByteArray* b = newByteArray(10);
  EXPECT_EQ(CGame::streamReadFully(b, 1, 9), 9);
  EXPECT_EQ(contentOf(b), (Bytes{0, 1, 2, 3, 4, 5, 6, 7, 0, 0}));
  EXPECT_EQ(game().stream.packPos, 9);
  // -1 at the end ends it too.
  chunked->atEnd = -1;
  EXPECT_EQ(CGame::streamReadFully(b, 0, 4), 4);
  EXPECT_EQ(game().stream.packPos, 13);
  open({});
  auto* empty = newInstance<java_io_ByteArrayInputStream>(newByteArray(0));
  game().stream.countedBytes = 0;
  // From an empty stream, readFullyCounted still returns the requested 5, adds 5 to countedBytes
  // and raises nothing.
  EXPECT_EQ(CGame::readFullyCounted(empty, b, 0, 5), 5);
  EXPECT_EQ(game().stream.countedBytes, 5);
  EXPECT_EQ(takePending(), 0);
}

// Worked values: 02 01 gives 258, the next four bytes give 0x12345678, and FF gives 255. That
// counts 7 bytes in total, and the -1 returned at the end adds nothing.
TEST_P(StreamAtHandTest, CountedReadersCountOnlyBytesThatArrived) {
  auto* in = newInstance<java_io_ByteArrayInputStream>(bytesOf({0x02, 0x01, 0x78, 0x56, 0x34, 0x12, 0xFF}));
  game().stream.countedBytes = 0;
  EXPECT_EQ(CGame::readShortLE(in), 258);
  EXPECT_EQ(CGame::readIntLE(in), 0x12345678);
  EXPECT_EQ(CGame::readByteCounted(in), 255);
  EXPECT_EQ(game().stream.countedBytes, 7);
  EXPECT_EQ(CGame::readByteCounted(in), -1);
  EXPECT_EQ(game().stream.countedBytes, 7);

  // An exception from the read stays pending: 0, and the wider readers stop.
  Bytes bytes = {1, 2, 3, 4};
  auto* failing = newInstance<ByteSource>(&bytes);
  failing->throwAt = 1;
  // The first byte arrives and is counted (7 + 1 = 8). The second read throws, the exception stays
  // pending, and readIntLE returns 0 without trying a third read.
  EXPECT_EQ(CGame::readIntLE(failing), 0);
  EXPECT_EQ(takePending(), cid::java_io_IOException);
  EXPECT_EQ(failing->reads, 2);
  EXPECT_EQ(game().stream.countedBytes, 8);
}

}  // namespace
