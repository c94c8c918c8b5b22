// CHero, close combat: the attack sequences (paired hero and guard
// animations with a key to hit in a 25-frame window at each step, harder
// keys on harder difficulties, a failure branch for a missed window), the
// struggle with a grabbed guard (button mashing), and the contact attacks
// (the tackle, landing on a guard, running or falling into one).
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "core/array.h"
#include "core/statics.h"
#include "game/actors/actor_access.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "game/hero/hero_combat.h"
#include "game/hero/hero_game.h"

using herocombat::in;
using herocombat::rectAt;

namespace {

// This is the length in frames of each key window; stateTimer counts it down in
// updateAttackSequence.
constexpr int32_t kWindow = 25;
// This is the actorType of the guards tryContactAttack can strike.
constexpr int32_t kGuardType = 9;
// These are game key codes for CGame::isKeyPressed, the same ones kSequenceGameKeys gives for
// fire, up and down.
constexpr int32_t kFireKey = 5;
constexpr int32_t kUpKey = 1;
constexpr int32_t kDownKey = 2;
// These are addElement slots: key and result signs go to the prompt slot, and the blow effect goes
// to the impact slot.
constexpr int32_t kPromptSlot = 14;
constexpr int32_t kImpactSlot = 21;
constexpr int32_t kImpactMarkerSize = 2;  // pixels, as the sprite reader gives the rectangle
// This is the actorType that dropMarkerBelow looks for.
constexpr int32_t kDropMarkerType = 42;

// Game key of each sequence key: 0 fire, 1 up, 2 left, 3 right, 4 down.
constexpr int32_t kSequenceGameKeys[5] = {5, 1, 3, 4, 2};

// The sequence tables: entries 0-9 the success chain, 10-19 the failure
// chain, as (hero animation, guard animation) pairs; -1 where there is none.
struct SequenceTable {
  // kind matches the kind passed to startAttackSequence, and steps is the number of key windows, 1
  // or 2.
  int32_t kind;
  int32_t steps;
  // When set, starting the sequence ends hiding and moves the hero to plane 2.
  bool endsHiding;
  // The pairs by index are: 0-1 opening, 2-3 first window, 4-5 after a hit there, 6-7 second
  // window, 8-9 after a hit there. failure is copied to 10-19: 10-11 after a miss, 12-13 the
  // failure chain's window, 14-15 after missing it, 16-17 after hitting it.
  int32_t success[10];
  int32_t failure[10];
};

// Every lookup treats -1 as matching no animation, so absent steps are never entered.
constexpr int32_t N = -1;
// Kind 251 has two rows, a two-step one and a one-step one, and tableOf chooses between them.
// Every other kind has one row.
constexpr SequenceTable kTables[] = {
    {144, 1, true, {144, 70, 145, 71, 147, 8, N, N, N, N}, {146, 72, N, N, N, N, N, N, N, N}},
    {157, 2, false, {157, 79, 158, 80, 159, 81, 160, 82, 165, 33}, {161, 83, 162, 84, 163, 0, 164, 45, N, N}},
    {270, 1, false, {270, 97, 100, 53, 101, 38, N, N, N, N}, {102, 55, N, N, N, N, N, N, N, N}},
    {99, 1, true, {99, 52, 100, 53, 101, 37, N, N, N, N}, {102, 55, N, N, N, N, N, N, N, N}},
    {251, 2, false, {251, 96, 122, 66, 177, 88, 178, 89, 179, 43}, {123, 67, 272, 100, 273, 101, 124, 1, N, N}},
    {251, 1, false, {251, 96, 122, 66, 124, 1, N, N, N, N}, {123, 67, N, N, N, N, N, N, N, N}},
    {151, 1, true, {151, 75, 152, 76, 153, 42, N, N, N, N}, {154, 78, N, N, N, N, N, N, N, N}},
};

// sequenceTable, sequenceKeys and sequenceKeyTimers are all read through this helper.
int32_t entry(IntArray* a, int32_t i) { return actors::intAt(a, i); }

// A type-42 object within 400 px to the side and less than 480 px below the
// hero's feet turns sequence 251 into its long form.
bool dropMarkerBelow(const CHero& hero) {
  const CActor_Statics& s = getStaticClass()->CActor;
  // The scan covers every actor by actorCount, not just the update list. dy >= 0 keeps only
  // markers at or below the hero's y.
  for (int32_t i = 0; i < s.actorCount; ++i) {
    CActor* a = CActor::actorAt(i);
    if (!a || a->actorType != kDropMarkerType) continue;
    const int32_t dy = a->y - hero.y;
    if (std::abs(a->x - hero.x) <= 400 && dy >= 0 && dy < 480) return true;
  }
  return false;
}

const SequenceTable* tableOf(const CHero& hero, int32_t kind) {
  // For 251, the row's step count must agree with the marker test: a marker below picks the
  // two-step row. An unknown kind returns null.
  const bool longForm = kind == 251 && dropMarkerBelow(hero);
  for (const SequenceTable& t : kTables) {
    if (t.kind != kind) continue;
    if (kind == 251 && (t.steps == 2) != longForm) continue;
    return &t;
  }
  return nullptr;
}

// Animation of the key sign of a key (fire, or a direction).
int32_t keySignAnim(int32_t key) { return key == 0 ? 65 : (key + 30) * 2; }
// Fire gives 39, and a direction k gives (k + 17) * 2, so up gives 36 and down gives 42.
int32_t successSignAnim(int32_t key) { return key == 0 ? 39 : (key + 17) * 2; }

// This runs when the hero lands a blow. The guard gets back the tile collision that was switched
// off at the start, and the hero's animation is left to the caller.
void endSequence(CHero& hero) {
  if (hero.sequenceEnemy) hero.sequenceEnemy->tileCollision = 1;
  hero.sequenceRunning = 0;
  hero.sequenceEnemy = nullptr;
}

// The sequence is over: the link is cleared and the hero stands.
void sequenceOver(CHero& hero) {
  // Unlike endSequence, this leaves the guard's tile collision as it is.
  hero.sequenceRunning = 0;
  hero.sequenceEnemy = nullptr;
  hero.setAnim(54);
}

// Both of these helpers do nothing when no guard is linked.
void guardPlays(CHero& hero, int32_t animation) {
  if (hero.sequenceEnemy) hero.sequenceEnemy->onGrabbed(&hero, animation);
}

void releaseGuard(CHero& hero, int32_t animation) {
  if (hero.sequenceEnemy) hero.sequenceEnemy->onReleased(&hero, animation);
}

void openWindow(CHero& hero, int32_t heroAnim) {
  // The window stays open while sequenceResult is 0 and the timer is above 0.
  hero.stateTimer = kWindow;
  hero.setAnim(heroAnim);
}

// A missed window: statistic 7 and the hurt of the miss.
void missWindow(CHero& hero) {
  // Result 1 makes updateAttackSequence show the failure sign. The hero takes hit 47 at 7 from the
  // guard.
  CGame::recordStat(7);
  hero.sequenceResult = 1;
  hero.onHit(hero.sequenceEnemy, 47, 7);
}

// The result moves on after a step's sign: all steps done, or the next window.
void moveOn(CHero& hero) { hero.sequenceResult = hero.sequenceStep > hero.sequenceSteps - 1 ? 3 : 0; }

}  // namespace

