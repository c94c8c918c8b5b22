// The hero's input while climbing, hanging and swimming: ladders, poles,
// climbable walls, bars, pipes, ledges, the rope swing, the hanging object,
// the start poses and swimming.
#include <gtest/gtest.h>

#include <vector>

#include "core/statics.h"
#include "game/hero/CHero.h"
#include "game/hero/hero_keys.h"
#include "game/hero/hero_game.h"
#include "tests/game/hero/hero_fixture.h"

namespace {
using herokeys::kUp;
using herokeys::kDown;
using herokeys::kLeft;
using herokeys::kRight;
using herokeys::kFire;
using herokeys::kUpLeft;
using herokeys::kUpRight;
constexpr uint16_t kStandUp = 0x0003;
}  // namespace

// Fixture for driving handleInput: at() places the hero in a chosen animation, press() feeds one
// frame of keys, and column() and rope() build the tiles and the rope object the input code reads.
// Tiles stay set across at() calls, so the tests clear what they painted themselves.
class HeroClimbInputTest : public HeroTest {
 protected:
  // The hero in animation a at (x, y), after its set-up, with its box
  // {-20, -80, 20, 0}.
  CHero* at(int32_t x, int32_t y, int32_t a) {
    startHero(x, y, a);
    // setAnim runs after startHero so the animation under test replaces whatever startHero left;
    // the loops call at() again for every case so no hero state carries over.
    hero->setAnim(a);
    return hero;
  }
  void press(uint32_t pressedKeys, uint32_t heldKeys = 0) {
    // Sets both key masks and runs handleInput exactly once, so each call checks one input step;
    // pressed and held keys take different paths, so cases pass one or the other deliberately.
    keys(pressedKeys, heldKeys);
    hero->handleInput();
  }
  // Fills rows fromRow through toRow inclusive.
  void column(int c, int fromRow, int toRow, uint16_t value) {
    for (int r = fromRow; r <= toRow; ++r) tile(c, r) = value;
  }
  CActor* rope(int32_t largest) {
    // Element 1 of the rope's params caps the swing amplitude: with 3 the amplitude stays 3, and
    // with 0 the swing never starts. The actor is linked as gadgetObject, which is where the swing
    // code finds it.
    CActor* r = newInstance<CActor>();
    r->params = newIntArray(2);
    r->params->elements()[1] = largest;
    hero->gadgetObject = r;
    return r;
  }
};

TEST_F(HeroClimbInputTest, TheFixtureBox) {
  at(220, herofix::kFloorY, 54);
  const int32_t* b = hero->boxRel->elements();
  EXPECT_EQ((std::vector<int32_t>{b[0], b[1], b[2], b[3]}), (std::vector<int32_t>{-20, -80, 20, 0}));
}

TEST_F(HeroClimbInputTest, OnALadderUpAndDownClimbInStepsAndStopAtItsEnds) {
  column(5, 5, 9, herofix::kLadder);
  struct Case {
    int32_t y;
    int keyHeld;
    int32_t anim, queued, vy;
  };
  // Each case gives the start y, the held key, then the expected anim, queuedAnim and vy. At y 339
  // the box spans 259 to 339, rows 6 to 8, all inside the ladder's rows 5 to 9, so either key
  // climbs at 2560 in vy's units; at y 199 the feet are above the ladder's top at y 200.
  for (const Case& c : std::vector<Case>{{339, kUp, 4, -8, -2560},
                                         {339, kDown, 4, -8, 2560},
                                         {399, kDown, 71, 54, 0},  // at the foot: off the ladder
                                         {199, kUp, 3, 54, 0}}) {   // at the top: off the ladder
    at(220, c.y, -8);
    hero->facingLeft = 1;
    press(0, key(c.keyHeld));
    EXPECT_EQ(hero->anim, c.anim) << c.y << " " << c.keyHeld;
    EXPECT_EQ(hero->queuedAnim, c.queued) << c.y;
    if (c.anim == 4) {
      EXPECT_EQ(hero->vy, c.vy) << c.y;
    }
    if (c.anim == 3) {
      EXPECT_FALSE(hero->facingLeft);
    }
  }
}

