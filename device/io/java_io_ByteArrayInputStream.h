#pragma once
// java_io_ByteArrayInputStream: a stream over a byte array that it shares
// with its creator (later changes to the array show through). Closing it
// changes nothing. read, readBytesRange, skip, available, reset and close
// hold the stream's monitor; mark does not.
//
// Always 0 <= pos <= count <= buf's length: the constructors report a range
// outside buf ("ArrayIndexOutOfBounds") and cut it to the array.

#include <cstdint>

#include "device/io/java_io_InputStream.h"

class java_io_ByteArrayInputStream : public java_io_InputStream {
 public:
  static constexpr uint16_t kClassId = cid::java_io_ByteArrayInputStream;

  // -1 at the end; else copies min(len, count - pos) bytes. A range outside b
  // is reported and gives -1.
  int32_t readBytesRange(ByteArray* b, int32_t off, int32_t len) override;  // slot 6
  int32_t read() override;                                                   // slot 8: -1 at the end
  int64_t skip(int64_t n) override;  // slot 9: at most count - pos; n < 0 skips nothing, gives 0
  int32_t available() override;      // slot 10: count - pos
  void close() override;              // slot 11: nothing
  void mark(int32_t limit) override;  // slot 12: remembers pos; limit is ignored
  void reset() override;              // slot 13: back to the mark
  bool markSupported() override;      // slot 14: true

  void initFields();
  // ByteArrayInputStream(buf): the whole array.
  void construct(ByteArray* data);
  // ByteArrayInputStreamWithRange(buf, offset, length): from offset up to
  // min(offset + length, buf's length). A negative offset or length, or an
  // offset past the end, is reported and cut to the array.
  void construct(ByteArray* data, int32_t offset, int32_t length);

  ByteArray* buf;
  int32_t pos;
  int32_t markPos;  // the mark (`mark` names slot 12)
  int32_t count;
};
