// Text packs: loading into slots, the UTF-8 decoder, lookups, releasing,
// and the string table.
#include <gtest/gtest.h>

#include "device/io/java_io_ByteArrayInputStream.h"
#include "tests/game/framework/game_data_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using testdata::PackWriter;

// Fixture that installs a text file as packed resources and reads texts back through CGame's
// static loaders and lookups; the helpers either go through loadTextPack by entry or feed bytes
// straight to parseTextPack, which bypasses the file entirely.
class TextPackTest : public GameDataTest {
 protected:
  // The text file: entry e holds packs[e] (stored, or compressed when asked).
  void installTexts(const std::vector<Bytes>& packs, bool compressed = false,
                    std::vector<std::pair<std::u16string, Bytes>> more = {}) {
    PackWriter writer;
    // Packs become entries in the order given, so entry e is packs[e]; the single flag makes every
    // entry stored or every entry compressed.
    for (const Bytes& p : packs) compressed ? writer.compressed(p) : writer.stored(p);
    auto resources = writer.build(kTextFile, u"_");
    // Extra files, such as the string table, go into the same install so one archive holds the
    // text file and them.
    resources.insert(resources.end(), more.begin(), more.end());
    install(resources);
  }
  // Failures here surface as a pending exception or a log line, never as a return value, so tests
  // check takePending or a LogCapture afterwards.
  static void load(int32_t entry) { CGame::loadTextPack(wide(kTextFile), entry); }
  static std::string text(int32_t id) {
    String* s = CGame::lookupString(id);
    // Both a missing text and an empty one come back from lookupString as null, and so compare as
    // "<null>".
    return s ? narrowUtf16(s) : "<null>";
  }
  // The units of s as UTF-8 (for the Latin and Euro texts below).
  static std::string narrowUtf16(String* s) {
    std::string out;
    for (int32_t i = 0; i < s->length(); ++i) {
      char16_t c = s->units[i];
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return out;
  }
  static int32_t parse(const Bytes& bytes) {
    // The stream wraps the bytes directly, so parsing needs no installed file; the result is the
    // slot named by the pack, or -1 as the failure cases show.
    return CGame::parseTextPack(newInstance<java_io_ByteArrayInputStream>(bytesOf(bytes)));
  }
  CGame_Statics::Text& texts() const { return game().text; }
  int32_t slotOfEntry(int32_t entry) const {
    // An entry reads -1 here when it is not loaded or its load failed.
    return static_cast<int32_t>(Array::getInt(texts().textSlotOfEntry, entry));
  }
  int32_t count(int32_t slot) const { return static_cast<int32_t>(Array::getInt(texts().textCounts, slot)); }
};

NF_MOVING_HEAP_SUITE(TextPackTest);

TEST_P(TextPackTest, TheUtf8DecoderReadsOneCharPerSequence) {
  struct Case {
    Bytes bytes;
    std::u16string expected;  // u"\x1" stands for string constant 1
  };
  // The expected values match plain bit arithmetic: the cut E2 82 reads as (0xE2 & 0x1F) << 6 |
  // 0x02 = 0x82, and F0 9F 98 reads as 0x0 << 12 | 0x1F << 6 | 0x18 = 0x7D8.
  const Case cases[] = {
      {{0x41, 0xC3, 0xA9}, u"A\u00e9"},
      {{0xE2, 0x82, 0xAC}, u"\u20ac"},
      {{0x80}, u"\x1"},
      {{0x41, 0xBF, 0x41}, u"\x1"},
      {{0xE2, 0x82}, u"\u0082"},         // a cut three-byte form reads as two bytes
      {{0xE2, 0x82, 0x41}, u"\u0082A"},  // the same before a plain byte
      {{0xF0, 0x9F, 0x98}, u"\u07d8"},   // four-byte leads take the three-byte form, 16 bits kept
      {{0xC3}, u"\x1"},
      {{0xC3, 0x41}, u"\x1"},
      {{0x00, 0x7F}, std::u16string(u"\0\x7f", 2)},
      {{}, u""},
  };
  // Failed decodes return string constant 1, so giving it a distinct value makes them visible in
  // the comparison.
  putConstant(1, "<bad>");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    // The leading 0x55 and trailing 0x80 check that decoding starts at offset 1 and stops after
    // exactly the case's length.
    Bytes padded = {0x55};
    padded.insert(padded.end(), c.bytes.begin(), c.bytes.end());
    padded.push_back(0x80);  // outside the range: never read
    String* s = CGame::decodeUtf8(bytesOf(padded), 1, static_cast<int32_t>(c.bytes.size()));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(unitsOf(s), c.expected == u"\x1" ? u"<bad>" : c.expected);
  }
  // A range outside the array decodes nothing.
  EXPECT_EQ(unitsOf(CGame::decodeUtf8(bytesOf({0x41}), 0, 2)), u"<bad>");
}

