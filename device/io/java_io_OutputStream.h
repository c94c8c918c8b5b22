#pragma once
// The base of every byte output stream. Its own virtual operations follow the
// six common ones in this order (slots 6 to 10).

#include <cstdint>

#include "core/object.h"

class ByteArray;

class java_io_OutputStream : public Object {
 public:
  static constexpr uint16_t kClassId = cid::java_io_OutputStream;

  virtual void close();                                                   // slot 6
  virtual void flush();                                                   // slot 7
  virtual void write(int32_t b) = 0;                                      // slot 8: keeps the low 8 bits
  virtual void writeBytesRange(ByteArray* b, int32_t off, int32_t len);  // slot 9
  virtual void writeBytes(ByteArray* b);                                  // slot 10

  void initFields() {}
  void construct() { Object::construct(); }
};
