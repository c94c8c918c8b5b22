// CHero, context actions: what the action key does where the hero stands
// (a takedown, grab or attack sequence on a guard, or the action of an
// interactive object), the busy predicates, the per-frame senses that
// prepare such actions (disguise, cover, posture-mode targets), the watch
// pose, the timed action, and the two object actions with input of their
// own (operating a gadget object, the button-mash action).
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "core/array.h"
#include "core/statics.h"
#include "game/actors/CEnemy.h"
#include "game/actors/actor_access.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "game/hero/hero_combat.h"
#include "game/hero/hero_game.h"

using herocombat::in;
using herocombat::rectAt;

namespace {

// Update-list actors of this type go through guardAction; every other type goes through
// objectAction.
constexpr int32_t kGuardType = 9;
// Blocks also get a pass of their own in tryContextAction, before any other actor is tried.
constexpr int32_t kBlockType = 68;
constexpr int32_t kFireKey = 5;
constexpr int32_t kLeftKey = 3;
constexpr int32_t kRightKey = 4;
// The same index is used to fetch the effect sprite from the screen sprites and as the slot passed
// to addElement.
constexpr int32_t kPromptSlot = 14;
// A tile bit tested near type 69 and 86 objects; where it is set, the search ends with kStop and
// no action.
constexpr int32_t kFootprint = 0x40;

CActor_Statics& actorStatics() { return getStaticClass()->CActor; }

// The alert meter is 0, or no guard of the active area is left standing.
bool isCalm() { return !CGame::isAlerted() || CActor::countEnemies(1) == 0; }

// A guard at a fixed post that is drawn on the other side of the scenery.
bool fixedPostOffPlane(CActor* g) {
  // Only actors of class CEnemy are tested for a fixed post; any other actor, or null, gives
  // false.
  if (!g || g->classId != cid::CEnemy) return false;
  auto* e = static_cast<CEnemy*>(g);
  return e->hasFixedPost() && !e->isOnHeroPlane();
}

// Fire next to a block that the hero is beside (but neither on nor hanging
// at), or that stands still while the hero pushes, is used up.
bool blockSwallowsFire(const CHero& hero, CActor* block) {
  return (CActor::isHeroAgainstBlock(block, 2) && !CActor::isHeroAgainstBlock(block, 1)) ||
         (hero.grabState == 6 && block->vx == 0);
}

// The overlap of the hero's collision box with another's, the hero's box
// moved by (dx, dy) first.
bool overlapsMoved(CHero& hero, CActor* other, int32_t dx, int32_t dy) {
  // The hero is moved only for the overlap test and put back at once, so nothing outside sees the
  // shifted position.
  const int32_t x0 = hero.x, y0 = hero.y;
  hero.x += dx;
  hero.y += dy;
  const bool touching = hero.boxesOverlap(other);
  hero.x = x0;
  hero.y = y0;
  return touching;
}

// An attack sequence on a guard that carries an item kind: the hero's
// mapping shows the variant.
void startVariantSequence(CHero& hero, CActor* guard, int32_t variant) {
  hero.startAttackSequence(guard, 270);
  hero.sequenceVariant = variant;
  // Variant 1 sets mapping to -1; any other variant sets it to 1.
  hero.mapping = variant == 1 ? -1 : 1;
}

// A guard grabbed from a hold: onGrabbed with 58, then 59 for it.
void grabGuard(CHero& hero, CActor* guard) {
  hero.struggleMeter = 10;
  guard->onGrabbed(&hero, 58);
  guard->queuedAnim = 59;
  hero.sequenceEnemy = guard;
}

// kNext lets tryContextAction try the next actor. kStarted ends the search with true, and kStop
// ends it with false.
enum class Outcome { kNext, kStarted, kStop };

Outcome guardAction(CHero& hero, CActor* g) {
  const int32_t a = hero.anim;
  const int32_t plane = hero.plane();
  CActor* target = hero.interactTarget;

  if (a == 155 || a == 156) {
    // In poses 155 and 156, a switch object not yet done starts 291 then 156 whatever guard g is.
    // With no interactTarget the search stops.
    if (hero.switchObject && !hero.switchObject->done) {
      hero.startAnim(291, 156);
      return Outcome::kStarted;
    }
    if (!target) return Outcome::kStop;
    // A guard is grabbed only while the target (type 27 or 28) plays 12 to 14. The guard is moved
    // 5 toward the hero's facing and onto his y.
    if (hero.boxesOverlap(g) && (target->actorType == 27 || target->actorType == 28) && in(target->anim, {12, 13, 14})) {
      hero.setAnim(285);
      g->setPosition(g->x + (hero.facingLeft ? -5 : 5), hero.y);
      grabGuard(hero, g);
      return Outcome::kStarted;
    }
    return Outcome::kNext;
  }
  if (a == 83 || a == -8 || a == 82) {
    if (plane == 3) return Outcome::kStop;
    // On bars or holding a ladder, the guard must overlap the hero's box raised by 20, and its y
    // must be more than 60 above the hero's. For hero.y = 300, that means g->y < 240.
    if (overlapsMoved(hero, g, 0, -20) && g->y < (hero.y - 20) - 40) {
      hero.setAnim(65);
      g->setPosition(hero.x, g->y);
      grabGuard(hero, g);
      return Outcome::kStarted;
    }
    return Outcome::kNext;
  }
  if (a == -29) {
    // The attack box is refreshed before the hit test. A hit plays 66 and returns to the ledge
    // pose -29.
    hero.updateFrameRect();
    if (!hero.attackBoxHits(g)) return Outcome::kNext;
    hero.startAnim(66, -29);
    return Outcome::kStarted;
  }
  if ((a == 94 || a == 294) && plane == 1) {
    if (!hero.boxesOverlap(g)) return Outcome::kNext;
    // The target object is set to anim 5 with 6 queued for pose 94, or to anim 2 for 294.
    // interactTarget is cleared before the 151 sequence starts.
    if (target) {
      if (a == 94) {
        target->setAnim(5);
        target->queuedAnim = 6;
      } else {
        target->setAnim(2);
      }
    }
    hero.interactTarget = nullptr;
    hero.startAttackSequence(g, 151);
    return Outcome::kStarted;
  }
  const bool coverTarget = target && (target->actorType == 19 || target->actorType == 20);
  if (plane == 1 && (a == 136 || (in(a, {54, 55, -5, 58, 92, 86}) && coverTarget))) {
    if (!hero.boxesOverlap(g)) return Outcome::kNext;
    hero.interactTarget = nullptr;
    hero.facingLeft = 0;
    hero.startAttackSequence(g, 144);
    return Outcome::kStarted;
  }
  if (plane == 1 && in(a, {-3, 49, 52, 204})) {
    if (!hero.boxesOverlap(g)) return Outcome::kNext;
    hero.interactTarget = nullptr;
    hero.startAttackSequence(g, 99);
    return Outcome::kStarted;
  }

  // Any other pose: only a guard in plain sight counts.
  const int32_t heroMid = hero.y + (rectAt(hero.boxRel, 1) + rectAt(hero.boxRel, 3)) / 2;
  const int32_t guardMid = g->y + (rectAt(g->boxRel, 1) + rectAt(g->boxRel, 3)) / 2;
  if (CActor::rayCast(hero.x, heroMid, g->x, guardMid, -64) != 0) return Outcome::kNext;
  const int32_t variant = g->param(2);

  // behind is true when the guard is on the side the hero faces away from. A variant guard makes
  // the hero turn around before the sequence.
  const bool behind = hero.facingLeft ? hero.x < g->x : g->x < hero.x;
  if (hero.boxesOverlap(g) && behind) {
    // A fixed-post guard drawn off the hero's plane still returns kStarted, so the search ends
    // with no action taken.
    if (fixedPostOffPlane(g)) return Outcome::kStarted;
    if (variant == 0) {
      hero.startAnim(113, 54);
      g->onHit(&hero, 36, 100);
      CGame::playSound24();
    } else {
      hero.turnAround();
      startVariantSequence(hero, g, variant);
    }
    return Outcome::kStarted;
  }

  // Reach is 20 ahead of the hero, or 70 when alerted or in pose 40. Either way the guard's y must
  // be within 5 of the hero's.
  const bool urgent = CGame::isAlerted() || a == 40;
  const bool inReach = overlapsMoved(hero, g, hero.mirrorX(20), 0) ||
                       (urgent && overlapsMoved(hero, g, hero.mirrorX(70), 0));
  if (!inReach || std::abs(g->y - hero.y) >= 6) return Outcome::kNext;
  if (urgent) {
    if (!fixedPostOffPlane(g)) {
      hero.startAnim(32, 33);
      // The urgent grab plays 32 then 33, puts the guard in state 262 and records it as
      // sequenceEnemy.
      g->setState(262);
      hero.sequenceEnemy = g;
    }
    return Outcome::kStarted;
  }
  if (g->anim == 50 || g->anim == 51) {
    // A guard playing 50 or 51 with variant 0 is turned to the hero's facing, moved to his x and
    // hit with 46.
    if (variant == 0) {
      hero.startAnim(181, 54);
      g->facingLeft = hero.facingLeft;
      g->setPosition(hero.x, g->y);
      g->onHit(&hero, 46, 100);
      CGame::playSound24();
    } else {
      startVariantSequence(hero, g, variant);
    }
    return Outcome::kStarted;
  }
  if (fixedPostOffPlane(g)) return Outcome::kStarted;
  if (variant == 0) {
    hero.startAttackSequence(g, 157);
  } else {
    startVariantSequence(hero, g, variant);
  }
  return Outcome::kStarted;
}

// The object of a type-85 action plays 1 with 2 queued and goes to state 1.
void startObjectUse(CHero& hero, CActor* o) {
  hero.faceTowards(o);
  o->setAnim(1);
  o->queuedAnim = 2;
}

Outcome objectAction(CHero& hero, CActor* o) {
  const int32_t a = hero.anim;
  switch (o->actorType) {
    case 76:
      // Type 76 needs state 1, overlap, and either param(1) == 0 or no key prompt owner (-1). The
      // hero takes the object's facing and plays 125.
      if (o->state == 1 && hero.boxesOverlap(o) && (o->param(1) == 0 || herogame::keyPromptOwner() == -1)) {
        hero.facingLeft = o->facingLeft;
        hero.startAnim(125, 54);
        o->setState(2);
        return Outcome::kStarted;
      }
      return Outcome::kNext;
    case 69: {
      if (o->done || !hero.boxesOverlap(o) || !isCalm()) return Outcome::kNext;
      // The object's box edges are used as offsets from the hero's position on his own row. A
      // footprint bit at either one stops the search.
      const bool footprint = (hero.tileAt(rectAt(o->boxRel, 0), 0) & kFootprint) != 0 ||
                             (hero.tileAt(rectAt(o->boxRel, 2), 0) & kFootprint) != 0;
      if (footprint) return Outcome::kStop;
      // Only these poses start the walk to the object. Other poses still return kStarted, ending
      // the search with no action.
      if (in(a, {54, 58, -5, 86, 49})) {
        hero.mashObject = o;
        hero.startMoveTo(o->x, hero.y, 40, 246, true);
      }
      return Outcome::kStarted;
    }
    case kBlockType:
      // A block needs no enemy counted by countEnemies(1) as well as the swallow test.
      return CActor::countEnemies(1) == 0 && blockSwallowsFire(hero, o) ? Outcome::kStarted : Outcome::kNext;
    case 73:
      // Type 73 acts only while it plays anim 3, is not done, overlaps the hero and the area is
      // calm.
      if (o->anim != 3 || o->done || !hero.boxesOverlap(o) || !isCalm()) return Outcome::kNext;
      hero.faceTowards(o);
      hero.startMoveTo(o->x, hero.y, 40, 98, true);
      return Outcome::kStarted;
    case 85:
      if (o->done || !hero.boxesOverlap(o) || !isCalm()) return Outcome::kNext;
      // Ground poses walk to the object and play 98, the rope pose 130 plays 184, and the
      // underwater pose 216 snaps to the object. Each of these sets the object to state 1. Any
      // other pose still returns kStarted.
      if (in(a, {54, 58, -5, 86, -3, 49})) {
        startObjectUse(hero, o);
        hero.startMoveTo(o->x, hero.y, 40, 98, true);
        o->setState(1);
      } else if (a == 130) {
        startObjectUse(hero, o);
        hero.setAnim(184);
        o->setState(1);
      } else if (a == 216) {
        startObjectUse(hero, o);
        hero.setAnim(98);
        hero.setPosition(o->x, o->y);
        o->setState(1);
      }
      return Outcome::kStarted;
    case 86:
      if (o->done || !hero.boxesOverlap(o) || !isCalm()) return Outcome::kNext;
      if (in(a, {54, 58, -5, 86, -3, 49})) {
        // A footprint bit anywhere along the object's box refuses ground poses with kStop.
        if (o->findTileAlong(rectAt(o->boxRel, 0), rectAt(o->boxRel, 2), 0, kFootprint, true) != -1) {
          return Outcome::kStop;
        }
        hero.mashObject = o;
        hero.startMoveTo(o->x, hero.y, 40, 225, true);
      } else if (a == 216) {
        hero.mashObject = o;
        hero.facingLeft = o->facingLeft;
        hero.setPosition(o->x, o->y);
        hero.setAnim(225);
      }
      // State 1 and a meter of 10 are set for every pose that reaches here, including poses that
      // start no move.
      o->setState(1);
      hero.struggleMeter = 10;
      return Outcome::kStarted;
    case 95:
      if (o->state != 0 || hero.isBusyWithActor() || !hero.boxesOverlap(o)) return Outcome::kNext;
      hero.setX(o->x);
      hero.startAnim(229, 230);
      o->facingLeft = hero.facingLeft;
      o->setPosition(hero.x, hero.y);
      o->setState(1);
      return Outcome::kStarted;
    case 99: {
      // The hero must be in a ground pose, overlapping, with y less than o->y - 40, and param(0)
      // must not be negative.
      if (o->param(0) < 0 || !hero.boxesOverlap(o) || !in(a, {54, 58, -5, 86}) || hero.y >= o->y - 40) {
        return Outcome::kNext;
      }
      const int32_t left = rectAt(o->boxRel, 0), top = rectAt(o->boxRel, 1), right = rectAt(o->boxRel, 2);
      // leftSolid and rightSolid test tiles 20 beyond each object edge at its top. aheadFree tests
      // just past the hero's right box edge at heroTop + heroBottom / 2.
      const bool leftSolid = CHero::isSolid(o->tileAtOffset(left - 20, top, false));
      const bool rightSolid = CHero::isSolid(o->tileAtOffset(right + 20, top, false));
      const int32_t heroTop = rectAt(hero.boxRel, 1), heroBottom = rectAt(hero.boxRel, 3);
      const bool aheadFree = !CHero::isSolid(hero.tileAt(rectAt(hero.boxRel, 2) + 1, heroTop + heroBottom / 2));
      // The hero may not stand within 40 of an edge whose side is solid.
      const bool sidesAllow = !(hero.x <= o->x + left + 40 && leftSolid) && !(hero.x >= o->x + right - 40 && rightSolid);
      if (aheadFree && sidesAllow) {
        hero.boundingObject = o;
        // He walks to the end away from the solid side. With neither side solid, only
        // boundingObject is set and no move starts.
        if (!leftSolid && rightSolid) {
          hero.startMoveTo(o->x + right - 40, hero.y, 40, 180, true);
        } else if (leftSolid) {
          hero.startMoveTo(o->x + left + 40, hero.y, 40, 180, true);
        }
      } else {
        // When blocked, he faces the object and plays 180 then 54 in place, and the object goes to
        // state 1.
        hero.faceTowards(o);
        hero.boundingObject = o;
        hero.startAnim(180, 54);
        o->setState(1);
      }
      return Outcome::kStarted;
    }
    default:
      return Outcome::kNext;
  }
}

}  // namespace

