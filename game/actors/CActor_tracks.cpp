// Cinematic tracks: the key-framed tracks that actors follow while a
// cinematic runs (position, animation, facing, visibility), joining and
// leaving a cinematic, and the level's frame while one runs.
//
// A track's keys are the level data's 8-byte records, kept as loaded:
//   0 time (u8, the cinematic frame at which the key applies)
//   1 animation (u8)
//   2 parameter (u8; a type-121 indicator's text parameter, 255 unchanged)
//   3 x, 5 y (s16 big-endian, level pixels)
//   7 flags (s8, the kKey* bits below)
// Track actors, key counts and key times come from the level data: every
// index taken from them is checked (an actor id that names no actor is
// skipped, a track without keys is never moved).
#include <cstdint>

#include "core/array.h"
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/actor_access.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"

using namespace actors;

namespace {

// Each actor id in a list gets the track at its position in that list, and the track's keys are
// found through the current cinematic's table. startCinematicList puts actors on their tracks.
// updateCinematicFrame rebuilds the update lists each frame and sends track actors through
// updateCinematic and followTrack instead of their normal update. endCinematic or endCinematicList
// then takes them off and does per-type clean-up. Positions are fixed point with 8 fractional
// bits: a key snaps the position on its frame, and a per-frame velocity carries the actor towards
// the next key.
constexpr int32_t kKeySize = 8;
constexpr int32_t kKeyFaceLeft = 0x01;
constexpr int32_t kKeyHidden = 0x02;
constexpr int32_t kKeyFinish = 0x04;
constexpr int32_t kKeyEnd = 0x08;
constexpr int32_t kKeyKeepPosition = 0x10;
constexpr int32_t kKeyEnable = 0x20;
constexpr int32_t kKeyParamUnchanged = 255;

constexpr int32_t kZoneType = 4;
constexpr int32_t kZoneByAnimType = 5;
constexpr int32_t kWatcherType = 12;
constexpr int32_t kKeyPromptTypes[] = {48, 49};
constexpr int32_t kLiftType = 52;
constexpr int32_t kBlockType = 68;
constexpr int32_t kDoorStripType = 99;
constexpr int32_t kConversationType = 120;
constexpr int32_t kIndicatorType = 121;
constexpr int32_t kNeutralised = 70;
constexpr int32_t kSkipKey = 19;  // the right soft key
constexpr int32_t kEnableCommand = 0;

CGame_Statics& game() { return gameStatics(); }
int32_t currentCinematic() { return game().screens.cinematicTrack; }
int32_t currentFrame() { return game().screens.cinematicFrame; }
// Skip state 1 allows a skip, which the skip key turns into 2; at 2, conversations are dropped
// from the frame.
int32_t& skipState() { return game().ingame.cinematicSkip; }

// One key of a track.
struct Key {
  int32_t time;
  int32_t anim;
  int32_t param;
  int32_t x;
  int32_t y;
  int32_t flags;
};

// The keys of a track in the current cinematic; null when the cinematic or
// the track is not in the level's table.
ByteArray* trackKeys(int32_t track) {
  ObjectArray* cinematics = game().loading.cinematicKeys;
  auto* tracks = static_cast<ObjectArray*>(objectAt(cinematics, currentCinematic()));
  return static_cast<ByteArray*>(objectAt(tracks, track));
}

// Bytes past the last whole key are ignored: 20 bytes give 2 keys.
int32_t keyCount(ByteArray* keys) { return keys ? keys->length / kKeySize : 0; }

// Key k of the track (0 <= k < keyCount).
Key keyAt(ByteArray* keys, int32_t k) {
  const int8_t* b = keys->elements() + k * kKeySize;
  auto u8 = [b](int32_t i) { return static_cast<int32_t>(static_cast<uint8_t>(b[i])); };
  // High byte first, read as signed: 0x01 0x2C is 300 and 0xFF 0xFE is -2. The flags byte is
  // sign-extended, which leaves the kKey* bits unchanged.
  auto s16 = [&](int32_t i) { return static_cast<int32_t>(static_cast<int16_t>((u8(i) << 8) | u8(i + 1))); };
  return {u8(0), u8(1), u8(2), s16(3), s16(5), static_cast<int32_t>(b[7])};
}

bool inList(IntArray* ids, int32_t n, int32_t id) {
  for (int32_t i = 0; i < n; ++i) {
    if (intAt(ids, i) == id) return true;
  }
  return false;
}

// The track list's length as given, never beyond the list itself.
int32_t listLength(IntArray* ids, int32_t n) {
  if (!ids || n < 0) return 0;
  // A count of 5 on a three-entry list gives 3; a null list or a negative count gives 0.
  return n < ids->length ? n : ids->length;
}

}  // namespace

