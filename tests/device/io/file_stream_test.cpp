/*
 * Exercises the file object and its input and output streams against real host files inside scoped
 * device folders. The fixture's put writes bytes into the host Program Files folder and returns
 * the backslash-separated logical path. file then turns that path into a file object, whose
 * openInputStream and openOutputStream return null where the file cannot be reached. The cases
 * cover lowering of path case, truncation on opening for output, positions past the end, marks,
 * closed streams and bad ranges. They also cover an unclosed stream closed by the collector,
 * whole-stream reads and directory listings.
 */
#include "device/io/file_streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/classlib/java_util_Vector.h"
#include "device/io/javax_microedition_io_File.h"
#include "tests/device/io/stream_test_support.h"
#include "tests/support/data_writers.h"

namespace {

namespace fs = std::filesystem;

class FileStreamTest : public StreamTest {
 protected:
  // A file of the Program Files folder holding bytes; its logical path.
  std::u16string put(const std::string& name, const Bytes& bytes) const {
    testdata::writeFile(folders.programFiles() / name, bytes);
    // Each char of name becomes one UTF-16 unit of the logical path.
    return u"\\Program Files\\" + std::u16string(name.begin(), name.end());
  }
  static javax_microedition_io_File* file(std::u16string_view path) { return newFile(wide(path)); }
  static FileInputStreamImpl* input(std::u16string_view path) { return file(path)->openInputStream(); }
  // Writes bytes to a new file through a stream that nobody closes, in a
  // frame of its own: no reference to the stream stays on the test's stack.
  __attribute__((noinline)) static void writeUnclosed(std::u16string_view path, const Bytes& bytes) {
    FileOutputStreamImpl* out = file(path)->openOutputStream();
    ASSERT_NE(out, nullptr);
    out->writeBytes(bytesOf(bytes));
  }
  static Bytes counting(int32_t n) {
    Bytes b;
    // Byte i is i*7+1 truncated to 8 bits, so counting(10) starts 1, 8, 15, 22, 29.
    for (int32_t i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(i * 7 + 1));
    return b;
  }

  testdata::ScopedDeviceFolders folders;
};

NF_MOVING_HEAP_SUITE(FileStreamTest);

TEST_P(FileStreamTest, CapitalsInThePathReachTheFileSystemLowered) {
  fs::create_directories(folders.programFiles() / "Vantorel");
  javax_microedition_io_File* f = file(u"\\Program Files\\VANTOREL\\Save.DAT");
  // The file object stores its path already lowered.
  EXPECT_EQ(narrow(f->path), "\\program files\\vantorel\\save.dat");
  FileOutputStreamImpl* out = f->openOutputStream();
  ASSERT_NE(out, nullptr);
  out->writeBytes(bytesOf({1, 2, 3}));
  out->close();
  // Created under its lowered name, inside the folder found without regard to case.
  EXPECT_EQ(testdata::readFile(folders.programFiles() / "Vantorel" / "save.dat"), (Bytes{1, 2, 3}));
  EXPECT_FALSE(fs::exists(folders.programFiles() / "Vantorel" / "Save.DAT"));
  // Any spelling opens that one file.
  FileInputStreamImpl* in = input(u"\\program files\\Vantorel\\SAVE.dat");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->available(), 3);
  EXPECT_EQ(file(u"\\PROGRAM FILES\\VANTOREL\\SAVE.DAT")->fileSize(), 3);
}

TEST_P(FileStreamTest, OpeningForOutputCutsTheFileBeforeAnythingIsWritten) {
  std::u16string path = put("record.bin", counting(10));
  javax_microedition_io_File* f = file(path);
  FileOutputStreamImpl* out = f->openOutputStream();
  ASSERT_NE(out, nullptr);
  // Opening for output empties the ten-byte file at once.
  EXPECT_EQ(f->fileSize(), 0);
  out->write(0x1FF);  // the low 8 bits
  out->writeBytesRange(bytesOf({5, 6, 7, 8}), 1, 2);
  out->flush();
  out->close();
  out->close();
  // Two closes and a write after close are harmless. The file keeps the three bytes written while
  // open: 0x1FF narrowed to 0xFF, then 6 and 7.
  out->write(9);  // after close: nothing
  EXPECT_EQ(testdata::readFile(folders.programFiles() / "record.bin"), (Bytes{0xFF, 6, 7}));
}