TEST_F(HeroClimbInputTest, ADoublePressOfDownSlidesDownTheLadder) {
  column(5, 5, 9, herofix::kLadder);
  at(220, 299, -8);
  // The first press only starts the climb (anim 4); the same press made while already climbing
  // gives 1, which is what makes it a double press.
  press(key(kDown), key(kDown));
  EXPECT_EQ(hero->anim, 4);
  press(key(kDown), key(kDown));
  EXPECT_EQ(hero->anim, 1);
}

TEST_F(HeroClimbInputTest, TheClimbEndsOnTheFloorOrOverTheTop) {
  column(5, 5, 9, herofix::kLadder);
  at(220, herofix::kFloorY, 4);
  hero->vy = 2560;
  press(0);
  EXPECT_EQ(hero->anim, 71);
  EXPECT_EQ(hero->queuedAnim, 54);
  at(220, 269, 4);  // the head in row 4, above the ladder
  // With no key held, only vy's sign chooses the end: downward at the floor gives 71, upward past
  // the top gives 3.
  hero->vy = -2560;
  hero->facingLeft = 1;
  press(0);
  EXPECT_EQ(hero->anim, 3);
  EXPECT_EQ(hero->queuedAnim, 54);
  EXPECT_FALSE(hero->facingLeft);
}

TEST_F(HeroClimbInputTest, JumpingOffALadderNeedsAFreeColumnBeside) {
  column(5, 5, 9, herofix::kLadder);
  at(220, 339, -8);
  // Held left while on the ladder jumps off to that side. noLadderCatch is set so the jump does
  // not catch the same ladder again.
  press(0, key(kLeft));
  EXPECT_EQ(hero->anim, 194);
  EXPECT_EQ(hero->queuedAnim, 195);
  EXPECT_TRUE(hero->facingLeft);
  EXPECT_TRUE(hero->noLadderCatch);

  // Column 6 is blocked only in rows 7 and 8, beside the lower body of a hero at y 339 (rows 6 to
  // 8); that is already enough to keep him on the ladder, and the flag stays clear.
  column(6, 7, 8, herofix::kSolid);
  at(220, 339, -8);
  press(0, key(kRight));
  EXPECT_EQ(hero->anim, -8);
  EXPECT_FALSE(hero->noLadderCatch);
}

TEST_F(HeroClimbInputTest, OnAPoleDownSlidesAndUpClimbsOffAtTheTop) {
  struct Case {
    int32_t y;
    int keyHeld;
    int poleColumn;  // -1 none
    int32_t anim, queued;
  };
  // The slide that down chooses depends on the floor's distance: from y 259 the floor at 400 is
  // 141 px below, within 170, giving 15, while from 199 it is 201 px away, giving 16 with 18
  // queued. Up climbs off only where a grab point sits in row 5, ahead or behind.
  for (const Case& c : std::vector<Case>{{199, kDown, -1, 16, 18},
                                         {259, kDown, -1, 15, 54},  // the floor within 170 px
                                         {299, kUp, 6, 79, 54},
                                         {299, kUp, 5, 79, 54},  // behind: the back edge is on column 5
                                         {299, kUp, -1, 19, 18}}) {
    if (c.poleColumn >= 0) tile(c.poleColumn, 5) = herofix::kGrabPoint;
    at(220, c.y, 18);
    press(0, key(c.keyHeld));
    EXPECT_EQ(hero->anim, c.anim) << c.y << " " << c.poleColumn;
    EXPECT_EQ(hero->queuedAnim, c.queued) << c.y << " " << c.poleColumn;
    if (c.anim == 79) {
      // (299 - 80) / 40 = 5 is the head's row; the hero is put two rows lower, at y 280.
      EXPECT_EQ(hero->y, ((299 - 80) / 40 + 2) * 40);
      EXPECT_EQ(hero->facingLeft != 0, c.poleColumn == 5);  // the pole behind: the hero turns
    }
    if (c.anim == 15) {
      EXPECT_EQ(hero->fallStartY, 259);
    }
    // Cleared so the next case sees no pole.
    if (c.poleColumn >= 0) tile(c.poleColumn, 5) = herofix::kEmpty;
  }
  // From anim 17 the keys lead to other results than from 18: a down press slides with 15 and held
  // up gives 19.
  at(220, 299, 17);
  press(key(kDown), key(kDown));
  EXPECT_EQ(hero->anim, 15);
  at(220, 299, 17);
  press(0, key(kUp));
  EXPECT_EQ(hero->anim, 19);
}

