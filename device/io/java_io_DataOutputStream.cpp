#include "device/io/java_io_DataOutputStream.h"

#include "core/array.h"
#include "core/classlib/java_lang_System.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/exceptions.h"
#include "core/string.h"
#include "device/io/java_io_InputStream.h"

void java_io_DataOutputStream::initFields() {
  out = nullptr;
  registerReferenceFields(this, {&out});
}

void java_io_DataOutputStream::construct(java_io_OutputStream* destination) {
  initFields();
  java_io_OutputStream::construct();
  out = destination;
}

// ---- Stream slots: passed on to out ------------------------------------------

void java_io_DataOutputStream::close() {
  if (java_io_OutputStream* o = streamkit::present(out)) o->close();
}

void java_io_DataOutputStream::flush() {
  if (java_io_OutputStream* o = streamkit::present(out)) o->flush();
}

void java_io_DataOutputStream::write(int32_t b) {
  if (java_io_OutputStream* o = streamkit::present(out)) o->write(b);
}

void java_io_DataOutputStream::writeBytesRange(ByteArray* b, int32_t off, int32_t len) {
  if (java_io_OutputStream* o = streamkit::present(out)) o->writeBytesRange(b, off, len);
}

void java_io_DataOutputStream::writeBytes(ByteArray* b) {
  java_io_OutputStream* o = streamkit::present(out);
  if (o && streamkit::present(b)) o->writeBytesRange(b, 0, b->length);
}

// ---- Writers --------------------------------------------------------------------

bool java_io_DataOutputStream::writeBigEndian(uint64_t v, int32_t bytes) {
  for (int32_t shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
    write(static_cast<int32_t>((v >> shift) & 0xFF));
    if (testPendingException(0)) return false;
  }
  return true;
}

void java_io_DataOutputStream::writeBoolean(bool v) { writeBigEndian(v ? 1 : 0, 1); }

void java_io_DataOutputStream::writeByte(int32_t v) { writeBigEndian(static_cast<uint32_t>(v), 1); }

void java_io_DataOutputStream::writeShort(int32_t v) { writeBigEndian(static_cast<uint32_t>(v), 2); }

void java_io_DataOutputStream::writeChar(int32_t v) { writeBigEndian(static_cast<uint32_t>(v), 2); }

void java_io_DataOutputStream::writeInt(int32_t v) { writeBigEndian(static_cast<uint32_t>(v), 4); }

void java_io_DataOutputStream::writeLong(int64_t v) { writeBigEndian(static_cast<uint64_t>(v), 8); }

void java_io_DataOutputStream::writeChars(String* s) {
  if (!streamkit::present(s)) return;
  // A write may allocate and so move the text: index it afresh each time.
  for (int32_t i = 0; i < s->length(); ++i) {
    if (!writeBigEndian(s->units[i], 2)) return;
  }
}

void java_io_DataOutputStream::writeUTF(String* s) {
  if (!streamkit::present(s)) return;
  // Every character takes at least one byte: a longer text cannot fit.
  if (s->length() > kMaxUtfBytes) {
    throwNew<java_io_UTFDataFormatException>();
    return;
  }
  // String's encoder writes the modified form: 0 as C0 80, 1..127 as one
  // byte, up to 2047 as two, above as three (each UTF-16 unit on its own).
  ByteArray* text = s->encodeUtf8();
  if (!text || streamkit::byteCount(text) != text->length) return;  // the heaps are full
  const int32_t utflen = text->length;
  if (utflen > kMaxUtfBytes) {
    throwNew<java_io_UTFDataFormatException>();
    return;
  }
  ByteArray* bytes = newByteArray(utflen + 2);
  if (streamkit::byteCount(bytes) != utflen + 2) return;
  bytes->elements()[0] = static_cast<int8_t>(utflen >> 8);
  bytes->elements()[1] = static_cast<int8_t>(utflen);
  java_lang_System::arraycopy(text, 0, bytes, 2, utflen);
  // The length field and the text reach out in one bulk write.
  writeBytes(bytes);
}
