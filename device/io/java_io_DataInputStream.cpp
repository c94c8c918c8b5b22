#include "device/io/java_io_DataInputStream.h"

#include "core/array.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/exceptions.h"
#include "core/string.h"
#include "core/threads.h"

void java_io_DataInputStream::initFields() {
  in = nullptr;
  registerReferenceFields(this, {&in});
}

void java_io_DataInputStream::construct(java_io_InputStream* source) {
  initFields();
  java_io_InputStream::construct();
  in = source;
}

// ---- Stream slots: passed on to in -------------------------------------------

int32_t java_io_DataInputStream::readBytesRange(ByteArray* b, int32_t off, int32_t len) {
  java_io_InputStream* s = source();
  return s ? s->readBytesRange(b, off, len) : -1;
}

int32_t java_io_DataInputStream::readBytes(ByteArray* b) {
  java_io_InputStream* s = source();
  if (!s || !streamkit::present(b)) return -1;
  return s->readBytesRange(b, 0, b->length);
}

int32_t java_io_DataInputStream::read() {
  java_io_InputStream* s = source();
  return s ? s->read() : -1;
}

int64_t java_io_DataInputStream::skip(int64_t n) {
  java_io_InputStream* s = source();
  return s ? s->skip(n) : 0;
}

int32_t java_io_DataInputStream::available() {
  java_io_InputStream* s = source();
  return s ? s->available() : 0;
}

void java_io_DataInputStream::close() {
  if (java_io_InputStream* s = source()) s->close();
}

void java_io_DataInputStream::mark(int32_t limit) {
  Synchronized guard(this);
  if (java_io_InputStream* s = source()) s->mark(limit);
}

void java_io_DataInputStream::reset() {
  Synchronized guard(this);
  if (java_io_InputStream* s = source()) s->reset();
}

bool java_io_DataInputStream::markSupported() {
  java_io_InputStream* s = source();
  return s && s->markSupported();
}

// ---- Readers ------------------------------------------------------------------

bool java_io_DataInputStream::fetch(int32_t* out, int32_t n) {
  int32_t any = 0;
  for (int32_t i = 0; i < n; ++i) {
    out[i] = read();
    if (testPendingException(0)) return false;
    any |= out[i];
  }
  if (any < 0) {  // all n reads are made even when an early one met the end
    throwNew<java_io_EOFException>();
    return false;
  }
  return true;
}

void java_io_DataInputStream::readFully(ByteArray* b) {
  if (streamkit::present(b)) readFullyRange(b, 0, b->length);
}

void java_io_DataInputStream::readFullyRange(ByteArray* b, int32_t off, int32_t len) {
  if (!streamkit::checkByteRange(b, off, len)) return;
  int32_t n = 0;
  while (n < len) {
    int32_t got = readBytesRange(b, off + n, len - n);
    if (testPendingException(0)) return;
    // A stream that has nothing more gives -1, or 0 for ever (the file
    // streams do): either ends the wait, or the loop would never finish.
    if (got <= 0) {
      throwNew<java_io_EOFException>();
      return;
    }
    n += got;
  }
}

int32_t java_io_DataInputStream::skipBytes(int32_t n) {
  int32_t total = 0;
  while (total < n) {
    auto r = static_cast<int32_t>(skip(n - total));
    if (testPendingException(0)) return 0;
    // A skip of 0 may repeat for ever at the end of the data: stop there.
    if (r <= 0) break;
    total += r;
  }
  return total;
}

bool java_io_DataInputStream::readBoolean() { return readUnsignedByte() != 0; }

int8_t java_io_DataInputStream::readByte() { return static_cast<int8_t>(readUnsignedByte()); }

int32_t java_io_DataInputStream::readUnsignedByte() {
  int32_t b;
  return fetch(&b, 1) ? b : 0;
}

int32_t java_io_DataInputStream::readUnsignedShort() {
  int32_t b[2];
  return fetch(b, 2) ? (b[0] << 8) + b[1] : 0;
}

int16_t java_io_DataInputStream::readShort() { return static_cast<int16_t>(readUnsignedShort()); }

char16_t java_io_DataInputStream::readChar() { return static_cast<char16_t>(readUnsignedShort()); }

int32_t java_io_DataInputStream::readInt() {
  int32_t b[4];
  if (!fetch(b, 4)) return 0;
  return static_cast<int32_t>((static_cast<uint32_t>(b[0]) << 24) + (static_cast<uint32_t>(b[1]) << 16) +
                              (static_cast<uint32_t>(b[2]) << 8) + static_cast<uint32_t>(b[3]));
}

int64_t java_io_DataInputStream::readLong() {
  int32_t hi = readInt();
  if (testPendingException(0)) return 0;
  int32_t lo = readInt();
  if (testPendingException(0)) return 0;
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(hi)) << 32) | static_cast<uint32_t>(lo));
}

namespace {

// Decodes len bytes of modified UTF-8 into chars; the number of characters,
// or -1 when the bytes are malformed. Allocates nothing, so the element
// pointers stay valid throughout.
int32_t decodeModifiedUtf8(const int8_t* bytes, int32_t len, char16_t* chars) {
  auto at = [bytes](int32_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])); };
  auto continuation = [](uint32_t b) { return (b & 0xC0) == 0x80; };
  int32_t i = 0;
  int32_t k = 0;
  while (i < len) {
    uint32_t c = at(i);
    if (c < 0x80) {  // 0xxxxxxx
      i += 1;
      chars[k++] = static_cast<char16_t>(c);
    } else if ((c >> 5) == 0x6) {  // 110xxxxx 10xxxxxx
      i += 2;
      if (i > len || !continuation(at(i - 1))) return -1;
      chars[k++] = static_cast<char16_t>(((c & 0x1F) << 6) | (at(i - 1) & 0x3F));
    } else if ((c >> 4) == 0xE) {  // 1110xxxx 10xxxxxx 10xxxxxx
      i += 3;
      if (i > len || !continuation(at(i - 2)) || !continuation(at(i - 1))) return -1;
      chars[k++] = static_cast<char16_t>(((c & 0x0F) << 12) | ((at(i - 2) & 0x3F) << 6) | (at(i - 1) & 0x3F));
    } else {  // 10xxxxxx as a lead byte, or 1111xxxx
      return -1;
    }
  }
  return k;
}

}  // namespace

String* java_io_DataInputStream::readUTF() {
  int32_t len = readUnsignedShort();
  if (testPendingException(0)) return nullptr;
  CharArray* chars = newCharArray(len);
  ByteArray* bytes = newByteArray(len);
  // Without room for the text (the heaps are full) there is nothing to read into.
  if (!chars || !bytes || (len > 0 && (streamkit::byteCount(bytes) != len || !chars->storage))) return nullptr;
  readFullyRange(bytes, 0, len);
  if (testPendingException(0)) return nullptr;
  // Nothing allocates between here and the decoding's end.
  int32_t k = decodeModifiedUtf8(bytes->elements(), len, chars->elements());
  if (k < 0) {
    throwNew<java_io_UTFDataFormatException>();
    return nullptr;
  }
  String* s = rawNew<String>();
  if (s) s->initFromChars(chars, 0, k);  // reads the characters after its own allocation
  return s;
}
