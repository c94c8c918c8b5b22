// Sprite slots: loading a slot's sprite from its data file with the level's
// palette mask, building its module caches, and releasing shared slots.
#include "core/array.h"
#include "core/classlib/java_lang_System.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/string_buffer.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"

namespace {

// String constants used as file-name prefixes: the name is the prefix followed by the entry's file
// number.
constexpr int32_t kSharedSpriteFile = 121;  // string constants: file name prefixes
constexpr int32_t kLevelSpriteFile = 120;
constexpr int32_t kShadowSlot = 0;
// The shadow slot's caches are built with this global alpha, which is then set back to -1.
constexpr int32_t kShadowAlpha = 153;  // 60 % opacity

CGame_Statics& game() { return getStaticClass()->CGame; }

ASpriteEx* slotSprite(int32_t slot) {
  ObjectArray* sprites = game().screens.sprites;
  // Returns null when the slot table is missing or the slot is outside it.
  if (!sprites || slot < 0 || slot >= sprites->length) return nullptr;
  return static_cast<ASpriteEx*>(sprites->elements()[slot]);
}

void setSlot(int32_t slot, ASpriteEx* sprite) {
  ObjectArray* sprites = game().screens.sprites;
  if (sprites && slot >= 0 && slot < sprites->length) sprites->elements()[slot] = sprite;
}

// Gives 0 outside the array, so a level or slot without a mask entry loads with mask 0.
int32_t intElement(IntArray* a, int32_t i) { return a && i >= 0 && i < a->length ? a->elements()[i] : 0; }

}  // namespace

bool CGame::isKeptSprite(int32_t slot) { return containsInt(slot, game().tables.keptSprites); }

// Slots below levelSpriteBase are shared and use their own number as the entry. Higher slots use
// slot - levelSpriteBase. The entry's byte length is offsets[entry + 1] - offsets[entry].
void CGame::loadSpriteByName(int32_t slot, int32_t level) {
  static constexpr uint32_t kHandlers[] = {cid::java_lang_Exception, 1, 2, 0};
  CGame_Statics& g = game();
  g.data.dataPos = 0;
  const int32_t base = g.spriteSlots.levelSpriteBase;
  const bool shared = slot < base;
  const int32_t entry = shared ? slot : slot - base;
  IntArray* offsets = g.data.entryOffsets;
  ByteArray* files = g.data.entryFiles;
  if (entry < 0 || entry >= g.data.entryCount || !offsets || entry + 1 >= offsets->length || !files ||
      entry >= files->length) {
    return;
  }
  const int32_t start = offsets->elements()[entry];
  const int32_t end = offsets->elements()[entry + 1];
  const int32_t fileNumber = files->elements()[entry];
  ObjectArray* masks = g.spriteSlots.spriteMasks;
  IntArray* levelMasks =
      masks && level >= 0 && level < masks->length ? static_cast<IntArray*>(masks->elements()[level]) : nullptr;
  // The mask is chosen by level and by slot, not by entry.
  const int32_t mask = intElement(levelMasks, slot);
  IntArray* loaded = g.spriteSlots.loadedSpriteMasks;
  // A shared slot whose loaded mask already equals this one is not read again.
  if (shared && slot >= 0 && loaded && slot < loaded->length && loaded->elements()[slot] == mask) return;

  StringBuffer* name = newStringBuffer(16);
  if (!name) return;
  name->appendString(getStringConstant(shared ? kSharedSpriteFile : kLevelSpriteFile))->appendInt(fileNumber);
  loadDataBuffer(name->toString());
  // A failed read goes on with the buffer as it is.
  if (catchPending(1, kHandlers) == kUncaught) return;
  // Without a data buffer nothing is built, and the slot still counts as
  // not loaded.
  if (!game().data.dataBytes) return;
  // Only shared slots record their mask, so level slots are rebuilt on every call.
  loadSprite(slot, entryOffsetInFile(entry), end - start, mask);
  loaded = game().spriteSlots.loadedSpriteMasks;
  if (shared && slot >= 0 && loaded && slot < loaded->length) loaded->elements()[slot] = mask;
}

void CGame::loadSprite(int32_t slot, int32_t offset, int32_t length, int32_t mask) {
  CGame_Statics& g = game();
  // Without a data buffer (a read that failed before one was made, or a
  // released one) there is nothing to build from.
  ByteArray* bytes = g.data.dataBytes;
  if (!bytes) return;
  // The old sprite's module cache is released and its slot emptied before the new sprite is
  // created. If create fails, the slot stays empty.
  if (ASpriteEx* old = slotSprite(slot)) {
    old->releaseModuleCache();
    setSlot(slot, nullptr);
  }
  ASpriteEx* sprite = ASpriteEx::create();
  if (!sprite) return;
  sprite->lineSpacing = 0;
  sprite->charSpacing = 0;
  setSlot(slot, sprite);
  sprite->load(game().data.dataBytes, offset, length);
  // dataPos moves past the sprite's bytes.
  game().data.dataPos = offset + length;
  if (slot == kShadowSlot) {
    getStaticClass()->ASpriteEx.alpha = kShadowAlpha;
    sprite->buildAllCaches();
    getStaticClass()->ASpriteEx.alpha = -1;
    sprite->dropModuleData();
    java_lang_System::gc();
  } else if (!isKeptSprite(slot) && slot != 2 && slot != 5 && slot != 6) {
    sprite->buildCachesForMask(mask);
    sprite->dropModuleData();
    java_lang_System::gc();
  }
}

// Empties every slot below levelSpriteBase except those listed in keep. The recorded mask is
// zeroed, so the next loadSpriteByName reads the slot again.
void CGame::releaseLevelSprites(IntArray* keep) {
  CGame_Statics& g = game();
  for (int32_t slot = 0; slot < g.spriteSlots.levelSpriteBase; ++slot) {
    if (containsInt(slot, keep)) continue;
    IntArray* loaded = g.spriteSlots.loadedSpriteMasks;
    if (loaded && slot < loaded->length) loaded->elements()[slot] = 0;
    if (ASpriteEx* sprite = slotSprite(slot)) sprite->release();
    setSlot(slot, nullptr);
  }
  java_lang_System::gc();
}