// An id is slot * 1024 + index, so its low 10 bits pick the text and the rest pick the slot.
TEST_P(TextPackTest, IdsAddressSlotAndIndex) {
  std::vector<std::string> many;
  for (int i = 0; i < 8; ++i) many.push_back("s3-" + std::to_string(i));
  // Entry 0 fills slot 0 with three texts and entry 1 fills slot 3 with eight, so the entry number
  // and the slot number differ.
  installTexts({testdata::textPack(0, {"zero", "", "two"}), testdata::textPack(3, many)});
  load(0);
  load(1);
  ASSERT_EQ(takePending(), 0);
  EXPECT_EQ(slotOfEntry(0), 0);
  EXPECT_EQ(slotOfEntry(1), 3);
  EXPECT_EQ(text(1024 * 3 + 5), "s3-5");
  EXPECT_EQ(text(2), "two");
  EXPECT_EQ(text(1), "<null>");  // an empty text
  EXPECT_EQ(CGame::getString(0), CGame::lookupString(0));
  // Each text is decoded once: lookups give the cached object.
  EXPECT_EQ(CGame::lookupString(3 << 10), CGame::lookupString(3 << 10));
  // After loading only the cache is left.
  EXPECT_EQ(Array::getInt(texts().textOffsets, 3), 0);
  EXPECT_EQ(Array::getInt(texts().textBytes, 3), 0);
  // Ids that name no loaded text.
  for (int32_t id : {3, 1024 * 3 + 8, 1024 * 3 + 1023, 1024, 1024 * 13, 1024 * 14, 1024 * 100, -1, INT32_MIN}) {
    EXPECT_EQ(CGame::lookupString(id), nullptr) << id;
  }
}

TEST_P(TextPackTest, LevelStringsUseTheLevelsSlot) {
  std::vector<Bytes> packs;
  for (int slot = 0; slot < 14; ++slot) {
    std::vector<std::string> texts;
    for (int i = 0; i < 8; ++i) texts.push_back(std::to_string(slot) + "/" + std::to_string(i));
    packs.push_back(testdata::textPack(static_cast<uint8_t>(slot), texts));
  }
  installTexts(packs);
  for (int32_t entry = 0; entry < 14; ++entry) load(entry);
  // Each pair maps a level to the slot that holds its texts; levelSlot gives that slot minus one.
  const std::pair<int32_t, int32_t> levels[] = {{0, 1}, {1, 2}, {2, 3}, {3, 6}, {7, 10}, {8, 13}};
  for (auto [level, slot] : levels) {
    SCOPED_TRACE(level);
    game().loading.currentLevel = level;
    EXPECT_EQ(CGame::levelSlot(level) + 1, slot);
    // 1031 - 1024 is index 7, so this reads the last text of the level's slot by its full id.
    EXPECT_EQ(text(1031 - 1024 + 1024 * slot), std::to_string(slot) + "/7");
    EXPECT_EQ(narrowUtf16(CGame::getLevelString(7)), std::to_string(slot) + "/7");
  }
}

