// Loading: boot, title and level loading as small steps, one a frame, each
// followed by a collection request, and the two machines that unload and
// restart a level.
//
// Level data comes from the archive and is checked before it sizes or
// indexes anything: a count, size or entry that the data cannot hold raises
// java_io_IOException naming the file. A failed step runs again next frame
// from where it started only when the host failed to hand over the
// archive's bytes (that can pass); a step that fails on the data itself
// (damaged, or an entry the archive lacks) reads the same every frame, so
// the loading stops and the program ends, naming the entry.
#include <algorithm>
#include <climits>
#include <string>

#include "core/array.h"
#include "core/classlib/java_lang_System.h"
#include "core/classlib/java_lang_Thread.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/log.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/string_buffer.h"
#include "device/io/file_streams.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "device/shell/archive_check.h"
#include "game/actors/CActor.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/framework/loading_common.h"
#include "game/framework/PlayerSound.h"
#include "game/hero/CHero.h"

namespace {

using loadingkit::narrowText;
using loadingkit::slotSprite;

// String constants naming the data files.
constexpr int32_t kBootTablesFile = 106;
constexpr int32_t kTrigTablesFile = 107;
constexpr int32_t kSharedSpriteIndex = 108;
constexpr int32_t kMenuTablesFile = 109;
constexpr int32_t kCharMapPack = 110;
constexpr int32_t kTitleImageFile = 111;
constexpr int32_t kSplashImageFile = 112;
constexpr int32_t kLogoWaitLine = 113;
constexpr int32_t kMapIndex = 114;
constexpr int32_t kMapFilePrefix = 115;
constexpr int32_t kLevelSpriteIndex = 116;
constexpr int32_t kLevelDataIndex = 117;
constexpr int32_t kLevelDataPrefix = 118;
constexpr int32_t kTextFile = 119;

constexpr int32_t kLogoSlot = 3;
constexpr int32_t kMenuFontSlot = 6;
constexpr int32_t kTitleFontSlot = 5;
constexpr int32_t kBriefingSlotA = 10;
constexpr int32_t kBriefingSlotB = 11;
constexpr int32_t kKeptLevelSlot = 7;

constexpr uint32_t kCatchException[] = {cid::java_lang_Exception, 1, 2, 0};

// CGame.failedStep once a step failed on damaged data: no step runs again.
constexpr int32_t kLoadingStopped = INT32_MIN;

CGame_Statics& game() { return getStaticClass()->CGame; }
CGame_ScreenStatics& screens() { return getStaticClass()->CGame.screens; }
CGame_Statics::Loading& loading() { return getStaticClass()->CGame.loading; }

int32_t intAt(IntArray* a, int32_t i) { return a && i >= 0 && i < a->length ? a->elements()[i] : 0; }

ObjectArray* spriteTable() { return screens().sprites; }

void setSlot(int32_t slot, Object* value) {
  ObjectArray* sprites = spriteTable();
  if (sprites && slot >= 0 && slot < sprites->length) sprites->elements()[slot] = value;
}

// a[i] = value (the value is made before the array is touched).
void setElement(ObjectArray* a, int32_t i, Object* value) {
  if (a && i >= 0 && i < a->length) a->elements()[i] = value;
}

// The data file now in the buffer, for messages.
String* dataName() { return game().data.dataName; }

// Raises java_io_IOException naming the data file in the buffer.
void corruptData() { throwNew<java_io_IOException>(dataName()); }

// Bytes left in the data buffer after the cursor.
int32_t dataLeft() {
  const auto& d = game().data;
  return std::max(d.dataLength - d.dataPos, 0);
}

// Loads a data file by string constant.
void loadData(int32_t constant) { CGame::loadDataBuffer(getStringConstant(constant)); }

// Loads an indexed data file and reads its entry tables.
void loadIndex(int32_t constant) {
  loadData(constant);
  if (testPendingException(1)) return;
  CGame::readEntryOffsets();
  if (testPendingException(2)) return;
  CGame::readEntryFiles();
}

// prefix constant + decimal number.
String* numberedName(int32_t prefix, int32_t number) {
  StringBuffer* name = newStringBuffer(16);
  if (!name) return nullptr;
  return name->appendString(getStringConstant(prefix))->appendInt(number)->toString();
}

// Loads the data file holding entry e of the index just read and moves the
// cursor to the entry when its offset lies inside the data. An entry the
// index does not have raises java_io_IOException naming the index.
void loadEntryData(int32_t prefix, int32_t e) {
  auto& d = game().data;
  if (e < 0 || e >= d.entryCount || !d.entryFiles || e >= d.entryFiles->length) {
    corruptData();
    return;
  }
  CGame::loadDataBuffer(numberedName(prefix, d.entryFiles->elements()[e]));
  if (testPendingException(1)) return;
  int32_t offset = CGame::entryOffsetInFile(e);
  if (offset >= 0 && offset < game().data.dataLength) game().data.dataPos = offset;
}

// An image resource by string constant; a missing or unreadable one raises
// java_io_IOException naming it.
javax_microedition_lcdui_Image* loadImage(int32_t constant) {
  String* name = getStringConstant(constant);
  javax_microedition_lcdui_Image* image = javax_microedition_lcdui_Image::createImageFromResource(name);
  if (!image && !getPendingException()) throwNew<java_io_IOException>(name);
  return image;
}

void loadSlots(IntArray* slots, int32_t level) {
  for (int32_t i = 0; slots && i < slots->length; ++i) {
    CGame::loadSpriteByName(slots->elements()[i], level);
    if (testPendingException(1)) return;
  }
}

}  // namespace

