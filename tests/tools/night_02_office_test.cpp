// Night two, the office, played through by its run: the pick-ups, the
// cupboard, the vent, the terminal and the door it opens, the lift, then
// the results and the next night's briefing. The run's frames show each
// feature at work. A second run goes the long way round, through every
// hiding spot, duct, cabinet and door off the main way, and a third is
// caught by the watchman.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/tools/demo_night_run.h"

namespace {

TEST_F(DemoNightRun, OfficePlayedThroughToItsResultsAndTheNextNight) {
  ASSERT_TRUE(startAtLevel(1));
  ASSERT_TRUE(enterPlay());
  finishOffice(true);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(subState(), 6);
  ASSERT_TRUE(resultsToNextNight(officeCounts()));
  EXPECT_EQ(g().loading.currentLevel, 2);
}

}  // namespace

namespace {

// The office as it goes for a careless player: out of the lift and west
// into the security door's doorway while the watchman walks towards it; he
// sees the hero, raises the alarm and shoots him down. The retry starts
// again at the checkpoint where the lift let him out, with everything done
// before it kept (the items, the terminal, the lift at the upper floor),
// the alarm over and the watchman back on his beat; from there the night
// is finished the careful way.
TEST_F(DemoNightRun, OfficeSeenByTheWatchmanStartsAgainAtTheCheckpoint) {
  ASSERT_TRUE(startAtLevel(1));
  ASSERT_TRUE(enterPlay());
  officeToUpperFloor(false);
  ASSERT_FALSE(HasFatalFailure());
  const int32_t upper = 4 * demo::kTile - 1;
  auto* watchman = static_cast<CEnemy*>(actor(kWatchman));
  int32_t before = watchman->x;
  for (int i = 0; i < 400; ++i) {
    frame();
    const bool coming = watchman->x > before && watchman->x < demo::column(24);
    before = watchman->x;
    if (coming) break;
  }
  ASSERT_FALSE(watchman->facingLeft) << "the watchman never walked east";
  ASSERT_TRUE(holdUntil('4', [&] { return hero()->x <= demo::column(30); }, 100));
  for (int i = 0; i < 400 && subState() != 3; ++i) frame();
  ASSERT_EQ(subState(), 3) << "the hero was never shot down";
  EXPECT_LE(hero()->hitPoints, 0);
  EXPECT_EQ(watchman->alertMode, 2);
  EXPECT_GT(g().ingame.alertMeter, 0);

  // The hero-down screen takes keys from its 46th frame on: retry.
  for (int i = 0; i < 60 && g().menus.menuSelection < 50; ++i) frame();
  press('5');
  for (int i = 0; i < 20 && !playing(); ++i) frame();
  ASSERT_TRUE(playing());
  CHero* h = hero();
  EXPECT_GT(h->hitPoints, 0);
  EXPECT_EQ(h->y, upper) << "back on the upper floor";
  EXPECT_NEAR(h->x, demo::column(35), 40) << "at the checkpoint";
  EXPECT_EQ(h->itemValue(8, 0), 1);
  EXPECT_EQ(h->itemValue(4, 0), 1);
  EXPECT_EQ(h->itemValue(9, 0), 1);
  EXPECT_EQ(actor(kTerminal)->done, 1);
  EXPECT_EQ(actor(kLift)->y, upper);
  EXPECT_EQ(actor(kSecurityDoor)->anim, 8) << "the security door shut again";
  watchman = static_cast<CEnemy*>(actor(kWatchman));
  EXPECT_EQ(watchman->alertMode, 0);
  EXPECT_EQ(g().ingame.alertMeter, 0);
  frame();
  EXPECT_EQ(heroDownBandPixels(), 0) << "the hero-down title stays in the HUD";
  checkFrame("office_09_again_at_the_checkpoint");

  officeUpperFloor(false);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(subState(), 6);
}

}  // namespace