// This zone moves the camera, and on keep-position keys it places itself at the view centre.
bool CActor::isOwnerZone() const { return actorType == kZoneType && cineTrack == 0; }

void CActor::startCinematicList(IntArray* ids, int32_t n) {
  n = listLength(ids, n);
  for (int32_t i = 0; i < n; ++i) {
    // Position i in the list is the track number, so ids[i] follows track i; ids that name no
    // actor are skipped.
    if (CActor* a = actorAt(intAt(ids, i))) a->startCinematic(i);
  }
}

void CActor::startCinematic(int32_t track) {
  cineTrack = track;
  cineKey = 0;
  // Only the owning zone is placed at once; other actors take their first key when its frame
  // comes.
  if (actorType == kZoneType && track == 0) {
    placeOnTrack();
  } else if (actorType == kBlockType) {
    clearBlockFootprint();
  } else if (actorType == kDoorStripType) {
    // The door strip's collision cells at (x - 77, y - 43), 1 by 4, are set to 0.
    CGame::editCollisionRect(x - 77, y - 43, 1, 4, 0);
  }
}

void CActor::placeOnTrack() {
  ByteArray* keys = trackKeys(cineTrack);
  if (keyCount(keys) == 0) return;
  const Key first = keyAt(keys, 0);
  // A keep-position first key leaves the actor where it is, except that the owning zone moves to
  // the view centre; otherwise the key's pixels become the fixed position.
  if (first.flags & kKeyKeepPosition) {
    if (isOwnerZone()) moveToViewCentre();
  } else {
    xFixed = first.x << 8;
    yFixed = first.y << 8;
  }
  x = xFixed >> 8;
  y = yFixed >> 8;
  if (isOwnerZone()) updateCinematicCamera();
}

void CActor::moveToViewCentre() {
  const CGame_Statics::Camera& c = game().camera;
  // The camera position plus 400 and 210 pixels, shifted into fixed point.
  xFixed = (c.cameraX + 400) << 8;
  yFixed = (c.cameraY + 210) << 8;
}

void CActor::startOwnCinematic() {
  CGame_Statics& g = game();
  // The cinematic fields are set before beginCinematic, and the starting actor finishes right
  // after it.
  g.screens.cinematicTrack = CGame::findCinematic(actorId);
  g.screens.cinematicFrame = 0;
  g.ingame.cinematicStarter = actorId;
  CGame::beginCinematic();
  finish();
}

void CActor::endOwnCinematic() {
  CGame_Statics& g = game();
  const bool running = g.screens.cinematicFrame >= 0 && g.screens.cinematicTrack >= 0;
  // Acts only while a cinematic is running and it is the one found for this actor.
  if (!running || CGame::findCinematic(actorId) != g.screens.cinematicTrack) return;
  // Set before stopCinematic so that endHeroCinematic can see it.
  g.ingame.cinematicZoneEnded = true;
  CGame::stopCinematic(false);
}

