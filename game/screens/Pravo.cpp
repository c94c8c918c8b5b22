// Pravo: start-up, the data file and its entries, the loading steps and the
// release of what a visit loaded.
#include "game/screens/Pravo.h"

#include <algorithm>

#include "core/array.h"
#include "core/classlib/java_lang_System.h"
#include "core/exceptions.h"
#include "core/threads.h"
#include "device/io/java_io_InputStream.h"
#include "device/io/resource_archive.h"
#include "device/lcdui/javax_microedition_lcdui_Command.h"
#include "game/framework/cgame_streams.h"
#include "game/screens/Pravo_internal.h"

using namespace pravo;

namespace {

// Every I/O exception of a data-file read is caught (position 1).
constexpr uint32_t kIoHandlers[] = {cid::java_lang_Exception, 1, 2, 0};

// There are kImageCount images in entry 3, kLineWidthCount widths per visit and kLineTableSize
// shorts in the line table.
constexpr int32_t kImageCount = 14;
constexpr int32_t kLineWidthCount = 10;
constexpr int32_t kLineTableSize = 50;

// The entries of the data file.
constexpr int32_t kEntryTexts = 1;
constexpr int32_t kEntryFont = 2;
constexpr int32_t kEntryImages = 3;
constexpr int32_t kEntryPageImages = 4;
constexpr int32_t kEntryMainPage = 5;
// List 1's icons are the next entry, 7, as loadList adds the list number.
constexpr int32_t kEntryList0Icons = 6;
constexpr int32_t kEntryCodePage = 8;
constexpr int32_t kEntryExtraPage = 9;

// The data file's stream, or null (nothing pending) when it cannot be opened.
java_io_InputStream* openDataStream() {
  // Any exception from opening is caught and gives null.
  java_io_InputStream* in = java_lang_Class::getResourceAsStream(constant(9));
  if (catchPending(1, kIoHandlers) != kNotThrown) return nullptr;
  return isNullOrCollected(in) ? nullptr : in;
}

void closeQuietly(java_io_InputStream* in) {
  if (!in) return;
  in->close();
  // Errors on close are caught and ignored.
  catchPending(1, kIoHandlers);
}

// One byte of the stream, -1 at its end or after an exception (caught).
int32_t readStreamByte(java_io_InputStream* in) {
  int32_t b = in->read();
  if (catchPending(1, kIoHandlers) != kNotThrown) return -1;
  return b;
}

// n bytes as a little-endian value; false when the stream ends first.
bool readLittleEndian(java_io_InputStream* in, int32_t n, uint32_t* out) {
  uint32_t v = 0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t b = readStreamByte(in);
    if (b < 0) return false;
    // Low byte first; for example, the bytes 0x34 then 0x12 give 0x1234.
    v |= static_cast<uint32_t>(b & 0xFF) << (8 * i);
  }
  *out = v;
  return true;
}

// Skips n bytes completely; false when the stream ends first.
bool skipFully(java_io_InputStream* in, int64_t n) {
  // skip may return fewer bytes than asked, so it loops until n reaches 0. A return of 0 or less
  // counts as the end, which keeps the loop from spinning.
  while (n > 0) {
    int64_t r = in->skip(n);
    if (catchPending(1, kIoHandlers) != kNotThrown || r <= 0) return false;
    n -= r;
  }
  return true;
}

// The entry bytes left after the cursor.
int32_t bytesAfterCursor(ByteArray* entry) { return std::max(0, lengthOf(entry) - st().readCursor); }

// Takes n bytes at the cursor: their offset, or -1 (the cursor then stands
// at the entry's end) when fewer are left.
int32_t takeBytes(ByteArray* entry, int32_t n) {
  Pravo_Statics& s = st();
  // On failure the cursor moves to the entry's end, so every later take of one byte or more in
  // this entry fails too.
  if (n < 0 || n > bytesAfterCursor(entry)) {
    s.readCursor = lengthOf(entry);
    return -1;
  }
  int32_t at = s.readCursor;
  s.readCursor += n;
  return at;
}

// Skips one length-prefixed block (an image or bytes) without decoding it.
void skipBlock(ByteArray* entry) { takeBytes(entry, Pravo::readU16(entry)); }

// The code of the current language, or null.
String* languageCode() { return objectAt<String>(st().languageCodes, st().language); }

// ---- Loading steps -------------------------------------------------------------

