// The hero's operations of areas still to be built (aiming, weapons and
// damage, gadgets, context actions, attack sequences, climbing, slopes and
// water, hiding and passages, gripping blocks), and the level-object
// operations the hero calls that their types do not offer yet. Each does
// what its absence means: nothing acts, nothing is found.
#include <cstdint>
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "core/statics.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "game/hero/hero_links.h"

// ---- Aiming and the second view --------------------------------------------------
void CHero::finishAimTurn() {}

// ---- Weapons and damage ------------------------------------------------------------
void CHero::onHit(CActor*, int32_t, int32_t) {}
void CHero::updateHealth() {}
void CHero::resolveShot() {}
bool CHero::useSpecialWeapon(int32_t) { return false; }
void CHero::fire(int32_t) {}
void CHero::finishHeldEnemy() {}  // stand-in until herob lands

// ---- Gadgets and items -----------------------------------------------------------------

// ---- Context actions ----------------------------------------------------------------------
bool CHero::tryContextAction() { return false; }
bool CHero::operateGadgetObject() { return false; }  // stand-in until herob lands
bool CHero::tryPickUpCarriable() { return false; }
bool CHero::stepTimedAction() { return false; }
bool CHero::tryWatchPose() { return false; }
void CHero::updateWatchPose() {}
void CHero::updateTimedActionEnd() {}
void CHero::spawnOperateEffect(int32_t) {}
void CHero::updateMashAction() {}
void CHero::senseSurroundings() {}
void CHero::handleWatchPoseInput() {}
void CHero::handleOperateInput() {}
void CHero::handleMashActionInput() {}
// stand-in until herob lands: the busy predicates as the context actions define them.
bool CHero::isBusyWithActor() { return interactTarget || isHandlingActor(); }
bool CHero::isHandlingActor() {
  return passageObject || grabbedBody || sequenceEnemy || airGrabActor || gadgetObject;
}

// ---- Attack sequences and struggles ----------------------------------------------------------
void CHero::updateStruggle() {}
bool CHero::tryContactAttack() { return false; }
void CHero::updateAttackSequence() {}
void CHero::handleStruggleInput() {}
void CHero::handleAttackSequenceKeys() {}

// ---- Climbing, jumping and falling -------------------------------------------------------------

// ---- Slopes and water ----------------------------------------------------------------------------

// ---- Hiding spots and passages ----------------------------------------------------------------------

// ---- Asked by zones ------------------------------------------------------------------------------------------------
// Stand-in until herob lands: a hero with hit points can be attacked.
bool CHero::isAttackable() { return hitPoints > 0; }

// ---- Level-object operations ---------------------------------------------------------------------------------
namespace herolinks {

void flipSwitch(CActor* switchObject) {
  if (switchObject) switchObject->flipSwitch();
}

int32_t rayCast(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mode) {
  const int32_t n = 2 * std::max(std::abs(x1 - x0) / 40, std::abs(y1 - y0) / 40);
  const int64_t sx = (static_cast<int64_t>(x1 - x0) << 12) / (n + 1);
  const int64_t sy = (static_cast<int64_t>(y1 - y0) << 12) / (n + 1);
  for (int32_t k = 1; k <= n + 1; ++k) {
    const int32_t px = static_cast<int32_t>(((static_cast<int64_t>(x0) << 12) + k * sx) >> 12);
    const int32_t py = static_cast<int32_t>(((static_cast<int64_t>(y0) << 12) + k * sy) >> 12);
    const int32_t tile = CGame::tileAt(px, py);
    bool hit;
    if (mode == 100) {
      const int32_t above = CGame::tileAt(px, py - 40);
      hit = (tile & ~63) != 0 || (tile == 2 && (above == 0 || above == 16));
    } else if (mode == -64) {
      hit = (tile & 0xC0) != 0;
    } else {
      hit = tile == mode;
    }
    if (hit) {
      CActor_Statics& s = getStaticClass()->CActor;
      s.hitX = px;
      s.hitY = py;
      return mode;
    }
  }
  return 0;
}

// The hero's shot against the tiles and the view; actors are not hit yet.
void traceShot(CActor*, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  CActor_Statics& s = getStaticClass()->CActor;
  const CGame_Statics::Camera& cam = getStaticClass()->CGame.camera;
  s.hitActorId = -1;
  const int32_t d = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  const int32_t steps = (d / 2) >> 8;
  const int32_t sx = steps > 0 ? (x1 - x0) / steps : 0;
  const int32_t sy = steps > 0 ? (y1 - y0) / steps : 0;
  int32_t cx = x0;
  int32_t cy = y0;
  int32_t lastColumn = INT32_MIN;
  int32_t lastRow = INT32_MIN;
  for (int32_t i = 0; i < steps; ++i) {
    const int32_t px = cx >> 8;
    const int32_t py = cy >> 8;
    if (px / 40 != lastColumn || py / 40 != lastRow) {
      lastColumn = px / 40;
      lastRow = py / 40;
      const int32_t tile = CGame::tileAt(px, py);
      if ((tile & 0xC0) != 0 || px <= cam.cameraX - 40 || px >= cam.cameraX + 840 || py <= cam.cameraY ||
          py >= cam.cameraY + 420 || (tile == 2 && CGame::tileAt(px, py - 40) == 0)) {
        break;
      }
    }
    cx += sx;
    cy += sy;
  }
  s.hitX = cx;
  s.hitY = cy;
}

}  // namespace herolinks
