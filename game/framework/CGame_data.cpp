// CGame: the data buffer (big-endian readers over one shared array), the
// indexed data files, the stream at hand and the counted readers.
#include <algorithm>
#include <climits>

#include "core/array.h"
#include "core/classlib/java_lang_System.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/log.h"
#include "core/string.h"
#include "device/io/java_io_InputStream.h"
#include "device/io/resource_archive.h"
#include "game/framework/CGame.h"
#include "game/framework/cgame_streams.h"

namespace {

using cgame::statics;

// Both accessors return references into the one static block, so every reader and loader here
// shares a single cursor, length, buffer and stream.
CGame_Statics::DataBuffer& data() { return statics().data; }
CGame_Statics::Streams& streams() { return statics().stream; }

// A read of the full-read loop, and a close of the stream at hand: a
// java_lang_Exception is caught (position 1).
constexpr uint32_t kExceptionHandlers[] = {cid::java_lang_Exception, 1, 2, 0};

// The storage address of n bytes at the cursor, after which the cursor moves
// past them; java_io_EOFException (null) when they lie outside the buffer.
const int8_t* takeData(int32_t n) {
  ByteArray* bytes = data().dataBytes;
  int32_t pos = data().dataPos;
  // The bound is the storage size of the array rather than dataLength; a missing or collected
  // buffer counts as length 0, so any n above 0 fails.
  int32_t length = isNullOrCollected(bytes) ? 0 : static_cast<int32_t>(bytes->storageBytes());
  // Written as pos > length - n so that no pos + n sum is formed; e.g. length 10, pos 8: n 4 gives
  // 8 > 6 and throws, while n 2 passes and leaves the cursor at 10.
  if (pos < 0 || pos > length - n) {
    throwNew<java_io_EOFException>();
    return nullptr;
  }
  // The cursor moves only on success, so after an EOF it stays where it was.
  data().dataPos = pos + n;
  return bytes->elements() + pos;
}

// Reads n values with the reader into a[from..from + n), stopping at the
// first failure.
template <int32_t (*Reader)()>
void readDataValues(IntArray* a, int32_t from, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    int32_t v = Reader();
    // The pending exception is left for the caller; entries already written stay written.
    if (testPendingException(0)) return;
    Array::setInt(a, from + i, v);
  }
}

}  // namespace

// ---- Shared reading steps -------------------------------------------------------

namespace cgame {

// Returns the count actually stored, which is below len when the stream ends early or throws; an
// absent stream gives 0.
int32_t readFullyLoop(java_io_InputStream* s, ByteArray* b, int32_t off, int32_t len) {
  if (!streamkit::present(s)) return 0;
  int32_t done = 0;
  while (done < len) {
    int32_t r = s->readBytesRange(b, off + done, len - done);
    // An Exception thrown by the read is caught here and ends the loop rather than propagating;
    // the bytes read before it still count.
    if (catchPending(1, kExceptionHandlers) != kNotThrown) break;
    // A stream that reports its end with 0 or -1 ends the loop too.
    if (r <= 0) break;
    // The min keeps done from passing len should a stream report more bytes than it was asked for.
    done += std::min(r, len - done);
  }
  return done;
}

// Returns false on a pending exception or an end-of-stream -1, so callers can tell a real 0 byte
// from a failure; *out is written only on success.
bool countedByte(java_io_InputStream* s, int32_t* out) {
  int32_t b = CGame::readByteCounted(s);
  if (testPendingException(0) || b < 0) return false;
  *out = b;
  return true;
}

bool countedLE(java_io_InputStream* s, int32_t n, int32_t* out) {
  uint32_t value = 0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t b;
    if (!countedByte(s, &b)) return false;
    // Little-endian: byte i fills bits 8i to 8i+7, so bytes 01 02 with n 2 give 0x0201 = 513; *out
    // is left untouched when any byte fails.
    value |= static_cast<uint32_t>(b) << (8 * i);
  }
  *out = static_cast<int32_t>(value);
  return true;
}

