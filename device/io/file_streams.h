#pragma once
// Streams over C-runtime files, made by javax_microedition_io_File.
//
// Neither reports a failure by an exception: reads give fewer bytes (read
// -1, readBytesRange 0), writes and seeks are not checked. A range outside
// the array is reported ("NullPointer", "ArrayIndexOutOfBounds") and moves
// no byte. After close (or the finaliser, which closes) the released FILE is
// never touched: reads give the end, skip and available 0.
//
// Bulk reads and writes hand the array's storage straight to the C runtime:
// nothing allocates between taking the address and the end of the call.

#include <cstdint>
#include <cstdio>

#include "device/io/java_io_InputStream.h"
#include "device/io/java_io_OutputStream.h"

class ByteArray;

// How many times the host failed to hand over a file's bytes: a read that
// met an I/O error (not the file's end), or an entry of the resource archive
// that could not be opened because the archive file could not be (removed,
// unreadable, no file handles left). Such failures can pass; data that reads
// the same every time cannot. Any thread; it only grows.
uint32_t hostReadFailures();
void countHostReadFailure();

// An input stream over a file: class id 21 with its own table.
class FileInputStreamImpl : public java_io_InputStream {
 public:
  static constexpr uint16_t kClassId = cid::java_io_InputStream;

  void finalize() override;  // slot 0: close
  // len <= 0 gives 0; else up to len bytes into b[off..]; 0 at the end of
  // the file (never -1).
  int32_t readBytesRange(ByteArray* b, int32_t off, int32_t len) override;  // slot 6
  int32_t readBytes(ByteArray* b) override;                                 // slot 7
  int32_t read() override;                                                  // slot 8: 0..255, -1 at the end
  // n > 0: seeks forward by the low 32 bits of n, also past the end of the
  // file, and gives n; n <= 0 gives n without a seek.
  int64_t skip(int64_t n) override;  // slot 9
  // The file's length at opening less the position: negative after a skip
  // past the end.
  int32_t available() override;   // slot 10
  void close() override;          // slot 11: fclose once
  void mark(int32_t) override;    // slot 12: remembers the position
  void reset() override;          // slot 13: seeks back to it
  bool markSupported() override;  // slot 14: true

  void initFields();
  // Takes over file (not null) and measures it.
  void construct(FILE* file);

  FILE* file;  // null once closed
  int32_t markPosition;
  int32_t fileLength;
};

// An output stream over a file: class id 23 with its own table.
class FileOutputStreamImpl : public java_io_OutputStream {
 public:
  static constexpr uint16_t kClassId = cid::java_io_OutputStream;

  void finalize() override;                                               // slot 0: close
  void close() override;                                                  // slot 6: fclose once
  void flush() override;                                                  // slot 7: nothing; fclose writes out
  void write(int32_t b) override;                                         // slot 8: the low 8 bits
  void writeBytesRange(ByteArray* b, int32_t off, int32_t len) override;  // slot 9: one fwrite
  void writeBytes(ByteArray* b) override;                                 // slot 10

  void initFields();
  void construct(FILE* file);

  FILE* file;  // null once closed
};

// The bytes of in from its position on, gathered while in.available() is
// above 0 in pieces of at most 512 bytes; a read that gives no bytes ends
// the gathering (a window cut short by the end of its file). Null for a null
// stream or when no room can be had.
ByteArray* readStreamToByteArray(java_io_InputStream* in);
