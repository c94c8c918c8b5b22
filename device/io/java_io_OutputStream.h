#pragma once
// The base of every byte output stream. Its own virtual operations follow the
// six common ones in this order (slots 6 to 10).
//
// Exceptions are pending exceptions: a failing write returns with the
// exception pending for its caller.

#include <cstdint>

#include "core/object.h"

class ByteArray;

class java_io_OutputStream : public Object {
 public:
  static constexpr uint16_t kClassId = cid::java_io_OutputStream;

  virtual void close();                                                   // slot 6: nothing
  virtual void flush();                                                   // slot 7: nothing
  virtual void write(int32_t b) = 0;                                      // slot 8: keeps the low 8 bits
  virtual void writeBytesRange(ByteArray* b, int32_t off, int32_t len);  // slot 9: nothing (not passed to write)
  virtual void writeBytes(ByteArray* b);                                  // slot 10: writeBytesRange(b, 0, b.length)

  void initFields() {}
  void construct() { Object::construct(); }
};
