// CGame: text packs (14 slots of at most 1024 strings, decoded from UTF-8
// once and served from a cache) and the separate string table.
#include <algorithm>
#include <iterator>
#include <string>

#include "core/array.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/log.h"
#include "core/string.h"
#include "device/io/java_io_ByteArrayInputStream.h"
#include "device/io/java_io_InputStream.h"
#include "game/framework/CGame.h"
#include "game/framework/cgame_streams.h"

namespace {

using cgame::statics;

// The shared text tables in the CGame statics.
CGame_Statics::Text& text() { return statics().text; }

constexpr int32_t kTextSlots = CGame::kTextSlots;
// Handler table for catchPending: it catches an IOException raised by close.
constexpr uint32_t kCloseHandlers[] = {cid::java_io_IOException, 1, 2, 0};

// The object tables hold references as int elements. elementOf and setElement are a pair that
// convert between the two forms.
template <class T>
T* elementOf(ObjectArray* table, int32_t i) {
  return reinterpret_cast<T*>(Array::getInt(table, i));
}

void setElement(ObjectArray* table, int32_t i, Object* value) {
  Array::setInt(table, i, reinterpret_cast<intptr_t>(value));
}

// A parsed text pack, before it enters the slot tables.
struct ParsedPack {
  int32_t slot = 0;
  int32_t count = 0;
  IntArray* offsets = nullptr;
  ByteArray* bytes = nullptr;
};

// Reads one text pack from s; false when it ends early or its counts or
// offsets are impossible (p->slot then holds the slot read so far, -1 for a
// slot byte outside 0..13). Tables are not touched.
bool readTextPack(java_io_InputStream* s, ParsedPack* p) {
  // The layout is one slot byte, a 4-byte little-endian count n, n end offsets, then the text
  // bytes. With ends 5, 5, 12, the strings span [0,5), the empty [5,5) and [5,12), and 12 bytes
  // follow.
  int32_t slot;
  if (!cgame::countedByte(s, &slot)) return false;
  if (slot >= kTextSlots) {
    debugLog("parseTextPack: slot %d is not a text slot", slot);
    p->slot = -1;
    return false;
  }
  p->slot = slot;
  int32_t n;
  if (!cgame::countedLE(s, 4, &n)) return false;
  // Every string has its 4-byte offset in the data.
  if (n < 0 || 4 * static_cast<int64_t>(n) > cgame::bytesLeft(s)) {
    debugLog("parseTextPack: %d strings cannot be in the data", n);
    return false;
  }
  // At most kTextsPerSlot strings are kept. The rest still have their offsets read below.
  int32_t count = std::min(n, CGame::kTextsPerSlot);
  IntArray* offsets = newIntArray(count + 1);
  if (!offsets) return false;
  for (int32_t i = 1; i <= count; ++i) {
    int32_t end;
    if (!cgame::countedLE(s, 4, &end)) return false;
    // A decreasing end is rejected. An equal one is accepted as an empty string, which
    // lookupString returns as null.
    if (end < Array::getInt(offsets, i - 1)) {
      debugLog("parseTextPack: string %d ends before it starts", i - 1);
      return false;
    }
    Array::setInt(offsets, i, end);
  }
  // The offsets of strings past the first 1024 are skipped: the texts kept
  // still start right after the whole table.
  for (int32_t i = count; i < n; ++i) {
    int32_t skipped;
    if (!cgame::countedLE(s, 4, &skipped)) return false;
  }
  auto total = static_cast<int32_t>(Array::getInt(offsets, count));
  if (total > cgame::bytesLeft(s)) {
    debugLog("parseTextPack: %d text bytes cannot be in the data", total);
    return false;
  }
  ByteArray* bytes = newByteArray(total);
  if (!bytes) return false;
  int32_t got = cgame::readFullyLoop(s, bytes, 0, total);
  // The byte count grows by the full total even when the read comes up short.
  statics().stream.countedBytes += total;
  if (got < total) return false;
  p->count = count;
  p->offsets = offsets;
  p->bytes = bytes;
  return true;
}

// Makes the five slot tables on the first load.
void makeSlotTables() {
  auto& t = text();
  if (t.textSlotOfEntry) return;
  IntArray* slotOfEntry = newIntArray(kTextSlots);
  for (int32_t i = 0; i < kTextSlots; ++i) Array::setInt(slotOfEntry, i, -1);
  t.textSlotOfEntry = slotOfEntry;
  t.textBytes = newObjectArray(classInfoById(cid::Object), kTextSlots);
  t.textOffsets = newObjectArray(classInfoById(cid::Object), kTextSlots);
  t.textCounts = newIntArray(kTextSlots);
  t.textCache = newObjectArray(classInfoById(cid::Object), kTextSlots);
}

// parseTextPack, telling whether the pack entered its slot.
bool parseInto(java_io_InputStream* s, int32_t* slot) {
  ParsedPack p;
  bool whole = readTextPack(s, &p);
  *slot = p.slot;
  if (!whole) {
    // A read that failed with an exception: the parse catches it.
    static constexpr uint32_t kParseHandlers[] = {cid::java_lang_Exception, 1, 2, 0};
    // A pending Exception from the stream is caught here, so the caller sees only false.
    catchPending(1, kParseHandlers);
    return false;
  }
  makeSlotTables();
  auto& t = text();
  Array::setInt(t.textCounts, p.slot, p.count);
  setElement(t.textOffsets, p.slot, p.offsets);
  setElement(t.textBytes, p.slot, p.bytes);
  return true;
}

// True for a byte of the form 10xxxxxx.
bool isContinuation(int32_t b) { return (b & 0xC0) == 0x80; }

}  // namespace

