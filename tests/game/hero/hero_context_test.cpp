// The hero's context actions: the search over the update list (takedowns,
// grabs and attack sequences on guards by pose, the interactive object
// types), the busy predicates, the per-frame senses, the button-mash and
// operate actions, the timed action, the watch pose and carrying in
// disguise.
#include <gtest/gtest.h>

#include "core/array.h"
#include "core/statics.h"
#include "game/actors/actor_access.h"
#include "game/hero/CHero.h"
#include "tests/game/hero/hero_combat_fixture.h"

namespace {

constexpr uint32_t kFire = 1u << 5;
constexpr uint32_t kLeft = 1u << 3;
constexpr uint32_t kRight = 1u << 4;

}  // namespace

// Each case starts a fresh hero, checks that no link makes it busy, then points one link at the
// hero itself and reads the three predicates. The table shows that holding implies handling and
// handling implies busy, that interactTarget only makes the hero busy, and that carriedActor
// counts for none of the three.
TEST_F(HeroCombatTest, BusyPredicatesByLink) {
  struct Case {
    // A pointer to member lets one loop set a different CHero link field in each case.
    CActor* CHero::*link;
    bool busy, handling, holding;
  } cases[] = {
      {&CHero::interactTarget, true, false, false}, {&CHero::passageObject, true, true, true},
      {&CHero::grabbedBody, true, true, true},      {&CHero::sequenceEnemy, true, true, true},
      {&CHero::airGrabActor, true, true, false},    {&CHero::gadgetObject, true, true, false},
      {&CHero::carriedActor, false, false, false},
  };
  for (const Case& c : cases) {
    start(200);
    EXPECT_FALSE(hero->isBusyWithActor());
    hero->*c.link = hero;
    EXPECT_EQ(hero->isBusyWithActor(), c.busy);
    EXPECT_EQ(hero->isHandlingActor(), c.handling);
    EXPECT_EQ(hero->isHoldingActor(), c.holding);
  }
}

// ---- Guards -----------------------------------------------------------------------------

TEST_F(HeroCombatTest, GuardBehindIsTakenDownOrFoughtByItsItem) {
  // The guard at x 190 stands behind the hero, who is at 200 and faces right. Item 0 gives a
  // takedown (animation 113, with 54 queued) that leaves the hero's facing and mapping alone.
  // Items 1 and 2 both start sequence 270, turn the hero, and store the item as sequenceVariant,
  // with mapping -1 or 1.
  struct Case {
    int32_t item;
    int32_t anim;
    int32_t mapping;
  } cases[] = {{0, 113, -1}, {1, 270, -1}, {2, 270, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    start(200);
    SpyGuard* g = guard(190, herofix::kFloorY, c.item);
    // This value is read before the action so that the item-0 case can prove the takedown leaves
    // mapping unchanged.
    const int32_t mappingBefore = hero->mapping;
    EXPECT_TRUE(hero->tryContextAction());
    EXPECT_EQ(hero->anim, c.anim);
    if (c.item == 0) {
      EXPECT_EQ(hero->queuedAnim, 54);
      // The hit has kind 36 and amount 100, which matches the hitPoints value that add gives every
      // actor.
      EXPECT_EQ(g->callsOf(GuardCall::kHit), (Calls{{36, 100}}));
      EXPECT_EQ(hero->facingLeft, 0);
      EXPECT_EQ(hero->mapping, mappingBefore);
    } else {
      EXPECT_EQ(hero->facingLeft, 1);  // turned to face the guard
      EXPECT_EQ(hero->sequenceVariant, c.item);
      EXPECT_EQ(hero->mapping, c.mapping);
      EXPECT_EQ(hero->sequenceEnemy, g);
    }
  }
}

// Guard kinds 5 and 8 (parameter 0) are skipped while the hero is on plane 1 but are handled on
// plane 2. A kind-0 guard is handled on plane 1. dx -10 puts the guard behind the hero and dx 30
// puts it in front.
TEST_F(HeroCombatTest, FixedPostGuardOffTheHerosPlaneIsLeftAlone) {
  struct Case {
    int32_t kind, plane, dx;
    bool touched;
  } cases[] = {
      {5, 1, -10, false}, {8, 1, 30, false},  // behind and in front, off the plane
      {5, 2, -10, true},  {8, 2, 30, true},   // on the plane
      {0, 1, -10, true},                      // a patrolling guard
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " plane " << c.plane << " dx " << c.dx);
    start(200);
    hero->setPlane(c.plane);
    SpyGuard* g = guard(200 + c.dx, herofix::kFloorY, 0, c.kind);
    EXPECT_TRUE(hero->tryContextAction());
    // The first check counts any recorded call on the guard. The second checks that the hero left
    // animation 54, the default of start, so both sides of the search are checked.
    EXPECT_EQ(g->callCount != 0, c.touched);
    EXPECT_EQ(hero->anim != 54, c.touched);
  }
}