TEST_F(HeroClimbInputTest, OnAClimbableWall) {
  struct Case {
    int32_t anim;
    uint16_t ahead;  // the tile beside the head (column 6, row 5)
    int keyHeld;
    int32_t vy;
    int32_t expected, queued, dy;
  };
  // Each case gives the start anim, the tile beside the head, the held key, the start vy, then the
  // expected anim, queuedAnim and change in y. kSlide beside the head lets the climb go on, kEmpty
  // ends the wall so the hero moves 40 px up with 22 and 31 queued, and kSolid stops the climb.
  for (const Case& c : std::vector<Case>{{-34, herofix::kSlide, kUp, 0, 24, -34, 0},
                                         {-34, herofix::kEmpty, kUp, 0, 22, 31, -40},
                                         {-34, herofix::kSolid, kUp, 0, -34, -1, 0},
                                         {24, herofix::kEmpty, 0, -2560, 22, 31, -40},
                                         {24, herofix::kSlide, 0, -2560, 24, -1, 0}}) {
    tile(6, 5) = c.ahead;
    at(220, 299, c.anim);
    hero->vy = c.vy;
    // A case with keyHeld 0 holds no keys at all.
    press(0, c.keyHeld ? key(c.keyHeld) : 0);
    EXPECT_EQ(hero->anim, c.expected) << c.anim << " " << c.ahead;
    EXPECT_EQ(hero->queuedAnim, c.queued) << c.anim << " " << c.ahead;
    EXPECT_EQ(hero->y, 299 + c.dy);
    if (c.expected == 24 && c.anim == -34) {
      // Starting to climb up from -34 sets the same upward speed that the running climb in case
      // four already has.
      EXPECT_EQ(hero->vy, -2560);
    }
  }
  // Down along the wall, and onto the floor.
  column(6, 9, 10, herofix::kSlide);
  at(220, 359, -34);
  press(0, key(kDown));
  EXPECT_EQ(hero->anim, 24);
  EXPECT_EQ(hero->vy, 2560);
  // On the floor at y 399, down gives 58 instead of a climb, the same result as a downward climb
  // reaching the floor.
  at(220, herofix::kFloorY, -34);
  press(0, key(kDown));
  EXPECT_EQ(hero->anim, 58);
  at(220, herofix::kFloorY, 24);
  hero->vy = 2560;
  press(0);
  EXPECT_EQ(hero->anim, 58);
}

TEST_F(HeroClimbInputTest, HangingFromBarsDropsOrClimbsUp) {
  column(5, 7, 7, herofix::kColumn);
  at(220, 359, 83);  // the top at 279, under the bar
  // Down drops him: y moves 2 px lower, 359 to 361, and the fall is measured from the new y.
  press(key(kDown));
  EXPECT_EQ(hero->anim, 31);
  EXPECT_EQ(hero->y, 361);
  EXPECT_EQ(hero->fallStartY, 361);

  // postureMode only picks the climb-up animation, 167 or 84; both queue 54.
  for (int32_t mode : {0, 1}) {
    at(220, 359, 83);
    hero->postureMode = mode;
    press(key(kUp));
    EXPECT_EQ(hero->anim, mode == 1 ? 167 : 84);
    EXPECT_EQ(hero->queuedAnim, 54);
  }
  // No room above: nothing.
  tile(5, 5) = herofix::kSolid;
  at(220, 359, 83);
  press(key(kUp));
  EXPECT_EQ(hero->anim, 83);
}

