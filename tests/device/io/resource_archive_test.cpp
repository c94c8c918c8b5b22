#include "device/io/resource_archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "device/io/file_streams.h"
#include "device/io/javax_microedition_io_ResourceInputStream.h"
#include "tests/device/io/stream_test_support.h"
#include "tests/support/data_writers.h"

namespace {

namespace fs = std::filesystem;
using testdata::ArchiveWriter;

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// ---- The writers the fixtures below are made with ---------------------------

TEST(DataWriters, ProduceTheExactBytesOfEachFormat) {
  // 0 as C0 80, two- and three-byte forms.
  const std::u16string sample(u"a\0\u00e9\u20ac", 4);
  EXPECT_EQ(testdata::modifiedUtf8(sample), (Bytes{0x61, 0xC0, 0x80, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}));
  Bytes prefixed;
  testdata::putUtf(prefixed, u"\u07ff");
  EXPECT_EQ(prefixed, (Bytes{0x00, 0x02, 0xDF, 0xBF}));
  EXPECT_THROW(testdata::putUtf(prefixed, std::u16string(21846, u'\u0800')), std::length_error);

  ArchiveWriter archive;
  archive.add(u"ab", text("XY")).addWindow(u"w", -2, 70000).add(u"c", text("Z"));
  const Bytes expected = {
      0x00, 0x03,                                                    // count
      0x00, 0x02, 'a', 'b', 0x00, 0x00, 0x00, 0x24, 0x00, 0x00, 0x00, 0x02,  // ab: offset 36, size 2
      0x00, 0x01, 'w', 0xFF, 0xFF, 0xFF, 0xFE, 0x00, 0x01, 0x11, 0x70,      // w: -2, 70000
      0x00, 0x01, 'c', 0x00, 0x00, 0x00, 0x26, 0x00, 0x00, 0x00, 0x01,      // c: offset 38, size 1
      'X', 'Y', 'Z'};
  EXPECT_EQ(archive.indexBytes(), 36u);
  EXPECT_EQ(archive.build(), expected);
  EXPECT_EQ(archive.declareCount(-1).cutAt(5).build(), (Bytes{0xFF, 0xFF, 0x00, 0x02, 'a'}));

  EXPECT_EQ(testdata::constantsBin({u"", u"hi"}), (Bytes{0, 0, 0, 2, 0, 0, 0, 2, 'h', 'i'}));
  EXPECT_EQ(testdata::appJad({{"MIDlet-Name", "Nightfold"}, {"k", ""}}, "\r\n"),
            text("MIDlet-Name: Nightfold\r\nk: \r\n"));
}

// ---- The archive ------------------------------------------------------------

class ResourceArchiveTest : public StreamTest {
 protected:
  void install(const ArchiveWriter& archive) const { folders.installArchive(archive.build()); }

  static java_io_InputStream* open(std::u16string_view name) {
    return java_lang_Class::getResourceAsStream(wide(name));
  }
  static javax_microedition_io_ResourceInputStream* entry(std::u16string_view name) {
    return javax_microedition_io_ResourceInputStream::openArchiveEntry(wide(name));
  }
  // Every byte read() gives until -1, or nothing for a null stream.
  static std::optional<Bytes> readAll(java_io_InputStream* in) {
    if (!in) return std::nullopt;
    Bytes out;
    for (int32_t c; (c = in->read()) >= 0;) out.push_back(static_cast<uint8_t>(c));
    return out;
  }
  // What readAll gives for an entry of that text (null: none is found).
  static std::optional<Bytes> found(const char* content) {
    return content ? std::optional<Bytes>(text(content)) : std::nullopt;
  }
  static Bytes pattern(int32_t n, uint8_t seed) {
    Bytes b;
    for (int32_t i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(seed + i * 13));
    return b;
  }

  // A new runtime, as a new process: it reads the archive index afresh.
  void restart() {
    TearDown();
    SetUp();
  }

