#pragma once
// The base of every byte input stream. Its own virtual operations follow the
// six common ones in this order (slots 6 to 14).

#include <cstdint>

#include "core/object.h"

class ByteArray;

class java_io_InputStream : public Object {
 public:
  static constexpr uint16_t kClassId = cid::java_io_InputStream;

  virtual int32_t readBytesRange(ByteArray* b, int32_t off, int32_t len);  // slot 6
  virtual int32_t readBytes(ByteArray* b);                                 // slot 7
  virtual int32_t read();                                                  // slot 8
  virtual int64_t skip(int64_t n);                                         // slot 9
  virtual int32_t available();                                             // slot 10
  virtual void close();                                                    // slot 11
  virtual void mark(int32_t limit);                                        // slot 12, synchronized
  virtual void reset();                                                    // slot 13, synchronized
  virtual bool markSupported();                                            // slot 14

  void initFields() {}
  void construct() { Object::construct(); }
};