// Reach is measured from the hero at 200. At dx 30 the hero always acts. At dx 61 the hero acts
// only with the alert meter at 10 or the hero in animation 40, and then grabs (animation 32). At
// dx 111 the hero never acts. A rise of only 6 px already puts the guard out of reach.
TEST_F(HeroCombatTest, GuardInFrontByReachAlertAndPose) {
  struct Case {
    const char* name;
    int32_t dx, dy;
    int32_t alert;
    int32_t heroAnim, guardAnim, item;
    bool acted;
    int32_t wantAnim;
  } cases[] = {
      {"near, calm: sequence 157", 30, 0, 0, 54, 0, 0, true, 157},
      {"near, carrying an item", 30, 0, 0, 54, 0, 3, true, 270},
      {"out of the short reach", 61, 0, 0, 54, 0, 0, false, 54},
      {"alerted: the long reach grabs", 61, 0, 10, 54, 0, 0, true, 32},
      {"running: the long reach grabs", 61, 0, 0, 40, 0, 0, true, 32},
      {"beyond the long reach", 111, 0, 10, 54, 0, 0, false, 54},
      {"too high", 30, 6, 0, 54, 0, 0, false, 54},
      {"guard in 50", 30, 0, 0, 54, 50, 0, true, 181},
      {"guard in 51 with an item", 30, 0, 0, 54, 51, 2, true, 270},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(200, herofix::kFloorY, c.heroAnim);
    setAlert(c.alert);
    // Subtracting dy places the guard higher than the hero's floor.
    SpyGuard* g = guard(200 + c.dx, herofix::kFloorY - c.dy, c.item);
    g->anim = c.guardAnim;
    // The guard stands at the larger x and faces left, that is, toward the hero.
    g->facingLeft = 1;
    EXPECT_EQ(hero->tryContextAction(), c.acted);
    EXPECT_EQ(hero->anim, c.acted ? c.wantAnim : c.heroAnim);
    // A grab queues animation 33, sets the guard's state to 262 exactly once, and links the guard
    // as sequenceEnemy.
    if (c.wantAnim == 32) {
      EXPECT_EQ(hero->queuedAnim, 33);
      EXPECT_EQ(g->callsOf(GuardCall::kState), (Calls{{262, 0}}));
      EXPECT_EQ(hero->sequenceEnemy, g);
    }
    // For a guard in animation 50, the hit has kind 46. The guard is also turned to face right and
    // moved onto the hero's x of 200.
    if (c.wantAnim == 181) {
      EXPECT_EQ(g->callsOf(GuardCall::kHit), (Calls{{46, 100}}));
      EXPECT_EQ(g->facingLeft, 0);
      EXPECT_EQ(g->x, 200);
    }
    // record counts calls even past kMaxCalls, so a zero count means the hero made no call at all.
    if (!c.acted) {
      EXPECT_EQ(g->callCount, 0);
    }
  }
}

TEST_F(HeroCombatTest, GuardBehindAWallIsOutOfSight) {
  // One solid tile is enough to hide the guard at 230; without it, the same setup reaches the
  // guard in the in-front cases above.
  tile(5, 8) = herofix::kSolid;
  start(200);
  SpyGuard* g = guard(230);
  EXPECT_FALSE(hero->tryContextAction());
  EXPECT_EQ(g->callCount, 0);
}