  testdata::ScopedDeviceFolders folders;
};

NF_MOVING_HEAP_SUITE(ResourceArchiveTest);

TEST_P(ResourceArchiveTest, FolderPathsLeadToTheArchive) {
  EXPECT_EQ(narrow(getProgramFilesFolder()), "\\Program Files");
  EXPECT_EQ(narrow(getInstallFolder()), "\\Program Files\\Vantorel\\Nightfold");
  EXPECT_EQ(narrow(getResourceArchivePath()), "\\Program Files\\Vantorel\\Nightfold\\data.bar");
}

TEST_P(ResourceArchiveTest, NamesMatchIgnoringAsciiCaseAndOneLeadingSlash) {
  install(ArchiveWriter()
              .add(u"constants.bin", text("pool"))
              .add(u"dup", text("first"))
              .add(u"Dup", text("second"))
              .add(u"\u00e9t\u00e9", text("summer"))
              .add(u"data/level1.bin", text("L1")));
  struct Case {
    std::u16string name;
    const char* content;  // null: not found
  };
  const Case cases[] = {
      {u"/constants.bin", "pool"},
      {u"constants.bin", "pool"},
      {u"CONSTANTS.BIN", "pool"},
      {u"/Constants.Bin", "pool"},
      {u"//constants.bin", nullptr},  // only one '/' is dropped
      {u"constants.bi", nullptr},     // a prefix of an entry name
      {u"constants.bin2", nullptr},   // an entry name is a prefix of it
      {u"onstants.bin", nullptr},
      {u"\\constants.bin", nullptr},
      {u"dup", "first"},  // the earlier of two equal names
      {u"/DUP", "first"},
      {u"\u00e9t\u00e9", "summer"},
      {u"\u00c9T\u00c9", nullptr},  // only ASCII letters are folded
      {u"/DATA/Level1.BIN", "L1"},
      {u"", nullptr},
      {u"/", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(wide(c.name)));
    EXPECT_EQ(readAll(open(c.name)), found(c.content));
  }
}

TEST_P(ResourceArchiveTest, AnEntryIsAWindowOntoItsBytesOnly) {
  install(ArchiveWriter().add(u"a", pattern(1000, 1)).add(u"b", text("BBBB")));
  java_io_InputStream* a = open(u"a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->classId, cid::javax_microedition_io_ResourceInputStream);
  // The game's one bulk read into its 340,000-byte buffer.
  ByteArray* buffer = newByteArray(340000);
  EXPECT_EQ(a->readBytesRange(buffer, 0, 340000), 1000);
  EXPECT_EQ(contentOf(buffer, 1000), pattern(1000, 1));
  EXPECT_EQ(buffer->elements()[1000], 0);  // nothing of "b"
  EXPECT_EQ(a->available(), 0);
  EXPECT_EQ(a->read(), -1);
  EXPECT_EQ(a->readBytesRange(buffer, 0, 10), 0);
  EXPECT_EQ(takePending(), cid::java_io_EOFException);
  EXPECT_EQ(readAll(open(u"b")), text("BBBB"));
}

TEST_P(ResourceArchiveTest, AnEmptyEntryEndsAtOnce) {
  install(ArchiveWriter().add(u"empty", {}).add(u"next", text("N")));
  java_io_InputStream* in = open(u"empty");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->available(), 0);
  EXPECT_EQ(in->read(), -1);
  EXPECT_EQ(takePending(), 0);
  ByteArray* b = newByteArray(4);
  EXPECT_EQ(in->readBytes(b), 0);
  EXPECT_EQ(takePending(), cid::java_io_EOFException);
  EXPECT_EQ(in->readBytesRange(b, 0, 0), 0);  // even for no bytes
  EXPECT_EQ(takePending(), cid::java_io_EOFException);
  EXPECT_EQ(in->skip(10), 0);
  EXPECT_EQ(contentOf(readStreamToByteArray(in)), Bytes{});
}

TEST_P(ResourceArchiveTest, SkipStaysInsideTheEntry) {
  install(ArchiveWriter().add(u"e", pattern(400, 7)).add(u"f", text("FF")));
  java_io_InputStream* in = open(u"e");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->skip(100), 100);
  EXPECT_EQ(in->skip(0), 0);
  EXPECT_EQ(in->skip(-50), 0);  // nothing, not backwards
  EXPECT_EQ(in->read(), pattern(400, 7)[100]);
  EXPECT_EQ(in->available(), 299);
  EXPECT_EQ(in->skip(5000), 299);
  EXPECT_EQ(in->skip(INT64_MAX), 0);
  EXPECT_EQ(in->read(), -1);
  ByteArray* b = newByteArray(2);
  EXPECT_EQ(in->readBytesRange(b, 0, 2), 0);
  EXPECT_EQ(takePending(), cid::java_io_EOFException);
}