void allocateImageTables() {
  Pravo_Statics& s = st();
  // Empty tables are sized before any entry is read: page images by totalPages (0 when negative),
  // list icons by each list's key count.
  s.images = newObjectArray(nullptr, kImageCount);
  s.pageImages = newObjectArray(nullptr, std::max(0, s.totalPages));
  for (int32_t l = 0; l < 3; ++l) s.listIcons[l] = newObjectArray(nullptr, lengthOf(s.listKeys[l]));
}

void loadTexts() {
  Pravo_Statics& s = st();
  ByteArray* entry = Pravo::readDataEntry(kEntryTexts);
  if (!entry) return;
  // Entry 1 holds one block per language; the blocks of earlier languages are skipped by their
  // length prefix.
  for (int32_t l = 0; l < s.language; ++l) skipBlock(entry);
  Pravo::readU16(entry);  // the block's length
  // The block holds the text length, the text bytes, a length, the text count, then count - 1 end
  // offsets. The last text always ends at the text length.
  int32_t textLength = Pravo::readU16(entry);
  int32_t textStart = takeBytes(entry, textLength);
  if (textStart < 0) return;
  Pravo::readU16(entry);
  int32_t count = Pravo::readU16(entry);
  if (count < 1) return;
  ShortArray* ends = newShortArray(count);
  s.textEnds = ends;
  // Ends are stored as shorts and read back unsigned, so ends up to 65535 hold. For example, ends
  // 5 and 12 with length 20 give texts 0..5, 5..12 and 12..20.
  for (int32_t t = 0; t < count - 1; ++t) Array::setShort(ends, t, Pravo::readU16(entry));
  Array::setShort(ends, count - 1, textLength);
  ObjectArray* texts = newObjectArray(nullptr, count);
  s.texts = texts;
  String* encoding = constant(56);
  int32_t start = 0;
  for (int32_t t = 0; t < count; ++t) {
    int32_t end = static_cast<uint16_t>(Array::getShort(s.textEnds, t));
    // A text is present when it starts before it ends, inside the text bytes.
    if (start < end && end <= textLength) {
      String* text = rawNew<String>();
      if (text) text->initFromBytesEncoding(entry, textStart + start, end - start, encoding);
      if (testPendingException(0)) {
        // An undecodable text stays absent.
        currentThreadState()->pendingException = nullptr;
        text = nullptr;
      }
      setObject(s.texts, t, text);
    }
    start = end;
  }
}