// The hero is placed on plane 1 with interactTarget on a spot of the given type at its own x, and
// a guard waits behind at 190. Each case ends in the strike animation 151, 144 or 99, links the
// guard, and clears interactTarget. Only spot types 23 and 30 change their own animation.
TEST_F(HeroCombatTest, HiddenHeroStrikesFromItsSpot) {
  struct Case {
    int32_t heroAnim;
    int32_t targetType;
    int32_t kind;
    int32_t spotAnim;  // -1: the target is not a spot that plays
  } cases[] = {
      {94, 23, 151, 5}, {294, 30, 151, 2}, {136, 22, 144, -1}, {54, 19, 144, -1},
      {58, 20, 144, -1}, {49, 22, 99, -1}, {204, 21, 99, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heroAnim);
    start(200);
    CActor* spot = add(c.targetType, 200, herofix::kFloorY);
    spot->anim = 0;
    SpyGuard* g = guard(190);
    hero->setAnim(c.heroAnim);
    hero->setPlane(1);
    hero->interactTarget = spot;
    EXPECT_TRUE(hero->tryContextAction());
    EXPECT_EQ(hero->anim, c.kind);
    EXPECT_EQ(hero->sequenceEnemy, g);
    EXPECT_EQ(hero->interactTarget, nullptr);
    if (c.spotAnim >= 0) {
      EXPECT_EQ(spot->anim, c.spotAnim);
    }
    if (c.spotAnim == 5) {
      EXPECT_EQ(spot->queuedAnim, 6);
    }
    // A strike of kind 144 leaves the hero facing right, away from the guard at 190.
    if (c.kind == 144) {
      EXPECT_EQ(hero->facingLeft, 0);
    }
  }
}

// The hero is started in 31 and then set to the hanging pose 83. A guard at y 330 is pulled in:
// the hero plays 65 with a struggle meter of 10, and the guard moves onto x 200 and is grabbed
// with 58, queuing 59.
TEST_F(HeroCombatTest, GrabsFromAHangAndFromPostureModeOne) {
  // From a ladder: a guard above is pulled in.
  start(200, herofix::kFloorY, 31);
  hero->setAnim(83);
  SpyGuard* g = guard(210, 330);
  EXPECT_TRUE(hero->tryContextAction());
  EXPECT_EQ(hero->anim, 65);
  EXPECT_EQ(hero->struggleMeter, 10);
  EXPECT_EQ(g->x, 200);
  EXPECT_EQ(g->callsOf(GuardCall::kGrabbed), (Calls{{58, 0}}));
  EXPECT_EQ(g->queuedAnim, 59);
  EXPECT_EQ(hero->sequenceEnemy, g);
  // Not high enough above, or the hero on plane 3: nothing.
  start(200, herofix::kFloorY, 31);
  hero->setAnim(83);
  // A guard only 10 px lower, at y 340, is no longer taken.
  guard(210, 340);
  EXPECT_FALSE(hero->tryContextAction());
  start(200, herofix::kFloorY, 31);
  // In pose -8 on plane 3, the same guard at y 330 is left alone.
  hero->setAnim(-8);
  hero->setPlane(3);
  guard(210, 330);
  EXPECT_FALSE(hero->tryContextAction());

  // Posture mode 1: a switch in reach comes first.
  start(200);
  // With a switch linked as switchObject, animation 156 works the switch (291, queuing 156 back)
  // in place of the guard at 210.
  hero->setAnim(156);
  CActor* sw = add(27, 200, herofix::kFloorY);
  hero->switchObject = sw;
  guard(210);
  EXPECT_TRUE(hero->tryContextAction());
  EXPECT_EQ(hero->anim, 291);
  EXPECT_EQ(hero->queuedAnim, 156);
  // Without a target the search stops; with a thrown switch it grabs.
  start(200);
  hero->setAnim(155);
  g = guard(210);
  // In pose 155, with no interactTarget, tryContextAction fails even though a guard is in reach.
  EXPECT_FALSE(hero->tryContextAction());
  CActor* panel = add(28, 200, herofix::kFloorY);
  panel->anim = 13;
  hero->interactTarget = panel;
  // Facing left with a type-28 panel in animation 13, the hero grabs (285) and the guard is drawn
  // to x 205.
  hero->facingLeft = 1;
  EXPECT_TRUE(hero->tryContextAction());
  EXPECT_EQ(hero->anim, 285);
  EXPECT_EQ(g->x, 205);
  EXPECT_EQ(g->callsOf(GuardCall::kGrabbed), (Calls{{58, 0}}));
}

