// Stand-ins until combat and pursuit land: the guard's hits, grabs, body,
// animation changes and overlay, and the alerted and held behaviours. Each
// does the least its callers rely on.
#include "game/actors/CEnemy.h"

// ---- Combat, the body and painting ------------------------------------------------
void CEnemy::onHit(CActor*, int32_t, int32_t) {}
void CEnemy::onGrabbed(CActor*, int32_t) {}
void CEnemy::onReleased(CActor*, int32_t) {}
void CEnemy::updateBody() {}
void CEnemy::setAnim(int32_t animation) { CActor::setAnim(animation); }
void CEnemy::paintOverlay(Graphics*, int32_t, int32_t) {}

// ---- Attack and pursuit --------------------------------------------------------------
void CEnemy::updateAlerted() {}
void CEnemy::updateHeld() {}
bool CEnemy::closeInToShoot(int32_t) { return false; }
int32_t CEnemy::aimAnim(bool) { return 12; }
int32_t CEnemy::shotStandOff() { return 40; }
bool CEnemy::isBlockedAhead(bool) { return false; }
bool CEnemy::isBlockedBehind() { return false; }
bool CEnemy::backAway(int32_t, int32_t, int32_t) { return true; }
void CEnemy::returnToView() {}