TEST_P(FileStreamTest, DeleteLeavesAnEmptyFileAndMissingFilesFailQuietly) {
  std::u16string path = put("old.idx", counting(5));
  javax_microedition_io_File* f = file(path);
  // deleteFile does not remove the file; it leaves it in place with length 0.
  EXPECT_TRUE(f->deleteFile());
  EXPECT_TRUE(f->exists());
  EXPECT_EQ(f->fileSize(), 0);

  javax_microedition_io_File* fresh = file(u"\\Program Files\\fresh.idx");
  EXPECT_FALSE(fresh->exists());
  EXPECT_TRUE(fresh->deleteFile());  // creates it empty
  EXPECT_TRUE(fresh->exists());

  // A folder that does not exist and a path outside Program Files fail every operation without an
  // exception, giving false, 0 or null.
  for (auto* missing : {file(u"\\Program Files\\no\\such.idx"), file(u"\\Windows\\win.ini")}) {
    EXPECT_FALSE(missing->exists());
    EXPECT_FALSE(missing->deleteFile());
    EXPECT_EQ(missing->fileSize(), 0);
    EXPECT_EQ(missing->openInputStream(), nullptr);
    EXPECT_EQ(missing->openOutputStream(), nullptr);
    EXPECT_EQ(missing->readAll(), nullptr);
  }
}

TEST_P(FileStreamTest, ACharacterWhoseLowByteIsZeroIsRefusedNotCutOff) {
  put("a.txt", {1});
  // U+0100 narrows to the byte 0; the path must not become "...\a.txt".
  javax_microedition_io_File* f = file(std::u16string(u"\\Program Files\\a.txt\u0100.bak"));
  EXPECT_FALSE(f->exists());
  // Refusing the path also keeps a.txt from being opened for output and so truncated.
  EXPECT_EQ(f->openOutputStream(), nullptr);
  EXPECT_EQ(testdata::readFile(folders.programFiles() / "a.txt"), (Bytes{1}));
}

TEST_P(FileStreamTest, ReadsGiveTheBytesThenTheEnd) {
  FileInputStreamImpl* in = input(put("five.bin", {0x00, 0x80, 0xFF, 4, 5}));
  ASSERT_NE(in, nullptr);
  EXPECT_TRUE(in->markSupported());
  EXPECT_EQ(in->read(), 0x00);
  EXPECT_EQ(in->read(), 0x80);
  ByteArray* b = newByteArray(8);
  EXPECT_EQ(in->readBytesRange(b, 0, 0), 0);
  // After two reads three bytes remain, so a request for 6 gets 3, placed from index 2.
  EXPECT_EQ(in->readBytesRange(b, 2, 6), 3);
  EXPECT_EQ(contentOf(b, 5), (Bytes{0, 0, 0xFF, 4, 5}));
  EXPECT_EQ(in->available(), 0);
  EXPECT_EQ(in->read(), -1);
  EXPECT_EQ(in->readBytes(b), 0);  // the end is 0 here, never -1
}

TEST_P(FileStreamTest, SkipSeeksPastTheEndAndAvailableGoesNegative) {
  FileInputStreamImpl* in = input(put("ten.bin", counting(10)));
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->skip(0), 0);
  // A negative count is returned unchanged and moves nothing.
  EXPECT_EQ(in->skip(-3), -3);
  EXPECT_EQ(in->read(), 1);  // neither moved
  EXPECT_EQ(in->skip(1000), 1000);
  // The position is 1 after the read and 1001 after the skip; available is the length minus the
  // position, 10 - 1001 = -991.
  EXPECT_EQ(in->available(), -991);
  EXPECT_EQ(in->read(), -1);
  EXPECT_EQ(in->readBytes(newByteArray(4)), 0);
}

TEST_P(FileStreamTest, ResetReturnsToTheMarkedPosition) {
  FileInputStreamImpl* in = input(put("ten.bin", counting(10)));
  ASSERT_NE(in, nullptr);
  // reset before any mark goes back to position 0.
  in->reset();  // mark 0 at first
  in->skip(3);
  in->mark(0);
  int32_t first = in->read();
  EXPECT_EQ(in->read(), counting(10)[4]);
  in->reset();
  // Back at position 3 of 10, seven bytes remain, and the byte first read after the mark,
  // counting(10)[3] = 22, comes again.
  EXPECT_EQ(in->available(), 7);
  EXPECT_EQ(in->read(), first);
  EXPECT_EQ(first, counting(10)[3]);
}