// Pose -29 acts only if its blow lands. The guard at 300 is outside the attack rectangle, so the
// hero does nothing.
TEST_F(HeroCombatTest, HangingAttackNeedsItsBlowToLand) {
  start(200, herofix::kFloorY, 48);
  hero->setAnim(-29);
  guard(300);
  EXPECT_FALSE(hero->tryContextAction());
  start(200, herofix::kFloorY, 48);
  hero->setAnim(-29);
  guard(230);  // the attack rectangle {10, -50, 20, -40} reaches it
  EXPECT_TRUE(hero->tryContextAction());
  EXPECT_EQ(hero->anim, 66);
  // After the blow, the hero returns to the hanging pose -29 through the queue.
  EXPECT_EQ(hero->queuedAnim, -29);
}

// Three separate setups each block guard handling: a grabbedBody link, a guard with onLift set,
// and a disguised hero.
TEST_F(HeroCombatTest, HeroHoldingSomethingOrDisguisedLeavesGuardsAlone) {
  start(200);
  SpyGuard* g = guard(190);
  hero->grabbedBody = g;
  EXPECT_FALSE(hero->tryContextAction());
  start(200);
  g = guard(190);
  g->onLift = 1;
  EXPECT_FALSE(hero->tryContextAction());
  start(200);
  g = guard(190);
  hero->disguised = 1;
  EXPECT_FALSE(hero->tryContextAction());
  EXPECT_EQ(g->callCount, 0);
  // ... but a disguised hero still works a type-85 object.
  CActor* o = add(85, 230, herofix::kFloorY);
  EXPECT_TRUE(hero->tryContextAction());
  EXPECT_EQ(o->state, 1);
  EXPECT_EQ(hero->moveToArriveAnim, 98);
}

// With grabState 6 and a still type-68 block at 240, the call returns true yet neither the guard
// nor the hero's animation changes.
TEST_F(HeroCombatTest, PushingAStillBlockSwallowsFire) {
  start(200);
  CActor* block = add(68, 240, herofix::kFloorY);
  SpyGuard* g = guard(190);
  hero->grabState = 6;
  EXPECT_TRUE(hero->tryContextAction());
  EXPECT_EQ(g->callCount, 0);
  EXPECT_EQ(hero->anim, 54);
  block->vx = 256;  // a moving block does not
  EXPECT_TRUE(hero->tryContextAction());
  EXPECT_EQ(g->callsOf(GuardCall::kHit), (Calls{{36, 100}}));

  // Standing right beside a block on its floor band uses the key up too.
  start(200);
  // No grabState is set here; the block at 260 alone is enough to consume the action.
  add(68, 260, herofix::kFloorY);
  g = guard(190);
  EXPECT_TRUE(hero->tryContextAction());
  EXPECT_EQ(g->callCount, 0);
}

// ---- Interactive objects ------------------------------------------------------------------

