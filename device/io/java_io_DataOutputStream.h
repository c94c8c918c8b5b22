#pragma once
// java_io_DataOutputStream: big-endian numbers and modified UTF-8 text
// written to any output stream. Slots 6 to 10 pass straight on to `out`.
// The number writers send each byte through this stream's own write (slot
// 8), one call of out's write per byte; writeUTF hands its whole encoded form
// to this stream's writeBytes (slot 10) in one call. Nothing is buffered.
// Each writer stops at the first exception of a write, which stays pending.
// A null `out` is reported ("NullPointer") by every write, which then writes
// nothing.

#include <cstdint>

#include "device/io/java_io_OutputStream.h"

class String;

class java_io_DataOutputStream : public java_io_OutputStream {
 public:
  static constexpr uint16_t kClassId = cid::java_io_DataOutputStream;

  void close() override;                                                   // slot 6
  void flush() override;                                                   // slot 7
  void write(int32_t b) override;                                          // slot 8
  void writeBytesRange(ByteArray* b, int32_t off, int32_t len) override;  // slot 9
  void writeBytes(ByteArray* b) override;  // slot 10: out's writeBytesRange (slot 9)

  void initFields();
  // DataOutputStream(out)
  void construct(java_io_OutputStream* destination);

  void writeBoolean(bool v);  // 1 or 0
  void writeByte(int32_t v);
  void writeShort(int32_t v);
  void writeChar(int32_t v);
  void writeInt(int32_t v);
  void writeLong(int64_t v);
  void writeChars(String* s);  // each character's high byte, then its low byte
  // A 16-bit length, then the text in modified UTF-8: one byte for 1..127,
  // two for 0 and 128..2047, three above. A text whose encoded form exceeds
  // kMaxUtfBytes does not fit the length: java_io_UTFDataFormatException is
  // thrown and nothing is written.
  void writeUTF(String* s);

  static constexpr int32_t kMaxUtfBytes = 65535;

  java_io_OutputStream* out;

 private:
  // The low `bytes` bytes of v, most significant first; false when a write
  // left an exception pending (the rest is not written).
  bool writeBigEndian(uint64_t v, int32_t bytes);
};
