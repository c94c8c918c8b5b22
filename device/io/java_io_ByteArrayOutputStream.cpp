/*
 * Collects written bytes in buf[0..count), and ensureRoom grows buf before each write that would
 * not fit. Growth doubles: at capacity 32 with 30 bytes, a 5-byte write needs 35, so buf becomes
 * 64. toByteArray hands out buf itself only when the stream is closed and exactly full; otherwise
 * it copies count bytes.
 */
#include "device/io/java_io_ByteArrayOutputStream.h"

#include <algorithm>
#include <climits>

#include "core/array.h"
#include "core/classlib/java_lang_System.h"
#include "core/string.h"
#include "core/threads.h"
#include "device/io/java_io_InputStream.h"

void java_io_ByteArrayOutputStream::initFields() {
  buf = nullptr;
  count = 0;
  closed = false;
  // Registers buf so the collector treats it as a reference held by this stream.
  registerReferenceFields(this, {&buf});
}

void java_io_ByteArrayOutputStream::construct() { construct(kDefaultCapacity); }

void java_io_ByteArrayOutputStream::construct(int32_t size) {
  initFields();
  java_io_OutputStream::construct();
  buf = newByteArray(size);
}

int32_t java_io_ByteArrayOutputStream::capacity() { return streamkit::byteCount(buf); }

bool java_io_ByteArrayOutputStream::ensureRoom(int64_t needed) {
  int32_t cap = capacity();
  if (needed <= cap) return true;
  // needed is 64-bit, so count + len beyond INT32_MAX is caught here instead of wrapping.
  if (needed > INT32_MAX) {
    reportFailure("ByteArrayOutputStream too large");
    return false;
  }
  // The cap keeps growth in int32: a capacity of 1.5e9 that needs one more byte grows to
  // INT32_MAX, not 3e9.
  auto grown = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(2 * static_cast<int64_t>(cap), needed), INT32_MAX));
  ByteArray* bigger = newByteArray(grown);
  // A short array means allocation failed; buf and count stay as they were, and the caller drops
  // the write.
  if (streamkit::byteCount(bigger) != grown) return false;
  // arraycopy reads both arrays' storage now, after the allocation.
  java_lang_System::arraycopy(buf, 0, bigger, 0, count);
  buf = bigger;
  return true;
}

void java_io_ByteArrayOutputStream::write(int32_t b) {
  Synchronized guard(this);
  if (!ensureRoom(static_cast<int64_t>(count) + 1)) return;
  // Only the low 8 bits of b are stored.
  buf->elements()[count++] = static_cast<int8_t>(b);
}

void java_io_ByteArrayOutputStream::writeBytesRange(ByteArray* b, int32_t off, int32_t len) {
  if (!streamkit::checkByteRange(b, off, len) || len == 0) return;
  Synchronized guard(this);
  if (!ensureRoom(static_cast<int64_t>(count) + len)) return;
  // Growing may have moved b's elements (or replaced buf when b is buf):
  // the copy reads both afresh.
  java_lang_System::arraycopy(b, off, buf, count, len);
  count += len;
}

void java_io_ByteArrayOutputStream::reset() {
  Synchronized guard(this);
  // Old bytes stay in buf but lie beyond count, and later writes overwrite them.
  count = 0;
}

int32_t java_io_ByteArrayOutputStream::size() { return count; }

void java_io_ByteArrayOutputStream::close() {
  Synchronized guard(this);
  closed = true;
}

ByteArray* java_io_ByteArrayOutputStream::toByteArray() {
  Synchronized guard(this);
  if (closed && count == capacity()) return buf;
  ByteArray* copy = newByteArray(count);
  // When the allocation falls short, the array returned is not filled.
  if (streamkit::byteCount(copy) == count) java_lang_System::arraycopy(buf, 0, copy, 0, count);
  return copy;
}

String* java_io_ByteArrayOutputStream::toString() {
  String* s = rawNew<String>();
  if (s) s->initFromLatin1(buf, 0, count);  // reads buf after its own allocation
  return s;
}