TEST_F(HeroCombatTest, ObjectsStartTheirActionWhenCalm) {
  // Each object stands at x 230, facing the hero at 200. arrive is the moveToArriveAnim of a
  // scripted walk to x 230, which also sets moveToActive. Otherwise the hero's pose changes at
  // once, as in "console from a rope", where 130 turns straight into 184 and the console's state
  // becomes 1. A case may act and still change nothing, for example "console in another pose".
  struct Case {
    const char* name;
    int32_t type, objectAnim, objectState, heroAnim;
    bool alerted;
    bool acted;
    int32_t arrive;    // the scripted walk's arrival, -1 none
    int32_t heroAnimAfter;
    int32_t stateAfter;
  } cases[] = {
      {"terminal", 73, 3, 0, 54, false, true, 98, 40, 0},
      {"terminal not ready", 73, 2, 0, 54, false, false, -1, 54, 0},
      {"terminal while alerted", 73, 3, 0, 54, true, false, -1, 54, 0},
      {"console", 85, 0, 0, 49, false, true, 98, 40, 1},
      {"console from a rope", 85, 0, 0, 130, false, true, -1, 184, 1},
      {"console swimming", 85, 0, 0, 216, false, true, -1, 98, 1},
      {"console in another pose", 85, 0, 0, 40, false, true, -1, 40, 0},
      {"wheel", 86, 0, 0, 54, false, true, 225, 40, 1},
      {"wheel swimming", 86, 0, 0, 216, false, true, -1, 225, 1},
      {"lever", 69, 0, 0, 58, false, true, 246, 40, 0},
      {"lever while running", 69, 0, 0, 40, false, true, -1, 40, 0},
      {"heavy object", 95, 0, 0, 54, false, true, -1, 229, 1},
      {"heavy object moved", 95, 0, 1, 54, false, false, -1, 54, 1},
      {"prompt object", 76, 0, 1, 54, false, true, -1, 125, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(200, herofix::kFloorY, c.heroAnim);
    // The alert meter plus a far guard whose zone, 580..620 by 319..399, lies inside the 800 by
    // 420 view rectangle is what makes the terminal refuse.
    if (c.alerted) {
      setAlert(10);
      SpyGuard* g = guard(600);  // a standing guard of the active area, far away
      tables().viewRect = newIntArray(4);
      actors::setRect(tables().viewRect, 0, 0, 800, 420);
      actors::setRect(g->zone, 580, 319, 620, 399);
    }
    CActor* o = add(c.type, 230, herofix::kFloorY);
    o->anim = c.objectAnim;
    o->state = c.objectState;
    o->facingLeft = 1;
    EXPECT_EQ(hero->tryContextAction(), c.acted);
    EXPECT_EQ(hero->moveToActive, c.arrive >= 0 ? 1 : 0);
    if (c.arrive >= 0) {
      EXPECT_EQ(hero->moveToArriveAnim, c.arrive);
      EXPECT_EQ(hero->moveToX, 230);
    }
    EXPECT_EQ(hero->anim, c.heroAnimAfter);
    EXPECT_EQ(o->state, c.stateAfter);
    // A wheel hands over to the mash action: the meter starts at 10 and the wheel becomes
    // mashObject.
    if (c.type == 86 && c.acted) {
      EXPECT_EQ(hero->struggleMeter, 10);
      EXPECT_EQ(hero->mashObject, o);
    }
  }
}

TEST_F(HeroCombatTest, FootprintUnderAnObjectStopsTheSearch) {
  // A block footprint (bit 0x40) beside the lever at the hero's feet.
  tile(4, 9) = 0x0040;
  start(200);
  CActor* lever = add(69, 230, herofix::kFloorY);
  // The guard is added after the lever, so it sits later on the update list and the stopped search
  // never reaches it.
  SpyGuard* g = guard(190);  // later in the list: not reached
  EXPECT_FALSE(hero->tryContextAction());
  EXPECT_EQ(hero->moveToActive, 0);
  EXPECT_EQ(lever->state, 0);
  EXPECT_EQ(g->callCount, 0);
}

TEST_F(HeroCombatTest, PromptObjectWaitsForTheKeyPrompt) {
  start(200);
  // The type-76 object in state 1 is refused while keyPromptOwner is 5 and is accepted once it is
  // -1. The hero then copies the object's facing, and the object's state moves to 2.
  CActor* o = add(76, 230, herofix::kFloorY, {0, 1});
  o->state = 1;
  statics()->CGame.levelObjects.keyPromptOwner = 5;
  EXPECT_FALSE(hero->tryContextAction());
  statics()->CGame.levelObjects.keyPromptOwner = -1;
  EXPECT_TRUE(hero->tryContextAction());
  EXPECT_EQ(hero->facingLeft, o->facingLeft);
  EXPECT_EQ(o->state, 2);
}

// The platform's box spans x 160..280 and y 299..399, and the hero stands on it at (210, 300). In
// every case the platform becomes boundingObject. A wall at column 7 sends a walk to x 240 and a
// wall at column 3 sends one to x 200. A tile ahead of the chest works the platform instead (hero
// 180, platform state 1).
TEST_F(HeroCombatTest, PlatformObjectBoundsTheHeroOrIsWorked) {
  // The hero stands on the moving platform's top, more than 40 px above its
  // position.
  struct Case {
    int wallColumn;  // solid column beside the platform's top, -1 none
    int aheadColumn;
    int32_t arrive;  // -1: no walk
    int32_t anim;
  } cases[] = {{-1, -1, -1, 54}, {7, -1, 180, 40}, {3, -1, 180, 40}, {-1, 5, -1, 180}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.wallColumn << " " << c.aheadColumn);
    // The platform's top corners are at row 7 (y 299); the tile ahead of the
    // hero's chest is at (231, 220), row 5.
    if (c.wallColumn >= 0) tile(c.wallColumn, 7) = herofix::kSolid;
    if (c.aheadColumn >= 0) tile(c.aheadColumn, 5) = herofix::kSolid;
    start(210, 300, 31);
    hero->setAnim(54);
    CActor* p = add(99, 220, 399, {0}, {-60, -100, 60, 0});
    EXPECT_TRUE(hero->tryContextAction());
    EXPECT_EQ(hero->boundingObject, p);
    EXPECT_EQ(hero->moveToActive, c.arrive >= 0 ? 1 : 0);
    EXPECT_EQ(hero->anim, c.anim);
    if (c.arrive >= 0) {
      EXPECT_EQ(hero->moveToX, c.wallColumn == 7 ? 240 : 200);
    }
    if (c.anim == 180) {
      EXPECT_EQ(p->state, 1);
    }
    // The tiles set for a case are emptied after it so that they do not carry into the next case.
    if (c.wallColumn >= 0) tile(c.wallColumn, 7) = herofix::kEmpty;
    if (c.aheadColumn >= 0) tile(c.aheadColumn, 5) = herofix::kEmpty;
  }
}

