#include "device/io/java_io_PrintStream.h"

#include "core/array.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/string.h"
#include "device/io/java_io_InputStream.h"

namespace {

// The one try range of every print-stream operation: all its calls to out.
constexpr uint32_t kDropIOException[] = {cid::java_io_IOException, 0, 1, 0};

// Makes one call to out inside that range: an IOException is caught and
// dropped. False when another exception is left pending, which the caller
// passes on by returning.
template <class Call>
bool callOut(java_io_OutputStream* out, Call&& call) {
  java_io_OutputStream* o = streamkit::present(out);
  if (!o) return true;
  call(o);
  return catchPending(0, kDropIOException) != kUncaught;
}

bool emit(java_io_OutputStream* out, int32_t b) {
  return callOut(out, [b](java_io_OutputStream* o) { o->write(b); });
}

// The low byte of each character, in one bulk write.
bool emitText(java_io_OutputStream* out, String* s) {
  if (!streamkit::present(s)) return true;
  return callOut(out, [s](java_io_OutputStream* o) { o->writeBytes(s->getBytes()); });
}

}  // namespace

void java_io_PrintStream::initFields() {
  out = nullptr;
  registerReferenceFields(this, {&out});
}

void java_io_PrintStream::construct(java_io_OutputStream* destination) {
  initFields();
  java_io_OutputStream::construct();
  out = destination;
}

// ---- Stream slots -------------------------------------------------------------

void java_io_PrintStream::close() {
  callOut(out, [](java_io_OutputStream* o) { o->close(); });
}

void java_io_PrintStream::flush() {
  callOut(out, [](java_io_OutputStream* o) { o->flush(); });
}

void java_io_PrintStream::write(int32_t b) { emit(out, b); }

void java_io_PrintStream::writeBytesRange(ByteArray* b, int32_t off, int32_t len) {
  callOut(out, [=](java_io_OutputStream* o) { o->writeBytesRange(b, off, len); });
}

// ---- Printing -----------------------------------------------------------------

void java_io_PrintStream::printChar(char16_t c) { emit(out, c); }

void java_io_PrintStream::printChars(CharArray* s) {
  if (!streamkit::present(s)) return;
  // A write may allocate and so move the characters: index them afresh.
  for (int32_t i = 0; i < s->length && s->storage; ++i) {
    if (!emit(out, s->elements()[i])) return;
  }
}

void java_io_PrintStream::printString(String* s) { emitText(out, s); }

void java_io_PrintStream::printObject(Object* o) {
  if (streamkit::present(o)) emitText(out, o->toString());
}

void java_io_PrintStream::printBoolean(bool v) {
  emitText(out, getStringConstant(v ? kTrueConstant : kFalseConstant));
}

void java_io_PrintStream::printInt(int32_t v) { emitText(out, String::valueOfInt(v)); }

void java_io_PrintStream::printLong(int64_t v) { emitText(out, String::valueOfLong(v)); }

void java_io_PrintStream::println() { emit(out, '\n'); }

void java_io_PrintStream::printlnChar(char16_t c) {
  if (emit(out, c)) println();
}

void java_io_PrintStream::printlnString(String* s) {
  if (emitText(out, s)) println();
}

void java_io_PrintStream::printlnObject(Object* o) {
  if (!streamkit::present(o) || emitText(out, o->toString())) println();
}

void java_io_PrintStream::printlnBoolean(bool v) {
  if (emitText(out, getStringConstant(v ? kTrueConstant : kFalseConstant))) println();
}

void java_io_PrintStream::printlnInt(int32_t v) {
  if (emitText(out, String::valueOfInt(v))) println();
}
