#pragma once
// The statics block: every static field of every class, class by class in
// a fixed order, followed by the collector's table of reference statics and
// the constant pool.
//
// Each class with static fields has a structure of its own here, named after
// the class, so class code writes `getStaticClass()->java_lang_Boolean.TRUE`
// for the static field java_lang_Boolean.TRUE. A reference-typed static is a
// StaticRef: constructing the block enters the address of every StaticRef
// into the root table in declaration order, which is block order, so the
// table is never kept by hand.

#include <cstdint>

#include "core/class_ids.h"
#include "core/object.h"

class Object;
class ObjectArray;
class java_io_PrintStream;
class java_util_Hashtable;
class java_lang_Runtime;
class java_lang_Boolean;
class javax_microedition_io_File;
class ByteArray;
class IntArray;
class java_util_TimeZone;
class java_util_Calendar;
class javax_microedition_midlet_MIDlet;
class javax_microedition_lcdui_Displayable;
class javax_microedition_lcdui_Font;
class String;
class ShortArray;
class java_io_InputStream;

constexpr int32_t kGcRootCount = 313;

// A reference-typed static field.
template <class T>
class StaticRef {
 public:
  StaticRef();
  StaticRef(const StaticRef&) = delete;
  StaticRef& operator=(const StaticRef&) = delete;

  T* get() const { return m_value; }
  operator T*() const { return m_value; }
  T* operator->() const { return m_value; }
  StaticRef& operator=(T* value) {
    m_value = value;
    return *this;
  }
  // The field as the collector sees it.
  Object** slot() { return reinterpret_cast<Object**>(&m_value); }

 private:
  T* m_value;
};

// Called by every StaticRef as the block is constructed.
void noteStaticRef(Object** slot);

template <class T>
StaticRef<T>::StaticRef() : m_value(nullptr) {
  noteStaticRef(slot());
}

// The addresses of the reference-typed static fields, in block order.
struct GcRootTable {
  Object** entries[kGcRootCount];
  int32_t count;

  // Enters the address of one reference static; false when the table is full.
  bool add(Object** field);
};

// ---- Static fields, one structure per class, in block order ---------------

struct javax_microedition_midlet_MIDlet_Statics {
  StaticRef<javax_microedition_midlet_MIDlet> midlet;  // the running MIDlet
};

struct javax_microedition_lcdui_Font_Statics {
  StaticRef<javax_microedition_lcdui_Font> defaultFont;  // made by the first getDefaultFont
  StaticRef<java_util_Hashtable> fontTable;              // face | style | size -> Font, made on first use
  StaticRef<Object> unused;                              // never set: nothing reads it
};

// CGame: nearly all game state. One group per area of the game; the areas
// built later add their own groups.
struct CGame_Statics {
  // The data buffer: one 340,000-byte array that a resource is read into
  // whole, its cursor, and the index of the indexed data files.
  struct DataBuffer {
    StaticRef<ByteArray> dataBytes;              // made by the first load; null after a release
    int32_t dataLength;                          // bytes read by the last load
    int32_t dataPos;                             // read cursor
    StaticRef<java_io_InputStream> dataStream;   // set only while a load is in progress
    StaticRef<String> dataName;                  // the resource now in the buffer
    int32_t entryCount;                          // entries of the indexed file
    StaticRef<IntArray> entryOffsets;            // [0] = 0, [i + 1] = end of entry i
    StaticRef<ByteArray> entryFiles;             // file number of each entry (128, grown when needed)
  } data;

  // The stream at hand (the open pack's stream) and the counted readers.
  struct Streams {
    StaticRef<java_io_InputStream> packStream;  // null when closed
    int32_t packPos;                            // bytes consumed since it was opened
    int32_t countedBytes;                       // bytes consumed by the counted readers
  } stream;

  // The one open resource pack.
  struct Packs {
    StaticRef<String> packName;            // null when none
    int32_t packSource;                    // 1 archive resource, 3 byte array
    StaticRef<ByteArray> packBytes;        // the byte-array source
    int32_t packBytesOffset;
    int16_t packEntryCount;                // E
    int16_t packSubFileCount;              // m; 0 marks an empty or unreadable pack
    StaticRef<ShortArray> packFirstEntries;  // first entry of each sub-file
    int32_t packSubFile;                   // the sub-file whose offset table is loaded
    StaticRef<IntArray> packOffsets;       // its offset table; null when unreadable
    bool packEntryPacked;                  // the entry just positioned is compressed
    int32_t packEntryKind;
    StaticRef<ByteArray> skipScratch;      // 256 bytes, made on first use
    StaticRef<ByteArray> lzmaOutput;       // the last decompression's output
  } pack;

  // Text packs (14 slots) and the separate string table.
  struct Text {
    StaticRef<IntArray> textSlotOfEntry;  // slot of each text-file entry, -1 not loaded
    StaticRef<IntArray> textCounts;       // strings per slot
    StaticRef<ObjectArray> textOffsets;   // per slot int[n + 1]; null once decoded
    StaticRef<ObjectArray> textBytes;     // per slot the UTF-8 bytes; null once decoded
    StaticRef<ObjectArray> textCache;     // per slot String[n]
    StaticRef<String> textEncoding;       // string constant 56
    StaticRef<ObjectArray> stringTable;   // byte strings, read once
  } text;

