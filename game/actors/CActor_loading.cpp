// The level's actors: the per-type tables read at start-up, the actor
// section of the level data, the level-start set-up (record values, then
// each actor's init with its per-type part) and the release with the level.
#include <algorithm>

#include "core/array.h"
#include "core/exceptions.h"
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/CEnemy.h"
#include "game/actors/actor_access.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"

using namespace actors;

namespace {

// A byte[n] table read from the data buffer; the reader's exception stays
// pending when the buffer ends first.
ByteArray* readTable(int32_t n) {
  // A count of 0 gives an empty table with nothing read from the buffer.
  ByteArray* table = newByteArray(n);
  if (table && n > 0) CGame::readDataBytes(table, 0, n);
  return table;
}

// Every paint and search list gets the same capacity, which is the limit append enforces.
ObjectArray* newList() { return newObjectArray(nullptr, CActor::kListCapacity); }

// Nulls each slot before the array reference is dropped; a null array is skipped.
void clearElements(ObjectArray* a) {
  for (int32_t i = 0; a && a->elements() && i < a->length; ++i) a->elements()[i] = nullptr;
}

// Animations of type 47 that are drawn as a surface; paint keeps its own copy of the same list.
bool isSurfaceAnim(int32_t a) { return a == 3 || a == 4 || a == 5 || a == 14 || a == 22 || a == 23 || a == 24; }

}  // namespace

// Reads a count byte, then three tables of that many bytes each, in a fixed order. A pending
// exception stops the reading, leaving the later tables unset.
void CActor::loadTypeTables() {
  CActor_Statics& s = actorStatics();
  int32_t n = CGame::readDataByte();
  if (getPendingException()) return;
  n = std::max(n, 0);
  s.typeCount = n;
  s.typeTable1 = readTable(n);
  if (getPendingException()) return;
  s.typeLayer = readTable(n);
  if (getPendingException()) return;
  s.typeFlags = readTable(n);
}

void CActor::loadActors() {
  CActor_Statics& s = actorStatics();
  // A negative count makes no actors (as a count of 0 would).
  const int32_t count = std::max(CGame::readDataShort(), 0);
  s.recordCount = count;
  s.actorCount = count;
  CGame::readDataShort();
  // The records form count rows of kRecordLength shorts, one row per actor.
  const int32_t sizes[] = {count, kRecordLength};
  s.actorRecords = newMultiArray("[[S", sizes, 2);
  s.actors = newObjectArray(nullptr, count);
  s.updateList = newList();
  s.interactiveList = newList();
  s.layerList100 = newList();
  s.layerList90 = newList();
  s.layerList70 = newList();
  s.layerList50 = newList();
  s.layerList30 = newList();
  s.layerList10 = newList();
  clearListCounts();
  // One check covers all the allocations above.
  if (getPendingException()) return;

  for (int32_t i = 0; i < count; ++i) {
    const int32_t type = CGame::readDataShort();
    CActor* actor;
    // Every hero record replaces the stored hero, so the last one in the data wins.
    if (type == kHeroType) {
      CHero* hero = newInstance<CHero>();
      actor = hero;
      if (hero) s.hero = hero;
    } else if (type == kEnemyType) {
      actor = newInstance<CEnemy>();
    } else {
      actor = newInstance<CActor>();
    }
    // Returning here also skips the trailer read and allocSnapshots.
    if (!actor) return;  // the object heap is full: the level keeps what it has
    // Actors are stored at their record index, which also becomes their actorId.
    if (ObjectArray* actors = s.actors; actors && i < actors->length && actors->elements()) {
      actors->elements()[i] = actor;
    }
    actor->actorId = i;
    actor->actorType = type;
    // The record follows its type short in the stream, so types and records must be read
    // interleaved.
    actor->loadActorRecord();
    if (getPendingException()) return;
  }
  CGame::readDataShort();  // the trailer, used by nothing
  allocSnapshots();
}

// Reads a parameter-count byte, kRecordLength shorts into this actor's record row, and then that
// many parameter shorts. All the record shorts are consumed even when the row is missing, which
// keeps the stream aligned.
void CActor::loadActorRecord() {
  const int32_t n = CGame::readDataByte();
  auto* record = static_cast<ShortArray*>(objectAt(actorStatics().actorRecords, actorId));
  for (int32_t k = 0; k < kRecordLength; ++k) {
    const int32_t value = CGame::readDataShort();
    if (record && k < record->length && record->elements()) record->elements()[k] = static_cast<int16_t>(value);
  }
  params = newIntArray(n);
  if (n > 0 && params) CGame::readDataShortArray(params, 0, n);
}