// ---- Boot ---------------------------------------------------------------------------

// Slot count, level sprite base, level count, map entries and the palette
// masks of every level and slot.
void CGame::readBootTables() {
  CGame_Statics& g = game();
  if (dataLeft() < 3) {
    corruptData();
    return;
  }
  const int32_t slotCount = CGame::readDataByte();
  const int32_t base = CGame::readDataByte();
  const int32_t levels = CGame::readDataByte();
  if (slotCount < 0 || base < 0 || base > slotCount || levels < 0 ||
      dataLeft() < levels + 4 * levels * slotCount) {
    corruptData();
    return;
  }
  auto& s = g.spriteSlots;
  s.spriteSlotCount = slotCount;
  screens().sprites = newObjectArray(nullptr, slotCount);
  s.levelSpriteBase = base;
  s.loadedSpriteMasks = newIntArray(base);
  s.levelCount = levels;
  s.levelMapEntry = newByteArray(levels);
  CGame::readDataBytes(s.levelMapEntry, 0, levels);
  const int32_t sizes[] = {levels, slotCount};
  s.spriteMasks = newMultiArray("[[I", sizes, 2);
  for (int32_t l = 0; l < levels && s.spriteMasks; ++l) {
    CGame::readDataIntArray(static_cast<IntArray*>(s.spriteMasks->elements()[l]), 0, slotCount);
  }
}

