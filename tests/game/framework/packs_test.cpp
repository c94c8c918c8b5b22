// Resource packs, compressed entries and typed arrays.
#include <gtest/gtest.h>

#include <cstring>

#include "device/io/java_io_ByteArrayInputStream.h"
#include "tests/game/framework/game_data_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using testdata::LzmaOptions;
using testdata::PackWriter;

// Bytes that compress somewhat, different per seed.
Bytes sample(size_t n, uint32_t seed) {
  Bytes out;
  // The seed is spread by an unsigned multiply that wraps modulo 2^32; the +1 keeps seed 0 from
  // starting the generator at 0.
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    // Bits 16 and up of the state pick one of eight letters, and the first byte of every 64 is
    // bumped by one. The small alphabet gives the compressor something to work with, but the
    // output is not a plain repeat.
    out.push_back(static_cast<uint8_t>("abcdefgh"[(x >> 16) % 8] + (i % 64 == 0 ? 1 : 0)));
  }
  return out;
}

// Each test builds a pack in memory, installs its resources, opens it by name and reads entries
// back through CGame's pack functions. Outcomes are checked through the pack statics and any
// pending exception.
class PackTest : public GameDataTest {
 protected:
  // build splits the pack into one resource per sub-file. Later sub-files are named by the
  // separator and their number, as "pack_1" in the sub-file test.
  void installPack(const PackWriter& pack, std::u16string_view name = u"pack") { install(pack.build(name, u"_")); }
  static void open(std::u16string_view name = u"pack") { CGame::packReopen(wide(name)); }
  // Returns nullopt when packReadEntry yields null, so a failed read and an empty entry compare
  // differently.
  static std::optional<Bytes> entry(int32_t i) {
    ByteArray* b = CGame::packReadEntry(i);
    if (!b) return std::nullopt;
    return contentOf(b);
  }
  CGame_Statics::Packs& pack() const { return game().pack; }
};

NF_MOVING_HEAP_SUITE(PackTest);

// Six stored entries of 10 to 15 bytes. Each offset step is one byte longer than the entry's data
// (45 - 34 = 11 for 10 bytes), so every entry carries a flag byte before its data. The header is
// 34 bytes: a 2-byte entry count, a 2-byte sub-file count, one 2-byte sub-file start and seven
// 4-byte offsets.
TEST_P(PackTest, APackOfOneSubFileKeepsItsTableAfterTheHeader) {
  PackWriter writer;
  for (uint32_t i = 0; i < 6; ++i) writer.stored(sample(10 + i, i));
  installPack(writer);
  open();
  ASSERT_EQ(takePending(), 0);
  EXPECT_EQ(pack().packEntryCount, 6);
  EXPECT_EQ(pack().packSubFileCount, 1);
  EXPECT_EQ(valuesOf(pack().packOffsets), (std::vector<int32_t>{34, 45, 57, 70, 84, 99, 115}));
  EXPECT_EQ(game().stream.packPos, 34);
  // The order jumps forward, back and onto the same entry twice. Every seek must land on its entry
  // whatever the stream's position, and it returns the entry's data size.
  for (int32_t i : {0, 1, 2, 5, 4, 3, 3, 0}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(CGame::packSeekEntry(i), 10 + i);
    EXPECT_FALSE(pack().packEntryPacked);
    EXPECT_EQ(entry(i), sample(10 + i, i));
  }
  // The index one past the last entry and a negative index are both out of range.
  EXPECT_EQ(CGame::packSeekEntry(6), -1);
  EXPECT_EQ(CGame::packSeekEntry(-1), -1);
  EXPECT_EQ(takePending(), 0);
}

TEST_P(PackTest, ForwardSeeksSkipAndBackwardSeeksReopen) {
  PackWriter writer;
  for (uint32_t i = 0; i < 10; ++i) writer.stored(sample(300, i));
  installPack(writer);
  open();
  EXPECT_EQ(entry(5), sample(300, 5));
  // Without the archive only the open stream serves: forward still works,
  // backward has to reopen and cannot.
  removeArchive();
  EXPECT_EQ(entry(7), sample(300, 7));
  EXPECT_EQ(entry(3), std::nullopt);
  EXPECT_EQ(takePendingWithMessage(), (std::pair<int32_t, std::string>{cid::java_io_IOException, "pack"}));
}