// ---- The button-mash and operate actions ----------------------------------------------------

TEST_F(HeroCombatTest, MashActionFillsByPressesAndDrainsByFrames) {
  // The meter starts at 10. Each loop pass is one frame: update first, then the keys, then the
  // input handler. Three presses succeed (226, wheel state 2). Two presses fail after 20 frames,
  // and none fail after 10. Either way mashObject is cleared.
  struct Case {
    int presses;  // fire pressed on the first frames
    bool success;
    int frames;   // frames until the action ends
  } cases[] = {{3, true, 3}, {2, false, 20}, {0, false, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.presses);
    start(200);
    CActor* wheel = add(86, 200, herofix::kFloorY);
    hero->mashObject = wheel;
    hero->setAnim(225);
    hero->struggleMeter = 10;
    int n = 0;
    // The limit of 100 frames ends the loop even if the animation never leaves 225.
    while (hero->anim == 225 && n < 100) {
      hero->updateMashAction();
      keys(n < c.presses ? kFire : 0);
      hero->handleMashActionInput();
      ++n;
    }
    // The loop also counts the frame on which the animation changes, so n is one more than the
    // frame count.
    EXPECT_EQ(n, c.frames + 1);
    EXPECT_EQ(hero->anim, c.success ? 226 : 54);
    EXPECT_EQ(wheel->state, c.success ? 2 : 0);
    EXPECT_EQ(hero->mashObject, nullptr);
  }
  // While it runs: the bar and the key sign over the hero.
  start(200);
  hero->setAnim(225);
  hero->struggleMeter = 7;
  // A single update emits one bar element of type 6 and one key-sign element of type 19, and
  // drains the meter from 7 to 6.
  hero->updateMashAction();
  EXPECT_EQ(elementsOf(6), (std::vector<std::vector<int32_t>>{{6, 205, 394, 40, 14, 0, 0, 1, 1}}));
  EXPECT_EQ(elementsOf(19), (std::vector<std::vector<int32_t>>{{19, 14, 7, 200, 369, 0, 0, 1, 2}}));
  EXPECT_EQ(hero->struggleMeter, 6);
}

TEST_F(HeroCombatTest, GadgetObjectIsOperatedByItsLink) {
  // A rope (parameter 2 below 0).
  start(200);
  // Parameter 2 below 0 marks a rope. In animation 3 it snaps the hero to its x of 220 and its
  // facing, plays 126 queuing 127, moves to animation 4, and sets done.
  CActor* rope = add(77, 220, herofix::kFloorY, {0, 0, -1});
  rope->anim = 3;
  rope->facingLeft = 1;
  EXPECT_TRUE(hero->operateGadgetObject());
  EXPECT_EQ(hero->anim, 126);
  EXPECT_EQ(hero->queuedAnim, 127);
  EXPECT_EQ(hero->x, 220);
  EXPECT_EQ(hero->facingLeft, 1);
  EXPECT_EQ(rope->anim, 4);
  EXPECT_EQ(rope->done, 1);
  EXPECT_EQ(hero->gadgetObject, rope);
  // Linked to another object: the hero faces it.
  start(200);
  CActor* far = add(30, 500, 200);
  // Parameter 2 holds the actor id of the linked object; place gives ids in the order actors are
  // added, so far->actorId names the actor at x 500.
  CActor* device = add(77, 220, herofix::kFloorY, {0, 0, far->actorId});
  device->facingLeft = 1;
  EXPECT_TRUE(hero->operateGadgetObject());
  EXPECT_EQ(hero->anim, 193);
  EXPECT_EQ(hero->facingLeft, 0);
  // A rope not ready, or a link that names no object: as the data says.
  start(200);
  add(77, 220, herofix::kFloorY, {0, 0, -1});
  // This rope's animation is never set, and the call fails.
  EXPECT_FALSE(hero->operateGadgetObject());
  start(200);
  CActor* lost = add(77, 220, herofix::kFloorY, {0, 0, 99});
  lost->facingLeft = 1;
  // Id 99 is past the actor table, so the hero keeps the device's facing of left.
  EXPECT_TRUE(hero->operateGadgetObject());
  EXPECT_EQ(hero->facingLeft, 1);
}

