// CHero, the model: construction, the static initialiser, the level start,
// the checkpoint snapshot and the small predicates the hero's areas share.
#include "game/hero/CHero.h"

#include <initializer_list>

#include "core/array.h"
#include "core/statics.h"
#include "game/framework/CGame.h"
#include "game/framework/array_literals.h"
#include "game/hero/hero_game.h"

namespace {

// Actor type that refillInventory looks for: an actor of this type whose first parameter equals
// the hero's actorId counts as one of its projectiles.
constexpr int32_t kProjectileType = 103;
// Column 1 (range) of a weapon row: item 5 gets the shorter 600, every other ranged item 800, both
// in init and in refillInventory.
constexpr int32_t kRangeDefault = 800;
constexpr int32_t kRangeItem5 = 600;
// Health and air both go back to 100 at a level's start (init) and after a checkpoint restore.
constexpr int32_t kFullHealth = 100;
constexpr int32_t kFullAir = 100;

// Linear membership test of an animation id in a fixed list; the pose predicates below are built
// on it.
bool animIn(int32_t a, std::initializer_list<int32_t> set) {
  for (int32_t v : set) {
    if (v == a) return true;
  }
  return false;
}

// A new two-level int table, kItemCount rows of kItemColumns ints, one row per item number; "[[I"
// is the descriptor of a two-dimensional int array.
ObjectArray* newInventory() {
  const int32_t sizes[] = {CHero::kItemCount, CHero::kItemColumns};
  return newMultiArray("[[I", sizes, 2);
}

// Every row of an inventory with its column 3 (the linked object) at -1.
void unlinkRows(ObjectArray* table) {
  if (!table) return;
  for (int32_t i = 0; i < table->length; ++i) {
    // Column 3 holds the linked object's id; -1 marks a row with no link.
    Array::setInt(static_cast<Array*>(table->elements()[i]), 3, -1);
  }
}

// Copies every entry of one inventory into the other, row by row, as many
// columns as each row has.
void copyInventory(ObjectArray* from, ObjectArray* to) {
  if (!from || !to) return;
  // Only the rows both tables have are copied, and a null row on either side is skipped, so tables
  // of different sizes copy just their common part.
  int32_t rows = from->length < to->length ? from->length : to->length;
  for (int32_t i = 0; i < rows; ++i) {
    auto* src = static_cast<IntArray*>(from->elements()[i]);
    auto* dst = static_cast<IntArray*>(to->elements()[i]);
    if (!src || !dst) continue;
    int32_t n = src->length < dst->length ? src->length : dst->length;
    for (int32_t k = 0; k < n; ++k) dst->elements()[k] = src->elements()[k];
  }
}

// The start-inventory row of a level.
int32_t startSlotOf(int32_t level) {
  // Maps a level to its row of startInventory: level 8 uses row 12, levels 3..7 use rows 5..9
  // (level 4 gives row 6), and any other level uses its own number. A level of 13 or more is
  // outside the 13 rows, so init gives it no start items.
  if (level == 8) return 12;
  if (level >= 3 && level <= 7) return level + 2;
  return level;
}

}  // namespace