// ---- Busy predicates -----------------------------------------------------------------

bool CHero::isBusyWithActor() { return interactTarget || isHandlingActor(); }

// The three predicates nest: holding implies handling, and handling implies busy.
bool CHero::isHandlingActor() { return passageObject || grabbedBody || sequenceEnemy || airGrabActor || gadgetObject; }

bool CHero::isHoldingActor() { return passageObject || grabbedBody || sequenceEnemy; }

// ---- The context-action search -------------------------------------------------------

bool CHero::tryContextAction() {
  const CActor_Statics& s = actorStatics();
  const int32_t count = s.updateCount;
  // This first pass lets a block that swallows fire win over every other actor, whatever its place
  // in the update list.
  for (int32_t i = 0; i < count; ++i) {
    CActor* a = listAt(s.updateList, i);
    if (a && a->actorType == kBlockType && blockSwallowsFire(*this, a)) return true;
  }
  for (int32_t i = 0; i < count; ++i) {
    CActor* a = listAt(s.updateList, i);
    if (!a || a == this) continue;
    // A disguised hero can use only type 85 objects.
    if (disguised && a->actorType != 85) continue;
    Outcome o = Outcome::kNext;
    if (a->actorType == kGuardType) {
      // A guard is skipped while it is dead, on a lift, or while the hero already holds an actor.
      if (a->isAlive() && !isHoldingActor() && !a->onLift) o = guardAction(*this, a);
    } else {
      o = objectAction(*this, a);
    }
    if (o == Outcome::kStarted) return true;
    if (o == Outcome::kStop) return false;
  }
  return false;
}

