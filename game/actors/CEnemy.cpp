// CEnemy: the guard's model. Fields and kinds, the level start and restart
// set-up, the frame, the checkpoint snapshot, the small questions the other
// areas ask, and the one speech bubble that all guards share.
#include "game/actors/CEnemy.h"

#include "core/statics.h"
#include "game/actors/actor_access.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"

using namespace actors;

namespace {

constexpr int32_t kTile = 40;
constexpr int32_t kMappingParam = 10;  // a mapping parameter of 10 picks 1 or 2 at random
constexpr int32_t kFirstPoseAnim = 60;
constexpr int32_t kLastPoseAnim = 64;

// The one bubble record in the static class, read and written by every guard.
CEnemy_Statics& bubble() { return getStaticClass()->CEnemy; }

// Levels whose guards all wear the base mapping.
bool usesBaseMapping(int32_t level) {
  switch (level) {
    case 4: case 8: case 9: case 10: case 11: case 12:
      return true;
    default:
      return false;
  }
}

}  // namespace

void CEnemy::initFields() {
  alertMode = 0;
  target = nullptr;
  lit = 0;
  fireRange = 0;
  searchJitter = 0;
  shotDamage = 0;
  speed = 0;
  counted = 0;
  restingOn = nullptr;
  savedPaintLayer = 0;
  // Registers the two actor-pointer fields that were just nulled.
  registerActorFields({&target, &restingOn});
}

void CEnemy::construct() {
  initFields();
  // The guard's own fields are set before CActor::construct runs.
  CActor::construct();
}

void CEnemy::staticInit() {
  CEnemy_Statics& s = getStaticClass()->CEnemy;
  // Priority -1 lets the first request win, since showBubble rejects only lower priorities.
  s.bubblePriority = -1;
  s.bubbleText = -1;
  s.bubbleFrames = 0;
  s.bubbleSpeaker = -1;
}

// ---- Set-up ---------------------------------------------------------------------

void CEnemy::init() {
  CActor::init();
  // Only actors of the guard type get the guard set-up; other types that use CEnemy keep CActor's.
  if (actorType == kEnemyType) resetEnemy();
}

void CEnemy::resetEnemy() {
  hitPoints = 100;
  counted = 0;

  // Mapping is base plus param(3), where base is 0 or 3. Parameter 10 becomes 1 or 2 at random, so
  // it can yield 5 when base is 3. Levels in usesBaseMapping take the base alone.
  const int32_t base = gameStatics().frame.defaultMappings ? 0 : 3;
  if (usesBaseMapping(currentLevel())) {
    mapping = base;
  } else {
    int32_t p = param(3);
    if (p == kMappingParam) p = CGame::random(1, 2);
    mapping = p + base;
  }

  // Snaps y to the last pixel above the nearest 40 px row line: y 95 gives 115/40 = 2, so 2*40 - 1
  // = 79.
  y = (y + kTile / 2) / kTile * kTile - 1;
  yFixed = y << 8;
  alertMode = kUnaware;
  startFacingLeft = facingLeft;

  // The kind's values; the kinds that start in a state of their own enter it
  // from state 0 and return to it (the variant).
  const int32_t k = kind();
  int32_t startState = -1;
  switch (k) {
    case kKindSentry:
    case kKindTriggered:
      fireRange = 760;
      speed = 2048;
      shotDamage = 10;
      break;
    case kKindMarksman:
      fireRange = 100;
      speed = 1800;
      shotDamage = 10;
      break;
    case kKindWaiting:
      fireRange = 0;
      // A waiting guard keeps range 0 and skips the random cut below.
      startState = kStateWaitForHero;
      break;
    case kKindWorker:
      fireRange = 800;
      speed = 2048;
      shotDamage = 40;
      // A worker poses only when its level animation is one of the pose animations 60 to 64.
      if (anim >= kFirstPoseAnim && anim <= kLastPoseAnim) startState = kStatePose;
      break;
    case kKindPost:
    case kKindPostBack:
    case kKindPostHigh:
    case kKindPostLow:
      fireRange = 800;
      speed = 2048;
      shotDamage = 10000;
      break;
    default:  // kind 2 and any value outside the table
      fireRange = 100;
      speed = 1800;
      shotDamage = 10;
      startState = kStatePose;
      break;
  }
  if (startState >= 0) {
    // State is zeroed so the start state is entered from 0; variant records it as the state the
    // guard returns to.
    state = 0;
    setState(startState);
    variant = startState;
  }
  // The range is cut by 0 to 40 px at random: a range of 760 becomes 720 to 760.
  if (variant != kStateWaitForHero) fireRange -= CGame::random(0, 40);
  if (startState < 0) {
    variant = 0;
    state = 0;
    setState(kStatePatrol);
    // A triggered guard passes through patrol into waiting; trigger later moves it back to patrol.
    if (k == kKindTriggered) setState(kStateWaitTrigger);
  }

  switch (k) {
    case kKindWorker:
    case kKindPost:
    case kKindPostHigh:
      paintLayerOverride = -70;
      break;
    case kKindPostBack:
      paintLayerOverride = -30;
      break;
    default:
      break;
  }
  startPath(1);
  // Home and the fixed-point position are taken after the snap to the path start, so they match
  // where the guard stands.
  snapToPathStart();

  xFixed = x << 8;
  yFixed = y << 8;
  homeX = x;
  homeY = y;
}

// ---- The frame --------------------------------------------------------------------

void CEnemy::update() {
  updateAnimation();
  // A queued animation replaces the current one only after that one has ended, and the queue is
  // then emptied.
  if (queuedAnim != -1 && animEnded) {
    setAnim(queuedAnim);
    queuedAnim = -1;
  }
  updateBoxes();
  if (actorType == kEnemyType) updateAI();
  moveWithCollision();
}