TEST_P(ResourceArchiveTest, MarkAndResetMoveTheFileButNotTheCount) {
  install(ArchiveWriter().add(u"m", text("abcdef")));
  java_io_InputStream* in = open(u"m");
  ASSERT_NE(in, nullptr);
  EXPECT_TRUE(in->markSupported());
  in->read();
  in->mark(100);
  EXPECT_EQ(in->read(), 'b');
  EXPECT_EQ(in->read(), 'c');
  in->reset();
  EXPECT_EQ(in->read(), 'b');
  EXPECT_EQ(in->available(), 2);  // pos was not restored
}

TEST_P(ResourceArchiveTest, ReadingAnEntryWholeGivesExactlyItsBytes) {
  install(ArchiveWriter().add(u"app.jad", pattern(1500, 3)).add(u"after", text("zz")));
  java_io_InputStream* in = open(u"/app.jad");
  EXPECT_EQ(contentOf(readStreamToByteArray(in)), pattern(1500, 3));
  EXPECT_EQ(in->available(), 0);
}

TEST_P(ResourceArchiveTest, WindowsPastTheFileOrNegativeNeverLeaveIt) {
  // The index does not depend on the numbers in it: measure, then build.
  auto make = [](int32_t fileSize) {
    ArchiveWriter archive;
    archive.add(u"data", pattern(20, 5))
        .addWindow(u"tail", fileSize - 3, 50)
        .addWindow(u"beyond", fileSize + 100, 10)
        .addWindow(u"huge", fileSize - 2, INT32_MAX)
        .addWindow(u"before", -5, 10)
        .addWindow(u"negative", 0, -10);
    return archive;
  };
  auto fileSize = static_cast<int32_t>(make(0).build().size());
  install(make(fileSize));
  const Bytes data = pattern(20, 5);

  java_io_InputStream* tail = open(u"tail");
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(readAll(tail), Bytes(data.end() - 3, data.end()));
  // The index is trusted; the read that met the file's end counted too.
  EXPECT_EQ(tail->available(), 46);
  EXPECT_EQ(tail->readBytes(newByteArray(8)), 0);
  EXPECT_EQ(contentOf(readStreamToByteArray(open(u"tail"))), Bytes(data.end() - 3, data.end()));
  EXPECT_EQ(contentOf(readStreamToByteArray(open(u"beyond"))), Bytes{});

  java_io_InputStream* huge = open(u"huge");
  ByteArray* b = newByteArray(16);
  EXPECT_EQ(huge->readBytesRange(b, 4, 12), 2);
  EXPECT_EQ(huge->skip(INT64_MAX), INT32_MAX - 2);
  EXPECT_EQ(huge->available(), 0);
  EXPECT_EQ(huge->read(), -1);

  for (const char16_t* name : {u"before", u"negative"}) {
    java_io_InputStream* in = open(name);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->available(), 0);
    EXPECT_EQ(in->read(), -1);
  }
}

TEST_P(ResourceArchiveTest, AnIndexCutShortKeepsTheEntriesReadBeforeTheCut) {
  ArchiveWriter archive;
  archive.add(u"one", text("1")).add(u"two", text("2")).add(u"three", text("3"));
  // After the count, "one" takes 2 + 3 + 8 bytes: "two" starts at 15, its
  // name at 17, its size at 24.
  struct Case {
    const char* name;
    size_t cut;
    bool two;  // whether "two" is found (with size 0: its numbers were not read)
  };
  for (const Case& c : {Case{"inside two's name", 18, false}, Case{"inside two's size", 26, true}}) {
    SCOPED_TRACE(c.name);
    restart();
    folders.installArchive(ArchiveWriter(archive).cutAt(c.cut).build());
    java_io_InputStream* one = open(u"one");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->available(), 1);
    EXPECT_EQ(one->read(), -1);  // its byte was cut off with the rest
    java_io_InputStream* two = open(u"two");
    EXPECT_EQ(two != nullptr, c.two);
    if (two) {
      EXPECT_EQ(two->available(), 0);
    }
    EXPECT_EQ(open(u"three"), nullptr);
    EXPECT_EQ(takePending(), 0);  // the failure was dropped
  }
}