// ---- Senses of the frame --------------------------------------------------------------

void CHero::senseSurroundings() {
  CGame_Statics& game = herogame::game();
  // While disguised, an alarm fails the level: music 8, fail text 69 and game sub-state 5.
  // Otherwise the hero is marked hidden.
  if (disguised) {
    if (herogame::isAlarmOn()) {
      CGame::playMusic(8, 1, true);
      game.ingame.failTextId = 69;
      herogame::gameSubState() = 5;
    } else {
      herogame::heroHidden() = true;
    }
  }
  uint8_t& covered = game.popups.heroCovered;
  // covered is recomputed every frame from water or being unseen, then may be set by the posture
  // checks below.
  covered = inWater || CGame::isHeroUnseen() ? 1 : 0;

  const CActor_Statics& s = actorStatics();
  if (postureMode == 2) {
    interactTarget = nullptr;
    // With sequenceEnemy set, the early return leaves interactTarget null for this frame.
    if (sequenceEnemy) return;
    int32_t found = 0;
    // Of the overlapping actors of types 18, 17 and 24, the last one in the list becomes the
    // target, and found counts them all.
    for (int32_t i = 0; i < s.updateCount; ++i) {
      CActor* a = listAt(s.updateList, i);
      if (a && in(a->actorType, {18, 17, 24}) && boxesOverlap(a)) {
        interactTarget = a;
        ++found;
      }
    }
    if (found == 1) {
      const int32_t l = rectAt(interactTarget->box, 0), r = rectAt(interactTarget->box, 2);
      const int32_t hl = rectAt(box, 0), hr = rectAt(box, 2);
      // Only partly in front of each other: the cover does not hide him.
      if ((l < hl && r <= hr) || (hl <= l && hr < r)) interactTarget = nullptr;
    }
    if (interactTarget) covered = 1;
  } else if (postureMode == 1) {
    switchObject = nullptr;
    interactTarget = nullptr;
    // Both targets are rebuilt each frame, and the last overlapping match in the list wins. The
    // hero counts as covered only when no target is found.
    for (int32_t i = 0; i < s.updateCount; ++i) {
      CActor* a = listAt(s.updateList, i);
      if (!a || !boxesOverlap(a)) continue;
      if ((a->actorType == 27 || a->actorType == 28) && in(a->anim, {0, 1, 2, 12, 13, 14})) interactTarget = a;
      if (a->actorType == 27 && a->anim >= 0 && a->anim <= 5) switchObject = a;
    }
    if (!interactTarget) covered = 1;
  }
}