// CRC-32 as PNG chunks use it.
uint32_t pngCrc(const int8_t* bytes, int32_t n) {
  // Computed bit by bit without a table; the caller passes the chunk type and data, which PNG's
  // CRC covers together.
  uint32_t c = 0xFFFFFFFFu;
  for (int32_t i = 0; i < n; ++i) {
    c ^= static_cast<uint8_t>(bytes[i]);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

void loadFont() {
  Pravo_Statics& s = st();
  ByteArray* read = Pravo::readDataEntry(kEntryFont);
  if (!read) return;
  // A private copy: the recolouring patches its palette.
  int32_t n = lengthOf(read);
  ByteArray* entry = newByteArray(n);
  if (!entry) return;
  java_lang_System::arraycopy(read, 0, entry, 0, n);
  int32_t sheetLength = Pravo::readU16(entry);
  int32_t sheetStart = takeBytes(entry, sheetLength);
  s.fontImages = newObjectArray(nullptr, 3);
  if (sheetStart >= 0) {
    // Slot 0 is the plain sheet; slots 1 and 2 patch palette entry 1 of the same copy in turn, the
    // second patch overwriting the first.
    setObject(s.fontImages, 0, Image::createImageFromBytes(entry, sheetStart, sheetLength));
    setObject(s.fontImages, 1, Pravo::recolourPng(entry, sheetStart, sheetLength, 1, 0x00B4EF));
    setObject(s.fontImages, 2, Pravo::recolourPng(entry, sheetStart, sheetLength, 1, 0xFF0000));
  }
  int32_t recordBytes = Pravo::readU16(entry);
  int32_t highest = Pravo::readU16(entry);
  // A glyph record is r bytes indexed by character code, each preceded in the entry by a 2-byte
  // code. For example, r = 4 and highest 255 give a 1024-byte table.
  const int32_t r = 4 + s.largeGlyphs;
  ByteArray* table = newByteArray(r * (highest + 1));
  s.glyphTable = table;
  const int32_t records = recordBytes / (r + 2);
  // Reading stops when less than a whole code and record is left.
  for (int32_t i = 0; i < records && bytesAfterCursor(entry) >= r + 2; ++i) {
    int32_t code = Pravo::readU16(entry);
    int32_t at = takeBytes(entry, r);
    // Codes above the table's highest have no glyph.
    if (code > highest) continue;
    for (int32_t k = 0; k < r; ++k) Array::setByte(s.glyphTable, code * r + k, Array::getByte(entry, at + k));
  }
  s.lineHeight = Pravo::getGlyphMetric(' ', s.metricHeight);
  // The line height comes from the space glyph's height metric; a height of 13 gets letter spacing
  // 0, and any other -1.
  s.letterSpacing = s.lineHeight == 13 ? 0 : -1;
  Pravo::prepareExtraText();
}

void loadImages() {
  Pravo_Statics& s = st();
  ByteArray* entry = Pravo::readDataEntry(kEntryImages);
  if (!entry) return;
  for (int32_t k = 0; k < kImageCount; ++k) setObject(s.images, k, Pravo::readImage(entry));
}

void loadLinkPageImages() {
  Pravo_Statics& s = st();
  ByteArray* entry = Pravo::readDataEntry(kEntryPageImages);
  if (!entry) return;
  // Link pages take the first linkPageCount slots, read in order.
  for (int32_t p = 0; p < s.linkPageCount; ++p) setObject(s.pageImages, p, Pravo::readImage(entry));
}

void loadMainPage() {
  Pravo_Statics& s = st();
  ByteArray* entry = Pravo::readDataEntry(kEntryMainPage);
  if (!entry) return;
  // The entry holds the page image, one block per language, then the current language's image.
  setObject(s.pageImages, s.kind5Page, Pravo::readImage(entry));
  for (int32_t l = 0; l < s.language; ++l) skipBlock(entry);
  s.kind5Image = Pravo::readImage(entry);
}

void loadList(int32_t list) {
  Pravo_Statics& s = st();
  const int32_t n = lengthOf(s.listKeys[list]);
  // A list of one key has no icons in its entry.
  if (ByteArray* entry = Pravo::readDataEntry(kEntryList0Icons + list)) {
    // Every key but the last gets its icon from the entry; the last key always gets image 11, and
    // the list's page gets image 10.
    for (int32_t i = 0; i < n - 1; ++i) setObject(s.listIcons[list], i, Pravo::readImage(entry));
  }
  if (n > 0) setObject(s.listIcons[list], n - 1, image(11));
  setObject(s.pageImages, list == 0 ? s.list0Page : s.list1Page, image(10));
}

void loadCodePage() {
  Pravo_Statics& s = st();
  ByteArray* entry = Pravo::readDataEntry(kEntryCodePage);
  if (!entry) return;
  setObject(s.pageImages, s.kind8Page, Pravo::readImage(entry));
  String* code = languageCode();
  // The overlay is read only for the language codes in constants 57 and 58, and only once: an
  // overlay already loaded is kept.
  if ((sameText(code, constant(57)) || sameText(code, constant(58))) && !s.kind8Overlay) {
    s.kind8Overlay = Pravo::readImage(entry);
  }
}

void loadExtraPage() {
  Pravo_Statics& s = st();
  ByteArray* entry = Pravo::readDataEntry(kEntryExtraPage);
  if (!entry) return;
  setObject(s.pageImages, s.kind9Page, Pravo::readImage(entry));
}

void forgetIndex() {
  Pravo_Statics& s = st();
  // With no offsets, readDataEntry returns null for every entry until openDataFile runs again.
  s.offsetCount = 0;
  s.offsetTable = nullptr;
}

void makeCommands() {
  Pravo_Statics& s = st();
  // Command types 4 and 2 are MIDP's OK and BACK, both with priority 1; their labels are texts
  // textBase + 7 and + 8.
  auto* select = newInstance<javax_microedition_lcdui_Command>(Pravo::getText(s.textBase + 7), 4, 1);
  s.selectCommand = select;
  auto* back = newInstance<javax_microedition_lcdui_Command>(Pravo::getText(s.textBase + 8), 2, 1);
  s.backCommand = back;
}

}  // namespace

// ---- Start-up ------------------------------------------------------------------

void* Pravo::queryInterface(int32_t interfaceId) {
  // Any other interface id gives null.
  if (interfaceId == cid::java_lang_Runnable) return static_cast<java_lang_Runnable*>(this);
  if (interfaceId == cid::javax_microedition_lcdui_CommandListener) return static_cast<PravoCommandListener*>(this);
  return nullptr;
}

void Pravo::staticInit() {
  Pravo_Statics& s = st();
  // Metric indices 0 to 3 select x, y, width and height within a glyph record.
  s.softKeyMarginLeft = 2;
  s.softKeyMarginRight = 2;
  s.buttonColour = 0xCF0900;
  s.metricX = 0;
  s.metricY = 1;
  s.metricWidth = 2;
  s.metricHeight = 3;
  s.largeGlyphs = 0;
  s.letterSpacing = -1;
  s.fontColour = 1;
  s.loadStep = -1;
  s.stateBeforePause = -1;
  s.currentPage = -1;
  s.kind5Page = s.list0Page = s.list1Page = s.kind8Page = s.kind9Page = -1;
  // Steps -1 to 8 return inside loadStep's switch, so these two take effect only for other step
  // numbers.
  s.extraPageStep = -2;
  s.dropIndexStep = 9;
  s.state = kStateLoading;
  s.enabled = 0;
  s.lineTable = newShortArray(kLineTableSize);
}

void Pravo::initNoTarget(javax_microedition_midlet_MIDlet* midlet, CGame* canvas, int32_t width, int32_t height) {
  init(midlet, canvas, width, height, nullptr);
}

void Pravo::init(javax_microedition_midlet_MIDlet* midlet, CGame* canvas, int32_t width, int32_t height,
                 Object* commandTarget) {
  Pravo_Statics& s = st();
  s.screenWidth = width;
  s.screenHeight = height;
  s.centreX = width >> 1;
  s.centreY = height >> 1;
  // Rows are fractions of the height; for example, 480 px gives top 24, middle 240 and bottom 446.
  s.topRow = height * 5 / 100;
  s.middleRow = height / 2;
  s.bottomRow = height * 93 / 100;
  // The screen size is updated on every call, but the rest runs once. A midlet already set returns
  // here, and a null canvas sets nothing, so a later call can still initialise.
  if (s.midlet) return;
  if (!canvas) return;
  if (commandTarget) {
    // With a command target a shared listener is created once, and step 1 then also makes the
    // commands.
    s.commandMode = 1;
    if (!s.listener) s.listener = newInstance<Pravo>();
    s.commandTarget = commandTarget;
  }
  s.midlet = midlet;
  s.canvas = canvas;
  readCatalogue();
}

void Pravo::enter(String* message, int32_t language) {
  Pravo_Statics& s = st();
  s.keepAction = 1;
  s.action = 0;
  s.pressedAction = 0;
  s.directLinkMode = 0;
  start(message, language);
  s.loadStepCount = s.totalPages + 4;
  recordVisit();
  s.currentPage = firstAvailablePage();
}

void Pravo::start(String* message, int32_t language) {
  Pravo_Statics& s = st();
  // The language must index languageCodes; otherwise nothing changes.
  if (language < 0 || language >= lengthOf(s.languageCodes)) return;
  s.loadStep = -1;
  s.stateBeforePause = -1;
  s.language = language;
  s.loadingMessage = message;
  s.state = kStateLoading;
  s.currentPage = 0;
  s.firstRow = 0;
  s.selectedRow = 0;
  // Each start gets a fresh width table.
  s.lineWidths = newIntArray(kLineWidthCount);
  s.active = 1;
  s.leftArrowFlash = 0;
  s.rightArrowFlash = 0;
}

// ---- Data file -------------------------------------------------------------------

bool Pravo::openDataFile() {
  Pravo_Statics& s = st();
  // The old index is dropped and collected before a new table is read.
  forgetIndex();
  java_lang_System::gc();
  java_io_InputStream* in = openDataStream();
  if (!in) return false;
  uint32_t count = 0;
  // The header is a 2-byte little-endian count, then count 4-byte offsets; entry n spans offsets n
  // to n + 1.
  bool ok = readLittleEndian(in, 2, &count);
  IntArray* table = ok ? newIntArray(static_cast<int32_t>(count)) : nullptr;
  s.offsetTable = table;
  for (uint32_t i = 0; ok && i < count; ++i) {
    uint32_t offset = 0;
    ok = readLittleEndian(in, 4, &offset);
    if (ok) setInt(s.offsetTable, static_cast<int32_t>(i), static_cast<int32_t>(offset));
  }
  closeQuietly(in);
  // An index cut short is an unreadable one.
  if (!ok || !s.offsetTable) {
    forgetIndex();
    return false;
  }
  s.offsetCount = static_cast<int32_t>(count);
  return true;
}

ByteArray* Pravo::readDataEntry(int32_t n) {
  Pravo_Statics& s = st();
  // Entry n needs offsets n and n + 1, so valid n runs from 0 to offsetCount - 2. For example, 10
  // offsets give entries 0..8.
  if (n < 0 || n >= s.offsetCount - 1) return nullptr;
  // Offsets are unsigned 32-bit values: an entry that would end before it
  // starts, or lie beyond what a byte array holds, reads as absent.
  int64_t from = static_cast<uint32_t>(intAt(s.offsetTable, n));
  int64_t to = static_cast<uint32_t>(intAt(s.offsetTable, n + 1));
  if (to <= from || to - from > INT32_MAX) return nullptr;
  java_io_InputStream* in = openDataStream();
  if (!in) return nullptr;
  ByteArray* bytes = nullptr;
  const int32_t length = static_cast<int32_t>(to - from);
  // Entry data starts after the 2 + 4 * count byte header. For example, 10 offsets and from 100
  // give byte 142.
  const int64_t start = 2 + 4 * static_cast<int64_t>(s.offsetCount) + from;
  // The whole entry must lie inside the file before anything is skipped.
  if (start + length <= cgame::bytesLeft(in) && skipFully(in, start) && cgame::bytesLeft(in) >= length) {
    bytes = newByteArray(length);
    if (bytes && cgame::readFullyLoop(in, bytes, 0, length) != length) bytes = nullptr;
  }
  closeQuietly(in);
  return bytes;
}

int32_t Pravo::readU16(ByteArray* entry) {
  int32_t at = takeBytes(entry, 2);
  if (at < 0) return 0;
  // Little-endian; a read past the end gives 0.
  return (Array::getByte(entry, at) & 0xFF) | (Array::getByte(entry, at + 1) & 0xFF) << 8;
}

ByteArray* Pravo::readByteArray(ByteArray* entry) {
  int32_t n = readU16(entry);
  int32_t at = takeBytes(entry, n);
  if (at < 0) return nullptr;
  ByteArray* out = newByteArray(n);
  if (out) java_lang_System::arraycopy(entry, at, out, 0, n);
  return out;
}

javax_microedition_lcdui_Image* Pravo::readImage(ByteArray* entry) {
  int32_t n = readU16(entry);
  int32_t at = takeBytes(entry, n);
  // A zero-length image still consumes its two length bytes and gives null.
  if (at < 0 || n == 0) return nullptr;
  return Image::createImageFromBytes(entry, at, n);
}

String* Pravo::readString(ByteArray* entry) {
  int32_t n = readU16(entry);
  int32_t at = takeBytes(entry, n);
  if (at < 0) return nullptr;
  String* text = rawNew<String>();
  // Bytes are read as Latin-1, unlike the texts of loadTexts, which use an encoding constant.
  if (text) text->initFromLatin1(entry, at, n);
  return text;
}

ObjectArray* Pravo::readStringArray(ByteArray* entry) {
  int32_t count = readU16(entry);
  // Every string takes at least its two length bytes: a count the entry
  // cannot hold is cut to what it can.
  count = std::min(count, bytesAfterCursor(entry) / 2);
  ObjectArray* out = newObjectArray(nullptr, count);
  int32_t read = 0;
  while (read < count) {
    String* text = readString(entry);
    if (!text) break;
    setObject(out, read++, text);
  }
  // When a string fails, the strings read so far come back in an array of exactly that length.
  if (read == count) return out;
  ObjectArray* shorter = newObjectArray(nullptr, read);
  if (shorter) java_lang_System::arraycopy(out, 0, shorter, 0, read);
  return shorter;
}

String* Pravo::getText(int32_t n) {
  String* text = objectAt<String>(st().texts, n);
  String* head = constant(1);
  // Every text gets constant 1 in front of it, and a missing text reads as "null".
  if (!head) return text ? text : newStringFromCString("null");
  return head->concat(text ? text : newStringFromCString("null"));
}

javax_microedition_lcdui_Image* Pravo::recolourPng(ByteArray* bytes, int32_t offset, int32_t length,
                                                   int32_t paletteIndex, int32_t rgb) {
  const int32_t n = lengthOf(bytes);
  if (offset < 0 || length < 0 || offset > n - length) return nullptr;
  const int32_t end = offset + length;
  int32_t p = -1;
  // The first "PLTE" in the range is taken as the palette chunk's type. The four bytes before it
  // are its big-endian data length, and entry i lies 3i bytes past the type's end.
  for (int32_t i = offset; i + 4 <= end && p < 0; ++i) {
    const int8_t* b = bytes->elements() + i;
    if (b[0] == 'P' && b[1] == 'L' && b[2] == 'T' && b[3] == 'E') p = i;
  }
  // The chunk's length and the patched entry, data and CRC must lie inside
  // the PNG's bytes; otherwise it is decoded unchanged.
  if (p >= offset + 4) {
    const int8_t* b = bytes->elements();
    int64_t dataLength = static_cast<int64_t>(static_cast<uint8_t>(b[p - 4])) << 24 |
                         static_cast<uint8_t>(b[p - 3]) << 16 | static_cast<uint8_t>(b[p - 2]) << 8 |
                         static_cast<uint8_t>(b[p - 1]);
    int64_t entryAt = p + 4 + 3 * static_cast<int64_t>(paletteIndex);
    if (paletteIndex >= 0 && 3 * static_cast<int64_t>(paletteIndex) + 3 <= dataLength &&
        p + 4 + dataLength + 4 <= end) {
      int8_t* w = bytes->elements();
      w[entryAt] = static_cast<int8_t>(rgb >> 16);
      w[entryAt + 1] = static_cast<int8_t>(rgb >> 8);
      w[entryAt + 2] = static_cast<int8_t>(rgb);
      // The CRC covers the type and data and is written big-endian right after the data. For
      // example, paletteIndex 1 patches bytes p + 7 to p + 9.
      uint32_t crc = pngCrc(w + p, static_cast<int32_t>(dataLength + 4));
      int64_t crcAt = p + 4 + dataLength;
      for (int k = 0; k < 4; ++k) w[crcAt + k] = static_cast<int8_t>(crc >> (24 - 8 * k));
    }
  }
  java_lang_System::gc();
  return Image::createImageFromBytes(bytes, offset, length);
}

// ---- Loading ---------------------------------------------------------------------

void Pravo::loadStep(int32_t step) {
  Pravo_Statics& s = st();
  // Each step reads a fresh entry, so the cursor starts at 0.
  s.readCursor = 0;
  switch (step) {
    case -1:
      allocateImageTables();
      return;
    case 0:
      openDataFile();
      return;
    case 1:
      loadTexts();
      if (s.commandMode) makeCommands();
      return;
    case 2:
      loadFont();
      return;
    case 3:
      loadImages();
      return;
    case 4:
      loadLinkPageImages();
      return;
    case 5:
      loadMainPage();
      return;
    case 6:
    case 7:
      loadList(step - 6);
      return;
    case 8:
      loadCodePage();
      return;
    default:
      break;
  }
  // Only reached for step numbers outside -1 to 8.
  if (step == s.extraPageStep) {
    loadExtraPage();
  } else if (step == s.dropIndexStep) {
    forgetIndex();
    java_lang_System::gc();
  }
}

void Pravo::releaseResources(bool all) {
  Pravo_Statics& s = st();
  // Page and list images and the two single images are always dropped, while their arrays are
  // kept.
  for (int32_t l = 0; l < 3; ++l) {
    for (int32_t i = 0; i < lengthOf(s.listIcons[l]); ++i) setObject(s.listIcons[l], i, nullptr);
  }
  for (int32_t p = 0; p < lengthOf(s.pageImages); ++p) setObject(s.pageImages, p, nullptr);
  s.kind5Image = nullptr;
  s.kind8Overlay = nullptr;
  // With all, the arrays themselves go too, and only step -1 recreates them.
  if (all) {
    forgetIndex();
    s.glyphTable = nullptr;
    s.fontImages = nullptr;
    for (int32_t k = 0; k < lengthOf(s.images); ++k) setObject(s.images, k, nullptr);
    s.images = nullptr;
    s.pageImages = nullptr;
    s.textEnds = nullptr;
    s.texts = nullptr;
    s.lineWidths = nullptr;
    s.loadingMessage = nullptr;
    for (int32_t l = 0; l < 3; ++l) s.listIcons[l] = nullptr;
  }
  java_lang_System::gc();
}
