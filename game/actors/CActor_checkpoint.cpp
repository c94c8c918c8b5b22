// Checkpoints: every actor's snapshot of its restartable fields, taken at
// level start and at checkpoint zones, and the restart that restores them.
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/actor_access.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"

using namespace actors;

namespace {

constexpr int32_t kTrigger71 = 71;
constexpr int32_t kDoorType = 89;
// Entries of the CActor snapshot; a subclass's own entries follow them.
constexpr int32_t kSnapshotEntries = 21;

}  // namespace

int32_t CActor::saveState() {
  IntArray* s = snapshot;
  setIntAt(s, 0, spriteAnim);
  setIntAt(s, 1, spriteFrame);
  setIntAt(s, 2, flags);
  setIntAt(s, 3, facingLeft ? 1 : 0);
  setIntAt(s, 4, x);
  setIntAt(s, 5, y);
  setIntAt(s, 6, activity);
  setIntAt(s, 7, state);
  setIntAt(s, 8, path);
  setIntAt(s, 9, pathNode);
  setIntAt(s, 10, (pathStarted ? 2 : 0) + (pathDone ? 1 : 0));
  setIntAt(s, 11, hitPoints);
  setIntAt(s, 12, done ? 1 : 0);
  setIntAt(s, 13, stateTimer);
  if (actorType == kTrigger71) {
    setIntAt(s, 14, countdownA);
    setIntAt(s, 15, countdownB);
    return kSnapshotEntries;
  }
  setIntAt(s, 14, vx);
  setIntAt(s, 15, vy);
  setIntAt(s, 16, ax);
  setIntAt(s, 17, ay);
  setIntAt(s, 18, effectCounter);
  setIntAt(s, 19, queuedAnim);
  setIntAt(s, 20, tileCollision ? 1 : 0);
  return kSnapshotEntries;
}

int32_t CActor::restoreState() {
  IntArray* s = snapshot;
  const int32_t a = intAt(s, 0);
  const int32_t f = intAt(s, 1);
  flags = intAt(s, 2);
  facingLeft = intAt(s, 3) == 1 ? 1 : 0;
  setPosition(intAt(s, 4), intAt(s, 5));
  activity = intAt(s, 6);
  state = intAt(s, 7);
  setState(intAt(s, 7));
  path = intAt(s, 8);
  pathNode = intAt(s, 9);
  pathStarted = (intAt(s, 10) & 2) ? 1 : 0;
  pathDone = (intAt(s, 10) & 1) ? 1 : 0;
  if (path != -1) goToPathNode(pathNode);
  hitPoints = intAt(s, 11);
  done = intAt(s, 12) == 1 ? 1 : 0;
  stateTimer = intAt(s, 13);
  setAnim(a);
  spriteFrame = f;
  // A door puts its wall back as it is restored: the restart's first update
  // pass runs the actors listed before it (a guard looking through its
  // doorway) while the collision layer still holds the doorway as the door
  // left it.
  if (actorType == kDoorType) applyDoorCollision();
  if (actorType == kTrigger71) {
    countdownA = intAt(s, 14);
    countdownB = intAt(s, 15);
    return kSnapshotEntries;
  }
  if (actorType == 68) resetBlock();
  vx = intAt(s, 14);
  vy = intAt(s, 15);
  ax = intAt(s, 16);
  ay = intAt(s, 17);
  effectCounter = intAt(s, 18);
  queuedAnim = intAt(s, 19);
  tileCollision = intAt(s, 20) == 1 ? 1 : 0;
  return kSnapshotEntries;
}

void CActor::saveAllStates() {
  for (int32_t i = 0; i < actorStatics().actorCount; ++i) {
    if (CActor* a = actorAt(i)) a->saveState();
  }
}

void CActor::restartFromCheckpoint() {
  StaticClass* block = getStaticClass();
  CGame_Statics& g = block->CGame;
  block->CHero.weaponDrawn = 0;
  CGame::clearCollisionMarks();
  CGame::resetAlarm();
  if (g.screens.cinematicFrame >= 0 && g.screens.cinematicTrack >= 0) CGame::stopCinematic(true);
  for (int32_t i = 0; i < actorStatics().actorCount; ++i) {
    if (CActor* a = actorAt(i)) a->restoreState();
  }
  block->CHero.cameraRegionsOn = 1;
  g.levelObjects.regionBoundsSet = false;
  CGame::setWholeLevelCameraBounds();
  CGame_Statics::Camera& c = g.camera;
  g.levelObjects.keyPromptOwner = -1;
  g.ingame.minigame = 0;
  g.screens.conversationActive = false;
  CActor_Statics& s = actorStatics();
  clearListCounts();
  CHero::updateCamera(s.hero);
  CGame::updateCamera(false);
  for (int32_t i = 0; i < 2; ++i) {
    buildActiveLists(c.cameraX, c.cameraY);
    updateActive();
  }
  CGame::setState(7);
  g.frame.gameSubState = 1;
}