// ---- Attack sequences -------------------------------------------------------------

void CHero::startAttackSequence(CActor* guard, int32_t kind) {
  sequenceRunning = 1;
  sequenceSteps = 1;
  sequenceVariant = 0;
  // All 20 entries are cleared first, so a kind with no row leaves every chain absent.
  for (int32_t i = 0; i < 20; ++i) actors::setIntAt(sequenceTable, i, -1);
  if (const SequenceTable* t = tableOf(*this, kind)) {
    for (int32_t i = 0; i < 10; ++i) {
      actors::setIntAt(sequenceTable, i, t->success[i]);
      actors::setIntAt(sequenceTable, 10 + i, t->failure[i]);
    }
    sequenceSteps = t->steps;
    if (t->endsHiding) {
      herogame::heroHidden() = false;
      setPlane(2);
    }
    // The long 251 form moves the hero 12 px forward.
    if (kind == 251 && t->steps == 2) setX(x + mirrorX(12));
  }

  setAnim(entry(sequenceTable, 0));
  sequenceEnemy = guard;
  // The guard loses tile collision until endSequence, plays entry 1, faces the same way as the
  // hero and moves to the hero's x, keeping its own y.
  if (guard) {
    guard->tileCollision = 0;
    guard->onGrabbed(this, entry(sequenceTable, 1));
    guard->facingLeft = facingLeft;
    guard->setPosition(x, guard->y);
  }
  CGame::playAlternateSound();

  // The keys depend on difficulty. At 0 every key is fire. At 1 the first is fire, then each step
  // gets a direction from CGame::random(1, 4), and -1 follows. Higher difficulties draw any of the
  // five keys. With two steps on difficulty 1 the keys read fire, direction, direction, -1, -1.
  const int32_t d = herogame::difficulty();
  for (int32_t i = 0; i < 5; ++i) {
    int32_t key;
    if (d == 0) {
      key = 0;
    } else if (d == 1) {
      key = i == 0 ? 0 : i <= sequenceSteps ? CGame::random(1, 4) : -1;
    } else {
      key = CGame::random(0, 4);
    }
    actors::setIntAt(sequenceKeys, i, key);
    actors::setIntAt(sequenceKeyTimers, i, 0);
  }
  // A result of -1 shows no prompt until the opening animation ends and sets it to 0.
  sequenceResult = -1;
  sequenceStep = 0;
  stateTimer = 0;
}

