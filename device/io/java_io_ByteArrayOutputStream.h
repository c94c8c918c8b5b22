#pragma once
// java_io_ByteArrayOutputStream: bytes collected in a growing byte array.
// The array's length is the capacity; when a write does not fit, the array
// is replaced by one of max(2 * capacity, bytes needed). write,
// writeBytesRange, reset, close and toByteArray hold the stream's monitor;
// size does not. Writing after close still works.

#include <cstdint>

#include "device/io/java_io_OutputStream.h"

class String;

class java_io_ByteArrayOutputStream : public java_io_OutputStream {
 public:
  static constexpr uint16_t kClassId = cid::java_io_ByteArrayOutputStream;
  static constexpr int32_t kDefaultCapacity = 32;

  String* toString() override;  // slot 3: buf[0..count), each byte as the character of that value
  void close() override;        // slot 6: sets closed
  void write(int32_t b) override;  // slot 8
  // slot 9: a range outside b is reported ("ArrayIndexOutOfBounds") and
  // writes nothing.
  void writeBytesRange(ByteArray* b, int32_t off, int32_t len) override;
  virtual void reset();   // slot 11: count = 0, the capacity stays
  virtual int32_t size();  // slot 12: count

  void initFields();
  // ByteArrayOutputStream(): capacity kDefaultCapacity.
  void construct();
  // ByteArrayOutputStreamWithSize(size): a negative size is reported by the
  // array's creation and leaves the stream without storage until it grows.
  void construct(int32_t size);

  // When closed with count equal to the capacity, buf itself; otherwise a
  // new array of the count bytes.
  ByteArray* toByteArray();

  ByteArray* buf;
  int32_t count;
  bool closed;

 private:
  int32_t capacity();
  // Room for `needed` bytes in all (replacing buf when it is too small);
  // false when the storage cannot be had.
  bool ensureRoom(int64_t needed);
};
