#pragma once
// The base of every byte input stream. Its own virtual operations follow the
// six common ones in this order (slots 6 to 14).
//
// Exceptions are pending exceptions: a throwing operation returns 0 (or -1,
// or null, as each one says) with the exception pending for its caller.

#include <cstdint>

#include "core/object.h"
#include "core/trace.h"

class ByteArray;

class java_io_InputStream : public Object {
 public:
  static constexpr uint16_t kClassId = cid::java_io_InputStream;

  // Reads byte by byte through read() into b[off..off+len) until len bytes
  // or the end of the stream; the number stored. len 0 gives 0 at once. A
  // range outside b is reported and gives -1 (nothing is read).
  virtual int32_t readBytesRange(ByteArray* b, int32_t off, int32_t len);  // slot 6
  virtual int32_t readBytes(ByteArray* b);                                 // slot 7: readBytesRange(b, 0, b.length)
  virtual int32_t read();                                                  // slot 8: no source here, gives 0
  // n <= 0 gives n; else up to n calls of read(), stopping at the end.
  virtual int64_t skip(int64_t n);                                         // slot 9
  virtual int32_t available();                                             // slot 10: 0
  virtual void close();                                                    // slot 11: nothing
  virtual void mark(int32_t limit);                                        // slot 12, synchronized; nothing
  virtual void reset();                                                    // slot 13, synchronized; nothing
  virtual bool markSupported();                                            // slot 14: false

  void initFields() {}
  void construct() { Object::construct(); }
};

// Checks shared by the stream classes (and usable by their subclasses).
namespace streamkit {

// The elements b really has: 0 for null, for a collected array and for an
// array without storage.
int32_t byteCount(ByteArray* b);

// Whether [off, off + len) lies inside b, len >= 0 (the sum is taken without
// overflow). A null or collected b reports "NullPointer", any other failure
// "ArrayIndexOutOfBounds" (each followed by the stack trace); the caller then
// reads or writes nothing.
bool checkByteRange(ByteArray* b, int32_t off, int32_t len);

// ref itself, or null after a "NullPointer" report when ref is null or
// collected: the guard of every operation that passes on to another object.
template <class T>
T* present(T* ref) {
  if (!isNullOrCollected(ref)) return ref;
  reportNullPointer();
  return nullptr;
}

}  // namespace streamkit
