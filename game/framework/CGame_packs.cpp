// CGame: resource packs (numbered entries in one resource or in several
// sub-files), typed arrays and LZMA-alone compressed entries.
#include <lzma.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/array.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/log.h"
#include "core/string.h"
#include "device/io/java_io_ByteArrayInputStream.h"
#include "device/io/java_io_InputStream.h"
#include "device/io/resource_archive.h"
#include "game/framework/CGame.h"
#include "game/framework/cgame_streams.h"

namespace {

using cgame::statics;

CGame_Statics::Packs& packs() { return statics().pack; }
CGame_Statics::Streams& streams() { return statics().stream; }

constexpr int32_t kSkipChunkBytes = 256;
constexpr int32_t kLzmaHeaderBytes = 13;
// The most output one byte of an LZMA stream can stand for: the longest
// match (273 bytes) costs at least 14 of the coder's cheapest bits (0.022
// bits each), about 7,100 bytes a byte; a stated size beyond this many
// bytes a byte (plus a small allowance) cannot come out of the stream.
constexpr int64_t kLzmaMaxRatio = 8192;
constexpr int64_t kLzmaSmallOutput = 64 * 1024;
// Typed arrays of this program nest a few levels deep; deeper data is not a
// typed array of this game.
constexpr int32_t kMaxTypedArrayNesting = 32;

// A java_lang_Exception during decompression or decoding is caught.
constexpr uint32_t kExceptionHandlers[] = {cid::java_lang_Exception, 1, 3, 0};

// Marks the open pack as empty: every seek gives -1.
void markPackEmpty() {
  auto& p = packs();
  p.packEntryCount = 0;
  p.packSubFileCount = 0;
  p.packFirstEntries = nullptr;
  p.packOffsets = nullptr;
  p.packSubFile = 0;
}

// The resource of sub-file k: the pack's name, string constant 169, k.
String* subFileName(int32_t k) {
  String* name = packs().packName;
  if (!name) return nullptr;
  return name->concat(getStringConstant(169))->concat(String::valueOfInt(k));
}

// Opens the named resource as the stream at hand (position 0); a missing one
// raises java_io_IOException naming it.
bool openAsStreamAtHand(String* name) {
  java_io_InputStream* in = name ? CGame::packOpenStream(name) : nullptr;
  streams().packStream = in;
  streams().packPos = 0;
  if (!in) {
    throwNew<java_io_IOException>(name);
    return false;
  }
  return true;
}

// The size of the resource now at hand: what was consumed plus what is left.
int64_t resourceSize() { return static_cast<int64_t>(streams().packPos) + cgame::bytesLeft(streams().packStream); }

// Whether the header read into packs() describes a pack: E >= 0, m >= 1,
// first entries starting at 0, ascending and not past E.
bool headerIsSound() {
  auto& p = packs();
  int32_t m = p.packSubFileCount;
  ShortArray* first = p.packFirstEntries;
  if (p.packEntryCount < 0 || m < 1 || isNullOrCollected(first) || first->length < m) return false;
  const int16_t* f = first->elements();
  if (f[0] != 0) return false;
  for (int32_t k = 1; k < m; ++k) {
    if (f[k] < f[k - 1] || f[k] > p.packEntryCount) return false;
  }
  return true;
}

// Entries of sub-file k.
int32_t entriesOfSubFile(int32_t k) {
  auto& p = packs();
  const int16_t* f = p.packFirstEntries->elements();
  int32_t end = k + 1 < p.packSubFileCount ? f[k + 1] : p.packEntryCount;
  return end - f[k];
}

// Entries come out as stored when the flag byte is at most 126.
constexpr int32_t kLastStoredFlag = 126;

uint32_t le32(const int8_t* p) {
  return static_cast<uint32_t>(static_cast<uint8_t>(p[0])) | static_cast<uint32_t>(static_cast<uint8_t>(p[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(p[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(p[3])) << 24;
}

// Decodes the LZMA-alone stream of size bytes in buf into out (exactly
// outBytes), reading the dictionary size as at most the output needs. False
// on any decoder error or a short output.
bool lzmaDecode(const int8_t* buf, int32_t size, int8_t* out, int32_t outBytes) {
  uint8_t header[kLzmaHeaderBytes];
  std::memcpy(header, buf, kLzmaHeaderBytes);
  // The whole output is held in memory, so no match reaches further back
  // than the output is long: a larger dictionary is never needed.
  uint32_t dict = le32(buf + 1);
  uint32_t needed = static_cast<uint32_t>(std::max(outBytes, 4096));
  if (dict > needed) {
    for (int i = 0; i < 4; ++i) header[1 + i] = static_cast<uint8_t>(needed >> (8 * i));
  }
  lzma_stream strm = LZMA_STREAM_INIT;
  lzma_ret ret = lzma_alone_decoder(&strm, UINT64_MAX);
  if (ret != LZMA_OK) {
    debugLog("lzmaUnpack: decoder not available (%d)", static_cast<int>(ret));
    return false;
  }
  // The decoder makes no progress without room for output, even when none
  // is due: an empty output gets one spare byte.
  uint8_t spare = 0;
  strm.next_out = outBytes > 0 ? reinterpret_cast<uint8_t*>(out) : &spare;
  strm.avail_out = outBytes > 0 ? static_cast<size_t>(outBytes) : 1;
  strm.next_in = header;
  strm.avail_in = kLzmaHeaderBytes;
  ret = lzma_code(&strm, LZMA_RUN);
  if (ret == LZMA_OK && strm.avail_in == 0) {
    strm.next_in = reinterpret_cast<const uint8_t*>(buf + kLzmaHeaderBytes);
    strm.avail_in = static_cast<size_t>(size - kLzmaHeaderBytes);
    ret = lzma_code(&strm, LZMA_FINISH);
  } else if (ret != LZMA_STREAM_END) {
    // Only the properties byte can be refused in the header (lc + lp above
    // 4, pb above 4). A stated size of 0 ends the stream right there.
    lzma_end(&strm);
    debugLog("lzmaUnpack: properties byte %d is not supported", static_cast<uint8_t>(buf[0]));
    return false;
  }
  uint64_t produced = strm.total_out;
  lzma_end(&strm);
  if (ret == LZMA_STREAM_END && produced == static_cast<uint64_t>(outBytes)) return true;
  debugLog("lzmaUnpack: %llu of %d bytes decoded (%d)", static_cast<unsigned long long>(produced), outBytes,
           static_cast<int>(ret));
  return false;
}

// ---- Typed arrays ------------------------------------------------------------------

// Input bytes one element takes at least, by type and width.
int32_t elementBytes(int32_t type, int32_t width) {
  switch (type) {
    case 0:
      return 1;
    case 1:
      return width == 0 ? 1 : 2;
    case 2:
      return width == 0 ? 1 : width == 1 ? 2 : 4;
    default:
      return 2;  // a nested header and its count
  }
}

// One element of a short[] or int[]: a signed byte, a sign-extended 16-bit
// value or a 32-bit value.
bool readElement(java_io_InputStream* s, int32_t bytes, int32_t* out) {
  int32_t v;
  if (!cgame::countedLE(s, bytes, &v)) return false;
  *out = bytes == 1 ? static_cast<int8_t>(v) : bytes == 2 ? static_cast<int16_t>(v) : v;
  return true;
}

// Null when the data does not hold a typed array here: its end, a count the
// rest of the data cannot supply, nesting past the limit, or an exception of
// the stream (left pending).
Object* decodeTypedArray(java_io_InputStream* s, int32_t depth) {
  int32_t h;
  int32_t count;
  if (!cgame::countedByte(s, &h) || !cgame::countedLE(s, (h & 8) != 0 ? 2 : 1, &count)) return nullptr;
  int32_t type = h & 7;
  int32_t width = h >> 4;
  int32_t size = elementBytes(type, width);
  if (static_cast<int64_t>(count) * size > cgame::bytesLeft(s)) return nullptr;
  if (type == 0) {
    ByteArray* a = newByteArray(count);
    if (!a) return nullptr;
    int32_t got = cgame::readFullyLoop(s, a, 0, count);
    streams().countedBytes += got;
    return got == count ? a : nullptr;
  }
  if (type == 1) {
    ShortArray* a = newShortArray(count);
    if (!a) return nullptr;
    for (int32_t i = 0; i < count; ++i) {
      int32_t v;
      if (!readElement(s, size, &v)) return nullptr;
      Array::setShort(a, i, v);
    }
    return a;
  }
  if (type == 2) {
    IntArray* a = newIntArray(count);
    if (!a) return nullptr;
    for (int32_t i = 0; i < count; ++i) {
      int32_t v;
      if (!readElement(s, size, &v)) return nullptr;
      Array::setInt(a, i, v);
    }
    return a;
  }
  if (depth >= kMaxTypedArrayNesting) {
    debugLog("readTypedArray: nested deeper than %d", kMaxTypedArrayNesting);
    return nullptr;
  }
  ObjectArray* a = newObjectArray(classInfoById(cid::Object), count);
  if (!a) return nullptr;
  for (int32_t i = 0; i < count; ++i) {
    Object* element = decodeTypedArray(s, depth + 1);
    if (!element) return nullptr;
    Array::setInt(a, i, reinterpret_cast<intptr_t>(element));
  }
  return a;
}

}  // namespace

// ---- Opening and positioning -------------------------------------------------------

void CGame::packOpen(String* name, ByteArray* bytes, int32_t offset) {
  auto& p = packs();
  if (p.packName && name && p.packName->compareTo(name) == 0) return;
  closeStream();
  if (p.packSource == kPackSourceBytes) p.packBytes = nullptr;
  markPackEmpty();
  p.packName = name;
  p.packBytes = bytes;
  p.packBytesOffset = offset;
  if (!openAsStreamAtHand(name)) {
    // Opening it again tries the resource again.
    p.packName = nullptr;
    return;
  }
  int16_t entries = static_cast<int16_t>(streamReadShortLE());
  int16_t subFiles = static_cast<int16_t>(streamReadShortLE());
  if (subFiles < 1 || entries < 0 || 2 * static_cast<int64_t>(subFiles) > cgame::bytesLeft(streams().packStream)) {
    debugLog("packOpen: no pack header (%d entries, %d sub-files)", entries, subFiles);
    return;
  }
  ShortArray* first = newShortArray(subFiles);
  if (!first) return;
  for (int32_t k = 0; k < subFiles; ++k) Array::setShort(first, k, streamReadShortLE());
  p.packEntryCount = entries;
  p.packSubFileCount = subFiles;
  p.packFirstEntries = first;
  if (!headerIsSound()) {
    debugLog("packOpen: the sub-file table does not describe %d entries", entries);
    markPackEmpty();
    return;
  }
  p.packSubFile = 0;
  packReadOffsets();
}

void CGame::packReopen(String* name) {
  packs().packSource = kPackSourceResource;
  packOpen(name, nullptr, 0);
}

java_io_InputStream* CGame::packOpenStream(String* name) {
  auto& p = packs();
  switch (p.packSource) {
    case kPackSourceResource:
      return java_lang_Class::getResourceAsStream(name);
    case kPackSourceBytes: {
      ByteArray* bytes = p.packBytes;
      if (isNullOrCollected(bytes)) return nullptr;
      return newInstance<java_io_ByteArrayInputStream>(bytes, p.packBytesOffset, bytes->length - p.packBytesOffset);
    }
    default:
      return nullptr;
  }
}

void CGame::packReadOffsets() {
  auto& p = packs();
  p.packOffsets = nullptr;
  if (p.packSubFileCount < 1 || isNullOrCollected(p.packFirstEntries) || p.packSubFile < 0 ||
      p.packSubFile >= p.packSubFileCount) {
    return;
  }
  int32_t n = entriesOfSubFile(p.packSubFile);
  if (4 * (static_cast<int64_t>(n) + 1) > cgame::bytesLeft(streams().packStream)) {
    debugLog("packReadOffsets: sub-file %d ends inside its offset table", p.packSubFile);
    return;
  }
  IntArray* offsets = newIntArray(n + 1);
  if (!offsets) return;
  for (int32_t j = 0; j <= n; ++j) Array::setInt(offsets, j, streamReadIntLE());
  // Offsets ascend and stay inside the resource.
  int64_t size = resourceSize();
  const int32_t* o = offsets->elements();
  bool sound = o[0] >= 0;
  for (int32_t j = 1; sound && j <= n; ++j) sound = o[j] >= o[j - 1];
  if (!sound || o[n] > size) {
    debugLog("packReadOffsets: the offsets of sub-file %d leave the resource", p.packSubFile);
    return;
  }
  p.packOffsets = offsets;
}

int32_t CGame::packSeekEntry(int32_t i) {
  auto& p = packs();
  if (p.packSubFileCount < 1 || isNullOrCollected(p.packFirstEntries) || i < 0 || i >= p.packEntryCount) return -1;
  int32_t k = p.packSubFileCount - 1;
  while (k > 0 && p.packFirstEntries->elements()[k] > i) --k;

  if (k != p.packSubFile) {
    p.packSubFile = k;
    closeStream();
    if (p.packSource == kPackSourceBytes) p.packBytes = nullptr;
    p.packOffsets = nullptr;
    if (k > 0) {
      if (!openAsStreamAtHand(subFileName(k))) return -1;
      packReadOffsets();
    }
  } else if (!streams().packStream && k > 0) {
    if (!openAsStreamAtHand(subFileName(k))) return -1;
    if (!p.packOffsets) packReadOffsets();
  }
  if (k == 0 && !streams().packStream) {
    // Sub-file 0 is the pack itself: opened again, header and all.
    String* name = p.packName;
    p.packName = nullptr;
    p.packSource = kPackSourceResource;
    packOpen(name, nullptr, 0);
    if (testPendingException(1)) return -1;
    if (p.packSubFileCount < 1 || i >= p.packEntryCount) return -1;
  }

  IntArray* offsets = p.packOffsets;
  int32_t j = i - p.packFirstEntries->elements()[k];
  if (isNullOrCollected(offsets) || j < 0 || j + 1 >= offsets->length) return -1;
  int32_t start = offsets->elements()[j];
  int32_t length = offsets->elements()[j + 1] - start;
  packSkip(start);
  if (testPendingException(2)) return -1;
  p.packEntryPacked = false;
  if (length < 1) return length;
  int32_t flag = streamReadByte();
  if (flag > kLastStoredFlag) {
    p.packEntryPacked = true;
    p.packEntryKind = flag - (kLastStoredFlag + 1);
  } else {
    p.packEntryKind = flag;
  }
  return length - 1;
}

void CGame::packSkip(int32_t target) {
  auto& st = streams();
  if (target == st.packPos) return;
  if (target > st.packPos) {
    packSkipBytes(target - st.packPos);
    return;
  }
  // Backwards: the current resource from its start.
  closeStream();
  int32_t k = packs().packSubFile;
  if (!openAsStreamAtHand(k > 0 ? subFileName(k) : packs().packName.get())) return;
  packSkipBytes(target);
}

void CGame::packSkipBytes(int32_t n) {
  if (n <= 0) return;
  auto& st = streams();
  if (packs().packSource == kPackSourceBytes) {
    st.packPos += n;
    java_io_InputStream* in = st.packStream;
    if (isNullOrCollected(in)) return;
    // Ends at the first exception, and where skip makes no progress.
    for (int64_t left = n; left > 0;) {
      int64_t r = in->skip(left);
      if (catchPending(1, kExceptionHandlers) != kNotThrown || r <= 0) break;
      left -= r;
    }
    return;
  }
  if (!packs().skipScratch) packs().skipScratch = newByteArray(kSkipChunkBytes);
  for (; n >= kSkipChunkBytes; n -= kSkipChunkBytes) streamReadFully(packs().skipScratch, 0, kSkipChunkBytes);
  if (n > 0) streamReadFully(packs().skipScratch, 0, n);
}

// ---- Reading entries -----------------------------------------------------------------

ByteArray* CGame::packReadEntry(int32_t i) {
  int32_t size = packSeekEntry(i);
  if (testPendingException(1) || size < 0) return nullptr;
  if (packs().packEntryPacked) {
    lzmaUnpack(streams().packStream, size);
    if (catchPending(2, kExceptionHandlers) != kNotThrown) return nullptr;
    ByteArray* out = packs().lzmaOutput;
    packs().lzmaOutput = nullptr;
    streams().packPos += size;
    return out;
  }
  ByteArray* out = newByteArray(size);
  if (!out) return nullptr;
  streamReadFully(out, 0, size);
  return out;
}

Object* CGame::packReadArray(int32_t i) {
  int32_t size = packSeekEntry(i);
  if (testPendingException(1)) return nullptr;
  // An entry without data holds no typed array (decoding would read the
  // entries after it).
  if (size <= 0) return nullptr;
  streams().countedBytes = 0;
  if (packs().packEntryPacked) {
    ByteArray* bytes = packReadEntry(i);
    if (testPendingException(2) || !bytes) return nullptr;
    auto* in = newInstance<java_io_ByteArrayInputStream>(bytes);
    return in ? readTypedArray(in) : nullptr;
  }
  Object* result = readTypedArray(streams().packStream);
  streams().packPos += streams().countedBytes;
  return result;
}

void CGame::packClose() {
  closeStream();
  if (packs().packSource == kPackSourceBytes) packs().packBytes = nullptr;
}

// ---- Decompression and typed arrays ---------------------------------------------------

void CGame::lzmaUnpack(java_io_InputStream* s, int32_t size) {
  auto& p = packs();
  p.lzmaOutput = nullptr;
  if (size < 0 || size == INT32_MAX) {
    debugLog("lzmaUnpack: no entry of %d bytes", size);
    return;
  }
  ByteArray* buf = newByteArray(size + 1);
  if (!buf || buf->storageBytes() < size) return;
  int32_t got = cgame::readFullyLoop(s, buf, 0, size);
  streams().countedBytes += size;
  if (testPendingException(1)) return;
  if (got < size) {
    debugLog("lzmaUnpack: entry of %d bytes ends after %d", size, got);
    return;
  }
  if (size < kLzmaHeaderBytes) {
    debugLog("lzmaUnpack: entry of %d bytes has no header", size);
    return;
  }
  const int8_t* b = buf->elements();
  uint64_t stated = le32(b + 5) | static_cast<uint64_t>(le32(b + 9)) << 32;
  int64_t mostPossible = (static_cast<int64_t>(size) - kLzmaHeaderBytes) * kLzmaMaxRatio + kLzmaSmallOutput;
  if (stated >= (uint64_t{1} << 31) || static_cast<int64_t>(stated) > mostPossible) {
    debugLog("lzmaUnpack: stated size %llu cannot come out of %d bytes", static_cast<unsigned long long>(stated), size);
    return;
  }
  auto outBytes = static_cast<int32_t>(stated);
  ByteArray* out = newByteArray(outBytes);
  if (!out || out->storageBytes() < outBytes) return;
  // Nothing below allocates: the storage stays where it is.
  if (!lzmaDecode(buf->elements(), size, out->elements(), outBytes)) return;
  p.lzmaOutput = out;
}

Object* CGame::readTypedArray(java_io_InputStream* s) {
  Object* result = decodeTypedArray(s, 0);
  if (!result) catchPending(2, kExceptionHandlers);
  return result;
}
