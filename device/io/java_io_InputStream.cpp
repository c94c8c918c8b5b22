/*
 * Gives the base input stream its default behaviour, with readBytesRange, readBytes and skip all
 * built on the virtual read(), so a subclass that overrides read alone gets them; the range check
 * is shared by the stream classes.
 */
#include "device/io/java_io_InputStream.h"

#include "core/array.h"
#include "core/exceptions.h"
#include "core/threads.h"

namespace streamkit {

int32_t byteCount(ByteArray* b) { return isNullOrCollected(b) ? 0 : static_cast<int32_t>(b->storageBytes()); }

bool checkByteRange(ByteArray* b, int32_t off, int32_t len) {
  if (!present(b)) return false;
  // The sum is taken in 64 bits: off 2147483647 with len 1 gives 2147483648, which exceeds any
  // count, instead of wrapping negative and passing.
  if (off < 0 || len < 0 || static_cast<int64_t>(off) + len > byteCount(b)) {
    reportFailure("ArrayIndexOutOfBounds");
    return false;
  }
  return true;
}

}  // namespace streamkit

int32_t java_io_InputStream::readBytesRange(ByteArray* b, int32_t off, int32_t len) {
  if (!streamkit::checkByteRange(b, off, len)) return -1;
  int32_t n = 0;
  while (n < len) {
    int32_t c = read();
    // An exception from read ends the copy with 0, even when bytes were already stored; the
    // exception stays pending.
    if (testPendingException(0)) return 0;
    if (c < 0) break;
    // read() may allocate and so move b's elements: index them afresh.
    b->elements()[off + n] = static_cast<int8_t>(c);
    ++n;
  }
  return n;
}

int32_t java_io_InputStream::readBytes(ByteArray* b) {
  if (!streamkit::present(b)) return -1;
  return readBytesRange(b, 0, b->length);
}

int32_t java_io_InputStream::read() { return 0; }

int64_t java_io_InputStream::skip(int64_t n) {
  if (n <= 0) return n;
  int64_t done = 0;
  // A byte of value 0 is data here: only the end (-1) or an exception stops
  // the walk before n.
  while (done < n) {
    int32_t c = read();
    if (testPendingException(0)) return 0;
    if (c < 0) break;
    ++done;
  }
  return done;
}

int32_t java_io_InputStream::available() { return 0; }

void java_io_InputStream::close() {}

void java_io_InputStream::mark(int32_t) { Synchronized guard(this); }

void java_io_InputStream::reset() { Synchronized guard(this); }

bool java_io_InputStream::markSupported() { return false; }