TEST_F(HeroCombatTest, OperatePoseTurnsEndsAndShowsItsEffect) {
  // Left or right turns the operate pose 230 and keeps it. Fire alone ends it (231). With left and
  // fire together, the hero turns and stays in 230.
  struct Case {
    uint32_t keys;
    bool facingLeft;
    bool wantLeft;
    int32_t anim;
  } cases[] = {{kLeft, false, true, 230}, {kRight, true, false, 230}, {kLeft, true, true, 230},
               {kFire, false, false, 231}, {kLeft | kFire, false, true, 230}};
  for (const Case& c : cases) {
    start(200);
    hero->setAnim(230);
    hero->facingLeft = c.facingLeft;
    keys(c.keys);
    hero->handleOperateInput();
    EXPECT_EQ(hero->facingLeft, c.wantLeft);
    EXPECT_EQ(hero->anim, c.anim);
  }
  start(200);
  sprites()->elements()[14] = heroSprite;  // four frames in animation 58
  game().frame.frameCount = 7;
  hero->setAnim(230);
  hero->spawnOperateEffect(0);
  // Animation 58 of slot 14 at frame 7 mod 4, at the middle of the second
  // rectangle {10, -50, 20, -40}.
  EXPECT_EQ(elementsOf(18), (std::vector<std::vector<int32_t>>{{18, 14, 58, 3, 215, 414, 0, 1, 2}}));
  // In pose 229 no further element is spawned, so the count stays at one.
  hero->setAnim(229);
  hero->spawnOperateEffect(0);
  EXPECT_EQ(elementsOf(18).size(), 1u);
}

// ---- Senses ------------------------------------------------------------------------------------

TEST_F(HeroCombatTest, DisguiseFailsTheMissionUnderAlarm) {
  // The disguise marks the hero hidden and covered. Once the alert meter is 80 during sub-state 1,
  // the mission fails with text 69 and sub-state 5.
  start(200);
  hero->disguised = 1;
  hero->senseSurroundings();
  EXPECT_TRUE(game().ingame.heroHidden);
  EXPECT_EQ(game().popups.heroCovered, 1);
  setAlert(80);
  game().frame.gameSubState = 1;
  hero->senseSurroundings();
  EXPECT_EQ(game().ingame.failTextId, 69);
  EXPECT_EQ(game().frame.gameSubState, 5);
}

// The hero's box is 180..220. The three cover boxes centred on x 200 count, including one narrower
// than the hero. The two lopsided ones, each sharing one edge with the widest, do not.
TEST_F(HeroCombatTest, PostureModesFindCoverAndSwitches) {
  struct Case {
    int32_t left, right;  // the cover's box, about the hero's 180..220
    bool covers;
  } cases[] = {{170, 230, true}, {180, 220, true}, {190, 210, true}, {170, 210, false}, {190, 230, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << ".." << c.right);
    start(200);
    hero->postureMode = 2;
    // The box is passed relative to the cover's x of 200, so left 170 becomes -30.
    CActor* cover = add(18, 200, herofix::kFloorY, {}, {c.left - 200, -80, c.right - 200, 0});
    hero->senseSurroundings();
    EXPECT_EQ(hero->interactTarget, c.covers ? cover : nullptr);
    EXPECT_EQ(game().popups.heroCovered, c.covers ? 1 : 0);
  }
  // Two covers: the last is kept whatever its size.
  start(200);
  hero->postureMode = 2;
  add(17, 200, herofix::kFloorY);
  // On its own, this lopsided box (-30..10) would not cover the hero.
  CActor* last = add(24, 200, herofix::kFloorY, {}, {-30, -80, 10, 0});
  hero->senseSurroundings();
  EXPECT_EQ(hero->interactTarget, last);

  // Mode 1: the switch and the panel in reach.
  start(200);
  hero->postureMode = 1;
  // Mode 1 picks up a switch in animation 4 and a panel in animation 12, and the hero is not
  // covered. The second switch at 600 is out of reach.
  CActor* sw = add(27, 200, herofix::kFloorY);
  sw->anim = 4;
  CActor* panel = add(28, 200, herofix::kFloorY);
  panel->anim = 12;
  add(27, 600, herofix::kFloorY);  // out of reach
  hero->senseSurroundings();
  EXPECT_EQ(hero->switchObject, sw);
  EXPECT_EQ(hero->interactTarget, panel);
  EXPECT_EQ(game().popups.heroCovered, 0);
  // A panel in animation 7 is dropped as target, and the hero counts as covered again.
  panel->anim = 7;
  hero->senseSurroundings();
  EXPECT_EQ(hero->interactTarget, nullptr);
  EXPECT_EQ(game().popups.heroCovered, 1);
}