// The first two arguments are unused.
void CActor::updateCinematicFrame(int32_t, int32_t, IntArray* ids, int32_t n) {
  n = listLength(ids, n);
  CActor_Statics& s = actorStatics();
  clearListCounts();
  CHero_Statics& h = getStaticClass()->CHero;
  h.cameraSnap = 1;
  h.cameraRegionsOn = 1;
  // The hero is skipped here and updated last, after all listed actors.
  for (int32_t i = 0; i < s.actorCount; ++i) {
    CActor* a = actorAt(i);
    if (!a || a->actorType == kHeroType) continue;
    // A track actor is listed whatever its zone, flags or activity, except that a conversation is
    // finished and dropped once the skip has been taken.
    if (a->isTrackActor(ids, n)) {
      if (a->actorType == kConversationType && skipState() == 2) {
        a->done = 1;
        a->finish();
        a->listed = 0;
        continue;
      }
      a->updateZone();
      a->addToLists();
      continue;
    }
    a->updateZone();
    // Other actors are listed when active and either always active or enabled with their zone in
    // the active rectangle; zones off a track are never listed.
    const bool candidate = a->actorType != kZoneType &&
                           (a->hasFlag(kFlagAlwaysActive) ||
                            (!a->hasFlag(kFlagDisabled) && rectsOverlap(a->zone, activeRect())));
    if (candidate && a->isActive()) {
      a->addToLists();
    } else {
      a->listed = 0;
    }
  }
  // The count is read once: the pass covers the list as it was built.
  const int32_t count = s.updateCount;
  for (int32_t i = 0; i < count; ++i) {
    CActor* a = listAt(s.updateList, i);
    if (!a) continue;
    // An actor whose track ended by a finish key has cineTrack -1 and takes the normal update
    // again.
    if (a->isTrackActor(ids, n)) {
      a->updateCinematic();
    } else {
      a->update();
    }
  }
  if (CHero* hero = s.hero) {
    // endHeroCinematic clears this flag.
    if (game().screens.cinematicHoldsHero) {
      hero->updateCinematic();
    } else {
      hero->update();
    }
  }
}

bool CActor::isTrackActor(IntArray* ids, int32_t n) { return cineTrack != -1 && inList(ids, n, actorId); }

void CActor::updateCinematic() {
  updateAnimation();
  ByteArray* keys = cineTrack == -1 ? nullptr : trackKeys(cineTrack);
  const int32_t n = keyCount(keys);
  if (n > 0) followTrack(keys, n);
  // Each track actor checks the key; the skip takes effect in the next frame's list building.
  if (skipState() == 1 && CGame::isKeyPressed(kSkipKey)) skipState() = 2;
}

void CActor::followTrack(ByteArray* keys, int32_t n) {
  const int32_t frame = currentFrame();
  const bool owner = isOwnerZone();
  // An out-of-range key index falls back to the last key.
  if (cineKey < 0 || cineKey >= n) cineKey = n - 1;
  const int32_t k = cineKey;
  const Key key = keyAt(keys, k);
  const int32_t lastTime = keyAt(keys, n - 1).time;
  bool endHere = false;
  // A key applies only on the frame equal to its time; between keys the actor moves by its
  // velocity.
  if (frame == key.time) {
    if (key.flags & kKeyHidden) {
      clearFlag(kFlagVisible);
    } else {
      setFlag(kFlagVisible);
    }
    setAnim(key.anim);
    // Only indicators take the parameter, into params slot 1, and only below 255.
    if (actorType == kIndicatorType && key.param < kKeyParamUnchanged) setIntAt(params, 1, key.param);
    if (!(key.flags & kKeyKeepPosition)) {
      xFixed = key.x << 8;
      yFixed = key.y << 8;
    } else if (owner) {
      moveToViewCentre();
    }
    // The next key is k + 1 unless this is the last key or already at the last time; then the goal
    // is the key itself, so the actor stops.
    const int32_t j = key.time < lastTime && k + 1 < n ? k + 1 : k;
    const Key next = keyAt(keys, j);
    const bool keepNext = (next.flags & kKeyKeepPosition) != 0;
    // A keep-position next key makes the goal the current position, so the actor holds still.
    const int32_t goalX = keepNext ? xFixed : next.x << 8;
    const int32_t goalY = keepNext ? yFixed : next.y << 8;
    if (key.flags & kKeyEnable) onCommand(kEnableCommand, nullptr);
    if (owner) placeCinematicZone();
    // Velocity is the fixed-point distance over the frames between keys: from x 100 at time 10 to
    // x 200 at time 20 gives 25600 / 10 = 2560, 10 pixels a frame. Division truncates, and a later
    // key without keep-position snaps to its exact point.
    if (next.time > key.time) {
      vx = (goalX - xFixed) / (next.time - key.time);
      vy = (goalY - yFixed) / (next.time - key.time);
    } else {
      vx = 0;
      vy = 0;
    }
    x = xFixed >> 8;
    y = yFixed >> 8;
    facingLeft = (key.flags & kKeyFaceLeft) ? 1 : 0;
    if (k < n - 1) cineKey += 1;
    // A finish key drops the track, but the rest of this call still runs. An end flag on the same
    // key then finds no track, so endCinematic does nothing.
    if (key.flags & kKeyFinish) {
      finish();
      cineTrack = -1;
    }
    endHere = (key.flags & kKeyEnd) != 0;
  }
  // After the last key's time the actor no longer moves, and the camera, zone and prompt updates
  // stop.
  if (frame <= lastTime) {
    if (frame != key.time) {
      xFixed += vx;
      yFixed += vy;
      x = xFixed >> 8;
      y = yFixed >> 8;
    }
    if (owner) {
      updateCinematicCamera();
    } else if (actorType == kZoneByAnimType && anim == 5) {
      updateZoneByAnim();
    } else if (actorType == kKeyPromptTypes[0] || actorType == kKeyPromptTypes[1]) {
      updateKeyPrompt();
    }
  }
  // Ends only after all the key's effects are applied, and the actor is then updated at once.
  if (endHere) endCinematic(true, false);
}