TEST_P(ResourceArchiveTest, ANegativeCountIsAnEmptyIndex) {
  install(ArchiveWriter().add(u"x", text("X")).declareCount(-2));
  LogCapture log;
  EXPECT_EQ(open(u"x"), nullptr);
  EXPECT_EQ(takePending(), 0);
  EXPECT_EQ(log.text(), "");
}

TEST_P(ResourceArchiveTest, TheIndexIsReadOnceAndOnlyTheFirstRequestOpensIt) {
  // No archive at the first request: the index stays empty for good.
  EXPECT_EQ(open(u"x"), nullptr);
  install(ArchiveWriter().add(u"x", text("X")));
  EXPECT_EQ(open(u"x"), nullptr);
}

TEST_P(ResourceArchiveTest, TheIndexSurvivesCollectionsAndEachApplicationReadsItsOwn) {
  // A collection, then new objects in whatever it freed.
  auto collectAndChurn = [this] {
    scrubStack();
    collect();
    for (int k = 0; k < 300; ++k) wide(u"churn churn churn churn");
    newIntArray(64);
  };
  install(ArchiveWriter().add(u"x", text("old")));
  EXPECT_EQ(readAll(open(u"x")), text("old"));
  for (int i = 0; i < 3; ++i) {
    collectAndChurn();
    EXPECT_EQ(readAll(open(u"/X")), text("old"));
  }
  // The entry's bytes are read from the file at every open: a new archive
  // shows through the old index, whose names stay.
  install(ArchiveWriter().add(u"x", text("new")));
  EXPECT_EQ(readAll(open(u"x")), text("new"));
  install(ArchiveWriter().add(u"y", text("why")));
  collectAndChurn();
  EXPECT_EQ(open(u"y"), nullptr);

  restart();
  EXPECT_EQ(readAll(open(u"y")), text("why"));
  EXPECT_EQ(open(u"x"), nullptr);
}

TEST_P(ResourceArchiveTest, BarNamesAreTriedAsPlainFilesFirst) {
  install(ArchiveWriter().add(u"pack.bar", text("archived")).add(u"\\program files\\pack.bar", text("inside")));
  testdata::writeFile(folders.programFiles() / "Pack.bar", pattern(700, 9));

  java_io_InputStream* plain = open(u"\\Program Files\\PACK.bar");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->classId, cid::java_io_InputStream);  // the whole file, not a window
  EXPECT_EQ(plain->available(), 700);
  EXPECT_EQ(contentOf(readStreamToByteArray(plain)), pattern(700, 9));

  struct Case {
    std::u16string name;
    const char* content;
  };
  const Case cases[] = {
      {u"pack.bar", "archived"},                    // no such plain file (a relative name)
      {u"/pack.bar", "archived"},                   // the root folder is no folder of the device here
      {u"\\program files\\pack.BAR", "inside"},     // the suffix test keeps case: archive only
      {u"\\program files\\missing.bar", nullptr},   // neither
      {u"\\PROGRAM FILES\\..\\pack.bar", nullptr},  // refused as a file, unknown to the archive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(wide(c.name)));
    EXPECT_EQ(readAll(open(c.name)), found(c.content));
  }
  // The plain file wins over an archive entry of the same name.
  java_io_InputStream* same = open(u"\\program files\\pack.bar");
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(same->classId, cid::java_io_InputStream);
}

TEST_P(ResourceArchiveTest, AClosedEntryReadsNothing) {
  install(ArchiveWriter().add(u"c", text("closed")));
  java_io_InputStream* in = open(u"c");
  ASSERT_NE(in, nullptr);
  in->close();
  EXPECT_EQ(in->read(), -1);
  EXPECT_EQ(in->readBytes(newByteArray(4)), 0);
  EXPECT_EQ(takePending(), 0);
  EXPECT_EQ(in->skip(3), 0);
}

}  // namespace