// ---- The timed action and the watch pose ---------------------------------------------------------------

TEST_F(HeroCombatTest, TimedActionIsReadyTwentyCallsAfterItsStart) {
  // After startTimedAction the counter is 0. Each step adds one and returns false until the
  // counter passes 20. The 21st step returns true, plays 115 queuing 116, and leaves the counter
  // at 21, where further steps stop counting.
  start(200);
  hero->armTimedAction();
  hero->startTimedAction();
  EXPECT_EQ(hero->timedAction, 0);
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(hero->stepTimedAction());
  EXPECT_EQ(hero->timedAction, 20);
  EXPECT_TRUE(hero->stepTimedAction());
  EXPECT_EQ(hero->anim, 115);
  EXPECT_EQ(hero->queuedAnim, 116);
  EXPECT_EQ(hero->timedAction, 21);
  EXPECT_FALSE(hero->stepTimedAction());
  EXPECT_EQ(hero->timedAction, 21);

  struct Case {
    int32_t counter;
    int32_t alert;
    int32_t anim;
    int32_t counterAfter;
  } cases[] = {{-1, 0, 119, -1}, {21, 10, 118, -1}, {21, 0, 116, 21}};
  for (const Case& c : cases) {
    start(200);
    setAlert(c.alert);
    hero->setAnim(116);
    hero->timedAction = c.counter;
    hero->updateTimedActionEnd();
    EXPECT_EQ(hero->anim, c.anim);
    EXPECT_EQ(hero->timedAction, c.counterAfter);
  }
  // A light switched off stops it.
  start(200);
  hero->timedAction = 21;
  hero->stopHeroTimedAction();
  EXPECT_EQ(hero->timedAction, -1);
}

TEST_F(HeroCombatTest, WatchPoseFollowsAnUnawareGuard) {
  // A watch pose needs a guard. The guard at 600 in state 253 is enough, even far away.
  start(200);
  EXPECT_FALSE(hero->tryWatchPose());
  SpyGuard* g = guard(600);
  g->state = 253;
  EXPECT_TRUE(hero->tryWatchPose());
  EXPECT_EQ(hero->anim, 57);
  keys(0, kRight);
  hero->handleWatchPoseInput();
  EXPECT_EQ(hero->anim, 137);
  hero->updateWatchPose();
  EXPECT_EQ(hero->anim, 137);
  keys(0);
  hero->handleWatchPoseInput();
  EXPECT_EQ(hero->anim, 57);
  // Once the guard is suspicious, the next update drops the hero from the watch pose back to 54.
  g->alertMode = CEnemy::kSuspicious;
  hero->updateWatchPose();
  EXPECT_EQ(hero->anim, 54);
}

// Only a disguised hero takes the type-100 crate. The walk ends at 230 + (-20 - 20) = 190 with
// arrival animation 214, and the crate is linked at once as carriedActor.
TEST_F(HeroCombatTest, DisguisedHeroPicksUpACarriable) {
  start(200);
  CActor* crate = add(100, 230, herofix::kFloorY);
  crate->anim = 4;
  EXPECT_FALSE(hero->tryPickUpCarriable());  // not disguised
  hero->disguised = 1;
  EXPECT_TRUE(hero->tryPickUpCarriable());
  EXPECT_EQ(hero->carriedActor, crate);
  EXPECT_EQ(hero->moveToArriveAnim, 214);
  EXPECT_EQ(hero->moveToX, 230 + (-20 - 20));
  hero->setAnim(214);
  // Once the hero is in animation 214, another pick-up is refused.
  EXPECT_FALSE(hero->tryPickUpCarriable());
}