namespace {

void bootStep(int32_t step) {
  CGame_Statics& g = game();
  switch (step) {
    case 0:
      loadData(kBootTablesFile);
      if (testPendingException(1)) return;
      CGame::readBootTables();
      if (testPendingException(2)) return;
      CActor::loadTypeTables();
      catchPending(1, kCatchException);
      break;
    case 1:
      CGame::seedRandom();
      loadData(kTrigTablesFile);
      if (testPendingException(1)) return;
      CGame::readDataIntArray(g.tables.sinTable, 0, 91);
      if (testPendingException(2)) return;
      CGame::readDataIntArray(g.tables.tanTable, 0, 90);
      break;
    case 2:
      loadIndex(kSharedSpriteIndex);
      if (testPendingException(1)) return;
      loadSlots(g.tables.bootSprites, 0);
      break;
    case 3:
      CGame::loadTextPack(getStringConstant(kTextFile), 0);
      break;
    case 4: {
      loadData(kMenuTablesFile);
      if (testPendingException(1)) return;
      if (dataLeft() < 4) {
        corruptData();
        return;
      }
      CGame::readDataShort();
      const int32_t menus = CGame::readDataByte();
      const int32_t items = CGame::readDataByte();
      if (menus < 0 || items < 0 || dataLeft() < 4 * menus + 8 * items) {
        corruptData();
        return;
      }
      ByteArray* menuRecords = newByteArray(4 * menus);
      g.loading.menuRecords = menuRecords;
      CGame::readDataBytes(menuRecords, 0, 4 * menus);
      ByteArray* itemRecords = newByteArray(8 * items);
      g.loading.menuItemRecords = itemRecords;
      CGame::readDataBytes(itemRecords, 0, 8 * items);
      break;
    }
    case 5: {
      g.pack.packSource = CGame::kPackSourceResource;
      CGame::packOpen(getStringConstant(kCharMapPack), nullptr, 0);
      if (testPendingException(1)) return;
      Object* map = CGame::packReadArray(0);
      CGame::packClose();
      if (testPendingException(2)) return;
      ASpriteEx::initCharMap(map && map->classId == cid::IntArray ? static_cast<IntArray*>(map) : nullptr);
      break;
    }
    case 6:
      CGame::loadSaveData();
      break;
    default:
      break;
  }
}

// ---- Title ----------------------------------------------------------------------------

void holdLogo() {
  CGame_ScreenStatics& s = screens();
  const int64_t elapsed = java_lang_System::currentTimeMillis() - s.splashStartTick;
  if (elapsed >= CGame::kLogoHoldMillis) return;
  const int64_t rest = CGame::kLogoHoldMillis - elapsed;
  if (StringBuffer* line = newStringBuffer(16)) {
    line->appendString(getStringConstant(kLogoWaitLine))->appendInt(static_cast<int32_t>(rest));
    CGame::printLine(line->toString());
  }
  java_lang_Thread::sleep(rest);
  catchPending(1, kCatchException);
}

void titleStep(int32_t step) {
  CGame_Statics& g = game();
  CGame_ScreenStatics& s = screens();
  switch (step) {
    case 0:
      if (!s.titleImage) s.titleImage = loadImage(kTitleImageFile);
      break;
    case 1:
      loadIndex(kSharedSpriteIndex);
      if (testPendingException(1)) return;
      loadSlots(g.tables.titleSprites, 0);
      if (testPendingException(2)) return;
      g.spriteSlots.menuFont = slotSprite(kMenuFontSlot);
      g.spriteSlots.textFont = slotSprite(kMenuFontSlot);
      g.spriteSlots.titleFont = slotSprite(kTitleFontSlot);
      break;
    case 2:
      // The menu and the text font are one sprite: it ends with -1 and 5.
      if (ASpriteEx* f = g.spriteSlots.titleFont) {
        f->setCharSpacing(1);
        f->setLineSpacing(3);
      }
      if (ASpriteEx* f = g.spriteSlots.menuFont) {
        f->setCharSpacing(-1);
        f->setLineSpacing(3);
      }
      if (ASpriteEx* f = g.spriteSlots.textFont) {
        f->setCharSpacing(-1);
        f->setLineSpacing(5);
      }
      break;
    case 3:
      if (!g.loading.titleShown) {
        CGame::gotoMenu(0);
        g.loading.titleShown = true;
      } else {
        CGame::gotoMenu(1);
        CGame::playMusic(11, -1, true);
      }
      s.soundLoadStep = 1;
      s.loadNextState = 3;
      break;
    case 4:
      // The string table, the sound module and the sound pack, in one frame;
      // a failure resumes at the sub-step that failed.
      while (!CGame::loadSoundsStep()) {
        if (testPendingException(1)) return;
      }
      break;
    case 5:
      if (ASpriteEx* logo = slotSprite(kLogoSlot)) logo->release();
      setSlot(kLogoSlot, nullptr);
      s.splashImage = loadImage(kSplashImageFile);
      if (testPendingException(1)) return;
      holdLogo();
      s.loadNextState = 12;
      break;
    default:
      break;
  }
}

// ---- Level ----------------------------------------------------------------------------

// The level's map file, with the cursor at its entry.
void loadMapFile() {
  CGame_Statics& g = game();
  const int32_t level = g.loading.currentLevel;
  ByteArray* entries = g.spriteSlots.levelMapEntry;
  loadIndex(kMapIndex);
  if (testPendingException(1)) return;
  if (!entries || level < 0 || level >= entries->length) {
    corruptData();
    return;
  }
  loadEntryData(kMapFilePrefix, entries->elements()[level] & 0xFF);
}

}  // namespace

// The map header at the cursor: layer count and one more byte; the
// per-layer tables.
void CGame::readMapHeader() {
  CGame_Statics& g = game();
  if (dataLeft() < 2) {
    corruptData();
    return;
  }
  const int32_t layers = CGame::readDataByte();
  const int32_t second = CGame::readDataByte();
  // The loading reads ten layers at most.
  if (layers < 0 || layers > kMapLayerSteps) {
    corruptData();
    return;
  }
  auto& m = g.map;
  m.mapLayerCount = layers;
  g.loading.mapHeaderByte = second;
  m.mapColumns = newIntArray(layers);
  m.mapRows = newIntArray(layers);
  m.mapWidths = newIntArray(layers);
  m.mapHeights = newIntArray(layers);
  m.mapLayers = newObjectArray(nullptr, layers);
  g.loading.mapLayerValues = newIntArray(layers);
  g.loading.mapLayerFlags = newIntArray(layers);
}