TEST_F(HeroClimbInputTest, ClimbingUpFromBarsCentresOnTheTileWhenAWallIsNear) {
  column(5, 7, 7, herofix::kColumn);
  tile(4, 5) = herofix::kSolid;  // beside the way up, behind the back edge
  // At x 215 the box spans 195 to 235, so its back edge lies in column 4 beside the wall; the
  // climb moves x to 220, the middle of column 5 (200 to 239).
  at(215, 359, 83);
  press(key(kUp));
  EXPECT_EQ(hero->anim, 84);
  EXPECT_EQ(hero->x, 220);
}

TEST_F(HeroClimbInputTest, UnderAPipeTheHeroClimbsOntoItWhereHeCanStandAndDownLetsGo) {
  column(4, 7, 7, herofix::kPipe);
  column(5, 7, 7, herofix::kPipe);
  column(6, 7, 7, herofix::kPipe);
  // The top at 299, in the pipe's row: up onto it without a key, and with
  // any key but down.
  for (uint32_t k : {0u, key(kUp), key(kFire)}) {
    SCOPED_TRACE(k);
    at(220, 379, -7);
    press(k);
    EXPECT_EQ(hero->anim, 8);
    EXPECT_EQ(hero->queuedAnim, 12);
  }
  at(220, 379, 11);
  press(0);
  EXPECT_EQ(hero->anim, 8);

  // Down lets go, and the climb does not undo the drop.
  at(220, 379, -7);
  press(key(kDown));
  EXPECT_EQ(hero->anim, 31);
  // The same 2 px drop as from the bars, 379 to 381.
  EXPECT_EQ(hero->y, 381);

  // The pipe ends under one hand: no room to stand on it, he keeps hanging.
  tile(6, 7) = herofix::kEmpty;
  for (uint32_t k : {0u, key(kUp)}) {
    at(220, 379, -7);
    press(k);
    EXPECT_EQ(hero->anim, -7);
  }
}

TEST_F(HeroClimbInputTest, AtALedgeUpOrTowardClimbsWhereThereIsRoom) {
  struct Case {
    bool facingLeft;
    int key;
    uint16_t above;  // the tile over the ledge, 160 px up
    int32_t anim;
  };
  // Each case gives the facing, the pressed key, the tile placed over the ledge and the expected
  // anim. Up, toward or up-toward climbs to 47; a pipe or solid tile there, or fire, keeps the
  // hang at -29. Toward means left when facing left.
  for (const Case& c : std::vector<Case>{{false, kUp, herofix::kEmpty, 47},
                                         {false, kRight, herofix::kEmpty, 47},
                                         {false, kUpRight, herofix::kEmpty, 47},
                                         {true, kLeft, herofix::kEmpty, 47},
                                         {false, kUp, herofix::kPipe, -29},
                                         {false, kUp, herofix::kSolid, -29},
                                         {false, kFire, herofix::kEmpty, -29}}) {
    // The tile at R + 1 toward the facing, 160 px up.
    const int col = c.facingLeft ? 4 : 6;
    tile(col, 5) = c.above;
    at(220, 399, -29);
    hero->facingLeft = c.facingLeft;
    press(key(c.key));
    EXPECT_EQ(hero->anim, c.anim) << c.facingLeft << " " << c.key << " " << c.above;
    // Cleared so the next case starts with an empty column.
    tile(col, 5) = herofix::kEmpty;
  }
  // A ladder top there is climbed only with room beyond it.
  tile(6, 5) = herofix::kLadder;
  // The solid tile in column 7 sits beyond the ladder top in column 6 and leaves no room there.
  tile(7, 5) = herofix::kSolid;
  at(220, 399, -29);
  press(key(kUp));
  EXPECT_EQ(hero->anim, -29);
}