TEST_P(TextPackTest, CompressedEntriesAndReloadsReleaseTheFirstCopy) {
  installTexts({testdata::textPack(0, {"caf\xC3\xA9"}), testdata::textPack(5, {"a", "b"})}, true);
  load(1);
  ASSERT_EQ(takePending(), 0);
  EXPECT_EQ(text(5 << 10 | 1), "b");
  // The cache array is read out of the slot table and kept, so it can be checked after the reload
  // has replaced it.
  auto* firstCache = reinterpret_cast<ObjectArray*>(Array::getInt(texts().textCache, 5));
  String* first = CGame::lookupString(5 << 10);
  load(1);
  EXPECT_EQ(text(5 << 10 | 1), "b");
  // The old cache was emptied before the new one was made.
  EXPECT_EQ(firstCache->elements()[0], nullptr);
  EXPECT_NE(CGame::lookupString(5 << 10), first);
  load(0);
  EXPECT_EQ(text(0), "caf\xC3\xA9");

  // Releasing entry 1 clears only slot 5; slot 0, loaded from entry 0, still serves its text.
  CGame::releaseTextPack(1);
  EXPECT_EQ(slotOfEntry(1), -1);
  EXPECT_EQ(count(5), 0);
  EXPECT_EQ(CGame::lookupString(5 << 10), nullptr);
  EXPECT_EQ(text(0), "caf\xC3\xA9");
  CGame::releaseTextPack(1);  // not loaded: nothing
  // Releasing every pack leaves no slot, so even id 0 gives null.
  CGame::releaseTextPacks();
  EXPECT_EQ(CGame::lookupString(0), nullptr);
}

TEST_P(TextPackTest, AnEmptySlotHasNoCacheAndServesNothing) {
  installTexts({testdata::textPack(2, {})});
  load(0);
  ASSERT_EQ(takePending(), 0);
  EXPECT_EQ(slotOfEntry(0), 2);
  EXPECT_EQ(count(2), 0);
  EXPECT_EQ(Array::getInt(texts().textCache, 2), 0);
  // The offsets array stays in place for a slot with no texts; only the count and the cache are
  // empty.
  EXPECT_NE(Array::getInt(texts().textOffsets, 2), 0);
  EXPECT_EQ(CGame::lookupString(2 << 10), nullptr);
}

TEST_P(TextPackTest, PacksOfMoreThan1024StringsKeepTheFirst1024) {
  std::vector<std::string> texts;
  for (int i = 0; i < 1100; ++i) texts.push_back("t" + std::to_string(i));
  // An index has only 10 bits, so texts past 1023 are dropped while the slot is still returned.
  EXPECT_EQ(parse(testdata::textPack(4, texts)), 4);
  EXPECT_EQ(count(4), 1024);
  // Parsing alone fills the offsets; the cache must be built before lookups can return texts.
  CGame::cacheTextPack(4);
  EXPECT_EQ(text(4 << 10), "t0");
  EXPECT_EQ(text(4 << 10 | 1023), "t1023");
  EXPECT_EQ(CGame::lookupString(5 << 10), nullptr);
}

TEST_P(TextPackTest, ImpossiblePacksChangeNoTable) {
  // Slot 6 gets one cached text, "keep", which every rejected pack below must leave untouched.
  ASSERT_EQ(parse(testdata::textPack(6, {"keep"})), 6);
  CGame::cacheTextPack(6);
  const Bytes whole = testdata::textPack(6, {"abc", "de"});
  struct Case {
    const char* what;
    Bytes bytes;
    int32_t slot;
  };
  std::vector<Case> cases = {
      {"no slot byte", {}, 0},
      {"a negative count", testdata::textPackRaw(6, -1, {}, {}), 6},
      {"a count beyond the data", testdata::textPackRaw(6, 1000000, {1}, {'a'}), 6},
      {"descending offsets", testdata::textPackRaw(6, 2, {3, 2}, utf8("abc")), 6},
      {"text bytes beyond the data", testdata::textPackRaw(6, 1, {50}, utf8("abc")), 6},
      {"a slot byte past 13", testdata::textPack(14, {"x"}), -1},
      {"a slot byte of 255", testdata::textPack(255, {"x"}), -1},
  };
  // Every strict prefix of a valid two-text pack is added as a cut case.
  for (size_t n = 1; n < whole.size(); ++n) {
    cases.push_back({"cut", Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)), 6});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.bytes.size()));
    // A rejected pack still returns the slot byte it read, 0 when there is none, or -1 for slots
    // past 13, and it raises no exception.
    EXPECT_EQ(parse(c.bytes), c.slot);
    EXPECT_EQ(takePending(), 0);
    EXPECT_EQ(count(6), 1);
    EXPECT_EQ(text(6 << 10), "keep");
  }
}

