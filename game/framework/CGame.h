#pragma once
// CGame: the main game class. Nearly all of its state is static (the CGame
// group of the statics block, core/statics.h), and so are most of its
// operations. Each area of the game keeps its operations in a group of its
// own below and in files of its own (CGame_<area>.cpp).
//
// Class code conventions apply: a failure that class code could catch is a
// pending exception (the operation then returns 0 or null), and no raw
// pointer into an array's storage is kept across an allocation.

#include <cstdint>

#include "core/object.h"

class ByteArray;
class IntArray;
class String;
class java_io_InputStream;

// Its base becomes javax_microedition_lcdui_Canvas (with java_lang_Runnable)
// when that class lands.
class CGame : public Object {
 public:
  static constexpr uint16_t kClassId = cid::CGame;

  // ---- Static initialisation ----------------------------------------------
  // The data buffer's and the texts' part of the static initialiser:
  // dataName = string constant 1, entryFiles = byte[128], textEncoding =
  // string constant 56. The whole initialiser calls it.
  static void staticInitDataAndText();

  // ---- Data buffer (big-endian) --------------------------------------------
  static constexpr int32_t kDataBufferBytes = 340000;
  static constexpr int32_t kEntryFilesBytes = 128;

  // Reads a resource whole into the data buffer (one read); the same name
  // again only rewinds. A missing resource raises java_io_IOException with
  // the name as its message.
  static void loadDataBuffer(String* name);
  // The readers raise java_io_EOFException (giving 0, cursor unmoved) when
  // the bytes would lie outside the buffer; bytes past dataLength but inside
  // the buffer are read as they are.
  static int32_t readDataInt();
  static int32_t readDataShort();  // sign-extended from 16 bits
  static int32_t readDataByte();   // sign-extended
  static void readDataIntArray(IntArray* a, int32_t from, int32_t n);
  static void readDataShortArray(IntArray* a, int32_t from, int32_t n);
  static void readDataBytes(ByteArray* dst, int32_t off, int32_t n);
  // Moves the cursor by n when cursor + n < dataLength.
  static bool skipData(int32_t n);
  static void rewindData();
  static void resetDataCursor();
  static void releaseDataBuffer();
  // Indexed data files: n, n end offsets, n file numbers.
  static void readEntryOffsets();
  static void readEntryFiles();
  // Where entry i starts inside its own data file; -1 for an index outside
  // the table.
  static int32_t entryOffsetInFile(int32_t i);

  // ---- Stream at hand (little-endian) ----------------------------------------
  static java_io_InputStream* openResource(String* name);
  static void closeStream();
  static int32_t streamReadByte();
  static int32_t streamReadShortLE();
  static int32_t streamReadIntLE();
  static int32_t streamReadFully(ByteArray* b, int32_t off, int32_t len);
  // Counted readers over any stream.
  static int32_t readByteCounted(java_io_InputStream* s);
  static int32_t readShortLE(java_io_InputStream* s);
  static int32_t readIntLE(java_io_InputStream* s);
  static int32_t readFullyCounted(java_io_InputStream* s, ByteArray* b, int32_t off, int32_t len);

  // ---- Resource packs, typed arrays, compressed entries ----------------------
  static constexpr int32_t kPackSourceResource = 1;
  static constexpr int32_t kPackSourceBytes = 3;

  // Opens a pack (nothing when a pack of that name is open). A missing
  // resource raises java_io_IOException naming it and leaves the pack
  // empty; a header that does not describe a pack leaves it empty too.
  static void packOpen(String* name, ByteArray* bytes, int32_t offset);
  static void packReopen(String* name);
  static java_io_InputStream* packOpenStream(String* name);
  static void packReadOffsets();
  // The data length of entry i with the stream at its data; -1 when the
  // entry cannot be had (no such entry, an empty or unreadable pack).
  static int32_t packSeekEntry(int32_t i);
  static void packSkip(int32_t target);
  static void packSkipBytes(int32_t n);
  // Entry i's data, decompressed when compressed; null when it cannot be had.
  static ByteArray* packReadEntry(int32_t i);
  // Entry i decoded as a typed array; null when it cannot be.
  static Object* packReadArray(int32_t i);
  static void packClose();
  // Reads an LZMA-alone stream of size bytes from s; the output (null after
  // a failure) is left in lzmaOutput.
  static void lzmaUnpack(java_io_InputStream* s, int32_t size);
  // byte[], short[], int[] or Object[]; null when the data does not hold one.
  static Object* readTypedArray(java_io_InputStream* s);

  // ---- Text packs --------------------------------------------------------------
  static constexpr int32_t kTextSlots = 14;
  static constexpr int32_t kTextsPerSlot = 1024;
  static constexpr int32_t kTextIdShift = 10;

  static void loadTextPack(String* file, int32_t entry);
  static void loadTextPack0();
  // Reads one text pack into its slot's tables; the slot. A pack that ends
  // early, or whose counts or offsets are impossible, changes no table (the
  // result is then the slot read so far, 0 before it); one whose slot byte is
  // outside 0..13 gives -1.
  static int32_t parseTextPack(java_io_InputStream* s);
  // The text of an id; null for an empty text and for an id that names no
  // loaded text.
  static String* lookupString(int32_t id);
  static String* getString(int32_t id);
  static String* getLevelString(int32_t id);
  static int32_t levelSlot(int32_t level);
  static String* decodeUtf8(ByteArray* b, int32_t start, int32_t len);
  static void cacheTextPack(int32_t slot);
  static void cacheAllTexts();
  static void releaseTextPack(int32_t entry);
  static void releaseTextPacks();
  // The string table (byte strings).
  static void packReadAll(String* file);
  static String* getTableString(int32_t i);
  static void clearStringTable();
};