TEST_F(HeroClimbInputTest, LettingGoOfALedgeOverADeadlyTileKills) {
  // At y 359 the feet are in row 8, the deadly tile's row.
  tile(5, 8) = herofix::kDeadly;
  at(220, 359, -29);
  press(key(kDown));
  EXPECT_EQ(hero->hitPoints, 0);
  EXPECT_EQ(hero->anim, 31);
  // Unlike the bars and the pipe, fallStartY stays at the hanging y here.
  EXPECT_EQ(hero->fallStartY, 359);

  tile(5, 8) = herofix::kEmpty;
  at(220, 359, -29);
  press(key(kLeft));  // away lets go too
  // 100 is the hero's hit points after set-up, so letting go over an empty tile costs nothing.
  EXPECT_EQ(hero->hitPoints, 100);
  EXPECT_EQ(hero->anim, 31);
}

TEST_F(HeroClimbInputTest, LettingGoStepsBackOutOfTheWallAhead) {
  // At x 185 the box spans 165 to 205; the front edge at 205 lies inside column 5.
  tile(5, 8) = herofix::kSolid;  // at the feet, ahead of the hero
  at(185, 359, -29);             // the front edge at 205
  press(key(kDown));
  EXPECT_EQ(hero->x, 179);  // the front back at 199
  // A row solid all along: the step back gives up instead of running on.
  for (int c = 0; c < herofix::kColumns; ++c) tile(c, 8) = herofix::kSolid;
  at(300, 359, -29);
  press(key(kDown));
  // Facing right, the step back is leftward: here it stops 200 px back, at 100, and the hero still
  // falls with 31.
  EXPECT_EQ(hero->x, 100);
  EXPECT_EQ(hero->anim, 31);
}

TEST_F(HeroClimbInputTest, TheRopeSwingStartsFromRestWithAmplitudeOne) {
  for (int32_t largest : {0, 1, 5}) {
    at(220, 299, 130);
    rope(largest);
    // Zeroed here so each case starts at rest with vy 0, whatever the set-up left.
    hero->swingAmplitude = 0;
    hero->swingDirection = 0;
    hero->vy = 0;
    press(0, key(kRight));
    if (largest == 0) {
      EXPECT_EQ(hero->anim, 130);
      EXPECT_EQ(hero->swingAmplitude, 0);
      continue;
    }
    EXPECT_EQ(hero->anim, 188) << largest;
    EXPECT_EQ(hero->swingAmplitude, 1);
    EXPECT_EQ(hero->swingDirection, 1);
    // At rest (vy 0) the new half swing begins at once.
    EXPECT_FALSE(hero->swingLatched);
    // The swing's ay and vx scale with amplitude: -50 and 500 per step, times swingDirection for
    // vx. Amplitude 3 swinging at -1 gives ay -150 and vx -1500 in the turn test below.
    EXPECT_EQ(hero->ay, -50);
    EXPECT_EQ(hero->vx, 500);
  }
}