// ---- Loading and releasing ---------------------------------------------------------

void CGame::loadTextPack(String* file, int32_t entry) {
  if (entry < 0 || entry >= kTextSlots) {
    debugLog("loadTextPack: entry %d has no place", entry);
    return;
  }
  // Releasing first means a load that fails leaves the entry empty rather than holding old text.
  releaseTextPack(entry);
  statics().pack.packSource = kPackSourceResource;
  packOpen(file, nullptr, 0);
  if (testPendingException(1)) return;
  int32_t size = packSeekEntry(entry);
  if (testPendingException(2)) return;
  makeSlotTables();
  if (size < 0) {
    debugLog("loadTextPack: the text file has no entry %d", entry);
    packClose();
    return;
  }
  java_io_InputStream* source = statics().stream.packStream;
  // A packed entry is decompressed whole and parsed from memory. Otherwise the pack's own stream
  // is parsed in place.
  if (statics().pack.packEntryPacked) {
    ByteArray* bytes = packReadEntry(entry);
    if (testPendingException(3)) return;
    if (!bytes) {
      debugLog("loadTextPack: entry %d does not decompress", entry);
      packClose();
      return;
    }
    source = newInstance<java_io_ByteArrayInputStream>(bytes);
  }
  int32_t slot;
  bool loaded = parseInto(source, &slot);
  if (testPendingException(4)) return;
  packClose();
  if (!loaded) {
    debugLog("loadTextPack: entry %d is not a whole text pack", entry);
    return;
  }
  // The slot comes from the pack's own slot byte and may differ from the entry number. Caching it
  // at once drops the raw offsets and bytes.
  Array::setInt(text().textSlotOfEntry, entry, slot);
  cacheTextPack(slot);
}

// Entry 0 of the file named by string constant 119.
void CGame::loadTextPack0() { loadTextPack(getStringConstant(119), 0); }

// Returns the slot byte read, -1 for an out-of-range slot byte, even when the pack did not load.
int32_t CGame::parseTextPack(java_io_InputStream* s) {
  int32_t slot;
  parseInto(s, &slot);
  return slot;
}

