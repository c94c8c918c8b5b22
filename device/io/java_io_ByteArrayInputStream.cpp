/*
 * Reads bytes from a shared ByteArray, from pos up to count, and markPos holds the place reset
 * returns to. The constructors fix count once; after that the operations only move pos, between
 * the starting position and count.
 */
#include "device/io/java_io_ByteArrayInputStream.h"

#include <algorithm>

#include "core/array.h"
#include "core/classlib/java_lang_System.h"
#include "core/threads.h"

void java_io_ByteArrayInputStream::initFields() {
  buf = nullptr;
  pos = 0;
  markPos = 0;
  count = 0;
  // Registers buf so the collector treats it as a reference held by this stream.
  registerReferenceFields(this, {&buf});
}

void java_io_ByteArrayInputStream::construct(ByteArray* data) {
  initFields();
  java_io_InputStream::construct();
  buf = data;
  // A null array leaves count at 0, so every read meets the end at once.
  if (streamkit::present(data)) count = streamkit::byteCount(data);
}

void java_io_ByteArrayInputStream::construct(ByteArray* data, int32_t offset, int32_t length) {
  initFields();
  java_io_InputStream::construct();
  buf = data;
  if (!streamkit::present(data)) return;
  int64_t size = streamkit::byteCount(data);
  // The failure is reported, then construction carries on with the clamped window: size 10, offset
  // 4, length 20 gives pos 4 and count 10; offset 12 gives pos 10 and count 10, an empty stream.
  if (offset < 0 || length < 0 || offset > size) reportFailure("ArrayIndexOutOfBounds");
  int64_t first = std::clamp<int64_t>(offset, 0, size);
  pos = markPos = static_cast<int32_t>(first);
  count = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(offset) + length, first, size));
}

int32_t java_io_ByteArrayInputStream::read() {
  Synchronized guard(this);
  if (pos >= count) return -1;
  // The cast to uint8_t keeps bytes 0x80..0xFF as 128..255, apart from -1.
  return static_cast<uint8_t>(buf->elements()[pos++]);
}

int32_t java_io_ByteArrayInputStream::readBytesRange(ByteArray* b, int32_t off, int32_t len) {
  if (!streamkit::checkByteRange(b, off, len)) return -1;
  Synchronized guard(this);
  if (pos >= count) return -1;
  int32_t n = std::min(len, count - pos);
  // Since pos < count here, n is below 1 only when len is below 1.
  if (n < 1) return 0;
  java_lang_System::arraycopy(buf, pos, b, off, n);
  pos += n;
  return n;
}

int64_t java_io_ByteArrayInputStream::skip(int64_t n) {
  Synchronized guard(this);
  // Clamping to count - pos keeps pos at or below count; at the end a positive n skips nothing.
  n = std::min<int64_t>(n, count - pos);
  if (n < 0) return 0;
  pos += static_cast<int32_t>(n);
  return n;
}

int32_t java_io_ByteArrayInputStream::available() {
  Synchronized guard(this);
  return count - pos;
}

void java_io_ByteArrayInputStream::close() { Synchronized guard(this); }

void java_io_ByteArrayInputStream::mark(int32_t) { markPos = pos; }

void java_io_ByteArrayInputStream::reset() {
  Synchronized guard(this);
  pos = markPos;
}

bool java_io_ByteArrayInputStream::markSupported() { return true; }