TEST_F(HeroClimbInputTest, PushingTheSwingChangesItsAmplitudeOncePerHalfSwing) {
  struct Case {
    int32_t amplitude, direction, largest;
    bool latched;
    int keyHeld;
    int32_t expected;
    bool latchedAfter;
  };
  // Each case gives the start amplitude, direction, rope largest and latch, the held key, the
  // expected amplitude and the latch after. A push along the swing adds one and a push against it
  // takes one; a change sets swingLatched so a second push in the same half swing does nothing. A
  // push capped by largest or by 10 changes nothing and leaves the latch clear.
  for (const Case& c : std::vector<Case>{{2, 1, 5, false, kRight, 3, true},
                                         {2, 1, 5, true, kRight, 2, true},
                                         {3, 1, 3, false, kRight, 3, false},  // the rope's largest
                                         {10, 1, 20, false, kRight, 10, false},  // never beyond 10
                                         {2, 1, 5, false, kLeft, 1, true},      // against the swing
                                         {2, -1, 5, false, kLeft, 3, true},
                                         {2, -1, 5, false, kRight, 1, true},
                                         {1, -1, 5, false, kRight, 0, true}}) {
    at(220, 299, 187);
    rope(c.largest);
    hero->swingAmplitude = c.amplitude;
    hero->swingDirection = c.direction;
    hero->swingLatched = c.latched;
    // vy -120 is mid swing; vy 0 would restart the half swing and clear the latch. ay matches the
    // amplitude, -50 per step.
    hero->vy = -120;  // mid swing
    hero->ay = -50 * c.amplitude;
    press(0, key(c.keyHeld));
    EXPECT_EQ(hero->swingAmplitude, c.expected) << c.amplitude << " " << c.direction << " " << c.keyHeld;
    EXPECT_EQ(hero->swingLatched != 0, c.latchedAfter) << c.amplitude << " " << c.direction;
    // The anim follows the direction, 187 for -1 and 188 for 1, and goes back to 130 once the
    // amplitude reaches 0.
    const int32_t anim = c.expected == 0 ? 130 : (c.direction < 0 ? 187 : 188);
    EXPECT_EQ(hero->anim, anim);
  }
}

TEST_F(HeroClimbInputTest, WithoutKeysTheSwingDiesDownEveryThirtyOneFrames) {
  at(220, 299, 188);
  rope(5);
  hero->swingAmplitude = 2;
  hero->swingDirection = 1;
  hero->vy = -120;
  hero->ay = -100;
  hero->stateTimer = 29;
  press(0);
  // The timer counts up once per keyless step; the step from 30 resets it to 0 and takes one
  // amplitude, so losses come 31 steps apart.
  EXPECT_EQ(hero->stateTimer, 30);
  EXPECT_EQ(hero->swingAmplitude, 2);
  press(0);
  EXPECT_EQ(hero->stateTimer, 0);
  EXPECT_EQ(hero->swingAmplitude, 1);
  EXPECT_TRUE(hero->swingLatched);
  // Latched for this half swing: no second loss however long it takes.
  hero->stateTimer = 40;
  press(0);
  EXPECT_EQ(hero->swingAmplitude, 1);
  EXPECT_EQ(hero->stateTimer, 41);
}

TEST_F(HeroClimbInputTest, TheSwingTurnsAtTheTopAndRestartsAtTheBottom) {
  at(220, 299, 188);
  rope(5);
  hero->swingAmplitude = 2;
  hero->swingDirection = 1;
  hero->ay = -100;
  hero->vy = -500;
  hero->vx = 1000;
  press(key(kFire));  // fire while swinging only resolves the swing
  // With vy -500 and ay -100 the step gives vy 400, flips vx to -1000 and sets direction to -1.
  EXPECT_EQ(hero->vy, 400);
  EXPECT_EQ(hero->vx, -1000);
  EXPECT_EQ(hero->swingDirection, -1);

  // vy 0 is the bottom: the latch clears and ay and vx are rebuilt from amplitude 3 and direction
  // -1.
  hero->vy = 0;
  hero->swingLatched = 1;
  hero->swingAmplitude = 3;
  press(key(kFire));
  EXPECT_FALSE(hero->swingLatched);
  EXPECT_EQ(hero->ay, -150);
  EXPECT_EQ(hero->vx, -1500);
}