TEST_P(PackTest, EntriesOfLaterSubFilesComeFromResourcesOfTheirOwn) {
  PackWriter writer;
  // Each entry's flag byte is its index. All indexes stay below 127, so each one reads back
  // unchanged as the entry's kind.
  for (uint32_t i = 0; i < 50; ++i) writer.stored(sample(20, i), static_cast<uint8_t>(i));
  // Sub-file 0 starts at entry 0 and sub-file 1 at entry 40.
  writer.splitAt({0, 40});
  auto resources = writer.build(u"pack", u"_");
  ASSERT_EQ(resources.size(), 2u);
  EXPECT_EQ(resources[1].first, u"pack_1");
  install(resources);
  open();
  // The order crosses the sub-file boundary in both directions, so each step changes packSubFile.
  for (int32_t i : {40, 39, 41, 0, 49}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entry(i), sample(20, static_cast<uint32_t>(i)));
    EXPECT_EQ(pack().packEntryKind, i);
    EXPECT_EQ(pack().packSubFile, i >= 40 ? 1 : 0);
  }
  // 40, then 39 reopens the pack itself (header and all), then 41 reopens
  // sub-file 1: without the archive each of them fails.
  EXPECT_EQ(entry(40), sample(20, 40));
  EXPECT_EQ(entry(39), sample(20, 39));
  removeArchive();
  EXPECT_EQ(entry(41), std::nullopt);
  EXPECT_EQ(takePendingWithMessage(), (std::pair<int32_t, std::string>{cid::java_io_IOException, "pack_1"}));
  install(resources);
  EXPECT_EQ(entry(40), sample(20, 40));
  removeArchive();
  EXPECT_EQ(entry(39), std::nullopt);
  EXPECT_EQ(takePendingWithMessage(), (std::pair<int32_t, std::string>{cid::java_io_IOException, "pack"}));
  // The failed reopen leaves the pack empty until it is opened again.
  EXPECT_EQ(CGame::packSeekEntry(41), -1);
}

TEST_P(PackTest, FlagsAbove126MarkCompressedEntries) {
  const Bytes data = sample(5000, 7);
  PackWriter writer;
  // Flag 126 stays a stored entry. The compressed entries get a flag above 126 and come back with
  // kinds 0 and 3. stored({}) writes only a flag byte, and raw({}) writes nothing at all.
  writer.stored(utf8("stored"), 126).compressed(data).compressed(data, 3).stored({}).raw({});
  installPack(writer);
  open();
  EXPECT_EQ(CGame::packSeekEntry(0), 6);
  EXPECT_FALSE(pack().packEntryPacked);
  EXPECT_EQ(pack().packEntryKind, 126);
  // For a compressed entry the seek reports its stored length, which is more than the 13-byte
  // header of the compressed stream.
  EXPECT_GT(CGame::packSeekEntry(1), 13);
  EXPECT_TRUE(pack().packEntryPacked);
  EXPECT_EQ(pack().packEntryKind, 0);
  EXPECT_EQ(entry(2), data);
  EXPECT_EQ(pack().packEntryKind, 3);
  // Reading entries 1 and 0 after entry 2 makes the stream seek backwards from the end of a
  // decoded entry.
  EXPECT_EQ(entry(1), data);
  EXPECT_EQ(entry(0), utf8("stored"));
  // Only a flag byte: an empty entry; not even that: empty too.
  EXPECT_EQ(CGame::packSeekEntry(3), 0);
  EXPECT_EQ(entry(3), Bytes{});
  EXPECT_EQ(CGame::packSeekEntry(4), 0);
  EXPECT_EQ(entry(4), Bytes{});
}

TEST_P(PackTest, CompressedEntriesRoundTripInEveryForm) {
  const Bytes data = sample(70000, 3);
  LzmaOptions marker;
  marker.endMarker = true;
  LzmaOptions bigDictionary;
  bigDictionary.dictSize = 1u << 30;  // never allocated: the output is smaller
  LzmaOptions literalBits;
  // lc + lp = 4 and pb = 4 are the largest values the properties check accepts; one more of either
  // is among the broken cases.
  literalBits.lc = 0;
  literalBits.lp = 4;
  literalBits.pb = 4;
  const Bytes zeros(1 << 20, 0);
  PackWriter writer;
  writer.compressed(data)
      .compressed(data, 0, marker)
      .compressed(data, 0, bigDictionary)
      .compressed(data, 0, literalBits);
  // One MiB of zeros and an empty input, both compressed.
  writer.compressed(zeros).compressed({});
  installPack(writer);
  open();
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(entry(i), data) << i;
  // The most compressible data there is stays inside the size check.
  EXPECT_EQ(entry(4), zeros);
  EXPECT_EQ(entry(5), Bytes{});
}

