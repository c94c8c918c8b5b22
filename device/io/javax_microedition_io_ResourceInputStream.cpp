/*
 * Confines reads of the archive file to one entry: each operation cuts its request to size minus
 * pos before passing it to source, then advances pos by what source reports, so the entry's end
 * shows as -1, EOF or a short skip. Close, mark and reset pass straight through.
 */
#include "device/io/javax_microedition_io_ResourceInputStream.h"

#include <algorithm>

#include "core/array.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/exceptions.h"

void javax_microedition_io_ResourceInputStream::initFields() {
  source = nullptr;
  size = 0;
  pos = 0;
  registerReferenceFields(this, {&source});
}

void javax_microedition_io_ResourceInputStream::construct(java_io_InputStream* in, int32_t entrySize) {
  initFields();
  java_io_InputStream::construct();
  source = in;
  size = std::max(entrySize, 0);
  pos = 0;
}

int32_t javax_microedition_io_ResourceInputStream::read() {
  if (remaining() < 1) return -1;
  java_io_InputStream* in = streamkit::present(source);
  if (!in) return -1;
  // pos advances before the read, so a byte asked for past the file's end still counts against the
  // entry and available keeps counting down.
  ++pos;
  return in->read();
}

int32_t javax_microedition_io_ResourceInputStream::readBytesRange(ByteArray* b, int32_t off, int32_t len) {
  if (remaining() < 1) {
    throwNew<java_io_EOFException>();
    return 0;
  }
  java_io_InputStream* in = streamkit::present(source);
  if (!in) return 0;
  int32_t n = std::min(len, remaining());
  int32_t r = in->readBytesRange(b, off, n);
  // Only a positive result advances pos, capped at n; a -1 from a range the source rejects leaves
  // it unchanged.
  if (r > 0) pos += std::min(r, n);
  return r;
}

int32_t javax_microedition_io_ResourceInputStream::readBytes(ByteArray* b) {
  if (!streamkit::present(b)) return 0;
  return readBytesRange(b, 0, b->length);
}

int64_t javax_microedition_io_ResourceInputStream::skip(int64_t n) {
  if (n <= 0) return 0;
  java_io_InputStream* in = streamkit::present(source);
  if (!in) return 0;
  n = std::min<int64_t>(n, remaining());
  // A count from source below 0 or above n is clamped, so pos never passes size: asking 100 with
  // 30 left skips at most 30.
  int64_t r = std::clamp<int64_t>(in->skip(n), 0, n);
  pos += static_cast<int32_t>(r);
  return r;
}

int32_t javax_microedition_io_ResourceInputStream::available() { return remaining(); }

void javax_microedition_io_ResourceInputStream::close() {
  if (java_io_InputStream* in = streamkit::present(source)) in->close();
}

void javax_microedition_io_ResourceInputStream::mark(int32_t limit) {
  if (java_io_InputStream* in = streamkit::present(source)) in->mark(limit);
}

void javax_microedition_io_ResourceInputStream::reset() {
  if (java_io_InputStream* in = streamkit::present(source)) in->reset();
}

bool javax_microedition_io_ResourceInputStream::markSupported() {
  java_io_InputStream* in = streamkit::present(source);
  return in && in->markSupported();
}
