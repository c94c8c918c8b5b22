#pragma once
// java_io_DataInputStream: big-endian numbers and modified UTF-8 text read
// from any input stream. The stream slots pass straight on to `in`; the
// readers fetch single bytes through this stream's own read (slot 8) and
// ranges through its own readBytesRange (slot 6). Nothing is buffered.
//
// The end of the data in a reader throws java_io_EOFException, malformed
// text in readUTF java_io_UTFDataFormatException (both pending; the reader
// then gives 0, or null for readUTF). Exceptions of `in` pass through
// unchanged. A null `in` is reported ("NullPointer") by every operation,
// which then behaves as at the end of the data.

#include <cstdint>

#include "device/io/java_io_InputStream.h"

class String;

class java_io_DataInputStream : public java_io_InputStream {
 public:
  static constexpr uint16_t kClassId = cid::java_io_DataInputStream;

  int32_t readBytesRange(ByteArray* b, int32_t off, int32_t len) override;  // slot 6
  int32_t readBytes(ByteArray* b) override;  // slot 7: in's readBytesRange (slot 6), not its slot 7
  int32_t read() override;                   // slot 8
  int64_t skip(int64_t n) override;          // slot 9
  int32_t available() override;              // slot 10
  void close() override;                     // slot 11
  void mark(int32_t limit) override;         // slot 12, synchronized on this stream
  void reset() override;                     // slot 13, synchronized on this stream
  bool markSupported() override;             // slot 14

  void initFields();
  // DataInputStream(in)
  void construct(java_io_InputStream* source);

  void readFully(ByteArray* b);
  // Loops on readBytesRange until len bytes have arrived; a count of 0 or
  // less before that throws java_io_EOFException. A range outside b is
  // reported and nothing is read.
  void readFullyRange(ByteArray* b, int32_t off, int32_t len);
  // Loops on skip until n bytes are skipped or a skip gives 0 or less; the
  // number skipped.
  int32_t skipBytes(int32_t n);
  bool readBoolean();
  int8_t readByte();
  int32_t readUnsignedByte();
  int16_t readShort();
  int32_t readUnsignedShort();
  char16_t readChar();
  int32_t readInt();
  int64_t readLong();
  // A 16-bit length, then that many bytes of modified UTF-8: one byte for
  // 0xxxxxxx, two for 110xxxxx 10xxxxxx, three for 1110xxxx 10xxxxxx
  // 10xxxxxx (overlong forms are accepted, so C0 80 gives the character 0).
  // Any other lead byte, a bad continuation byte or a form running past the
  // length throws java_io_UTFDataFormatException after all the bytes of the
  // length have been consumed.
  String* readUTF();

  java_io_InputStream* in;

 private:
  // in, or null after a "NullPointer" report.
  java_io_InputStream* source() { return streamkit::present(in); }
  // n bytes through read() into out. False, with an exception pending, when
  // a read failed or met the end (java_io_EOFException, thrown after all n
  // reads).
  bool fetch(int32_t* out, int32_t n);
};