// Layer i: flag byte, width and height in tiles, then width x height cells.
// A size whose cells the data does not hold is refused before anything is
// made.
void CGame::readMapLayer(int32_t i) {
  CGame_Statics& g = game();
  auto& m = g.map;
  if (i >= m.mapLayerCount) return;
  if (!m.mapColumns || !m.mapRows || !m.mapWidths || !m.mapHeights || !m.mapLayers || !g.loading.mapLayerFlags ||
      i >= m.mapLayers->length) {
    corruptData();
    return;
  }
  if (dataLeft() < 5) {
    corruptData();
    return;
  }
  const int32_t flag = CGame::readDataByte();
  const int32_t w = CGame::readDataShort();
  const int32_t h = CGame::readDataShort();
  const int64_t cells = static_cast<int64_t>(w) * h;
  if (w < 0 || h < 0 || 2 * cells > dataLeft()) {
    corruptData();
    return;
  }
  g.loading.mapLayerFlags->elements()[i] = flag;
  m.mapColumns->elements()[i] = w;
  m.mapRows->elements()[i] = h;
  m.mapWidths->elements()[i] = kTileSize * w;
  m.mapHeights->elements()[i] = kTileSize * h;
  ShortArray* layer = newShortArray(static_cast<int32_t>(cells));
  if (!layer) return;
  setElement(m.mapLayers, i, layer);
  // Cells are big-endian 16-bit values, row by row.
  const int8_t* src = game().data.dataBytes->elements() + game().data.dataPos;
  int16_t* dst = layer->elements();
  for (int64_t k = 0; k < cells; ++k) {
    dst[k] = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint8_t>(src[2 * k]) << 8 |
                                                        static_cast<uint8_t>(src[2 * k + 1])));
  }
  game().data.dataPos += static_cast<int32_t>(2 * cells);
}

namespace {

// The level slots this level uses, at most 100; a slot the slot table does
// not have is left out with a log line.
void readLevelSpriteList() {
  CGame_Statics& g = game();
  loadIndex(kLevelSpriteIndex);
  if (testPendingException(1)) return;
  const int32_t level = g.loading.currentLevel;
  const int32_t base = g.spriteSlots.levelSpriteBase;
  ObjectArray* masks = g.spriteSlots.spriteMasks;
  IntArray* levelMasks =
      masks && level >= 0 && level < masks->length ? static_cast<IntArray*>(masks->elements()[level]) : nullptr;
  IntArray* list = g.tables.levelSpriteList;
  ObjectArray* sprites = spriteTable();
  const int32_t slots = sprites ? sprites->length : 0;
  int32_t count = 0;
  for (int32_t i = 0; i < g.data.entryCount; ++i) {
    const int32_t slot = base + i;
    if (slot >= slots) {
      debugLog("level %d: sprite slot %d is beyond the %d slots", level, slot, slots);
      continue;
    }
    if (intAt(levelMasks, slot) == 0) continue;
    if (!list || count >= list->length || count >= CGame::kLevelSpriteListMax) {
      debugLog("level %d: more than %d level sprites", level, CGame::kLevelSpriteListMax);
      break;
    }
    list->elements()[count++] = slot;
  }
  g.spriteSlots.levelSpriteListCount = count;
}

void loadLevelDataFile() {
  loadIndex(kLevelDataIndex);
  if (testPendingException(1)) return;
  loadEntryData(kLevelDataPrefix, game().loading.currentLevel);
}

// n raw bytes from the cursor into a new array; the caller checked them.
ByteArray* readRaw(int32_t n) {
  ByteArray* a = newByteArray(n);
  if (a && n > 0) CGame::readDataBytes(a, 0, n);
  return a;
}

}  // namespace

