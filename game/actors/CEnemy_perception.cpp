// CEnemy's perception: sight of the hero, events heard, bodies found.
#include "game/actors/CEnemy.h"

bool CEnemy::canSee(CActor*) { return false; }
void CEnemy::updateSight() { target = nullptr; }
void CEnemy::notify(int32_t, int32_t, int32_t, int32_t) {}
bool CEnemy::canSeeBody(CEnemy*) { return false; }
CEnemy* CEnemy::findVisibleBody() { return nullptr; }
