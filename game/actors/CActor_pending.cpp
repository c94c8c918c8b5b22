// Operations of behaviours that are not built yet: paths, blocks, thrown
// objects, cinematic tracks, sight lines. Each does the least its callers
// rely on: nothing, or the answer of an actor without that behaviour.
#include "game/actors/CActor.h"

#include "core/statics.h"
#include "game/framework/CGame.h"

void CActor::startPath(int32_t) {}
void CActor::snapToPathStart() {}
void CActor::followPath() {}
void CActor::goToPathNode(int32_t) {}
bool CActor::pathHasNextNode() { return path >= 0; }
void CActor::initBlock() {}
void CActor::launchCarriedObject(CHero*) {}
void CActor::updateThrowable(CActor*) {}
void CActor::updateCinematic() {}
void CActor::startCinematic(int32_t) {}
void CActor::startPathAction() {}
void CActor::updateSight() {}
bool CActor::canSee(CActor*) { return false; }
void CActor::updateByType() {}

// Painting.
void CActor::paint(Graphics*, int32_t, int32_t) {}
void CActor::paintOverlay(Graphics*, int32_t, int32_t) {}
void CActor::paintBackLayer(Graphics*, int32_t, int32_t) {}
void CActor::paintLayers(Graphics*, int32_t, int32_t) {}
void CActor::paintSprite(Graphics*, int32_t, int32_t) {}
void CActor::paintIndicator(Graphics*) {}
void CActor::paintFloatingText(Graphics*, int32_t, int32_t) {}
void CActor::paintRope(Graphics*, int32_t, int32_t) {}
void CActor::paintCharacterText(Graphics*, int32_t, int32_t) {}

// Movement.
bool CActor::probeMapCollision(int32_t) { return false; }
void CActor::moveWithCollision() {}
void CActor::collideWalls(int32_t) {}
void CActor::pushOutOfWalls() {}
void CActor::updateFacing() {}

// States, events and commands.
void CActor::setState(int32_t newState) { state = newState; }
bool CActor::onCommand(int32_t, CActor*) { return isActive(); }
void CActor::trigger(int32_t, CActor*) {}
void CActor::onHit(CActor*, int32_t, int32_t) {}
void CActor::notify(int32_t, int32_t, int32_t, int32_t) {}
void CActor::broadcastEvent(CActor*, int32_t, int32_t) {}
void CActor::hitWithAttackBox(int32_t) {}
void CActor::switchOffLights() {}

// Checkpoints.
int32_t CActor::saveState() { return 21; }
int32_t CActor::restoreState() { return 21; }
void CActor::saveAllStates() {}
void CActor::restartFromCheckpoint() {
  CGame::setState(7);
  getStaticClass()->CGame.frame.gameSubState = 1;
}