TEST_P(TextPackTest, AFailedLoadRecordsNoEntry) {
  Bytes badSlot = testdata::textPack(20, {"x"});
  Bytes cut = testdata::textPack(0, {"abc"});
  // Dropping the last text byte makes the pack's offsets point past its data.
  cut.pop_back();
  installTexts({testdata::textPack(0, {"general"}), badSlot, cut});
  load(0);
  // The capture starts after the good load, so only the three failures' lines are collected.
  LogCapture log;
  load(1);
  load(2);
  load(3);  // no such entry
  EXPECT_EQ(takePending(), 0);
  EXPECT_TRUE(log.contains("slot 20 is not a text slot")) << log.text();
  EXPECT_TRUE(log.contains("entry 2 is not a whole text pack")) << log.text();
  EXPECT_TRUE(log.contains("no entry 3")) << log.text();
  for (int32_t entry : {1, 2, 3}) EXPECT_EQ(slotOfEntry(entry), -1);
  // Releasing them leaves the general texts alone.
  for (int32_t entry : {1, 2, 3}) CGame::releaseTextPack(entry);
  EXPECT_EQ(text(0), "general");
}

TEST_P(TextPackTest, AMissingTextFileRaisesAnIOException) {
  installTexts({});
  CGame::loadTextPack(wide(u"none.bin"), 0);
  // A missing text file becomes an IOException whose message is the file's name.
  EXPECT_EQ(takePendingWithMessage(), (std::pair<int32_t, std::string>{cid::java_io_IOException, "none.bin"}));
  CGame::loadTextPack0();  // the text file named by constant 119
  EXPECT_EQ(takePending(), 0);
}

TEST_P(TextPackTest, TheStringTableIsReadOnce) {
  // A pack at hand is set aside and comes back with its position.
  installTexts({testdata::textPack(0, {"x"})}, false,
               {{kStringTableFile, testdata::stringTable({"one", "", "caf\xC3\xA9"})}});
  // Reopening the text file makes it the pack stream at hand, whose stream and position must
  // survive the string table read.
  CGame::packReopen(wide(kTextFile));
  java_io_InputStream* atHand = game().stream.packStream;
  int32_t pos = game().stream.packPos;
  game().pack.packSource = CGame::kPackSourceResource;
  CGame::packReadAll(wide(kStringTableFile));
  ASSERT_EQ(takePending(), 0);
  EXPECT_EQ(game().stream.packStream.get(), atHand);
  EXPECT_EQ(game().stream.packPos, pos);
  EXPECT_EQ(narrow(CGame::getTableString(0)), "one");
  EXPECT_EQ(narrow(CGame::getTableString(1)), "");
  EXPECT_EQ(unitsOf(CGame::getTableString(2)), u"caf\u00e9");
  // Indices outside the table give string constant 1.
  putConstant(1, "<none>");
  EXPECT_EQ(narrow(CGame::getTableString(3)), "<none>");
  EXPECT_EQ(narrow(CGame::getTableString(-1)), "<none>");

  ObjectArray* table = texts().stringTable;
  CGame::packReadAll(wide(kStringTableFile));
  // A second read finds the table already present and keeps the same object.
  EXPECT_EQ(texts().stringTable.get(), table);
  CGame::clearStringTable();
  EXPECT_EQ(texts().stringTable.get(), nullptr);
  CGame::packReadAll(wide(u"missing.bin"));
  EXPECT_EQ(takePending(), cid::java_io_IOException);
  // A failed read raises an IOException and creates no table.
  EXPECT_EQ(texts().stringTable.get(), nullptr);
}

TEST_P(TextPackTest, TheStaticInitialiserSetsTheEncodingAndTheBuffersName) {
  EXPECT_EQ(narrow(game().text.textEncoding), kEncodingName);
  EXPECT_EQ(narrow(game().data.dataName), "");
  EXPECT_EQ(game().data.entryFiles->length, CGame::kEntryFilesBytes);
}

}  // namespace