void CHero::handleAttackSequenceKeys() {
  const int32_t key = entry(sequenceKeys, sequenceStep);
  // Only an open window (result 0) takes the key of the current step. A hit advances the step and
  // sets result 2, which shows the success sign.
  if (sequenceResult == 0 && key >= 0 && key < 5) {
    if (CGame::isKeyPressed(kSequenceGameKeys[key])) {
      CGame::recordStat(6);
      sequenceStep += 1;
      sequenceResult = 2;
    } else if (herogame::difficulty() >= 2 && CGame::anyKeyPressed()) {
      // The next update's decrement then counts this as a miss.
      stateTimer = 0;  // a wrong key closes the window at once
    }
  }

  IntArray* t = sequenceTable;
  // -1 never matches, so an absent entry can neither be playing nor ended.
  auto playing = [this](int32_t a) { return a != -1 && anim == a; };
  auto ended = [this](int32_t a) { return a != -1 && anim == a && animEnded; };
  // The first window is won. In the same frame as the key, the hero goes to entry 4. A one-step
  // sequence ends here with the guard hit by entry 5; a two-step one lets the guard play entry 5
  // and carries on.
  if ((playing(entry(t, 2)) || ended(entry(t, 0))) && sequenceStep >= 1) {
    setAnim(entry(t, 4));
    if (sequenceSteps >= 2) {
      guardPlays(*this, entry(t, 5));
    } else {
      if (sequenceEnemy) sequenceEnemy->onHit(this, entry(t, 5), 100);
      endSequence(*this);
    }
  } else if ((playing(entry(t, 6)) || ended(entry(t, 4))) && sequenceStep > 1) {
    setAnim(entry(t, 8));
    if (sequenceEnemy) sequenceEnemy->onHit(this, entry(t, 9), 100);
    endSequence(*this);
  } else if ((playing(entry(t, 12)) || ended(entry(t, 10))) && sequenceStep > sequenceSteps - 1) {
    setAnim(entry(t, 16));
    if (sequenceEnemy) sequenceEnemy->onHit(this, entry(t, 17), 100);
    endSequence(*this);
  }
}