// The level's header values at the cursor, kept with its flag.
void CGame::readLevelHeader() {
  CGame_Statics& g = game();
  if (dataLeft() < 10) {
    corruptData();
    return;
  }
  g.loading.levelHeaderA = CGame::readDataInt();
  g.loading.levelHeaderB = CGame::readDataShort();
  g.loading.levelHeaderC = CGame::readDataShort();
  g.loading.levelHeaderD = CGame::readDataShort();
  g.loading.levelHeaderFlag = intAt(getStaticClass()->DLevel.levelFlag, g.loading.currentLevel);
}

// Paths and cinematics. Every count is checked against the data left before
// anything of it is made.
void CGame::readPathsAndCinematics() {
  CGame_Statics::Loading& l = loading();
  if (dataLeft() < 1) {
    corruptData();
    return;
  }
  const int32_t pathCount = CGame::readDataByte() & 0xFF;
  ObjectArray* paths = newObjectArray(nullptr, pathCount);
  l.paths = paths;
  for (int32_t i = 0; i < pathCount; ++i) {
    if (dataLeft() < 1) {
      corruptData();
      return;
    }
    const int32_t nodes = CGame::readDataByte() & 0xFF;
    if (dataLeft() < 8 * nodes + 1) {
      corruptData();
      return;
    }
    setElement(l.paths, i, readRaw(8 * nodes + 1));
  }
  if (dataLeft() < 1) {
    corruptData();
    return;
  }
  const int32_t cinematics = CGame::readDataByte() & 0xFF;
  l.cinematicIds = newIntArray(cinematics);
  l.cinematicTrackValues = newObjectArray(nullptr, cinematics);
  l.cinematicKeys = newObjectArray(nullptr, cinematics);
  for (int32_t c = 0; c < cinematics; ++c) {
    if (dataLeft() < 3) {
      corruptData();
      return;
    }
    l.cinematicIds->elements()[c] = CGame::readDataShort();
    const int32_t tracks = CGame::readDataByte() & 0xFF;
    setElement(l.cinematicTrackValues, c, newIntArray(tracks));
    setElement(l.cinematicKeys, c, newObjectArray(nullptr, tracks));
    for (int32_t t = 0; t < tracks; ++t) {
      if (dataLeft() < 3) {
        corruptData();
        return;
      }
      static_cast<IntArray*>(l.cinematicTrackValues->elements()[c])->elements()[t] = CGame::readDataShort();
      const int32_t keys = CGame::readDataByte() & 0xFF;
      if (dataLeft() < 8 * keys) {
        corruptData();
        return;
      }
      setElement(static_cast<ObjectArray*>(l.cinematicKeys->elements()[c]), t, readRaw(8 * keys));
    }
  }
}

namespace {

void levelStep(int32_t step) {
  CGame_Statics& g = game();
  const int32_t level = g.loading.currentLevel;
  getStaticClass()->CHero.weaponDrawn = 0;
  if (step == 0) {
    // A machine that was never started would never finish: the step then
    // leaves it alone rather than hang the game thread.
    while (screens().unloadStep != 0 && !CGame::unloadLevelStep()) {
    }
    CGame::releaseLevelSprites(g.tables.levelKeepSprites);
  } else if (step == 1) {
    loadIndex(kSharedSpriteIndex);
    if (testPendingException(1)) return;
    CGame::loadSpriteByName(kBriefingSlotB, level);
  } else if (step == 2) {
    CGame::loadSpriteByName(kBriefingSlotA, level);
  } else if (step == 3) {
    loadMapFile();
    if (testPendingException(2)) return;
    CGame::readMapHeader();
  } else if (step >= 4 && step < 4 + CGame::kMapLayerSteps) {
    CGame::readMapLayer(step - 4);
  } else if (step == 25) {
    loadIndex(kSharedSpriteIndex);
    if (testPendingException(1)) return;
    CGame::loadSpriteByName(0, 0);
  } else if (step >= 26 && step <= 55) {
    const int32_t slot = step - 26;
    if (slot < g.spriteSlots.levelSpriteBase && slot != kBriefingSlotA && slot != kBriefingSlotB) {
      CGame::loadSpriteByName(slot, level);
    }
  } else if (step == 56) {
    readLevelSpriteList();
  } else if (step >= 57 && step < 57 + CGame::kMaxLevelSprites) {
    const int32_t k = step - 57;
    if (k < g.spriteSlots.levelSpriteListCount) CGame::loadSpriteByName(intAt(g.tables.levelSpriteList, k), level);
  } else if (step == 107) {
    loadLevelDataFile();
    if (testPendingException(3)) return;
    CGame::readLevelHeader();
  } else if (step == 108) {
    CActor::loadActors();
  } else if (step == 109) {
    CGame::readPathsAndCinematics();
  } else if (step == 110) {
    CGame::loadTextPack(getStringConstant(kTextFile), level + 1);
  } else if (step == 111) {
    g.loading.restartStep = 1;
    while (!CGame::restartLevelStep()) {
    }
  }
}

// Logs a failing step once, not on every retry.
void noteFailure(java_lang_Throwable* exc) {
  CGame_ScreenStatics& s = screens();
  const int32_t key = s.loadKind * 1000 + s.loadStepIndex;
  if (loading().failedStep == key) return;
  loading().failedStep = key;
  debugLog("loading: step %d of kind %d failed (%s), retried every frame", s.loadStepIndex, s.loadKind,
           exc ? narrowText(exc->getMessage()).c_str() : "");
}

// The entry a failed step was reading: the exception names it, else the
// data buffer holds it.
std::string failedEntry(java_lang_Throwable* exc) {
  std::string name = exc ? narrowText(exc->getMessage()) : "";
  return name.empty() ? narrowText(dataName()) : name;
}

// A step failed on what the archive holds, which reads the same every
// frame: the loading stops for good and the program ends, saying which
// entry of which archive.
void stopOnDamagedData(java_lang_Throwable* exc) {
  CGame_ScreenStatics& s = screens();
  loading().failedStep = kLoadingStopped;
  const std::string entry = failedEntry(exc);
  debugLog("loading: step %d of kind %d failed (%s) on the archive's data; the game cannot go on", s.loadStepIndex,
           s.loadKind, entry.c_str());
  reportDamagedArchiveEntry(entry);
}

}  // namespace