TEST_F(HeroClimbInputTest, LeavingTheRope) {
  struct Case {
    int32_t anim;
    int key;
    int32_t expected, queued;
    bool facingLeft;
  };
  // Each case gives the start anim, the pressed key, the expected anim and queuedAnim, and the
  // facing after. Up with a side jumps off with 132 and 195 queued, and the facing follows that
  // side. While swinging, only the side of the swing's direction counts: 188 swings toward +1, so
  // up-left keeps him on the rope. Down drops him only from rest (130).
  for (const Case& c : std::vector<Case>{{130, kDown, 133, 54, false},
                                         {131, kUpLeft, 132, 195, true},
                                         {187, kUpLeft, 132, 195, true},
                                         {188, kUpLeft, 188, -1, false},  // swinging the other way
                                         {188, kUpRight, 132, 195, false},
                                         {187, kDown, 187, -1, false}}) {
    at(220, 299, c.anim);
    rope(5);
    hero->swingAmplitude = c.anim == 130 ? 0 : 2;
    hero->swingDirection = c.anim == 187 ? -1 : (c.anim == 188 ? 1 : 0);
    hero->vy = -120;
    press(key(c.key));
    EXPECT_EQ(hero->anim, c.expected) << c.anim << " " << c.key;
    EXPECT_EQ(hero->queuedAnim, c.queued) << c.anim << " " << c.key;
    EXPECT_EQ(hero->facingLeft != 0, c.facingLeft) << c.anim << " " << c.key;
  }
}

TEST_F(HeroClimbInputTest, HoldingAHangingObject) {
  struct Case {
    bool facingLeft;
    int key;
    int32_t anim;
    bool facingLeftAfter;
  };
  // Up with a side jumps and faces that side; a side alone only turns him and keeps the anim at
  // 200.
  for (const Case& c : std::vector<Case>{{false, kUp, 194, false},
                                         {false, kUpLeft, 194, true},
                                         {true, kUpLeft, 194, true},
                                         {true, kUpRight, 194, false},
                                         {false, kLeft, 200, true},
                                         {true, kLeft, 200, true},
                                         {true, kRight, 200, false}}) {
    at(220, 299, 200);
    hero->facingLeft = c.facingLeft;
    press(key(c.key));
    EXPECT_EQ(hero->anim, c.anim) << c.facingLeft << " " << c.key;
    EXPECT_EQ(hero->facingLeft != 0, c.facingLeftAfter) << c.facingLeft << " " << c.key;
    if (c.anim == 194) {
      EXPECT_EQ(hero->queuedAnim, 195);
      EXPECT_EQ(hero->jumpStartX, 220);
    }
  }
}

TEST_F(HeroClimbInputTest, TheStartPoses) {
  at(220, herofix::kFloorY, -22);
  press(0, key(kLeft));
  // Held left leaves -22 for -19 and turns him.
  EXPECT_EQ(hero->anim, -19);
  EXPECT_TRUE(hero->facingLeft);
  at(220, herofix::kFloorY, -22);
  press(0, key(kDown));
  EXPECT_EQ(hero->anim, -22);
  EXPECT_EQ(hero->queuedAnim, -21);
  // y 350 is not the floor's y; with no keys, -21 gives 54 there.
  at(220, 350, -21);
  press(0);
  EXPECT_EQ(hero->anim, 54);

  at(220, herofix::kFloorY, -16);
  press(key(kDown));
  EXPECT_EQ(hero->anim, -16);  // not on a stand-up tile
  // kStandUp at column 5, row 9 is the tile under the feet of a hero standing at x 220; the tile
  // stays set for the next case, which also needs it.
  tile(5, 9) = kStandUp;
  at(220, herofix::kFloorY, -16);
  press(key(kDown));
  EXPECT_EQ(hero->anim, 54);
  at(220, herofix::kFloorY, -16);
  hero->facingLeft = 1;
  press(key(kRight));
  EXPECT_EQ(hero->anim, 54);
  EXPECT_FALSE(hero->facingLeft);
}