TEST_P(PackTest, ABrokenCompressedEntryIsNullAndLaterEntriesStayInPlace) {
  const Bytes data = sample(4000, 9);
  Bytes good = testdata::lzmaAlone(data);
  struct Case {
    const char* what;
    Bytes stream;
    const char* logged;
  };
  auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
    Bytes b = good;
    std::memcpy(b.data() + at, bytes.data(), bytes.size());
    return b;
  };
  LzmaOptions unknown;
  unknown.unknownSize = true;
  // The size field of the header starts at byte 5 and is 8 bytes long. Patching its low four bytes
  // to 0x40 0x1F 0 0 states 8000 bytes for a stream of 4000. The properties byte is (pb * 5 + lp)
  // * 9 + lc, so 103 means lc 4, lp 1, pb 2, and 225 means pb 5.
  const Case cases[] = {
      {"shorter than its header", Bytes(good.begin(), good.begin() + 12), "no header"},
      {"cut short", Bytes(good.begin(), good.end() - 40), "decoded"},
      {"a stream that is not one", patched(13, {0xFF, 0xFF, 0xFF}), "decoded"},
      {"more output stated than the stream holds", patched(5, {0x40, 0x1F, 0, 0}), "decoded"},
      {"the unknown size", testdata::lzmaAlone(data, unknown), "cannot come out"},
      {"a size of 2^31", patched(5, {0, 0, 0, 0x80, 0, 0, 0, 0}), "cannot come out"},
      {"a size past 32 bits", patched(5, {0xA0, 0x0F, 0, 0, 1, 0, 0, 0}), "cannot come out"},
      {"more output than the stream could ever make", patched(5, {0, 0, 0, 0x7F}), "cannot come out"},
      {"lc + lp above 4", patched(0, {(2 * 5 + 1) * 9 + 4}), "properties byte"},
      {"pb above 4", patched(0, {225}), "properties byte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PackWriter writer;
    Bytes broken = c.stream;
    // A flag of 127 in front of the stream marks it as a compressed entry of kind 0.
    broken.insert(broken.begin(), 127);
    writer.raw(broken).stored(utf8("after"));
    // With no name and the byte-array source set, packOpen reads the array it is handed, starting
    // at offset 0.
    game().pack.packName = nullptr;
    m_statics->CGame.pack.packSource = CGame::kPackSourceBytes;
    Bytes packBytes = writer.buildSingle();
    LogCapture log;
    CGame::packOpen(wide(u"p"), bytesOf(packBytes), 0);
    // A broken entry is logged rather than raised. It releases the decoder's output buffer and
    // does not move entry 1, which still reads back whole.
    EXPECT_EQ(entry(0), std::nullopt);
    EXPECT_TRUE(log.contains(c.logged)) << log.text();
    EXPECT_EQ(game().pack.lzmaOutput.get(), nullptr);
    EXPECT_EQ(CGame::packReadArray(0), nullptr);
    EXPECT_EQ(entry(1), utf8("after"));
    EXPECT_EQ(takePending(), 0);
  }
}

TEST_P(PackTest, AMissingPackRaisesAnIOExceptionAndStaysEmpty) {
  installPack(PackWriter().stored(utf8("x")));
  open(u"absent");
  // A missing resource raises an IOException with the pack's name and leaves the pack with no
  // entries.
  EXPECT_EQ(takePendingWithMessage(), (std::pair<int32_t, std::string>{cid::java_io_IOException, "absent"}));
  EXPECT_EQ(CGame::packSeekEntry(0), -1);
  EXPECT_EQ(entry(0), std::nullopt);
  EXPECT_EQ(CGame::packReadArray(0), nullptr);
  EXPECT_EQ(takePending(), 0);
  // Opening it again tries again.
  open(u"absent");
  EXPECT_EQ(takePending(), cid::java_io_IOException);
  open();
  EXPECT_EQ(entry(0), utf8("x"));
}