// ---- Gadget objects and the operate pose ------------------------------------------------

bool CHero::operateGadgetObject() {
  const CActor_Statics& s = actorStatics();
  for (int32_t i = 0; i < s.updateCount; ++i) {
    CActor* o = listAt(s.updateList, i);
    // The first type-77 object that overlaps and either plays anim 3 or has a linked actor
    // (param(2) >= 0) is taken.
    if (!o || o->actorType != 77 || !boxesOverlap(o) || !(o->anim == 3 || o->param(2) >= 0)) continue;
    facingLeft = o->facingLeft;
    setX(o->x);
    const int32_t linked = o->param(2);
    // With no linked actor, the hero plays 126 then 127, the swing amplitude restarts at 0 and the
    // object plays 4. With a linked actor, he faces that actor if it exists and plays 193 then 54.
    if (linked < 0) {
      startAnim(126, 127);
      swingAmplitude = 0;
      o->setAnim(4);
    } else {
      if (CActor* other = actorAt(linked)) facingLeft = other->x < x ? 1 : 0;
      startAnim(193, 54);
    }
    gadgetObject = o;
    o->done = 1;
    return true;
  }
  return false;
}

void CHero::handleOperateInput() {
  // Input counts only in pose 230; left and right turn him, and fire ends with 231 then 54.
  if (anim != 230) return;
  if (CGame::isKeyPressed(kLeftKey) && !facingLeft) {
    facingLeft = 1;
  } else if (CGame::isKeyPressed(kRightKey) && facingLeft) {
    facingLeft = 0;
  } else if (CGame::isKeyPressed(kFireKey)) {
    startAnim(231, 54);
  }
}