void CHero::updateAttackSequence() {
  // The impact effect: the smallest second rectangle a sprite can store
  // (1 x 1 in its 2-pixel units, so 2 x 2 pixels as read) marks the point
  // of a blow.
  updateFrameRect();
  const int32_t l = rectAt(attackBox, 0), tp = rectAt(attackBox, 1);
  // The marker is a box exactly 2 by 2 whose left and top are not 0.
  const bool marker = rectAt(attackBox, 2) - l == kImpactMarkerSize && rectAt(attackBox, 3) - tp == kImpactMarkerSize &&
                      l != 0 && tp != 0;
  // The effect starts only when none is running and the animation has not ended. It then runs
  // frames 0, 1 and 2 and stops at -1.
  if (marker && promptFrame < 0 && !animEnded) {
    promptFrame = 0;
    promptX = l;
    promptY = tp;
  } else if (promptFrame >= 0) {
    promptFrame = promptFrame < 2 ? promptFrame + 1 : -1;
  }
  if (promptFrame >= 0) {
    // The effect is drawn on each of those frames at the marker point, mirrored to the facing, and
    // its sound plays with it.
    CGame::addElement(18, kImpactSlot, 0, promptFrame, x + mirrorX(promptX) - herogame::cameraX(),
                      y + promptY - herogame::cameraY() + 60, 0, 1, 2);
    CGame::playSound24();
  }

  // The chains.
  IntArray* t = sequenceTable;
  const int32_t a = anim;
  auto is = [a](int32_t v) { return v != -1 && a == v; };
  const bool ended = animEnded != 0;
  if (is(entry(t, 0)) && ended) {
    sequenceResult = 0;
    openWindow(*this, entry(t, 2));
    guardPlays(*this, entry(t, 3));
  } else if (is(entry(t, 2))) {
    // Each frame in a window counts down, and reaching 0 is a miss.
    if (--stateTimer <= 0) {
      missWindow(*this);
      setAnim(entry(t, 10));
      // A one-step sequence lets the guard go. A longer one keeps the guard and moves to the
      // failure chain with the step advanced.
      if (sequenceSteps == 1) {
        releaseGuard(*this, entry(t, 11));
      } else {
        sequenceStep += 1;
        stateTimer = kWindow;
        guardPlays(*this, entry(t, 11));
      }
    }
  } else if (is(entry(t, 4)) && ended) {
    if (sequenceSteps == 1) {
      sequenceOver(*this);
      // After a one-step win, a nonzero sequenceVariant is picked up as an item;
      // startAttackSequence sets it to 0.
      if (sequenceVariant != 0) pickUpItem(sequenceVariant);
    } else {
      openWindow(*this, entry(t, 6));
      guardPlays(*this, entry(t, 7));
      CGame::playAlternateSound();
    }
  } else if (is(entry(t, 6))) {
    if (--stateTimer <= 0) {
      missWindow(*this);
      sequenceStep += 1;
      // Raising steps as well means the failure chain's test in handleAttackSequenceKeys still
      // needs one more hit.
      sequenceSteps += 1;
      setAnim(entry(t, 10));
      guardPlays(*this, entry(t, 11));
    }
  } else if (is(entry(t, 8)) && ended) {
    sequenceOver(*this);
  } else if (is(entry(t, 10)) && ended) {
    // After a one-step miss the sequence simply ends. Longer ones open the failure chain's window.
    if (sequenceSteps == 1) {
      sequenceOver(*this);
    } else {
      openWindow(*this, entry(t, 12));
      guardPlays(*this, entry(t, 13));
      CGame::playSoundOnce(20);
    }
  } else if (is(entry(t, 12))) {
    if (--stateTimer <= 0) {
      missWindow(*this);
      sequenceStep += 1;
      setAnim(entry(t, 14));
      releaseGuard(*this, entry(t, 15));
    }
  } else if ((is(entry(t, 14)) || is(entry(t, 16))) && ended) {
    sequenceOver(*this);
  }

  // The prompts.
  const int32_t px = x - herogame::cameraX();
  int32_t py = y - herogame::cameraY() - 20;
  // The prompt sits 20 px above the hero on screen, or 90 px below when that would put it above
  // 80. A hero at screen y 90 gives 70, so the prompt goes to 180.
  if (py < 80) py = y - herogame::cameraY() + 90;
  auto keySign = [px, py](int32_t key) {
    if (key >= 0 && key < 5) CGame::addElement(19, kPromptSlot, keySignAnim(key), px, py, 0, 0, 1, 2);
  };
  if (sequenceResult == 0) {
    keySign(entry(sequenceKeys, sequenceStep));
    // Element 15 draws the window gauge: stateTimer out of kWindow.
    CGame::addElement(15, px, py, kWindow, stateTimer, 0, 0, 1, 1);
  } else if (sequenceResult == 1 && sequenceStep >= 1) {
    keySign(entry(sequenceKeys, sequenceStep - 1));
    // Key-timer slot 4 counts the failure sign. Five frames show it; the sixth resets the counter,
    // closes the timer and moves on.
    const int32_t old = entry(sequenceKeyTimers, 4);
    actors::setIntAt(sequenceKeyTimers, 4, old + 1);
    if (old < 5) {
      CGame::addElement(18, kPromptSlot, 44, old + 1, px, py, 0, 1, 2);
    } else {
      actors::setIntAt(sequenceKeyTimers, 4, 0);
      stateTimer = 0;
      moveOn(*this);
    }
  } else if (sequenceResult == 2 && sequenceStep >= 1) {
    // The success sign uses the won key's own timer. After five frames it waits for the hero's
    // animation to end before moving on.
    const int32_t k = sequenceStep - 1;
    const int32_t old = entry(sequenceKeyTimers, k);
    actors::setIntAt(sequenceKeyTimers, k, old + 1);
    const int32_t key = entry(sequenceKeys, k);
    if (old < 5) {
      if (key >= 0 && key < 5) CGame::addElement(18, kPromptSlot, successSignAnim(key), old + 1, px, py, 0, 1, 2);
    } else if (animEnded) {
      moveOn(*this);
    }
  }
}

