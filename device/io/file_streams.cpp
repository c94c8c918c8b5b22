/*
 * Wraps a C-runtime FILE in the input and output stream slots, and gathers a whole input stream
 * into a byte array. Each stream owns its FILE from construct until close, which calls fclose and
 * nulls the field; every method tests that field first, so finalize after close and a repeated
 * close do nothing. The input stream measures the file once at construction, and available, mark
 * and reset work from ftell positions clamped to int32. readStreamToByteArray drives any input
 * stream through available and readBytes into a ByteArrayOutputStream.
 */
#include "device/io/file_streams.h"

#include <atomic>
#include <climits>

#include "core/array.h"
#include "device/io/java_io_ByteArrayOutputStream.h"

namespace {

// Size of the one buffer reused by readStreamToByteArray; 1300 available bytes take three reads of
// 512, 512 and 276.
constexpr int32_t kGatherPiece = 512;

// Shared by all threads; being atomic, counting from several threads needs no lock.
std::atomic<uint32_t> g_hostReadFailures{0};

// ftell's long is clamped into int32: its error value -1 gives 0, and a position above INT32_MAX
// gives INT32_MAX, so the stored positions never wrap.
int32_t positionOf(FILE* f) {
  long p = std::ftell(f);
  return p < 0 ? 0 : p > INT32_MAX ? INT32_MAX : static_cast<int32_t>(p);
}

}  // namespace

uint32_t hostReadFailures() { return g_hostReadFailures.load(); }

void countHostReadFailure() { g_hostReadFailures.fetch_add(1); }

// ---- FileInputStreamImpl ----------------------------------------------------

void FileInputStreamImpl::initFields() {
  file = nullptr;
  markPosition = 0;
  fileLength = 0;
}

// Seeking to the end and back measures the file and leaves reading at byte 0, whatever the FILE's
// position was; fileLength stays fixed even if the file later grows.
void FileInputStreamImpl::construct(FILE* f) {
  initFields();
  java_io_InputStream::construct();
  file = f;
  std::fseek(file, 0, SEEK_END);
  fileLength = positionOf(file);
  std::fseek(file, 0, SEEK_SET);
}

void FileInputStreamImpl::finalize() {
  close();
  java_io_InputStream::finalize();
}

int32_t FileInputStreamImpl::readBytesRange(ByteArray* b, int32_t off, int32_t len) {
  // A closed stream or a bad range gives 0 here, not -1, before the file is touched.
  if (len <= 0 || !file || !streamkit::checkByteRange(b, off, len)) return 0;
  size_t got = std::fread(b->elements() + off, 1, static_cast<size_t>(len), file);
  // A short count alone means the end of the file; only ferror counts it as a host failure.
  if (got < static_cast<size_t>(len) && std::ferror(file)) countHostReadFailure();
  return static_cast<int32_t>(got);
}

int32_t FileInputStreamImpl::readBytes(ByteArray* b) {
  if (!streamkit::present(b)) return 0;
  return readBytesRange(b, 0, b->length);
}

int32_t FileInputStreamImpl::read() {
  if (!file) return -1;
  unsigned char c;
  // Reading into an unsigned char keeps byte 0xFF as 255, apart from the -1 end marker.
  if (std::fread(&c, 1, 1, file) == 1) return c;
  if (std::ferror(file)) countHostReadFailure();
  return -1;
}

int64_t FileInputStreamImpl::skip(int64_t n) {
  if (n <= 0) return n;
  if (!file) return 0;
  std::fseek(file, static_cast<int32_t>(n), SEEK_CUR);
  return n;
}

// For example, a length of 1000 at position 400 gives 600.
int32_t FileInputStreamImpl::available() { return file ? fileLength - positionOf(file) : 0; }

void FileInputStreamImpl::close() {
  if (!file) return;
  std::fclose(file);
  file = nullptr;
}

// The read limit is ignored, because reset simply seeks back, however far the stream has read
// since.
void FileInputStreamImpl::mark(int32_t) {
  if (file) markPosition = positionOf(file);
}

void FileInputStreamImpl::reset() {
  if (file) std::fseek(file, markPosition, SEEK_SET);
}

bool FileInputStreamImpl::markSupported() { return true; }

// ---- FileOutputStreamImpl ---------------------------------------------------

void FileOutputStreamImpl::initFields() { file = nullptr; }

void FileOutputStreamImpl::construct(FILE* f) {
  initFields();
  java_io_OutputStream::construct();
  file = f;
}

void FileOutputStreamImpl::finalize() {
  close();
  java_io_OutputStream::finalize();
}

void FileOutputStreamImpl::close() {
  if (!file) return;
  std::fclose(file);
  file = nullptr;
}

void FileOutputStreamImpl::flush() {}

void FileOutputStreamImpl::write(int32_t b) {
  if (file) std::fputc(b & 0xFF, file);
}

void FileOutputStreamImpl::writeBytesRange(ByteArray* b, int32_t off, int32_t len) {
  if (!file || !streamkit::checkByteRange(b, off, len) || len == 0) return;
  std::fwrite(b->elements() + off, 1, static_cast<size_t>(len), file);
}

void FileOutputStreamImpl::writeBytes(ByteArray* b) {
  if (streamkit::present(b)) writeBytesRange(b, 0, b->length);
}

// ---- Reading a stream whole -------------------------------------------------

ByteArray* readStreamToByteArray(java_io_InputStream* in) {
  if (isNullOrCollected(in)) return nullptr;
  auto* out = newInstance<java_io_ByteArrayOutputStream>();
  ByteArray* piece = newByteArray(kGatherPiece);
  // A piece shorter than 512 means the allocation failed, and then nothing is gathered.
  if (!out || streamkit::byteCount(piece) != kGatherPiece) return nullptr;
  // The loop runs on available, so a stream that reports 0 while bytes remain ends the gathering
  // early.
  while (in->available() > 0) {
    int32_t n = in->readBytes(piece);
    if (n <= 0) break;
    out->writeBytesRange(piece, 0, n);
  }
  // The gathering stream is never closed, so toByteArray returns a new array of exactly the
  // gathered bytes.
  return out->toByteArray();
}