// Sets every field the hero adds to its default before CActor::construct runs, and clears the
// actor links through clearActorLinks. switchObject is cleared here because clearActorLinks leaves
// it out. The last step records the reference fields.
void CHero::initFields() {
  clearActorLinks();
  switchObject = nullptr;
  walkFrames = 0;
  idleFrames = 0;
  ledgeX = 0;
  ledgeY = 0;
  jumpStartX = 0;
  fallStartY = 0;
  airStartY = 0;
  aimAngle = 90;
  aimSpeed = 2;
  grabState = 0;
  paintOffsetX = 0;
  paintOffsetY = 0;
  grabCounter = 0;
  inventory = nullptr;
  inventorySaved = nullptr;
  weapon = 0;
  previousWeapon = 0;
  gadget = 0;
  gadgetContext = 0;
  fireCooldown = 0;
  shotTarget = 0;
  shotFromX = 0;
  shotFromY = 0;
  shotToX = 0;
  shotToY = 0;
  air = 0;
  inWater = 0;
  knockedOff = 0;
  damageTrail = 0;
  // timedAction: -1 stopped, -2 armed, 0 and up running; startTimedAction begins at 0 when armed,
  // otherwise at 20.
  timedAction = -1;
  postureMode = 0;
  struggleMeter = -1;
  hitFromLeft = 1;
  effectFlags = 0;
  spotUseCount = 0;
  muzzleRect = nullptr;
  moveToActive = 0;
  moveToX = 0;
  moveToY = 0;
  moveToWalkAnim = 0;
  moveToArriveAnim = 0;
  disguised = 0;
  swingAmplitude = 0;
  swingDirection = 0;
  swingLatched = 0;
  noLadderCatch = 0;
  sequenceKeys = nullptr;
  sequenceKeyTimers = nullptr;
  sequenceSteps = 0;
  sequenceStep = 0;
  sequenceRunning = 0;
  sequenceTable = nullptr;
  sequenceResult = 0;
  sequenceVariant = 0;
  promptFrame = -1;
  promptX = 0;
  promptY = 0;
  registerHeroReferenceFields();
}

// Order: field defaults, then the actor's construction, then the hero's arrays: two inventory
// tables, muzzleRect int[4], the sequence keys and timers int[5] each, and the sequence table
// int[20].
void CHero::construct() {
  initFields();
  CActor::construct();
  inventory = newInventory();
  inventorySaved = newInventory();
  muzzleRect = newIntArray(4);
  sequenceKeys = newIntArray(5);
  sequenceKeyTimers = newIntArray(5);
  sequenceTable = newIntArray(20);
}

void CHero::staticInit() {
  CHero_Statics& s = getStaticClass()->CHero;
  s.weaponDrawn = 0;
  s.cameraSnap = 1;
  s.cameraRegionsOn = 1;
  // Each row is a list of {item, count} byte pairs that init reads. Row 0 gives item 0 a count of
  // 0. Rows 1..5 and row 12 give item 1 a count of 10. Rows 6..11 also give item 8 a count of 1.
  // There are 13 rows, kStartSlots of them.
  s.startInventory = byteRowsOf({{0, 0},
                                 {1, 10},
                                 {1, 10},
                                 {1, 10},
                                 {1, 10},
                                 {1, 10},
                                 {1, 10, 8, 1},
                                 {1, 10, 8, 1},
                                 {1, 10, 8, 1},
                                 {1, 10, 8, 1},
                                 {1, 10, 8, 1},
                                 {1, 10, 8, 1},
                                 {1, 10}});
}

// ---- Inventory ------------------------------------------------------------

IntArray* CHero::itemRow(int32_t item) {
  // The bound is the table's own length, not kItemCount, and a null inventory also yields null.
  if (!inventory || item < 0 || item >= inventory->length) return nullptr;
  return static_cast<IntArray*>(inventory->elements()[item]);
}

// A missing row reads as 0, and setItemValue on a missing row does nothing, so callers can pass
// any item number.
int32_t CHero::itemValue(int32_t item, int32_t column) {
  IntArray* row = itemRow(item);
  return row ? static_cast<int32_t>(Array::getInt(row, column)) : 0;
}

void CHero::setItemValue(int32_t item, int32_t column, int32_t value) {
  if (IntArray* row = itemRow(item)) Array::setInt(row, column, value);
}