// ---- Struggles ------------------------------------------------------------------------

void CHero::updateStruggle() {
  const int32_t camX = herogame::cameraX();
  const int32_t camY = herogame::cameraY();
  // A meter above 20 means the struggle is won, 0 means lost, and -1 means no struggle. On a win
  // the guard takes hit 12 and the link is dropped. Posture 1 plays 284 and draws the guard at
  // layer -30; otherwise 64 is paired with the previous animation.
  if (struggleMeter > 20) {
    if (postureMode == 1) {
      startAnim(284, 156);
      if (sequenceEnemy) sequenceEnemy->paintLayerOverride = -30;
    } else {
      const int32_t before = prevAnim;
      startAnim(64, before);
    }
    if (sequenceEnemy) sequenceEnemy->onHit(this, 12, 100);
    sequenceEnemy = nullptr;
    struggleMeter = -1;
  } else if (struggleMeter == 0) {
    // On a loss the hero takes hit 6 at 10 from the guard, the guard is released with 69, and the
    // hero starts 282 or 148 with 283 or 149, which handleStruggleInput handles.
    stateTimer = 0;
    if (postureMode == 1) {
      startAnim(282, 283);
    } else {
      startAnim(148, 149);
    }
    onHit(sequenceEnemy, 6, 10);
    if (sequenceEnemy) sequenceEnemy->onReleased(this, 69);
    struggleMeter = -1;
    sequenceEnemy = nullptr;
  } else if (struggleMeter > 0) {
    // The bar is drawn at twice the meter, and the meter drops every other frame. From 10 with no
    // presses it is lost in 20 frames; three fire presses of 5 within the first few frames take it
    // past 20.
    CGame::addElement(6, x - camX + 20, y - camY - 40, 40, struggleMeter * 2, 1, 0, 1, 1);
    if (herogame::game().frame.frameCount % 2 == 0) struggleMeter -= 1;
  }
}

void CHero::handleStruggleInput() {
  const int32_t camX = herogame::cameraX();
  const int32_t camY = herogame::cameraY();
  switch (anim) {
    case 65:
    case 285:
      // Each fresh fire press adds 5 to the meter that updateStruggle counts down.
      if (CGame::isKeyPressed(kFireKey)) struggleMeter += 5;
      CGame::addElement(19, kPromptSlot, 7, x - camX, y - camY - 50, 0, 0, 1, 2);
      break;
    case 149:
    case 283:
      // stateTimer counts up here. Up climbs back; down, or more than 20 frames, lets go.
      stateTimer += 1;
      if (CGame::isKeyPressed(kUpKey)) {
        if (anim == 149) {
          setAnim(150);
        } else {
          // For 283 the hero is first moved by its box top, then 286 starts.
          setY(y + rectAt(boxRel, 1));
          setAnim(286);
        }
      } else if (CGame::isKeyPressed(kDownKey) || stateTimer > 20) {
        stateTimer = 0;
        setAnim(31);
        // The drop starts the fall from here, so the landing in updateFall measures its distance
        // from this y.
        setFallStart(y);
      }
      CGame::addElement(6, x - camX, y - camY - 20, 20, stateTimer, 0, 0, 1, 1);
      CGame::addElement(19, kPromptSlot, 4, x - camX, y - camY - 50, 0, 0, 1, 2);
      break;
    case 150:
      if (animEnded) {
        // At the end of the climb, a tile value of 2 under the box's bottom starts 63; otherwise
        // 83 starts.
        if (tileAt(0, rectAt(boxRel, 3)) == 2) {
          startAnim(63, -8);
        } else {
          setAnim(83);
        }
      }
      break;
    case 286:
      if (animEnded) setAnim(156);
      break;
    default:
      break;
  }
}

// ---- Contact attacks ----------------------------------------------------------------------