int32_t bytesLeft(java_io_InputStream* s) {
  if (isNullOrCollected(s)) return 0;
  int32_t n = s->available();
  // A missing stream or a throwing available() gives 0, and a negative count is clamped to 0.
  return testPendingException(0) ? 0 : std::max(n, 0);
}

}  // namespace cgame

// ---- Static initialisation ---------------------------------------------------------

void CGame::staticInitDataAndText() {
  data().dataName = getStringConstant(1);
  // entryFiles starts at kEntryFilesBytes; readEntryFiles replaces it only when an index needs
  // more.
  data().entryFiles = newByteArray(kEntryFilesBytes);
  statics().text.textEncoding = getStringConstant(56);
}

// ---- Data buffer -----------------------------------------------------------------

void CGame::loadDataBuffer(String* name) {
  auto& d = data();
  // A load that stopped half way: its stream is closed first, and the buffer
  // counts as empty, so the same name is read again.
  if (java_io_InputStream* stale = d.dataStream) {
    stale->close();
    // If close throws, the stale stream stays set and the call ends, so the next call tries to
    // close it again.
    if (testPendingException(1)) return;
    d.dataStream = nullptr;
    d.dataPos = 0;
    d.dataLength = 0;
  }
  // Cache hit: same name, a buffer exists and something was read, so only the cursor is rewound
  // and no stream is opened.
  if (name && d.dataName && name->compareTo(d.dataName) == 0 && d.dataBytes && d.dataLength > 0) {
    d.dataPos = 0;
    return;
  }
  // The name is stored before opening, so a failed open leaves dataName at the new name with
  // length 0.
  d.dataName = name;
  java_io_InputStream* in = java_lang_Class::getResourceAsStream(name);
  if (!in) {
    // Nothing of the old file may be served under the new name.
    d.dataPos = 0;
    d.dataLength = 0;
    throwNew<java_io_IOException>(name);
    return;
  }
  // The stream is kept in dataStream during the read so that, if the read or close throws, the
  // next load finds it and closes it.
  d.dataStream = in;
  if (!d.dataBytes) d.dataBytes = newByteArray(kDataBufferBytes);
  // A single read call; dataLength is whatever it returned, at most kDataBufferBytes.
  int32_t n = in->readBytesRange(d.dataBytes, 0, kDataBufferBytes);
  if (testPendingException(2)) return;
  d.dataLength = n;
  // A file longer than the buffer is cut to the buffer's size.
  if (n == kDataBufferBytes && in->available() > 0)
    debugLog("CGame::loadDataBuffer(): resource longer than %d bytes, the rest is cut", kDataBufferBytes);
  in->close();
  if (testPendingException(3)) return;
  // Cleared only after a successful close; the cursor then goes to the start of the new data.
  d.dataStream = nullptr;
  d.dataPos = 0;
}

int32_t CGame::readDataInt() {
  const int8_t* p = takeData(4);
  if (!p) return 0;
  // Big-endian: bytes 12 34 56 78 give 0x12345678; each byte is widened as unsigned first, so a
  // negative int8 does not sign-fill the high bits.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint8_t>(p[0])) << 24 |
                              static_cast<uint32_t>(static_cast<uint8_t>(p[1])) << 16 |
                              static_cast<uint32_t>(static_cast<uint8_t>(p[2])) << 8 |
                              static_cast<uint32_t>(static_cast<uint8_t>(p[3])));
}

int32_t CGame::readDataShort() {
  const int8_t* p = takeData(2);
  if (!p) return 0;
  // Big-endian and sign-extended through int16: bytes FF FE give -2, while 7F FF give 32767.
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint8_t>(p[0]) << 8 | static_cast<uint8_t>(p[1])));
}