// ---- Driver -------------------------------------------------------------------------------

void CGame::loadStep() {
  CGame_ScreenStatics& s = screens();
  s.loadDone = s.loadStepIndex >= s.loadStepCount;
  if (s.loadDone) {
    if (s.loadNextState >= 0) setState(s.loadNextState);
    releaseDataBuffer();
  } else {
    if (loading().failedStep == kLoadingStopped) return;
    // A failed step starts again from the same cursor.
    const int32_t cursor = game().data.dataPos;
    const uint32_t hostFailures = hostReadFailures();
    switch (s.loadKind) {
      case 0:
        loadBootStep();
        break;
      case 1:
        loadTitleStep();
        break;
      case 2:
        loadLevelStep();
        break;
      default:
        break;
    }
    java_lang_Throwable* exc = nullptr;
    switch (catchPending(1, kCatchException, &exc)) {
      case kNotThrown:
        break;
      case 0:
        game().data.dataPos = cursor;
        // The host failed to hand over the archive's bytes: that can pass,
        // the step runs again next frame. Otherwise the data is damaged.
        if (hostReadFailures() != hostFailures) {
          noteFailure(exc);
        } else {
          stopOnDamagedData(exc);
        }
        return;
      default:  // not an Exception: it stays pending for the caller
        game().data.dataPos = cursor;
        return;
    }
    loading().failedStep = -1;
    s.loadStepIndex += 1;
  }
  java_lang_System::gc();
}

void CGame::loadBootStep() { bootStep(screens().loadStepIndex); }
void CGame::loadTitleStep() { titleStep(screens().loadStepIndex); }
void CGame::loadLevelStep() { levelStep(screens().loadStepIndex); }

void CGame::startLoading(int32_t kind, int32_t next) {
  CGame_ScreenStatics& s = screens();
  s.loadKind = kind;
  s.loadStepIndex = 0;
  s.loadNextState = next;
  switch (kind) {
    case 0:
      s.loadStepCount = kBootSteps;
      break;
    case 1:
      s.loadWithSplash = slotSprite(kLogoSlot) != nullptr;
      s.loadStepCount = s.loadWithSplash ? 6 : 4;
      break;
    case 2:
      s.loadStepCount = kLevelSteps;
      break;
    default:
      break;
  }
}

void CGame::startLevelTransition() {
  CGame_ScreenStatics& s = screens();
  s.hintTimer = 870;
  loading().transitionVariant = random(0, 1);
  game().tables.briefingScroll = 0;
  s.loadProgress = 0;
  resetSpecialSprites();
  s.unloadStep = 1;
}

void CGame::resetTitleLoading() {
  screens().soundLoadStep = 1;
  screens().loadProgress = 0;
}