void CActor::allocSnapshots() {
  const CActor_Statics& s = actorStatics();
  for (int32_t i = 0; i < s.actorCount; ++i) {
    CActor* a = actorAt(i);
    if (!a) continue;
    // The snapshot size depends only on whether the actor is the hero, a guard, or anything else.
    const int32_t size = a->actorType == kHeroType    ? kSnapshotHero
                         : a->actorType == kEnemyType ? kSnapshotEnemy
                                                      : kSnapshotPlain;
    a->snapshot = newIntArray(size);
  }
}

// Every actor takes its level values before any init runs. This matters because init for type 5
// reads the positions of other actors.
void CActor::initAll() {
  const CActor_Statics& s = actorStatics();
  for (int32_t i = 0; i < s.recordCount; ++i) {
    if (CActor* a = actorAt(i)) a->initFromLevel();
  }
  for (int32_t i = 0; i < actorStatics().actorCount; ++i) {
    if (CActor* a = actorAt(i)) a->init();
  }
}

void CActor::initFromLevel() {
  // Level parameters 0 to 8 hold the flags, sprite slot, animation, position, and the zone
  // rectangle relative to the position.
  flags = getLevelParam(0);
  spriteSlot = getLevelParam(1);
  anim = spriteAnim = getLevelParam(2);
  setPosition(getLevelParam(3), getLevelParam(4));
  setRect(zoneRel, getLevelParam(5), getLevelParam(6), getLevelParam(7), getLevelParam(8));
}