TEST_F(HeroClimbInputTest, SwimmingUpDivesUnderTheSurfaceAndStopsAtIt) {
  // Under the surface: up dives upward.
  at(220, 359, 216);
  herogame::waterLine() = 200;
  // Below the surface line (200) held up starts 218 at vy -2000 and records the start y in
  // airStartY.
  press(0, key(kUp));
  EXPECT_EQ(hero->anim, 218);
  EXPECT_EQ(hero->queuedAnim, 216);
  EXPECT_EQ(hero->vy, -2000);
  EXPECT_EQ(hero->airStartY, 359);

  // Risen above the surface line: held at it.
  at(220, 359, 218);
  herogame::waterLine() = 300;
  hero->vy = -2000;
  press(0, key(kUp));
  EXPECT_EQ(hero->y, 300 + 80 - 11);
  EXPECT_EQ(hero->anim, 216);
}

TEST_F(HeroClimbInputTest, SwimmingClimbsOutOnlyExactlyAtTheSurface) {
  tile(6, 5) = herofix::kSolid;  // the bank ahead, one tile up
  // The box top at y 359 is 279, which is 11 px above a line at 290. Only that line lets him climb
  // out, not one pixel either way.
  for (int32_t w : {290, 291, 289}) {
    at(220, 359, 215);
    herogame::waterLine() = w;
    press(0, key(kUp));
    if (w == 290) {
      EXPECT_EQ(hero->anim, 62);
      EXPECT_EQ(hero->queuedAnim, 48);
      EXPECT_EQ(hero->ledgeX, 220);
      // 6 * 40 + 71 = 311; ledgeX stays his x, 220.
      EXPECT_EQ(hero->ledgeY, 6 * 40 + 71);
      EXPECT_EQ(hero->fallStartY, 359);
    } else {
      EXPECT_NE(hero->anim, 62) << w;
    }
  }
  // Facing away from the bank: no way out.
  at(220, 359, 215);
  // The bank is in column 6, ahead only when facing right.
  hero->facingLeft = 1;
  herogame::waterLine() = 290;
  press(0, key(kUp));
  EXPECT_NE(hero->anim, 62);
}

TEST_F(HeroClimbInputTest, SwimmingReachesALadderAtTheHead) {
  column(5, 5, 7, herofix::kLadder);
  // At x 215, reaching the ladder centres him to 220, the middle of column 5.
  at(215, 359, 216);
  herogame::waterLine() = 200;
  press(0, key(kUp));
  EXPECT_EQ(hero->anim, 70);
  EXPECT_EQ(hero->queuedAnim, -8);
  EXPECT_EQ(hero->x, 220);
}

TEST_F(HeroClimbInputTest, SwimmingSidewaysDownAndIdle) {
  herogame::waterLine() = 100;
  at(220, 299, 216);
  herogame::waterLine() = 100;
  press(0, key(kLeft));
  EXPECT_TRUE(hero->facingLeft);
  // Sideways swimming sets vx ±2000 and leaves vy at 0.
  EXPECT_EQ(hero->vx, -2000);
  EXPECT_EQ(hero->vy, 0);

  at(220, 299, 216);
  herogame::waterLine() = 100;
  press(0, key(kDown));
  EXPECT_EQ(hero->anim, 218);
  EXPECT_EQ(hero->vy, 2000);

  at(220, 299, 215);
  herogame::waterLine() = 100;
  hero->vx = 700;
  press(0);
  // With no keys, 215 stops sideways motion and plays 217 with 216 queued.
  EXPECT_EQ(hero->anim, 217);
  EXPECT_EQ(hero->queuedAnim, 216);
  EXPECT_EQ(hero->vx, 0);

  // On the bottom the swimmer is pushed off it.
  at(220, herofix::kFloorY, 216);
  herogame::waterLine() = 100;
  press(0);
  // On the floor with no keys, vy becomes 2000, the same value as held down.
  EXPECT_EQ(hero->vy, 2000);
}