int32_t CGame::readDataByte() {
  const int8_t* p = takeData(1);
  // The int8 is returned signed, so a stored 0xFF reads as -1; 0 also stands for EOF, so callers
  // check the pending exception.
  return p ? p[0] : 0;
}

// Both fill from a[from] onwards and stop at the first EOF; the short variant stores sign-extended
// shorts in the ints.
void CGame::readDataIntArray(IntArray* a, int32_t from, int32_t n) { readDataValues<readDataInt>(a, from, n); }

void CGame::readDataShortArray(IntArray* a, int32_t from, int32_t n) { readDataValues<readDataShort>(a, from, n); }

void CGame::readDataBytes(ByteArray* dst, int32_t off, int32_t n) {
  if (n < 0) {
    reportFailure("ArrayIndexOutOfBounds");
    return;
  }
  // The cursor is read before takeData advances it, so the copy starts at the old position; a
  // failed take copies nothing and leaves the cursor unchanged.
  int32_t pos = data().dataPos;
  if (!takeData(n)) return;
  java_lang_System::arraycopy(data().dataBytes, pos, dst, off, n);
}

bool CGame::skipData(int32_t n) {
  auto& d = data();
  // The sum is 64-bit so it cannot overflow; the skip succeeds only if the new cursor stays
  // strictly below dataLength, e.g. length 10, pos 6: n 3 moves to 9, while n 4 is refused and the
  // cursor stays.
  if (static_cast<int64_t>(d.dataPos) + n >= d.dataLength) return false;
  d.dataPos += n;
  return true;
}

// Keeps the loaded length, so the same bytes can be read again from the start.
void CGame::rewindData() { data().dataPos = 0; }

// Zeroing the length as well makes the next loadDataBuffer of the same name read the file again.
void CGame::resetDataCursor() {
  data().dataPos = 0;
  data().dataLength = 0;
}

// Drops the buffer and stream references without closing the stream, and puts dataName back to the
// start-up constant.
void CGame::releaseDataBuffer() {
  auto& d = data();
  d.dataPos = 0;
  d.dataLength = 0;
  d.dataBytes = nullptr;
  d.dataStream = nullptr;
  d.dataName = getStringConstant(1);
}

void CGame::readEntryOffsets() {
  // The index starts with a big-endian short count n, followed by n big-endian ints.
  int32_t n = readDataShort();
  if (testPendingException(1)) return;
  if (n < 0) {
    throwNew<java_io_IOException>(data().dataName.get());
    return;
  }
  data().entryCount = n;
  // There are n + 1 slots because the ints are stored at 1..n; slot 0 is not filled from the file.
  IntArray* offsets = newIntArray(n + 1);
  data().entryOffsets = offsets;
  readDataIntArray(offsets, 1, n);
}

void CGame::readEntryFiles() {
  int32_t n = data().entryCount;
  ByteArray* files = data().entryFiles;
  // Reallocated only when too small, to at least kEntryFilesBytes, so one array is reused across
  // indexes.
  if (isNullOrCollected(files) || files->length < n) {
    files = newByteArray(std::max(n, kEntryFilesBytes));
    data().entryFiles = files;
  }
  // One byte per entry, read right after the offsets; entryOffsetInFile groups entries by equal
  // bytes.
  readDataBytes(files, 0, n);
}

int32_t CGame::entryOffsetInFile(int32_t i) {
  auto& d = data();
  int32_t n = d.entryCount;
  IntArray* offsets = d.entryOffsets;
  ByteArray* files = d.entryFiles;
  // An index outside 0..n-1, or tables too short for n, gives -1.
  if (i < 0 || i >= n || isNullOrCollected(offsets) || offsets->length <= n || isNullOrCollected(files) ||
      files->length < n) {
    return -1;
  }
  int8_t file = files->elements()[i];
  int32_t j = 0;
  while (j < n && files->elements()[j] != file) ++j;
  if (j == n) j = 0;
  return offsets->elements()[i] - offsets->elements()[j];
}

// ---- Stream at hand ----------------------------------------------------------------