void CActor::placeCinematicZone() {
  // The zone's animation picks its camera handling: 0, 1 and 3 set cameraTimer 0, while 2, 4, 5
  // and 6 set it to 31. Animation 7 moves the zone to the table's focus point. Any other animation
  // leaves x and y untouched.
  switch (anim) {
    case 0: case 1: case 3:
      y = yFixed >> 8;
      cameraTimer = 0;
      break;
    case 2: case 4: case 5: case 6:
      y = yFixed >> 8;
      cameraTimer = 31;
      break;
    case 7: {
      const CGame_TableStatics& t = game().tables;
      setPosition(t.focusX, t.focusY);
      break;
    }
    default:
      return;
  }
  x = xFixed >> 8;
}

void CActor::endCinematic(bool updateNow, bool skip) {
  // Calls after the first do nothing. A skip only takes the actor off its track, with no per-type
  // clean-up or update.
  if (cineTrack == -1) return;
  cineTrack = -1;
  cineKey = 0;
  if (skip) return;
  switch (actorType) {
    case kZoneType:
      done = 1;
      break;
    case kBlockType:
      initBlock();
      break;
    case kLiftType:
      followPath();
      break;
    case kHeroType:
      endHeroCinematic();
      break;
    case kEnemyType:
      // A guard is snapped to one pixel above a 40-pixel row, rounding to the nearest: y 95 gives
      // 79 and y 100 gives 119.
      y = (y + 20) / 40 * 40 - 1;
      yFixed = y << 8;
      // A guard that ends on animation 8 is left neutralised with no hit points.
      if (anim == 8) {
        setState(kNeutralised);
        setAnim(8);
        hitPoints = 0;
      }
      break;
    case kWatcherType:
      setState(0);
      break;
    default:
      break;
  }
  if (updateNow) update();
}

void CActor::endHeroCinematic() {
  // Only an actor whose class is CHero takes this path.
  if (classId != cid::CHero) return;
  auto* hero = static_cast<CHero*>(this);
  CGame_Statics& g = game();
  // A cinematic its own zone ended early leaves the hero as he stands.
  if (g.ingame.cinematicZoneEnded) return;
  g.screens.cinematicHoldsHero = false;
  // The hero is released from the cinematic and loses any grab, then either follows a slope actor
  // or settles on the floor.
  hero->grabState = 0;
  hero->grabbedBody = nullptr;
  if (hero->findSlopeActor()) {
    hero->followSlope();
  } else {
    settleOnFloor();
  }
}

void CActor::endCinematicList(IntArray* ids, int32_t n, bool skip) {
  n = listLength(ids, n);
  for (int32_t i = 0; i < n; ++i) {
    // Actors end without an immediate update, unlike an end flag in a key.
    if (CActor* a = actorAt(intAt(ids, i))) a->endCinematic(false, skip);
  }
}