void CActor::init() {
  if (spriteSlot != -1) {
    sprite = static_cast<ASpriteEx*>(objectAt(gameStatics().screens.sprites, spriteSlot));
    // A changed animation restarts from its first frame with a cleared timer.
    if (anim != spriteAnim) {
      spriteAnim = anim;
      spriteFrame = 0;
      frameTimer = 0;
    }
  }
  activity = kActive;
  facingLeft = (flags & kFlagZoneFacesLeft) ? 1 : 0;
  vx = vy = ax = ay = 0;
  hitPoints = 0;
  done = 0;
  effectCounter = 0;
  cineTrack = -1;
  palette = 0;
  queuedAnim = -1;

  const int32_t type = actorType;
  // Hiding-spot types are set up entirely by initHidingSpot.
  if (isHidingSpotType(type)) {
    initHidingSpot();
    return;
  }
  if (type >= 59 && type <= 67) {
    // Types 59 to 67 all become type 63, starting in state 2 with animation 4 and in state 1
    // otherwise.
    actorType = 63;
    setState(anim == 4 ? 2 : 1);
    return;
  }
  switch (type) {
    case 5:
      // With animation 7, every actor of type 10 or 11 standing in this actor's refreshed zone
      // takes variant 1.
      if (anim == 7) {
        updateZone();
        for (int32_t i = 0; i < actorStatics().actorCount; ++i) {
          CActor* other = actorAt(i);
          if (other && zoneContains(other->x, other->y) && (other->actorType == 10 || other->actorType == 11)) {
            other->variant = 1;
          }
        }
      }
      break;
    case 6:
      // Centres the actor in a 560 by 480 cell; x = 600 becomes 840.
      y = y / 480 * 480 + 240;
      x = x / 560 * 560 + 280;
      // The zone spans param(1) cells across and param(0) cells down from the cell's corner. For
      // example, param(1) = 2 sets the right edge at 840, 1120 pixels from the left.
      setRect(zoneRel, -280, -240, param(1) * 560 - 280, param(0) * 480 - 240);
      break;
    case 8:
      mapping = 0;
      palette = 0;
      if (currentLevel() == 5) paintLayerOverride = -70;
      break;
    case 10:
    case 11:
      // Puts y on the last pixel of the nearest tile boundary, as snapToGrid does. yFixed is set
      // by hand because y is written directly.
      y = (y + 20) / 40 * 40 - 1;
      yFixed = y << 8;
      startFacingLeft = facingLeft;
      startPath(0);
      snapToPathStart();
      // The home point is taken after the snap to the path start.
      homeX = x;
      homeY = y;
      // A parameter of 0 gives mapping -1.
      mapping = param(1) - 1;
      break;
    case 12:
      mapping = gameStatics().frame.defaultMappings ? -1 : 0;
      work = newIntArray(2);
      // The second work slot starts at -1.
      setIntAt(work, 1, -1);
      break;
    case 13:
      paintLayerOverride = -90;
      break;
    case 46:
    case 58:
    case 77:
      state = 0;
      stateTimer = 1;
      break;
    case 47:
      if (isSurfaceAnim(anim)) {
        work = newIntArray(4);
        setIntAt(work, 2, -1);
        setIntAt(work, 3, -1);
      }
      break;
    case 48:
    case 49:
      // Each such actor clears the level's shared key-prompt owner.
      gameStatics().levelObjects.keyPromptOwner = -1;
      stateTimer = 0;
      hitPoints = 0;
      setState(0);
      break;
    case 52:
      tileCollision = 0;
      // The rider count is shared and reset by every type 52 actor.
      actorStatics().liftRiderCount = 0;
      homeX = x;
      homeY = y;
      updateBoxes();
      updateFrameRect();
      startPath(0);
      setState(0);
      followPath();
      // A lift whose path has no node after the first one goes straight to state 4.
      if (!pathHasNextNode()) setState(4);
      break;
    case 54:
    case 55:
    case 69:
    case 86:
    case 87:
      state = 0;
      break;
    case 56:
      tileCollision = 0;
      state = 0;
      break;
    case 57:
      // Other animations keep the variant the actor already had.
      if (anim == 0 || anim == 1) variant = 0;
      if (anim == 7 || anim == 8) variant = 1;
      setState(0);
      effectCounter = 0;
      stateTimer = 1;
      break;
    case 68:
      initBlock();
      break;
    case 71:
      countdownA = countdownB = -1;
      break;
    case 72:
    case 73:
      updateBoxes();
      setState(0);
      break;
    case 76:
      startPath(0);
      updateBoxes();
      setState(0);
      break;
    case 78:
      state = 0;
      hitPoints = 110;
      work = newIntArray(1);
      setIntAt(work, 0, -1);
      break;
    case 84:
      // The starting angle is param(0) times 16.
      sweepAngle = param(0) << 4;
      sweepSpeed = param(1);
      setState(0);
      break;
    case 85:
      state = 0;
      done = 0;
      break;
    case 89:
      snapToTile();
      applyDoorCollision();
      break;
    case 92:
      tileCollision = 0;
      homeX = x;
      homeY = y;
      state = 0;
      break;
    case 95:
      state = 0;
      if (anim == 0) variant = 0;
      if (anim == 8) variant = 1;
      break;
    case 98:
      if (param(0) == 3) {
        // Parameter 3 picks the mapping from save byte 49; any other parameter value p gives
        // mapping p - 1.
        mapping = saveByte(49) == 1 ? 0 : -1;
      } else {
        mapping = param(0) - 1;
      }
      break;
    case 99:
      tileCollision = 1;
      // A non-negative first parameter makes the actor follow a path from its home point without
      // tile collision.
      if (param(0) >= 0) {
        homeX = x;
        homeY = y;
        tileCollision = 0;
        startPath(0);
      }
      break;
    case 102:
      paintLayerOverride = -100;
      hitPoints = 110;
      tileCollision = 0;
      work = newIntArray(2);
      effectCounter = 0;
      break;
    case 103:
      setState(0);
      work = newIntArray(16);
      break;
    case 113:
    case 114:
      paintLayerOverride = -70;
      break;
    case 121:
      setState(0);
      stateTimer = 0;
      break;
    case 122:
      // The text box takes the zone's size; textFrames counts down in paintFloatingText.
      textHeight = intAt(zoneRel, 3) - intAt(zoneRel, 1);
      textWidth = intAt(zoneRel, 2) - intAt(zoneRel, 0);
      textFrames = param(1);
      break;
    default:
      break;
  }
}

// Drops the lists and records, along with the hero and its two inventories. The type tables from
// loadTypeTables are left in place.
void CActor::releaseAll() {
  CActor_Statics& s = actorStatics();
  for (StaticRef<ObjectArray>* list : {&s.actors, &s.actorRecords, &s.updateList, &s.interactiveList, &s.layerList100,
                                      &s.layerList90, &s.layerList70, &s.layerList50, &s.layerList30, &s.layerList10}) {
    clearElements(*list);
    *list = nullptr;
  }
  if (CHero* hero = s.hero) {
    clearElements(hero->inventory);
    clearElements(hero->inventorySaved);
    s.hero = nullptr;
  }
  s.actorCount = s.recordCount = 0;
  clearListCounts();
  CHero_Statics& h = getStaticClass()->CHero;
  // Leaves the camera flags set as buildActiveLists sets them.
  h.cameraSnap = 1;
  h.cameraRegionsOn = 1;
}