void CHero::spawnOperateEffect(int32_t) {
  if (anim != 230) return;
  updateFrameRect();
  auto* effects = static_cast<ASpriteEx*>(actors::objectAt(herogame::game().screens.sprites, kPromptSlot));
  // Without the sprite, or with no frames, frame 0 is used. Otherwise the frame cycles with the
  // global frame count.
  const int32_t frames = effects ? effects->getAFrameCount(58) : 0;
  const int32_t frame = frames > 0 ? herogame::game().frame.frameCount % frames : 0;
  // The effect is drawn at the attack box centre, mirrored by facing, in screen coordinates, 60
  // lower.
  const int32_t mx = x + mirrorX((rectAt(attackBox, 0) + rectAt(attackBox, 2)) / 2) - herogame::cameraX();
  const int32_t my = y + (rectAt(attackBox, 1) + rectAt(attackBox, 3)) / 2 - herogame::cameraY() + 60;
  CGame::addElement(18, kPromptSlot, 58, frame, mx, my, 0, 1, 2);
}

// ---- The button-mash action ---------------------------------------------------------------

void CHero::updateMashAction() {
  // Each fire press in 225 adds 5, and each frame with a positive meter subtracts 1. Starting at
  // 10, a press every frame gains a net 4 per frame, so it passes 20 on the third frame. Success
  // sets the object to state 2 and the meter to -1, which no branch here touches again.
  if (struggleMeter > 20) {
    if (mashObject) mashObject->setState(2);
    struggleMeter = -1;
    startAnim(226, 54);
    mashObject = nullptr;
  } else if (struggleMeter == 0) {
    setAnim(54);
    mashObject = nullptr;
  } else if (struggleMeter > 0) {
    const int32_t px = x - herogame::cameraX();
    const int32_t py = y - herogame::cameraY();
    CGame::addElement(6, px + 5, py - 5, 40, struggleMeter * 2, 0, 0, 1, 1);
    CGame::addElement(19, kPromptSlot, 7, px, py - 30, 0, 0, 1, 2);
    struggleMeter -= 1;
  }
}