  // Loading.
  struct Loading {
    int32_t currentLevel;  // the level being played (set by the level loading)
  } loading;
};

struct javax_microedition_lcdui_Display_Statics {
  StaticRef<javax_microedition_lcdui_Displayable> current;  // set only by a method nothing calls
};

struct java_util_TimeZone_Statics {
  StaticRef<java_util_TimeZone> defaultZone;  // made by the first getDefault
  StaticRef<Object> unused;                   // never set: nothing reads it
};

struct java_util_TimeZoneImpl_Statics {
  StaticRef<ByteArray> staticMonthLength;  // the 12 month lengths, February 29
  StaticRef<ObjectArray> zones;            // the two built-in zones
  StaticRef<ObjectArray> ids;              // their ids, made on the first request
};

struct java_util_Calendar_Statics {
  StaticRef<IntArray> monthStartDays;      // day of year of each month's first day
  StaticRef<IntArray> leapMonthStartDays;  // the same in a leap year
  StaticRef<java_util_Calendar> sharedInstance;
};

struct java_util_CalendarImpl_Statics {
  StaticRef<IntArray> monthStartDays;
  StaticRef<IntArray> leapMonthStartDays;
  StaticRef<ObjectArray> monthNames;  // String[12], January first
  StaticRef<ObjectArray> dayNames;    // String[7], Sunday first
};

struct java_lang_System_Statics {
  StaticRef<java_io_PrintStream> out;
  StaticRef<java_io_PrintStream> err;
  StaticRef<java_util_Hashtable> properties;
  StaticRef<Object> unused;  // read only by a getter that nothing calls
};

struct java_lang_Runtime_Statics {
  StaticRef<java_lang_Runtime> runtime;
};

struct java_lang_Character_Statics {
  StaticRef<Object> caseConverter;  // stays null
};

struct java_lang_Boolean_Statics {
  StaticRef<java_lang_Boolean> TRUE;
  StaticRef<java_lang_Boolean> FALSE;
};

// The resource archive's index: archiveFile is set before anything is read,
// and once set the index counts as read. The arrays run parallel, in file
// order.
struct javax_microedition_io_ResourceInputStream_Statics {
  StaticRef<javax_microedition_io_File> archiveFile;
  StaticRef<ObjectArray> entryNames;  // String[count]
  StaticRef<IntArray> entryOffsets;
  StaticRef<IntArray> entrySizes;
};

// The static initialisers, in the order start-up runs them: later ones read
// what earlier ones made (string constants, java_lang_System.out, the
// configuration values). Each library installs its own with
// setStaticInitializer before the application starts; a step nobody
// installed is skipped.
enum class StaticInit : int32_t {
  java_lang_System,
  PlayerSound,
  java_lang_Boolean,
  ASpriteEx,
  DLevel,
  CGame,
  ASprite,
  CEnemy,
  CActor,
  CTouch,
  Pravo,
  VtLibConfiguration,
  CHero,
  VtLibPlayer,
  java_lang_Runtime,
  VantoNFD,
  kCount
};

class StaticClass;
using StaticInitializer = void (*)();
using ConstantPoolLoader = void (*)(StaticClass* block);

void setStaticInitializer(StaticInit step, StaticInitializer fn);
// The loader of the string-constant pool (it reads the resource archive).
void setConstantPoolLoader(ConstantPoolLoader loader);

class StaticClass {
 public:
  // Constructs the block: every static is 0, false or null, and the root
  // table holds the address of every reference static.
  StaticClass();
  StaticClass(const StaticClass&) = delete;
  StaticClass& operator=(const StaticClass&) = delete;

  // A zeroed, constructed block from the C heap; null when it cannot be had.
  static StaticClass* create();
  static void destroy(StaticClass* block);

  // Start-up, once, on the first thread before any class code runs: the
  // class records, the constant pool, then every installed static
  // initialiser in order.
  void initialize();

  javax_microedition_midlet_MIDlet_Statics javax_microedition_midlet_MIDlet;
  javax_microedition_lcdui_Font_Statics javax_microedition_lcdui_Font;
  CGame_Statics CGame;
  javax_microedition_lcdui_Display_Statics javax_microedition_lcdui_Display;
  java_util_TimeZone_Statics java_util_TimeZone;
  java_util_TimeZoneImpl_Statics java_util_TimeZoneImpl;
  java_util_Calendar_Statics java_util_Calendar;
  java_util_CalendarImpl_Statics java_util_CalendarImpl;
  java_lang_System_Statics java_lang_System;
  java_lang_Runtime_Statics java_lang_Runtime;
  java_lang_Character_Statics java_lang_Character;
  java_lang_Boolean_Statics java_lang_Boolean;
  javax_microedition_io_ResourceInputStream_Statics javax_microedition_io_ResourceInputStream;

  GcRootTable gcRoots;
  ObjectArray* constantPool;
  ClassInfo classInfos[kClassCount];
};

// The statics block of the running runtime; null before start-up.
StaticClass* getStaticClass();
