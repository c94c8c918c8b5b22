#pragma once
// javax_microedition_io_ResourceInputStream: one entry of the resource
// archive, seen through the archive file (source) positioned inside it.
// pos counts the entry's bytes consumed; as long as only read, skip and
// close are used, the source's position is the entry's offset plus pos, and
// 0 <= pos <= size.
//
// The end of the entry: read gives -1, readBytesRange throws
// java_io_EOFException (pending; it gives 0), skip skips what is left,
// available is 0. An entry reaching past the end of its file reads what the
// file still holds (read -1, readBytesRange 0 after that) while available
// keeps counting down from size.
//
// The archive index and the lookup are in device/io/resource_archive.cpp.

#include <cstdint>

#include "device/io/java_io_InputStream.h"

class String;

class javax_microedition_io_ResourceInputStream : public java_io_InputStream {
 public:
  static constexpr uint16_t kClassId = cid::javax_microedition_io_ResourceInputStream;

  // len is cut to the rest of the entry; at the end (before any byte is
  // read) java_io_EOFException.
  int32_t readBytesRange(ByteArray* b, int32_t off, int32_t len) override;  // slot 6
  int32_t readBytes(ByteArray* b) override;                                 // slot 7
  int32_t read() override;                                                  // slot 8
  // n <= 0 skips nothing and gives 0; n is cut to the rest of the entry.
  int64_t skip(int64_t n) override;   // slot 9
  int32_t available() override;       // slot 10: size - pos
  void close() override;              // slot 11: closes the source; pos and size stay
  // The source's: a file stream remembers and restores its own position;
  // pos is neither saved nor restored.
  void mark(int32_t limit) override;  // slot 12
  void reset() override;              // slot 13
  bool markSupported() override;      // slot 14

  void initFields();
  // ResourceInputStream(source, size): pos 0; a negative size counts as 0.
  void construct(java_io_InputStream* in, int32_t entrySize);

  // The entry of the archive whose name equals name, ignoring ASCII case
  // and one leading '/' of name (the first such entry of the index); null
  // when none does. The first call reads the index.
  static javax_microedition_io_ResourceInputStream* openArchiveEntry(String* name);
  // Reads the archive index, once: called by openArchiveEntry only.
  static void readArchiveIndex();

  java_io_InputStream* source;
  int32_t size;
  int32_t pos;

 private:
  // The bytes left in the entry.
  int32_t remaining() const { return size - pos; }
};
