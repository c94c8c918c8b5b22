// Cinematic control: the one cinematic of the level that may run at a time,
// found by its owning actor, begun, stepped one frame per play frame,
// stopped after its last frame and skipped to its end at once. The tracks
// its actors follow are the level objects' own business (CActor_tracks.cpp).
#include <cstdint>

#include "core/array.h"
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "game/screens/ingame_statics.h"

namespace {

using namespace ingame;

// The track list of cinematic c (actor ids, track i drives ids[i]); null
// for an index outside the table.
IntArray* trackList(int32_t c) {
  ObjectArray* tracks = game().loading.cinematicTrackValues;
  if (!tracks || c < 0 || c >= tracks->length) return nullptr;
  return static_cast<IntArray*>(tracks->elements()[c]);
}

int32_t cinematicLength(int32_t c) { return intAt(game().loading.cinematicIds, c); }

}  // namespace

int32_t CGame::findCinematic(int32_t actorId) {
  ObjectArray* tracks = game().loading.cinematicTrackValues;
  for (int32_t c = 0; tracks && c < tracks->length; ++c) {
    IntArray* ids = trackList(c);
    if (ids && ids->length > 0 && ids->elements()[0] == actorId) return c;
  }
  return -1;
}

void CGame::beginCinematic() {
  IntArray* ids = trackList(cinematic());
  CActor::startCinematicList(ids, ids ? ids->length : 0);
  CHero* hero = getStaticClass()->CActor.hero;
  heroInCinematic() = hero && containsInt(hero->actorId, trackList(cinematic()));
  state().cinematicSkip = 0;
  state().cinematicZoneEnded = false;
}

void CGame::stepCinematic(int32_t cameraX, int32_t cameraY) {
  const int32_t c = cinematic();
  if (c < 0) return;
  if (!trackList(c)) {
    // An index the level's table does not hold: nothing to play.
    cinematic() = -1;
    cinematicFrame() = -1;
    state().cinematicStarter = -1;
    return;
  }
  if (cinematicFrame() >= 0) {
    IntArray* ids = trackList(c);
    CActor::updateCinematicFrame(cameraX, cameraY, ids, ids->length);
  } else {
    beginCinematic();
  }
  if (cinematic() != c) return;
  cinematicFrame() += 1;
  if (cinematicFrame() >= cinematicLength(c)) stopCinematic(false);
}

void CGame::stopCinematic(bool immediate) {
  IntArray* ids = trackList(cinematic());
  CActor::endCinematicList(ids, ids ? ids->length : 0, immediate);
  cinematic() = -1;
  cinematicFrame() = -1;
  state().cinematicStarter = -1;
}

void CGame::abortCinematic() {
  state().cinematicZoneEnded = true;
  stopCinematic(false);
}

void CGame::skipCinematic() {
  CGame_Statics::Camera& c = game().camera;
  while (cinematicRunning()) {
    stepCinematic(c.cameraX, c.cameraY);
    updateCamera(false);
  }
}