TEST_P(FileStreamTest, RangesOutsideTheArrayMoveNoByte) {
  std::u16string path = put("ten.bin", counting(10));
  struct Case {
    const char* name;
    int32_t arrayLength;  // -1: a null array
    int32_t off;
    int32_t len;
    const char* report;
  };
  const Case cases[] = {
      {"null array", -1, 0, 4, "NullPointer"},
      {"past the end", 4, 1, 4, "ArrayIndexOutOfBounds"},
      {"negative offset", 4, -1, 2, "ArrayIndexOutOfBounds"},
      {"offset + length overflows", 4, 2, INT32_MAX, "ArrayIndexOutOfBounds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    ByteArray* b = c.arrayLength < 0 ? nullptr : newByteArray(c.arrayLength);
    FileInputStreamImpl* in = input(path);
    EXPECT_EQ(in->readBytesRange(b, c.off, c.len), 0);
    // The refused read leaves the position at 0, so all ten bytes remain.
    EXPECT_EQ(in->available(), 10);
    EXPECT_TRUE(log.contains(c.report));

    FileOutputStreamImpl* out = file(u"\\Program Files\\out.bin")->openOutputStream();
    out->writeBytesRange(b, c.off, c.len);
    out->close();
    // The same bad range given to a fresh output stream leaves its file empty.
    EXPECT_EQ(fs::file_size(folders.programFiles() / "out.bin"), 0u);
  }
}

TEST_P(FileStreamTest, AClosedStreamNeverTouchesItsFile) {
  FileInputStreamImpl* in = input(put("ten.bin", counting(10)));
  ASSERT_NE(in, nullptr);
  in->close();
  in->close();
  // close drops the file handle, and later calls give end-of-stream values instead of touching it.
  EXPECT_EQ(in->file, nullptr);
  EXPECT_EQ(in->read(), -1);
  EXPECT_EQ(in->readBytes(newByteArray(4)), 0);
  EXPECT_EQ(in->skip(5), 0);
  EXPECT_EQ(in->available(), 0);
  in->mark(0);
  in->reset();
}

TEST_P(FileStreamTest, TheCollectorClosesAStreamNobodyClosed) {
  fs::path host = folders.programFiles() / "unclosed.bin";
  writeUnclosed(u"\\Program Files\\unclosed.bin", {1, 2, 3, 4});
  EXPECT_EQ(fs::file_size(host), 0u);  // still in the C runtime's buffer
  // With stale stack slots cleared, the collector finds no reference to the stream and closes it,
  // flushing the buffered bytes.
  scrubStack();
  collect();
  EXPECT_EQ(testdata::readFile(host), (Bytes{1, 2, 3, 4}));
}

TEST_P(FileStreamTest, ReadingAStreamWholeCrossesPiecesAndStopsWhenReadsDryUp) {
  Bytes content = counting(1300);
  std::u16string path = put("big.bin", content);
  // readAll and readStreamToByteArray agree; the latter takes only the rest after a skip of 1000.
  EXPECT_EQ(contentOf(file(path)->readAll()), content);

  FileInputStreamImpl* in = input(path);
  in->skip(1000);
  EXPECT_EQ(contentOf(readStreamToByteArray(in)), Bytes(content.begin() + 1000, content.end()));
  EXPECT_EQ(readStreamToByteArray(nullptr), nullptr);

  // The file shrinks under an open stream: available still counts its old
  // length, but reads give nothing once the C runtime's buffer is spent.
  Bytes large = counting(40000);
  std::u16string largePath = put("large.bin", large);
  FileInputStreamImpl* shrunk = input(largePath);
  fs::resize_file(folders.programFiles() / "large.bin", 6000);
  Bytes rest = contentOf(readStreamToByteArray(shrunk));
  // The first 6000 bytes are still there, but how many arrive past them depends on the C runtime's
  // buffering. So only bounds and a prefix match are checked.
  ASSERT_GE(rest.size(), 6000u);
  ASSERT_LT(rest.size(), large.size());
  EXPECT_TRUE(std::equal(rest.begin(), rest.end(), large.begin()));
  EXPECT_GT(shrunk->available(), 0);
}

TEST_P(FileStreamTest, ListingsAreAlwaysEmpty) {
  put("rms_a.rs", {1});
  javax_microedition_io_File* f = file(u"\\Program Files");
  java_util_Vector* names = f->list();
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->size(), 0);
  // Even a prefix and suffix that match the file present give an empty array.
  ObjectArray* filtered = f->listFiltered(wide(u"rms_"), wide(u".rs"));
  ASSERT_NE(filtered, nullptr);
  EXPECT_EQ(filtered->length, 0);
}

}  // namespace