void CHero::handleMashActionInput() {
  if (anim == 225 && CGame::isKeyPressed(kFireKey)) struggleMeter += 5;
}

// ---- The timed action --------------------------------------------------------------------

bool CHero::stepTimedAction() {
  // timedAction counts from 0 up to 20, one step per call. At 20 it starts 115 then 116 and
  // becomes 21. Values outside 0 to 20, such as -1, are left as they are.
  if (timedAction == 20) {
    startAnim(115, 116);
    timedAction = 21;
    return true;
  }
  if (timedAction >= 0 && timedAction <= 19) timedAction += 1;
  return false;
}

void CHero::updateTimedActionEnd() {
  if (anim != 116 && anim != 117) return;
  // In 116 or 117, a timedAction of -1 ends with 119. An alert ends it with 118 and sets -1.
  if (timedAction == -1) {
    startAnim(119, 54);
  } else if (CGame::isAlerted()) {
    startAnim(118, 54);
    timedAction = -1;
  }
}

void CActor::stopHeroTimedAction() {
  // With no hero registered in the statics, nothing happens.
  if (CHero* hero = actorStatics().hero) hero->stopTimedAction();
}

// ---- The watch pose --------------------------------------------------------------------------

bool CHero::tryWatchPose() {
  // A result of -1 from findEnemy(13, 0, 0) means no match, so the watch pose is refused.
  if (findEnemy(13, 0, 0) == -1) return false;
  if (anim != 57 && anim != 137) setAnim(57);
  return true;
}