void CGame::releaseTextPack(int32_t entry) {
  auto& t = text();
  if (!t.textSlotOfEntry || entry < 0 || entry >= kTextSlots) return;
  // An entry that never loaded maps to -1 and is left as it is.
  auto slot = static_cast<int32_t>(Array::getInt(t.textSlotOfEntry, entry));
  if (slot < 0 || slot >= kTextSlots) return;
  if (auto* cache = elementOf<ObjectArray>(t.textCache, slot)) {
    for (int32_t i = 0; i < cache->length; ++i) setElement(cache, i, nullptr);
  }
  setElement(t.textCache, slot, nullptr);
  setElement(t.textOffsets, slot, nullptr);
  setElement(t.textBytes, slot, nullptr);
  Array::setInt(t.textCounts, slot, 0);
  Array::setInt(t.textSlotOfEntry, entry, -1);
}

void CGame::releaseTextPacks() {
  for (int32_t entry = 0; entry < kTextSlots; ++entry) releaseTextPack(entry);
}

// ---- Looking up --------------------------------------------------------------------------

String* CGame::lookupString(int32_t id) {
  auto& t = text();
  // The slot comes from the high bits of the id. The index is id & (kTextsPerSlot - 1), so with
  // 1024 strings per slot, id bits above 1023 select the slot.
  int32_t slot = id >> kTextIdShift;
  int32_t index = id & (kTextsPerSlot - 1);
  if (id < 0 || slot >= kTextSlots || !t.textCounts) return nullptr;
  if (auto* cache = elementOf<ObjectArray>(t.textCache, slot)) {
    // A cached slot is served from its cache alone. Entries there are null where the text was
    // empty.
    return index < cache->length ? elementOf<String>(cache, index) : nullptr;
  }
  auto* offsets = elementOf<IntArray>(t.textOffsets, slot);
  auto* bytes = elementOf<ByteArray>(t.textBytes, slot);
  if (!offsets || !bytes || index >= Array::getInt(t.textCounts, slot) || index + 1 >= offsets->length) return nullptr;
  auto start = static_cast<int32_t>(Array::getInt(offsets, index));
  auto end = static_cast<int32_t>(Array::getInt(offsets, index + 1));
  // An empty string gives null, so callers such as the loading screens skip drawing it.
  if (start == end) return nullptr;
  String* encoding = t.textEncoding;
  // When the encoding equals constant 56, the local decoder is used. Any other encoding goes to
  // the String constructor by name.
  if (encoding && encoding->compareTo(getStringConstant(56)) == 0) return decodeUtf8(bytes, start, end - start);
  String* s = rawNew<String>();
  if (s) s->initFromBytesEncoding(bytes, start, end - start, encoding);
  return s;
}

String* CGame::getString(int32_t id) { return lookupString(id); }

int32_t CGame::levelSlot(int32_t level) {
  // Levels 0..2 keep their number, level 8 uses slot 12, and other levels add 2. For example,
  // level 4 uses slot 6.
  if (level == 8) return 12;
  return level < 3 ? level : level + 2;
}

String* CGame::getLevelString(int32_t id) {
  // Adding (levelSlot + 1) slots to the id moves it into the level's own text slot. Level 4 reads
  // from slot 7.
  return lookupString(id + (1 << kTextIdShift) * (levelSlot(statics().loading.currentLevel) + 1));
}