TEST_P(PackTest, HeadersAndOffsetTablesThatDescribeNoPackGiveNoEntries) {
  auto pack = [](std::vector<uint8_t> bytes) { return Bytes(bytes); };
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"a negative entry count", pack({0xFF, 0xFF, 1, 0, 0, 0, 12, 0, 0, 0, 12, 0, 0, 0})},
      {"no sub-file", pack({1, 0, 0, 0, 8, 0, 0, 0, 9, 0, 0, 0, 7})},
      {"a first sub-file not at 0", pack({1, 0, 1, 0, 1, 0, 10, 0, 0, 0, 11, 0, 0, 0, 7})},
      {"sub-files out of order", pack({4, 0, 3, 0, 0, 0, 3, 0, 2, 0})},
      {"a sub-file past the entries", pack({4, 0, 2, 0, 0, 0, 5, 0})},
      {"descending offsets", pack({2, 0, 1, 0, 0, 0, 18, 0, 0, 0, 17, 0, 0, 0, 18, 0, 0, 0, 7})},
      {"an offset past the resource", pack({1, 0, 1, 0, 0, 0, 14, 0, 0, 0, 99, 0, 0, 0, 7})},
      {"a negative offset", pack({1, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 14, 0, 0, 0})},
      {"a cut offset table", pack({3, 0, 1, 0, 0, 0, 22, 0, 0, 0})},
  };
  // Unlike a missing pack, a malformed header raises nothing; the pack is simply left with no
  // entries. A count of 0xFFFF reads as -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game().pack.packName = nullptr;
    game().pack.packSource = CGame::kPackSourceBytes;
    CGame::packOpen(wide(u"p"), bytesOf(c.bytes), 0);
    EXPECT_EQ(takePending(), 0);
    EXPECT_EQ(CGame::packSeekEntry(0), -1);
    EXPECT_EQ(entry(0), std::nullopt);
    EXPECT_EQ(CGame::packReadArray(0), nullptr);
  }
}

TEST_P(PackTest, AByteArraySourceReadsFromItsOffsetAndIsDroppedOnClose) {
  PackWriter writer;
  for (uint32_t i = 0; i < 5; ++i) writer.stored(sample(600, i));
  Bytes bytes = {9, 9, 9};
  Bytes packBytes = writer.buildSingle();
  bytes.insert(bytes.end(), packBytes.begin(), packBytes.end());
  game().pack.packSource = CGame::kPackSourceBytes;
  // The three bytes of 9 before the pack are skipped by the offset of 3. Entries are read out of
  // order through that offset.
  CGame::packOpen(wide(u"inline"), bytesOf(bytes), 3);
  for (int32_t i : {1, 4, 0, 2}) EXPECT_EQ(entry(i), sample(600, static_cast<uint32_t>(i))) << i;
  CGame::packClose();
  EXPECT_EQ(game().pack.packBytes.get(), nullptr);
  EXPECT_EQ(game().stream.packStream.get(), nullptr);

  // Skipping on a byte-array source that makes no progress ends.
  Bytes stuck = {1, 2, 3};
  game().pack.packSource = CGame::kPackSourceBytes;
  game().stream.packStream = newInstance<ChunkedSource>(&stuck, 0);
  // The source holds only three bytes, yet packPos still advances by the full 100 and the call
  // returns.
  CGame::packSkipBytes(100);
  EXPECT_EQ(game().stream.packPos, 100);
}

TEST_P(PackTest, TypedArrayEntriesDecodeStoredAndCompressed) {
  const Bytes nested = testdata::typedNested({testdata::typedInts({1, -2, 300000}, 2), testdata::typedBytes({7})});
  PackWriter writer;
  // Entry 1 is the same nested array compressed. Entry 4 drops the last byte of the nested array.
  writer.stored(nested).compressed(nested).stored(utf8("x")).stored({});
  writer.stored(Bytes(nested.begin(), nested.end() - 1));
  installPack(writer);
  open();
  for (int32_t i : {0, 1}) {
    auto* a = static_cast<ObjectArray*>(CGame::packReadArray(i));
    ASSERT_NE(a, nullptr) << i;
    ASSERT_EQ(a->length, 2);
    EXPECT_EQ(valuesOf(a->elements()[0]), (std::vector<int32_t>{1, -2, 300000}));
    EXPECT_EQ(valuesOf(a->elements()[1]), (std::vector<int32_t>{7}));
  }
  // The stored decode leaves the position where the stream stands.
  EXPECT_EQ(entry(2), utf8("x"));
  EXPECT_EQ(CGame::packReadArray(3), nullptr);  // an entry without data
  EXPECT_EQ(CGame::packReadArray(4), nullptr);  // cut one byte short: it reads into nothing
  EXPECT_EQ(takePending(), 0);
}

// ---- Typed arrays -------------------------------------------------------------------------

class TypedArrayTest : public GameDataTest {
 protected:
  // Wraps the bytes in a ByteArrayInputStream and decodes one typed array from it.
  static Object* decode(const Bytes& bytes) {
    return CGame::readTypedArray(newInstance<java_io_ByteArrayInputStream>(bytesOf(bytes)));
  }
};

NF_MOVING_HEAP_SUITE(TypedArrayTest);