void CHero::updateWatchPose() {
  // In view mode 1 the pose is left unchanged.
  if (herogame::viewMode() == 1) return;
  if (!tryWatchPose()) setAnim(54);
}

void CHero::handleWatchPoseInput() {
  stopAtEdge(57);
  // Holding the key of the facing side shows 137; releasing it returns to 57.
  const bool toward = CGame::isKeyDown(facingLeft ? kLeftKey : kRightKey);
  if (toward) {
    setAnim(137);
  } else if (anim == 137) {
    setAnim(57);
  }
}

// ---- Carrying as a disguised hero -------------------------------------------------------------

bool CHero::tryPickUpCarriable() {
  // Only a disguised hero not already in 213 or 214 can pick up.
  if (!disguised || anim == 213 || anim == 214) return false;
  const CActor_Statics& s = actorStatics();
  for (int32_t i = 0; i < s.updateCount; ++i) {
    CActor* o = listAt(s.updateList, i);
    if (!o || o->actorType != 100 || o->anim != 4 || !boxesOverlap(o)) continue;
    // The object's boxes are refreshed first, so the walk target uses its current left edge. The
    // target x is o->x + o->mirrorX(object left edge - hero right edge), reached at speed 55 into
    // pose 214.
    o->updateBoxes();
    carriedActor = o;
    startMoveTo(o->x + o->mirrorX(rectAt(o->boxRel, 0) - rectAt(boxRel, 2)), y, 55, 214, true);
    return true;
  }
  return false;
}