bool CHero::tryContactAttack() {
  // This returns true only when an attack starts, and a busy hero never starts one. The first
  // guard that leads to a return decides the result, so later guards are not checked.
  if (isBusyWithActor()) return false;
  const CActor_Statics& s = getStaticClass()->CActor;
  const int32_t count = s.updateCount;
  for (int32_t i = 0; i < count; ++i) {
    CActor* g = listAt(s.updateList, i);
    if (!g || g->actorType != kGuardType || !g->isAlive()) continue;

    // The tackle.
    if (anim == 40) {
      // The hero is moved 20 px forward just for the overlap test, then put back.
      const int32_t x0 = x;
      x += mirrorX(20);
      const bool touching = boxesOverlap(g);
      x = x0;
      // Guards in 49, 50 or 51 are skipped; 49 is the animation a tackle gives them. The two must
      // also stand within 6 px of each other in y.
      if (touching && !in(g->anim, {49, 50, 51}) && std::abs(g->y - y) < 6) {
        startAnim(91, 54);
        g->facingLeft = facingLeft;
        g->setPosition(x, g->y);
        g->onGrabbed(this, 49);
        sequenceEnemy = g;
        CGame::playAlternateSound();
        return true;
      }
    }

    // This is the kind of hit the guard takes. Any other animation, including the tackle's 40,
    // skips this guard.
    int32_t kind;
    switch (anim) {
      case 1:
      case 112:
        kind = 41;
        break;
      case 31:
      case 15:
      case 133:
        kind = 1;
        break;
      case 175:
        kind = 44;
        break;
      case 89:
        kind = 16;
        break;
      case 66:
        kind = 31;
        break;
      default:
        continue;
    }

    const int32_t guardTop = rectAt(g->boxRel, 1);
    // Landing on the guard.
    const int32_t y0 = y;
    // Shifting the hero 60 px down for the test finds a guard just below. Only falls (15 or 31)
    // that began no lower than the guard's top count.
    y += 60;
    const bool below = boxesOverlap(g);
    y = y0;
    if (below && (anim == 15 || anim == 31) && fallStartY <= g->y + guardTop) {
      // Solid ground within one tile below the feet or the box edges means the hero lands on the
      // floor first, so no attack happens.
      if (isSolid(CGame::tileAt(x, y + 40)) || isSolid(tileAt(rectAt(boxRel, 0), 40)) ||
          isSolid(tileAt(rectAt(boxRel, 2), 40))) {
        return false;
      }
      // With the box of 251 loaded, the row one tile above the guard's y must be free where the
      // hero would stand.
      updateBoxesFor(251, 0);
      const int32_t d = g->y - y;
      if (isSolid(tileAt(0, d - 40)) || isSolid(tileAt(rectAt(boxRel, 0), d - 40)) ||
          isSolid(tileAt(rectAt(boxRel, 2), d - 40))) {
        return false;
      }
      // Anim 15 always starts the sequence. A 31 fall must be shorter than guardTop plus 360, with
      // the hero alive; with a top of -100 that means a fall under 260.
      if (anim == 15 || (y - fallStartY < guardTop + 360 && hitPoints > 0)) {
        setAnim(251);
        setY(y - 80);
        settleOnFloor();
        const int32_t midY = g->y + (guardTop + rectAt(g->boxRel, 3)) / 2;
        // Rays 80 px long are cast from the guard's middle, left first. The hero faces away from
        // the first side that reports a hit.
        if (rayCast(g->x, midY, g->x - 80, midY, -64) != 0) {
          facingLeft = 0;
        } else if (rayCast(g->x, midY, g->x + 80, midY, -64) != 0) {
          facingLeft = 1;
        }
        startAttackSequence(g, 251);
        herogame::game().camera.shakeY = -10;
        return true;
      }
      // A fall too long for the attack is fatal once the hero is on the ground, and the guard
      // still takes hit 41.
      if (!isOnGround()) return false;
      hitPoints = 0;
      startAnim(25, -2);
      herogame::game().camera.shakeY = -10;
      g->onHit(this, 41, 100);
      return true;
    }

    // Running or falling into the guard.
    if (!boxesOverlap(g)) continue;
    if (anim == 175) {
      // Before the slope's end, anim 175 pushes the guard ahead of the hero's box without hitting
      // it. At the end the hero starts 176, is set at the slope bottom, and the guard is hit.
      if (!isAtSlopeEnd(true)) {
        g->setPosition(x + mirrorX(rectAt(boxRel, 2)), g->y);
        return false;
      }
      startAnim(176, 54);
      setPosition(slopeBottomX(), slopeBottomY());
      settleOnFloor();
    } else if (anim == 31 && g->y + guardTop < fallStartY) {
      return false;
    }
    g->onHit(this, kind, 100);
    return true;
  }
  return false;
}
