// Paths: polylines of nodes in the level data that movers, lifts,
// platforms, blocks and guards walk along. An actor follows the path named
// by one of its parameters from node 0; each node gives the next target, an
// action, a wait and an actor id; the last node ends the path or loops.
#include "core/array.h"
#include "game/actors/CActor.h"
#include "game/actors/actor_access.h"

using namespace actors;

namespace {

constexpr int32_t kNodeBytes = 8;
constexpr int32_t kStartRadius = 6;  // isNear doubles it: 12 px

int32_t s16At(ByteArray* p, int32_t i) { return static_cast<int16_t>((byteAt(p, i) & 0xFF) << 8 | (byteAt(p, i + 1) & 0xFF)); }

}  // namespace

ByteArray* CActor::pathBytes() {
  return static_cast<ByteArray*>(objectAt(gameStatics().loading.paths, path));
}

int32_t CActor::pathNodeCount() {
  ByteArray* p = pathBytes();
  return p ? p->length / kNodeBytes : 0;
}

int32_t CActor::pathNodeX(int32_t k) { return s16At(pathBytes(), k * kNodeBytes); }
int32_t CActor::pathNodeY(int32_t k) { return s16At(pathBytes(), k * kNodeBytes + 2); }

void CActor::startPath(int32_t paramIndex) {
  onLift = 0;
  path = -1;
  pathNode = -1;
  pathDone = 0;
  pathStarted = 0;
  pathAction = -1;
  const int32_t n = param(paramIndex);
  if (n != -1) {
    path = n;
    pathNode = 0;
    goToPathNode(0);
    pathDone = 0;
  }
}

int32_t CActor::nextPathNode() {
  const int32_t count = pathNodeCount();
  const int32_t k = pathNode + 1;
  if (k < count) return k;
  const int32_t loop = byteAt(pathBytes(), k * kNodeBytes);
  // A loop node that names no node of the path ends it like -1.
  if (loop < 0 || loop >= count) {
    pathDone = 1;
    return -1;
  }
  return loop;
}

void CActor::goToPathNode(int32_t k) {
  const int32_t m = nextPathNode();
  if (m != -1) {
    targetX = pathNodeX(m);
    targetY = pathNodeY(m);
  }
  ByteArray* p = pathBytes();
  pathAction = byteAt(p, k * kNodeBytes + 4) & 0xFF;
  pathWait = byteAt(p, k * kNodeBytes + 5) & 0xFF;
  pathNodeActor = byteAt(p, k * kNodeBytes + 7);
}

bool CActor::passedTarget() {
  return static_cast<int64_t>(targetX - x) * vx < 0 || static_cast<int64_t>(targetY - y) * vy < 0;
}

bool CActor::hasReachedTarget() {
  if (pathWait != 0 || pathDone != 0) return false;
  return passedTarget() || isNear(targetX, targetY, kStartRadius);
}

bool CActor::isNearTargetWithin(int32_t radius) { return passedTarget() || isNear(targetX, targetY, radius); }

void CActor::countDownPathWait() {
  if (pathWait > 0) --pathWait;
}

void CActor::followPath() {
  if (onLift || path == -1) return;
  if (pathStarted) {
    if (!hasReachedTarget()) {
      countDownPathWait();
      return;
    }
    setPosition(targetX, targetY);
    pathNode = nextPathNode();
    if (pathNode != -1) {
      goToPathNode(pathNode);
      if (pathNode != -1) startPathAction();
    }
    return;
  }
  if (isNear(pathNodeX(0), pathNodeY(0), kStartRadius)) {
    setPosition(pathNodeX(pathNode), pathNodeY(pathNode));
    startPathAction();
    pathStarted = 1;
  }
}

bool CActor::pathHasNextNode() {
  // The question the lift's set-up asks: is there a node after the current
  // one? (Asking it ends a path that has none, as taking the next node does.)
  return path != -1 && nextPathNode() != -1;
}

bool CActor::snapToPathStart() {
  if (path == -1 || !isNear(pathNodeX(0), pathNodeY(0), kStartRadius)) return false;
  x = pathNodeX(0);
  y = pathNodeY(0);
  return true;
}

void CActor::startPathAction() {
  switch (pathAction) {
    case 11:
      vx = (targetX - x) << 8;
      break;
    case 31:
      facingLeft = x > targetX ? 1 : 0;
      setAnim(2);
      vx = facingLeft ? -512 : 512;
      break;
    case 33:
      facingLeft = x > targetX ? 1 : 0;
      setAnim(0);
      vx = facingLeft ? -1024 : 1024;
      break;
    case 34:
      setAnim(1);
      vx = 0;
      break;
    case 37:
      setAnim(3);
      vx = 0;
      break;
    default:
      break;
  }
}