void CHero::refillInventory() {
  weapon = 7;
  setItemValue(7, 0, 99);
  setItemValue(7, 1, kRangeDefault);
  setItemValue(5, 0, 99);
  setItemValue(5, 1, kRangeItem5);
  setItemValue(6, 0, 99);
  setItemValue(6, 1, kRangeDefault);
  setItemValue(1, 0, 99);
  setItemValue(1, 1, kRangeDefault);
  CHero_Statics& s = getStaticClass()->CHero;
  // A new int[3] on every call, so ids found by an earlier call are dropped.
  s.projectileIds = newIntArray(3);
  ObjectArray* actors = getStaticClass()->CActor.actors;
  if (!actors) return;
  int32_t found = 0;
  // The index into actors is the id that is stored. The scan stops after three matches, in actor
  // order.
  for (int32_t id = 0; id < actors->length && found < 3; ++id) {
    auto* a = static_cast<CActor*>(actors->elements()[id]);
    if (!a || a->actorType != kProjectileType) continue;
    if (!a->params || a->params->length < 1 || a->params->elements()[0] != actorId) continue;
    Array::setInt(s.projectileIds, found, id);
    ++found;
  }
}

// Nulls the thirteen actor links; switchObject is not among them.
void CHero::clearActorLinks() {
  slopeActor = nullptr;
  interactTarget = nullptr;
  passageObject = nullptr;
  grabbedBody = nullptr;
  sequenceEnemy = nullptr;
  gadgetObject = nullptr;
  airGrabActor = nullptr;
  boundingObject = nullptr;
  carriedActor = nullptr;
  shotProjectile = nullptr;
  shotProjectile2 = nullptr;
  mashObject = nullptr;
  actionEnabler = nullptr;
}

// ---- Level start -------------------------------------------------------------

void CHero::init() {
  // Level start: the base actor's init, full health and air, and the per-life flags cleared,
  // before the inventories are rebuilt.
  CActor::init();
  hitPoints = kFullHealth;
  air = kFullAir;
  inWater = 0;
  knockedOff = 0;
  damageTrail = 0;
  sequenceRunning = 0;
  effectFlags = 0;
  disguised = 0;
  noLadderCatch = 0;
  spotUseCount = 0;
  gadget = 0;
  gadgetContext = 0;
  swingAmplitude = 0;
  swingDirection = 0;
  swingLatched = 0;
  weapon = 0;

  // Both tables are replaced rather than cleared, and every row's link column is set to -1 before
  // the start items are written.
  inventory = newInventory();
  inventorySaved = newInventory();
  unlinkRows(inventory);
  unlinkRows(inventorySaved);

  ObjectArray* table = getStaticClass()->CHero.startInventory;
  int32_t slot = startSlotOf(herogame::level());
  auto* pairs = table && slot >= 0 && slot < table->length ? static_cast<ByteArray*>(table->elements()[slot]) : nullptr;
  // Bytes are read two at a time, and an odd trailing byte is ignored. Every item except 8 becomes
  // the weapon and gets its range, so the last such item listed wins. Row 6 {1,10,8,1} gives item
  // 1 a count of 10 and a range of 800, item 8 a count of 1, and weapon 1.
  for (int32_t i = 0; pairs && i + 1 < pairs->length; i += 2) {
    int32_t item = pairs->elements()[i];
    setItemValue(item, 0, pairs->elements()[i + 1]);
    if (item != 8) {
      weapon = item;
      setItemValue(item, 1, item == 5 ? kRangeItem5 : kRangeDefault);
    }
  }
  moveToActive = 0;
  // With unlimited items, refillInventory overrides the start row's counts and sets weapon 7.
  if (herogame::unlimitedItems()) refillInventory();

  // Above difficulty 1, save bytes 51 and 52 are set to 1 and the save is written. This happens
  // only when the two bytes are not both 1 already, so a repeated start writes nothing.
  if (herogame::difficulty() > 1) {
    ByteArray* save = herogame::saveData();
    if (save && !(Array::getByte(save, 51) == 1 && Array::getByte(save, 52) == 1)) {
      Array::setByte(save, 51, 1);
      Array::setByte(save, 52, 1);
      CGame::writeSaveData();
    }
  }

  // Restarting the current animation loads its speed preset through onAnimationChanged.
  setAnim(anim);
  // A start pose of the level (a negative animation) is a still picture:
  // as every negative animation that setAnim starts, it is at its end, so
  // that what the input queues on it (the way up out of -22) plays.
  if (anim < 0) animEnded = 1;
  // A ground pose drops to the floor at the average of boxRel entries 0 and 2; for example, -12
  // and 12 give 0.
  if (isGroundPose()) dropToFloorAt((boxRel->elements()[0] + boxRel->elements()[2]) / 2);
  setPlane(2);
  // The links are cleared after setAnim and the floor drop, so the level starts with none.
  clearActorLinks();
}