void CEnemy::moveWithCollision() { CActor::moveWithCollision(); }

void CEnemy::paint(Graphics* g, int32_t cx, int32_t cy) {
  const int32_t k = kind();
  // High and low posts are drawn 40 px off; y is restored afterwards, so the model position never
  // moves.
  const int32_t dy = k == kKindPostHigh ? -40 : k == kKindPostLow ? 40 : 0;
  const int32_t keptY = y;
  y += dy;
  CActor::paint(g, cx, cy);
  y = keptY;
}

// ---- Checkpoints -----------------------------------------------------------------

int32_t CEnemy::saveState() {
  // Appends three values after CActor's snapshot and returns the next free index. restoreState
  // must read them in the same order.
  const int32_t k = CActor::saveState();
  setIntAt(snapshot, k, alertMode);
  setIntAt(snapshot, k + 1, counted ? 1 : 0);
  setIntAt(snapshot, k + 2, paintLayerOverride);
  return k + 3;
}

int32_t CEnemy::restoreState() {
  const int32_t k = CActor::restoreState();
  alertMode = intAt(snapshot, k);
  counted = intAt(snapshot, k + 1) == 1 ? 1 : 0;
  paintLayerOverride = intAt(snapshot, k + 2);
  // A body in animation 8 or 45 keeps the block it lies on; any other animation drops it. Lift
  // riding is cleared and tile collision is turned back on.
  if (anim != 8 && anim != 45) restingOn = nullptr;
  onLift = 0;
  tileCollision = 1;
  return k + 3;
}

// ---- Small overrides ----------------------------------------------------------------

void CEnemy::trigger(int32_t, CActor*) {
  // Only a guard waiting for a trigger reacts; code and sender are ignored.
  if (state == kStateWaitTrigger) setState(kStatePatrol);
}

void CEnemy::startCinematic(int32_t track) {
  CActor::startCinematic(track);
  clearBubble();
}

bool CEnemy::isDead() {
  switch (anim) {
    case 8: case 24: case 26: case 45: case 74: case 91: case 95:
      return true;
    default:
      return false;
  }
}

bool CEnemy::canAct() {
  // No guard counts as able to act while the alarm is on.
  return state != kStateNeutralised && state != kStateGrabbed && !isDead() && !CGame::isAlarmOn();
}

bool CEnemy::isInteractive() { return CActor::isInteractive(); }

void CEnemy::startPathAction() {
  CActor::startPathAction();
  int32_t idle = -1;
  switch (pathAction) {
    case 0:
    case 2:
      // Actions 0 and 2 head towards targetX, walking (animation 1) or running (animation 6);
      // mirrorX gives the speed the facing's sign.
      facingLeft = x > targetX ? 1 : 0;
      setAnim(pathAction == 0 ? 1 : 6);
      vx = mirrorX(pathAction == 0 ? 1024 : 2048);
      return;
    case 4: idle = 25; break;
    case 5: idle = 19; break;
    case 6: idle = 29; break;
    case 7: idle = 20; break;
    case 8: idle = 30; break;
    case 9: idle = 31; break;
    case 10: idle = 39; break;
    case 12: idle = 35; break;
    // Unlisted actions keep whatever CActor::startPathAction set.
    default:
      return;
  }
  setAnim(idle);
  vx = 0;
}

// ---- Kinds and planes ---------------------------------------------------------------

bool CEnemy::hasFixedPost() {
  const int32_t k = kind();
  return k >= kKindPost && k <= kKindPostLow;
}

bool CEnemy::holdsPosition() {
  return (kind() == kKindWorker && alertMode != kUnaware) || (hasFixedPost() && alertMode == kAlerted);
}

bool CEnemy::isOnHeroPlane() {
  CHero* hero = actorStatics().hero;
  if (!hero) return false;
  // Layer 70 is the front; it matches a hero on plane 1, and any other layer matches any other
  // plane.
  const bool front = getPaintLayer() == 70;
  return front == (hero->plane() == 1);
}

void CEnemy::setAlertMode(int32_t mode) {
  if (mode != alertMode && (mode == kSuspicious || mode == kAlerted)) clearBubble();
  alertMode = mode;
}

// ---- The speech bubble -----------------------------------------------------------------

void CEnemy::showBubble(int32_t text, int32_t frames, int32_t priority, int32_t bx, int32_t by) {
  CEnemy_Statics& b = bubble();
  // A request is dropped when its point is outside the active rect or its priority is below the
  // current one; equal priority replaces.
  if (!pointInRect(bx, by, activeRect()) || priority < b.bubblePriority) return;
  b.bubbleText = text;
  b.bubbleFrames = frames;
  b.bubblePriority = priority;
  b.bubbleSpeaker = actorId;
}

void CEnemy::updateBubble(int32_t bx, int32_t by) {
  CEnemy_Statics& b = bubble();
  if (b.bubbleSpeaker != actorId) return;
  if (!canAct()) {
    clearBubble();
    return;
  }
  // Shown five px above the given point, in screen coordinates, while frames remain. With 2 frames
  // it is drawn twice and cleared on the second call.
  if (b.bubbleFrames > 0) {
    --b.bubbleFrames;
    const CGame_Statics::Camera& cam = gameStatics().camera;
    CGame::addElement(4, b.bubbleText, bx - cam.cameraX, by - cam.cameraY - 5, 65, 0, 0, 1, 1);
  }
  if (b.bubbleFrames <= 0) clearBubble();
}

void CEnemy::clearBubble() {
  // Only the speaker can empty the bubble; another guard's call leaves it alone.
  if (bubble().bubbleSpeaker == actorId) staticInit();
}