TEST_P(TypedArrayTest, TheHeaderChoosesTypeWidthAndCount) {
  struct Case {
    Bytes bytes;
    int32_t classId;
    std::vector<int32_t> values;
  };
  // Type 0 is bytes, 1 shorts, 2 ints. The high nibble sets how many bytes each value takes, and a
  // 1- or 2-byte value is sign-extended (0x12 reads FF FF as -1). Bit 3, as in 0x0A, takes a
  // 2-byte little-endian count: 2, 0 means two values.
  const Case cases[] = {
      {{0x00, 3, 0xFF, 0x00, 0x7F}, cid::ByteArray, {-1, 0, 127}},
      {{0x01, 2, 0xFF, 0x05}, cid::ShortArray, {-1, 5}},
      {{0x11, 2, 0xFE, 0xFF, 0x34, 0x12}, cid::ShortArray, {-2, 0x1234}},
      {{0x02, 2, 0x80, 0x7F}, cid::IntArray, {-128, 127}},
      {{0x12, 2, 0xFF, 0xFF, 0x34, 0x12}, cid::IntArray, {-1, 0x1234}},
      {{0x22, 1, 0x78, 0x56, 0x34, 0x12}, cid::IntArray, {0x12345678}},
      {{0xF2, 1, 0xFF, 0xFF, 0xFF, 0xFF}, cid::IntArray, {-1}},
      {{0x0A, 2, 0, 0x05, 0x06}, cid::IntArray, {5, 6}},
      {{0x00, 0}, cid::ByteArray, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    game().stream.countedBytes = 0;
    Object* a = decode(c.bytes);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->classId, c.classId);
    EXPECT_EQ(valuesOf(a), c.values);
    // The decoder consumes exactly the header, the count and the values, nothing past them.
    EXPECT_EQ(game().stream.countedBytes, static_cast<int32_t>(c.bytes.size()));
  }
  // A wide count of 300 bytes; types 3 to 7 nest.
  Bytes many(300, 0x42);
  // 300 does not fit a one-byte count, so this takes the 2-byte count.
  Object* bytes = decode(testdata::typedBytes(many));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(static_cast<Array*>(bytes)->length, 300);
  auto* nested = static_cast<ObjectArray*>(decode(testdata::typedNested(
      {testdata::typedShorts({1, -1}, 0), testdata::typedNested({testdata::typedInts({9}, 1)}, 7)}, 3, true)));
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->classId, cid::ObjectArray);
  ASSERT_EQ(nested->length, 2);
  EXPECT_EQ(valuesOf(nested->elements()[0]), (std::vector<int32_t>{1, -1}));
  auto* inner = static_cast<ObjectArray*>(nested->elements()[1]);
  ASSERT_EQ(inner->length, 1);
  EXPECT_EQ(valuesOf(inner->elements()[0]), (std::vector<int32_t>{9}));
}

TEST_P(TypedArrayTest, DataThatEndsEarlyIsNullWithoutAHang) {
  const Bytes whole = testdata::typedNested(
      {testdata::typedShorts({1, -1, 300}, 1), testdata::typedNested({testdata::typedInts({9, 10}, 2)}, 5),
       testdata::typedBytes({1, 2, 3}, true)},
      3, true);
  ASSERT_NE(decode(whole), nullptr);
  // Every proper prefix of a valid array must give null and leave no exception pending.
  for (size_t n = 0; n < whole.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(decode(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n))), nullptr);
    EXPECT_EQ(takePending(), 0);
  }
  // A count far beyond the data allocates nothing and gives null.
  EXPECT_EQ(decode({0x0B, 0xFF, 0xFF, 0x00, 0x00}), nullptr);
  // An exception of the stream is caught.
  Bytes bytes = {0x00, 4, 1, 2, 3, 4};
  auto* failing = newInstance<ByteSource>(&bytes);
  // The stream throws partway through the read. readTypedArray catches it, returns null and leaves
  // nothing pending.
  failing->throwAt = 1;
  EXPECT_EQ(CGame::readTypedArray(failing), nullptr);
  EXPECT_EQ(takePending(), 0);
}

TEST_P(TypedArrayTest, NestingStopsAt32Levels) {
  auto chain = [](int levels) {
    Bytes b = testdata::typedBytes({1});
    for (int i = 0; i < levels; ++i) b = testdata::typedNested({b});
    return b;
  };
  // Thirty-two nested levels around a byte array still decode; a 33rd is refused and logged.
  EXPECT_NE(decode(chain(32)), nullptr);
  LogCapture log;
  EXPECT_EQ(decode(chain(33)), nullptr);
  EXPECT_TRUE(log.contains("nested deeper than 32"));
}

}  // namespace