// ---- Checkpoint ----------------------------------------------------------------

int32_t CHero::saveState() {
  // Writes the fifteen entries in a fixed order that restoreState reads back by index, so a change
  // to one needs the same change in the other. Play time is stored in whole seconds: 125400 ms is
  // stored as 125.
  IntArray* s = snapshot;
  const int32_t values[kSnapshotUsed] = {flags,
                                         facingLeft ? 1 : 0,
                                         x,
                                         y,
                                         plane(),
                                         activity,
                                         stateTimer,
                                         herogame::puzzlePieces(),
                                         herogame::itemsCollected(),
                                         herogame::timeLimit(),
                                         static_cast<int32_t>(herogame::playTime() / 1000),
                                         disguised ? 1 : 0,
                                         herogame::heroHidden() ? 1 : 0,
                                         weapon,
                                         herogame::hintKind()};
  for (int32_t i = 0; i < kSnapshotUsed; ++i) Array::setInt(s, i, values[i]);
  // The inventory goes into inventorySaved's existing rows, and the game's stats are committed at
  // the same checkpoint.
  copyInventory(inventory, inventorySaved);
  CGame::commitStats();
  return kSnapshotUsed;
}

int32_t CHero::restoreState() {
  IntArray* s = snapshot;
  auto entry = [s](int32_t i) { return static_cast<int32_t>(Array::getInt(s, i)); };
  flags = entry(0);
  facingLeft = entry(1) == 1;
  x = entry(2);
  y = entry(3);
  setPlane(entry(4));
  activity = entry(5);
  stateTimer = entry(6);
  herogame::puzzlePieces() = entry(7);
  herogame::itemsCollected() = entry(8);
  herogame::timeLimit() = entry(9);
  int64_t seconds = entry(10);
  int32_t limit = herogame::timeLimit();
  // With a nonzero limit, the restored time is kept at least ten seconds short of it. A limit of
  // 300 with 295 saved gives 290 s, so playTime becomes 290000 ms. A limit of 0 keeps the time as
  // saved.
  if (limit != 0 && limit - seconds < 10) seconds = limit - 10;
  herogame::playTime() = seconds * 1000;
  disguised = entry(11) == 1;
  herogame::heroHidden() = entry(12) == 1;
  weapon = entry(13);
  herogame::hintKind() = entry(14);
  // x and y were written directly, so the 1/256 copies are resynced before animation 54 starts.
  syncFixed();
  setAnim(54);

  // The scan timer, the render mode and the view image are reset, so a special view does not
  // outlast the restore.
  herogame::scanTimer() = 0;
  CGame::setRenderMode(0);
  CGame::releaseViewImage();

  hitPoints = kFullHealth;
  air = kFullAir;
  inWater = 0;
  knockedOff = 0;
  damageTrail = 0;
  sequenceRunning = 0;
  noLadderCatch = 0;
  effectFlags = 0;
  spotUseCount = 0;
  gadget = 0;
  gadgetContext = 0;
  swingAmplitude = 0;
  swingDirection = 0;
  swingLatched = 0;
  onLift = 0;
  grabState = 0;
  paintOffsetX = 0;
  paintOffsetY = 0;
  grabCounter = 0;
  tileCollision = 1;

  // Mirrors saveState: the inventory comes back from the checkpoint copy, and the stats since the
  // commit are discarded.
  copyInventory(inventorySaved, inventory);
  CGame::discardStats();
  if (isGroundPose()) dropToFloorAt((boxRel->elements()[0] + boxRel->elements()[2]) / 2);
  timedAction = -1;
  clearActorLinks();
  postureMode = 0;
  moveToActive = 0;
  return kSnapshotUsed;
}

// ---- Events and small operations -------------------------------------------------