java_io_InputStream* CGame::openResource(String* name) { return java_lang_Class::getResourceAsStream(name); }

void CGame::closeStream() {
  auto& st = streams();
  if (java_io_InputStream* in = st.packStream) {
    in->close();
    // The exception is caught and dropped; the stream fields are reset whether or not close threw.
    catchPending(1, kExceptionHandlers);
  }
  st.packStream = nullptr;
  st.packPos = 0;
}

int32_t CGame::streamReadByte() {
  auto& st = streams();
  // packPos counts every byte asked for, even when there is no stream or the read fails.
  st.packPos += 1;
  java_io_InputStream* in = st.packStream;
  // No stream reads as a failed read: 0.
  if (isNullOrCollected(in)) return 0;
  int32_t b = in->read();
  // A thrown read gives 0; at stream end read() gives -1, which the little-endian readers mask to
  // 0xFF.
  if (catchPending(1, kExceptionHandlers) != kNotThrown) return 0;
  return b;
}

int32_t CGame::streamReadShortLE() {
  int32_t b0 = streamReadByte() & 0xFF;
  int32_t b1 = streamReadByte() & 0xFF;
  // Little-endian and unsigned: bytes 34 12 give 0x1234.
  return b0 | b1 << 8;
}

int32_t CGame::streamReadIntLE() {
  uint32_t b0 = static_cast<uint32_t>(streamReadByte()) & 0xFF;
  uint32_t b1 = static_cast<uint32_t>(streamReadByte()) & 0xFF;
  uint32_t b2 = static_cast<uint32_t>(streamReadByte()) & 0xFF;
  auto b3 = static_cast<uint32_t>(streamReadByte());
  // b3 is left unmasked, but shifting by 24 keeps only its low byte, so a -1 puts 0xFF in the top
  // byte.
  return static_cast<int32_t>(b0 | b1 << 8 | b2 << 16 | b3 << 24);
}

int32_t CGame::streamReadFully(ByteArray* b, int32_t off, int32_t len) {
  java_io_InputStream* in = streams().packStream;
  if (!isNullOrCollected(in)) cgame::readFullyLoop(in, b, off, len);
  // len is returned and counted whatever was actually read, so packPos stays in step with the
  // requested layout.
  streams().packPos += len;
  return len;
}

// ---- Counted readers -----------------------------------------------------------------

int32_t CGame::readByteCounted(java_io_InputStream* s) {
  // An absent stream gives -1, as at stream end; a thrown read gives 0.
  if (!streamkit::present(s)) return -1;
  int32_t b = s->read();
  if (testPendingException(0)) return 0;
  // Only real bytes are counted; a -1 at the end adds nothing.
  if (b >= 0) streams().countedBytes += 1;
  return b;
}

int32_t CGame::readShortLE(java_io_InputStream* s) {
  int32_t b0 = readByteCounted(s);
  if (testPendingException(1)) return 0;
  int32_t b1 = readByteCounted(s);
  if (testPendingException(2)) return 0;
  // Masked so that a -1 becomes 0xFF; bytes 34 12 give 0x1234.
  return (b0 & 0xFF) | (b1 & 0xFF) << 8;
}

int32_t CGame::readIntLE(java_io_InputStream* s) {
  uint32_t value = 0;
  for (int32_t i = 0; i < 4; ++i) {
    int32_t b = readByteCounted(s);
    if (testPendingException(1)) return 0;
    // Little-endian over four bytes: 78 56 34 12 give 0x12345678.
    value |= (static_cast<uint32_t>(b) & 0xFF) << (8 * i);
  }
  return static_cast<int32_t>(value);
}

int32_t CGame::readFullyCounted(java_io_InputStream* s, ByteArray* b, int32_t off, int32_t len) {
  cgame::readFullyLoop(s, b, off, len);
  // Adds len rather than the count the loop returned.
  streams().countedBytes += len;
  return len;
}