// ---- Unload and restart machines ------------------------------------------------------------

bool CGame::unloadLevelStep() {
  CGame_Statics& g = game();
  CGame_ScreenStatics& s = screens();
  switch (s.unloadStep) {
    case 0:
      return false;
    case 1:
      getStaticClass()->CActor.lastCheckpointId = -1;
      stopAllSounds();
      s.unloadStep = 2;
      break;
    case 2: {
      ObjectArray* sprites = spriteTable();
      const int32_t count = sprites ? sprites->length : 0;
      for (int32_t slot = g.spriteSlots.levelSpriteBase; slot < count; ++slot) {
        if (slot == kKeptLevelSlot) continue;
        ASpriteEx* sprite = slotSprite(slot);
        if (!sprite) continue;
        sprite->dropModuleData();
        java_lang_System::gc();
        sprite->release();
        setSlot(slot, nullptr);
      }
      s.unloadStep = 3;
      break;
    }
    case 3:
      releaseMap();
      s.unloadStep = 4;
      break;
    case 4:
      g.loading.mapList = nullptr;
      s.unloadStep = 5;
      break;
    case 5:
      CActor::releaseAll();
      clearRefs(g.loading.cinematicTrackValues);
      clearRefs(g.loading.cinematicKeys);
      g.loading.cinematicIds = nullptr;
      g.loading.cinematicTrackValues = nullptr;
      g.loading.cinematicKeys = nullptr;
      g.loading.paths = nullptr;
      releaseTextPack(g.loading.currentLevel + 1);
      s.unloadStep = 6;
      break;
    default:
      return true;
  }
  java_lang_System::gc();
  return false;
}

bool CGame::restartLevelStep() {
  CGame_Statics& g = game();
  CGame_ScreenStatics& s = screens();
  StaticClass* block = getStaticClass();
  switch (g.loading.restartStep) {
    case 1:
      // The mission starts over.
      g.levelView.scanlineTimer = 0;
      if (s.renderMode != 0) {
        s.previousRenderMode = s.renderMode;
        s.renderMode = 0;
      }
      s.secondViewImage = nullptr;
      s.secondViewGraphics = nullptr;
      s.secondViewPixels = nullptr;
      s.cinematicTrack = -1;
      s.cinematicFrame = -1;
      s.heroWalkActive = false;
      resetAlarm();
      g.ingame.minigame = 0;
      g.popups.puzzlePieces = 0;
      g.ingame.itemsCollected = 0;
      g.ingame.timeLimit = 0;
      s.hintPopupTimer = 0;
      s.conversationActive = false;
      g.frame.playTime = 0;
      for (int32_t i = 0; i < g.tables.elementSlots; ++i) removeElement(i);
      g.loading.restartStep = 2;
      return false;
    case 2:
      CActor::initAll();
      g.loading.restartStep = 3;
      return false;
    case 3:
      g.loading.restartStep = 4;
      return false;
    case 4: {
      CActor::saveAllStates();
      block->CHero.cameraRegionsOn = 1;
      block->CHero.cameraSnap = 1;
      g.levelObjects.regionBoundsSet = false;
      setWholeLevelCameraBounds();
      auto& c = g.camera;
      CHero::updateCamera(block->CActor.hero);
      updateCamera(false);
      for (int32_t i = 0; i < 2; ++i) {
        CActor::buildActiveLists(c.cameraX, c.cameraY);
        CActor::updateActive();
      }
      g.loading.restartStep = 5;
      return false;
    }
    default:
      return true;
  }
}

// ---- Map release and helpers ------------------------------------------------------------------

void CGame::releaseMap() {
  CGame_Statics& g = game();
  g.map.mapColumns = nullptr;
  g.map.mapRows = nullptr;
  g.map.mapWidths = nullptr;
  g.map.mapHeights = nullptr;
  clearRefs(g.map.mapLayers);
  g.map.mapLayers = nullptr;
  g.loading.mapLayerValues = nullptr;
  g.loading.mapLayerFlags = nullptr;
  clearRefs(g.loading.mapLayerListA);
  g.loading.mapLayerListA = nullptr;
  clearRefs(g.loading.mapLayerListB);
  g.loading.mapLayerListB = nullptr;
}

void CGame::clearRefs(ObjectArray* a) {
  if (!a) return;
  for (int32_t i = 0; i < a->length; ++i) a->elements()[i] = nullptr;
}
