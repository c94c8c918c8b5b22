#pragma once
// Shared pieces of the stream tests: a fixture that runs every case on a
// still and on a moving data heap with the string constants the streams use,
// byte helpers, and small managed streams that serve scripted bytes, record
// what is written to them, or throw.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/array.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/exceptions.h"
#include "core/string.h"
#include "core/threads.h"
#include "device/io/java_io_InputStream.h"
#include "device/io/java_io_OutputStream.h"
#include "tests/support/constant_pool_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/runtime_fixture.h"

using Bytes = std::vector<uint8_t>;

class StreamTest : public MovingConstantPoolTest {
 protected:
  void SetUp() override {
    MovingConstantPoolTest::SetUp();
    putConstant(228, "true");
    putConstant(229, "false");
  }
  void TearDown() override {
    currentThreadState()->pendingException = nullptr;
    MovingConstantPoolTest::TearDown();
  }

  // The class id of the pending exception, 0 when none; clears it.
  static int32_t takePending() {
    ThreadState* state = currentThreadState();
    Object* exc = state->pendingException;
    state->pendingException = nullptr;
    return exc ? exc->classId : 0;
  }
  static ByteArray* bytesOf(const Bytes& bytes) {
    ByteArray* a = newByteArray(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) a->elements()[i] = static_cast<int8_t>(bytes[i]);
    return a;
  }
  static Bytes contentOf(ByteArray* a, int32_t n = -1) {
    if (n < 0) n = streamkit::byteCount(a);
    Bytes out;
    for (int32_t i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(a->elements()[i]));
    return out;
  }
  static String* wide(std::u16string_view text) {
    String* s = rawNew<String>();
    s->initFromUnitsCount(text.data(), static_cast<int32_t>(text.size()));
    return s;
  }
  static std::u16string unitsOf(String* s) {
    return s ? std::u16string(s->units, static_cast<size_t>(s->length())) : u"<null>";
  }
};

// A source that overrides read only, so the base class's other operations
// run over it. It serves bytes kept outside the managed heaps; after them it
// answers atEnd (-1, or 0 for a source that never admits its end). The read
// of byte throwAt (-1: none) throws java_io_IOException instead.
class ByteSource : public java_io_InputStream {
 public:
  void construct(const Bytes* bytes) {
    java_io_InputStream::construct();
    data = bytes;
    pos = 0;
    atEnd = -1;
    throwAt = -1;
    reads = 0;
  }
  int32_t read() override {
    ++reads;
    if (pos == throwAt) {
      throwNew<java_io_IOException>();
      return 0;
    }
    return pos < static_cast<int32_t>(data->size()) ? (*data)[pos++] : atEnd;
  }
  int32_t left() const { return static_cast<int32_t>(data->size()) - pos; }

  const Bytes* data;
  int32_t pos;
  int32_t atEnd;
  int32_t throwAt;
  int32_t reads;
};

// A source whose bulk read and skip hand out at most `chunk` bytes a call
// and then atEnd (-1 or 0) for ever; counts their calls, and those of
// readBytes (slot 7) apart.
class ChunkedSource : public ByteSource {
 public:
  void construct(const Bytes* bytes, int32_t chunkBytes) {
    ByteSource::construct(bytes);
    chunk = chunkBytes;
    bulkCalls = 0;
    wholeCalls = 0;
  }
  int32_t readBytes(ByteArray* b) override {
    ++wholeCalls;
    return ByteSource::readBytes(b);
  }
  int32_t readBytesRange(ByteArray* b, int32_t off, int32_t len) override {
    ++bulkCalls;
    int32_t n = std::min({len, chunk, left()});
    if (n <= 0) return left() > 0 ? 0 : atEnd;
    for (int32_t i = 0; i < n; ++i) b->elements()[off + i] = static_cast<int8_t>((*data)[pos++]);
    return n;
  }
  int64_t skip(int64_t n) override {
    ++bulkCalls;
    int64_t step = std::min<int64_t>({n, chunk, left()});
    if (step <= 0) return 0;
    pos += static_cast<int32_t>(step);
    return step;
  }

  int32_t chunk;
  int32_t bulkCalls;
  int32_t wholeCalls;
};

// What a RecordingSink saw. After failFrom good write calls (counting both
// kinds of write), the next failTimes calls call fail instead of storing.
struct SinkRecord {
  Bytes bytes;
  int32_t writes = 0;
  int32_t bulkWrites = 0;
  int32_t flushes = 0;
  int32_t closes = 0;
  void (*fail)() = nullptr;
  int32_t failFrom = 0;
  int32_t failTimes = INT32_MAX;

  bool failing() const {
    int32_t call = writes + bulkWrites;
    return fail && call > failFrom && call - failFrom <= failTimes;
  }
};

template <class E>
void throwPending() {
  throwNew<E>();
}

class RecordingSink : public java_io_OutputStream {
 public:
  void construct(SinkRecord* into) {
    java_io_OutputStream::construct();
    record = into;
  }
  void write(int32_t b) override {
    ++record->writes;
    if (record->failing()) return record->fail();
    record->bytes.push_back(static_cast<uint8_t>(b));
  }
  void writeBytesRange(ByteArray* b, int32_t off, int32_t len) override {
    ++record->bulkWrites;
    if (record->failing()) return record->fail();
    if (!streamkit::checkByteRange(b, off, len)) return;
    for (int32_t i = 0; i < len; ++i) record->bytes.push_back(static_cast<uint8_t>(b->elements()[off + i]));
  }
  void flush() override { ++record->flushes; }
  void close() override { ++record->closes; }

  SinkRecord* record;
};

// A new Wrapper stream (a print or data stream) over a RecordingSink.
template <class Wrapper>
Wrapper* overSink(SinkRecord* record) {
  return newInstance<Wrapper>(newInstance<RecordingSink>(record));
}