namespace {

// The office's actors off the main way, by id (after the main way's).
enum OfficeExtra {
  kDuctIn = 18,
  kDuctOut,
  kHatch,
  kBend,  // four bends, 21 to 24
  kHatchOut = kBend + 4,
  kWardrobe,
  kRubberPlant,
  kBoxes,
  kPlant,
  kDesk,
  kScreen,
  kManagerDoor,
  kMat,
  kLock,
  kLockOpener,
  kPieceOne,
  kLocker,
  kPieceTwo,
  kDrawer,
  kDrawerOpener,
  kPieceThree,
  kTrolley,
  kCart,
};

class DemoNightOffice : public DemoNightRun {
 protected:
  static constexpr int32_t kGround = 9 * demo::kTile - 1;
  static constexpr int32_t kManager = 4 * demo::kTile - 1;

  // Up at a hiding spot: the hero goes in (his animation while hidden is
  // idle), is hidden and drawn behind it; up again brings him out.
  void hideAndLeave(int32_t spot, int32_t idle, const char* frameName = nullptr) {
    SCOPED_TRACE(spot);
    CHero* h = hero();
    EXPECT_FALSE(g().ingame.heroHidden);
    press('2');
    for (int i = 0; i < 40 && !(h->anim == idle && g().ingame.heroHidden); ++i) frame();
    EXPECT_EQ(h->anim, idle);
    EXPECT_TRUE(g().ingame.heroHidden) << "hidden at spot " << spot;
    EXPECT_EQ(h->plane(), 1) << "drawn behind it";
    EXPECT_EQ(h->interactTarget, actor(spot));
    EXPECT_EQ(actor(spot)->state, 1);
    // The boxes settle before he can slip out again.
    for (int i = 0; i < 20 && actor(spot)->anim > 1; ++i) frame();
    if (frameName) checkFrame(frameName);
    press('2');
    for (int i = 0; i < 40 && h->anim != 54; ++i) frame();
    EXPECT_EQ(h->anim, 54);
    EXPECT_FALSE(g().ingame.heroHidden) << "out of spot " << spot;
    EXPECT_EQ(h->plane(), 2);
    EXPECT_EQ(h->interactTarget, nullptr);
  }
  // Walks (the key held) until the hero stands within 6 px of the column's
  // centre.
  bool walkTo(int32_t key, int c) {
    CHero* h = hero();
    const int32_t x = demo::column(c);
    const bool ok = holdUntil(key, [&] { return key == '6' ? h->x >= x - 6 : h->x <= x + 6; }, 300);
    runFrames(3);
    return ok;
  }
};

// The long way round: the wardrobe, the rubber plant and the archive's boxes
// on the ground floor; up the duct to the manager's floor; the plant, the
// jammed drawer, the locker and the locked cabinet, each with a piece of the
// code card; through the door that opens on its mat to the desk; down the
// duct in the outer wall, through all its bends; then the main way to the
// upper floor, where the hero waits behind the cleaner's trolley, and on to
// the stairwell.
TEST_F(DemoNightOffice, EverySpotDuctCabinetAndDoorOffTheMainWay) {
  ASSERT_TRUE(startAtLevel(1));
  runFrames(4);
  checkFrame("office_00_briefing");
  ASSERT_TRUE(enterPlay());
  CHero* h = hero();

  // The ground floor's hiding spots: walked into, walked behind (both west
  // of the start), and the boxes that shift as he slips behind them.
  ASSERT_TRUE(walkTo('4', 3));
  hideAndLeave(kWardrobe, 136);
  ASSERT_TRUE(walkTo('6', 5));
  hideAndLeave(kRubberPlant, 204);
  ASSERT_TRUE(walkTo('6', 17));
  hideAndLeave(kBoxes, 94, "office_10_behind_the_archive_boxes");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(h->itemValue(4, 0), 1) << "the lock pick, taken on the way";

  // Up the duct by the key card to the manager's floor.
  ASSERT_TRUE(walkTo('4', 11));
  press('2');
  for (int i = 0; i < 40 && !(h->y == kManager && h->anim == 54); ++i) frame();
  ASSERT_EQ(h->y, kManager) << "up the duct";
  EXPECT_EQ(h->x, actor(kDuctOut)->x);
  EXPECT_EQ(h->passageObject, nullptr);
  EXPECT_FALSE(g().ingame.heroHidden);

  ASSERT_TRUE(walkTo('4', 9));
  hideAndLeave(kPlant, -3);
  ASSERT_FALSE(HasFatalFailure());

  // The jammed drawer: the act button, then fire fast until it gives; the
  // piece of the code card in it is the hero's.
  CActor* drawer = actor(kDrawer);
  ASSERT_TRUE(walkTo('4', 8));
  tapActButton();
  for (int i = 0; i < 20 && h->anim != 225; ++i) frame();
  ASSERT_EQ(h->anim, 225) << "working the jammed drawer";
  EXPECT_EQ(drawer->state, 1);
  for (int i = 0; i < 30 && drawer->state != 2; ++i) press('5');
  ASSERT_EQ(drawer->state, 2) << "the drawer never gave";
  for (int i = 0; i < 30 && g().popups.puzzlePieces < 1; ++i) frame();
  EXPECT_EQ(drawer->done, 1);
  EXPECT_EQ(drawer->anim, 3);
  EXPECT_EQ(g().popups.puzzlePieces, 1) << "the drawer's piece";
  EXPECT_EQ(actor(kPieceThree)->activity, 4);
  checkFrame("office_11_the_drawer_gives");

  // The locker: the act button opens it and its piece pops out to him.
  CActor* locker = actor(kLocker);
  ASSERT_TRUE(walkTo('4', 6));
  EXPECT_EQ(actor(kPieceTwo)->listed, 0) << "shut away in the locker";
  tapActButton();
  for (int i = 0; i < 60 && g().popups.puzzlePieces < 2; ++i) frame();
  EXPECT_EQ(locker->done, 1);
  EXPECT_EQ(locker->anim, 1);
  EXPECT_EQ(g().popups.puzzlePieces, 2) << "the locker's piece";

  // The locked cabinet: fire with the lock pick opens it. Standing at it
  // the hero is on the manager door's mat: the door opens.
  CActor* door = actor(kManagerDoor);
  CActor* mat = actor(kMat);
  EXPECT_EQ(door->anim, 4);
  ASSERT_TRUE(walkTo('4', 5));
  EXPECT_EQ(h->gadgetContext, 4) << "the lock pick fits here";
  press('5');
  for (int i = 0; i < 30 && g().popups.puzzlePieces < 3; ++i) frame();
  EXPECT_EQ(actor(kLock)->done, 1);
  EXPECT_EQ(g().popups.puzzlePieces, 3) << "the cabinet's piece";
  EXPECT_EQ(h->itemValue(4, 0), 1) << "the lock pick is kept";
  for (int i = 0; i < 30 && door->anim != 7; ++i) frame();
  EXPECT_EQ(mat->state, 2) << "the mat is down";
  EXPECT_EQ(door->anim, 7) << "the manager's door opened";
  checkFrame("office_12_the_mat_opens_the_door");

  // Through the door to the desk; off the mat, the door shuts behind him.
  ASSERT_TRUE(walkTo('4', 2));
  for (int i = 0; i < 30 && door->anim != 4; ++i) frame();
  EXPECT_EQ(door->anim, 4) << "the door shut again";
  EXPECT_EQ(mat->state, 0);
  EXPECT_GT(h->hitPoints, 0);
  hideAndLeave(kDesk, 54, "office_13_under_the_desk");
  ASSERT_FALSE(HasFatalFailure());

  // Down the hatch and along every bend of the wall duct to the ground
  // floor, without standing up on the way.
  ASSERT_TRUE(walkTo('4', 1));
  std::vector<int32_t> through;
  game->keyPressed('2');
  for (int i = 0; i < 80 && !(h->y == kGround && h->anim == 54); ++i) {
    frame();
    if (i == 0) game->keyReleased('2');
    const int32_t id = h->passageObject ? h->passageObject->actorId : -1;
    if (id >= 0 && (through.empty() || through.back() != id)) through.push_back(id);
    if (id >= kBend && id < kHatchOut) {
      EXPECT_NE(h->anim, 54) << "stood up inside the duct";
    }
  }
  EXPECT_EQ(through, (std::vector<int32_t>{kHatch, kBend, kBend + 1, kBend + 2, kBend + 3, kHatchOut}));
  ASSERT_EQ(h->y, kGround) << "down the wall duct";
  EXPECT_EQ(h->x, actor(kHatchOut)->x);

  // The main way up to the upper floor; there, by the lift, the cleaner's
  // trolley goes to and fro along its path, stopping at each end.
  officeToUpperFloor(false);
  ASSERT_FALSE(HasFatalFailure());
  CActor* trolley = actor(kTrolley);
  int32_t west = trolley->x;
  int32_t east = trolley->x;
  bool rolled = false;
  bool stopped = false;
  for (int i = 0; i < 160; ++i) {
    frame();
    west = std::min(west, trolley->x);
    east = std::max(east, trolley->x);
    rolled = rolled || (trolley->anim == 2 && trolley->vx != 0);
    stopped = stopped || (trolley->anim == 1 && trolley->vx == 0);
    if (i == 40) checkFrame("office_14_the_cleaners_trolley");
  }
  EXPECT_EQ(west, demo::column(32));
  EXPECT_EQ(east, demo::column(35));
  EXPECT_TRUE(rolled);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(trolley->y, 4 * demo::kTile - 1);
  officeUpperFloor(false);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(subState(), 6);
}

// The other way past the watchman: through the security door behind him,
// a touch readies the cleaner's trolley parked there, and the act button
// shoves it down the corridor; it knocks him down and stops at the
// corridor's end, and the hero walks on to the stairwell.
TEST_F(DemoNightOffice, TheTrolleyShovedDownTheCorridorKnocksTheWatchmanDown) {
  ASSERT_TRUE(startAtLevel(1));
  ASSERT_TRUE(enterPlay());
  officeToUpperFloor(false);
  ASSERT_FALSE(HasFatalFailure());
  CHero* h = hero();
  CActor* cart = actor(kCart);
  auto* watchman = static_cast<CEnemy*>(actor(kWatchman));
  EXPECT_EQ(cart->state, 0);
  waitForTheWatchmanWalkingWest();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(walkTo('4', 28));
  EXPECT_EQ(cart->state, 1) << "the trolley, touched, is ready";
  EXPECT_EQ(cart->done, 1);
  EXPECT_NEAR(cart->x, demo::column(28), 8) << "parked against the door frame";
  ASSERT_LT(watchman->x, cart->x);
  ASSERT_GT(watchman->x, demo::column(22) - 20) << "the watchman is out of the trolley's way";
  tapActButton();
  EXPECT_EQ(cart->state, 2) << "shoved";
  bool rolled = false;
  for (int i = 0; i < 40 && cart->state != 3; ++i) {
    frame();
    rolled = rolled || cart->vx < 0;
  }
  EXPECT_TRUE(rolled);
  EXPECT_EQ(cart->state, 3) << "the trolley stopped";
  EXPECT_NEAR(cart->x, demo::column(22), 5);
  EXPECT_EQ(watchman->state, CEnemy::kStateNeutralised) << "knocked down";
  EXPECT_EQ(g().ingame.alertMeter, 0);
  EXPECT_GT(h->hitPoints, 0);
  // Thrown back by it, he ends lying on the floor.
  for (int i = 0; i < 100 && !watchman->isDead(); ++i) frame();
  EXPECT_TRUE(watchman->isDead()) << "the watchman never lay down";
  checkFrame("office_15_the_trolley_knocks_the_watchman_down");
  ASSERT_TRUE(holdUntil('4', [&] { return subState() == 6; }, 200)) << "the stairwell";
}

}  // namespace