void CHero::notify(int32_t kind, int32_t a, int32_t, int32_t) {
  // A hero with no hit points ignores notifications. Kind 8 starts animation 54. Kind 52 moves the
  // hero to x = a, then starts 54 and at once 107. Other kinds do nothing.
  if (hitPoints <= 0) return;
  if (kind == 8) {
    setAnim(54);
  } else if (kind == 52) {
    setX(a);
    setAnim(54);
    setAnim(107);
  }
}

bool CHero::isDead() { return animIn(anim, {25, -2, 81, 104}); }

// Offsets are flipped for a left-facing hero, except in animation 62, which keeps them as given.
int32_t CHero::mirrorX(int32_t dx) {
  if (anim == 62) return dx;
  return facingLeft ? -dx : dx;
}

// Both return the plane that setPlane stores in paintLayerOverride.
int32_t CHero::takePaintLayer() { return getPaintLayer(); }
int32_t CHero::getPaintLayer() { return paintLayerOverride; }

bool CHero::isGroundPose() {
  return animIn(anim, {55, 54, 40, 61, 52, 49, 39, 116, 292, 0, 77, 262, 263, 264, 265, 266, 267, 268, 269, 42, 43,
                       73, 74, 75, 78, 30, -5});
}

// An airborne animation counts only while no slope is linked.
bool CHero::isAirbornePose() { return animIn(anim, {1, 31, 198, 15}) && slopeActor == nullptr; }

bool CHero::isCrouchPose() { return animIn(anim, {51, -3, 52, 60, 49}); }

// Animations 215..218 are the swimming poses. shouldDive wants water without one of them;
// isInWaterOrSwimming accepts either.
bool CHero::shouldDive() { return inWater && !(anim >= 215 && anim <= 218); }

bool CHero::isInWaterOrSwimming() { return inWater || (anim >= 215 && anim <= 218); }

// Mode 1 moves to plane 3 and starts 156. Mode 2 moves to plane 3 unless on plane 1, and starts
// 170 with 50 queued. Any other mode changes nothing and returns false.
bool CHero::enterPostureMode() {
  if (postureMode == 1) {
    setPlane(3);
    setAnim(156);
    return true;
  }
  if (postureMode == 2) {
    if (plane() != 1) setPlane(3);
    startAnim(170, 50);
    return true;
  }
  return false;
}

// Weapons 1, 5 and 6 cycle 1→5→6→1; any other weapon maps to itself.
int32_t CHero::nextWeaponInCycle(int32_t w) {
  switch (w) {
    case 1:
      return 5;
    case 5:
      return 6;
    case 6:
      return 1;
    default:
      return w;
  }
}

// Only weapon 2 with a linked shot projectile starts animation 219.
bool CHero::tryAimWeapon2() {
  if (weapon != 2 || !shotProjectile) return false;
  setAnim(219);
  return true;
}

// The queue is written after setAnim, so whatever setAnim left in queuedAnim is replaced.
void CHero::startAnim(int32_t a, int32_t queued) {
  setAnim(a);
  queuedAnim = queued;
}

// A shift by 8 gives 1/256 px: x 100 becomes 25600.
void CHero::syncFixed() {
  xFixed = x << 8;
  yFixed = y << 8;
}

void CHero::setX(int32_t nx) {
  x = nx;
  xFixed = nx << 8;
}

void CHero::setY(int32_t ny) {
  y = ny;
  yFixed = ny << 8;
}

// Twenty fields: all fourteen actor links, the two inventories and the four int arrays.
void CHero::registerHeroReferenceFields() {
  registerActorFields({&slopeActor,     &interactTarget, &passageObject,     &grabbedBody,    &sequenceEnemy,
                       &gadgetObject,   &airGrabActor,   &boundingObject,    &carriedActor,   &shotProjectile,
                       &shotProjectile2, &mashObject,    &actionEnabler,     &switchObject,   &inventory,
                       &inventorySaved, &muzzleRect,     &sequenceKeys,      &sequenceKeyTimers, &sequenceTable});
}
