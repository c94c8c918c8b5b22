// Stand-ins until combat and pursuit land: the guard's hits, grabs, body,
// animation changes and overlay, and the alerted and held behaviours. Each
// does the least its callers rely on.
#include "game/actors/CEnemy.h"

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