String* CGame::decodeUtf8(ByteArray* b, int32_t start, int32_t len) {
  // A negative length or a range outside b gives constant 1. A zero length gives an empty string.
  if (len < 0 || (len > 0 && !Array::rangeAddress(b, start, len, 1))) return getStringConstant(1);
  String* s = rawNew<String>();
  if (len == 0) {
    if (s) s->initEmpty();
    return s;
  }
  // One char per sequence at most: len units are enough.
  char16_t shortUnits[256];
  std::u16string longUnits;
  char16_t* units = shortUnits;
  if (len > static_cast<int32_t>(std::size(shortUnits))) {
    longUnits.resize(static_cast<size_t>(len));
    units = longUnits.data();
  }
  int32_t n = 0;
  {
    // Nothing allocates managed memory while the bytes are read.
    const auto* p = reinterpret_cast<const uint8_t*>(b->elements() + start);
    for (int32_t i = 0; i < len;) {
      int32_t c = p[i];
      if (c < 0x80) {
        units[n++] = static_cast<char16_t>(c);
        i += 1;
      } else if ((c & 0xE0) == 0xE0 && i + 2 < len && isContinuation(p[i + 1]) && isContinuation(p[i + 2])) {
        // The char16_t cast drops the lead byte's marker bits. E4 B8 AD gives 0x4000 | 0x38 << 6 |
        // 0x2D = 0x4E2D.
        units[n++] = static_cast<char16_t>(c << 12 | (p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F));
        i += 3;
      } else if ((c & 0xC0) == 0xC0 && i + 1 < len && isContinuation(p[i + 1])) {
        units[n++] = static_cast<char16_t>((c & 0x1F) << 6 | (p[i + 1] & 0x3F));
        i += 2;
      } else {
        // A single malformed sequence turns the whole text into constant 1.
        return getStringConstant(1);
      }
    }
  }
  if (s) s->initFromUnitsCount(units, n);
  return s;
}

// Each string is decoded through lookupString before the cache is set. Setting the cache first
// would make lookupString read the still-empty cache. Afterwards the raw offsets and bytes are
// dropped.
void CGame::cacheTextPack(int32_t slot) {
  auto& t = text();
  if (!t.textCounts || slot < 0 || slot >= kTextSlots) return;
  auto count = static_cast<int32_t>(Array::getInt(t.textCounts, slot));
  // A slot with no strings keeps its raw tables and gets no cache.
  if (count <= 0) return;
  ObjectArray* cache = newObjectArray(classInfoById(cid::String), count);
  if (!cache) return;
  for (int32_t i = 0; i < count; ++i) setElement(cache, i, lookupString(slot << kTextIdShift | i));
  setElement(t.textCache, slot, cache);
  setElement(t.textOffsets, slot, nullptr);
  setElement(t.textBytes, slot, nullptr);
}

void CGame::cacheAllTexts() {
  for (int32_t slot = 0; slot < kTextSlots; ++slot) cacheTextPack(slot);
}

// ---- The string table -----------------------------------------------------------------

void CGame::packReadAll(String* file) {
  auto& t = text();
  // The table is read only once, until clearStringTable empties it.
  if (t.stringTable) return;
  auto& st = statics().stream;
  // The stream at hand is set aside, with its position.
  java_io_InputStream* aside = st.packStream;
  int32_t asidePos = st.packPos;
  java_io_InputStream* in = packOpenStream(file);
  if (!in) {
    // The pending IOException carries the file name. loadSoundsStep checks for it and retries on a
    // later call.
    throwNew<java_io_IOException>(file);
    return;
  }
  st.packStream = in;
  // The end of the file (-1) counts as 0.
  int32_t c = std::max(streamReadByte(), 0);
  ObjectArray* table = newObjectArray(classInfoById(cid::ByteArray), c);
  t.stringTable = table;
  for (int32_t i = 0; i < c; ++i) {
    int32_t length = std::max(streamReadByte(), 0);
    ByteArray* bytes = newByteArray(length);
    setElement(table, i, bytes);
    streamReadFully(bytes, 0, length);
  }
  in->close();
  // An IOException from close is caught and dropped.
  catchPending(1, kCloseHandlers);
  st.packStream = aside;
  st.packPos = asidePos;
}

String* CGame::getTableString(int32_t i) {
  ObjectArray* table = text().stringTable;
  // An index outside the table, or no table, gives constant 1. Table strings are decoded with
  // encoding constant 56.
  if (!table || i < 0 || i >= table->length) return getStringConstant(1);
  String* s = rawNew<String>();
  if (s) s->initFromByteArrayEncoding(elementOf<ByteArray>(table, i), getStringConstant(56));
  return s;
}

// Lets the next packReadAll read the file again.
void CGame::clearStringTable() { text().stringTable = nullptr; }
