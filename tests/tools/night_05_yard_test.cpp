// Night five, the yard, played through by its runs, with the touch controls
// where the night is about them (the gun button raises and lowers the
// weapon, the act button fires, the gadget and weapon buttons of the top
// bar choose them, the stick crouches).
//
// The night: the sentry taken down from behind (the full attack sequence);
// the box of shells (the spread gun) and the checkpoint; the scanner (the
// special weapon) hides the hero while the relief, a guard who comes on
// watch once he is in view, finds the sentry's body and wakes him; one shot
// of the spread gun takes both down; the can is thrown; back to the pistol,
// the gunman and the gatekeeper at his post are shot from a crouch; the
// drone wakes, fires its volley, is worn down by aimed shots and brought
// down by the fuel drum's blast once the crate is shot; then the gate, the
// results and the next night's briefing. The careless run walks into the
// relief's view without the scanner, is shot down and starts again from
// the checkpoint.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/tools/demo_night_run.h"

namespace {

// The yard's actors by id (its level records' order).
enum {
  kSentry = 1,
  kGunman,
  kCrate,
  kDrum,
  kDrone,
  kRocket1,
  kRocket2,
  kRocket3,
  kBurst,
  kGate,
  kCheckpointZone,
  kRelief,
  kCan,
  kShells,
  kWaker,
  kPost,
  kCard,
  kPeephole
};
// The hints, by their level text (the title; the body is five on).
enum Hint { kTakedownHint = 0, kViewHint, kShellsHint, kScannerHint, kCanHint, kCrouchHint = 10, kDroneHint };

// The touch controls of the play screen (view points).
constexpr int32_t kGunButtonX = 745, kGunButtonY = 322;      // '0': raise or lower the weapon
constexpr int32_t kViewButtonX = 399, kViewButtonY = 35;        // gadget 9
constexpr int32_t kScannerButtonX = 459, kScannerButtonY = 35;  // gadget 8
constexpr int32_t kCarryButtonX = 339, kCarryButtonY = 35;      // put the carried object in hand
constexpr int32_t kWeaponButtonX = 625, kWeaponButtonY = 30;    // the next weapon

class DemoNightYard : public DemoNightRun {
 protected:
  // The yard stages its fights on purpose (the relief woken by the body,
  // the gunman, the hero shot down) and some of its hints open after them
  // (the drone's once the gunman is down); its can hint opens while the
  // scanner's time runs.
  DemoNightYard() { hintChecks = false; }
  CEnemy* guard(int id) const { return static_cast<CEnemy*>(actor(id)); }
  // The state of the night, printed with a failing assertion.
  std::string where() const {
    CHero* h = hero();
    char s[600];
    std::snprintf(s, sizeof s,
                  "frame %d: hero x %d anim %d hp %d weapon %d gadget %d aim %d view %d; sentry x %d state %d anim "
                  "%d; relief x %d state %d alert %d; gunman x %d state %d; post state %d; drone x %d state %d hp "
                  "%d; crate %d; drum %d; can %d x %d y %d; shot %d to %d,%d; alert meter %d",
                  frames, h->x, h->anim, h->hitPoints, h->weapon, h->gadget, h->aimAngle, g().screens.renderMode,
                  actor(kSentry)->x, actor(kSentry)->state, actor(kSentry)->anim, actor(kRelief)->x,
                  actor(kRelief)->state, guard(kRelief)->alertMode, actor(kGunman)->x, actor(kGunman)->state,
                  actor(kPost)->state, actor(kDrone)->x, actor(kDrone)->state, actor(kDrone)->hitPoints,
                  actor(kCrate)->state, actor(kDrum)->state, actor(kCan)->state, actor(kCan)->x, actor(kCan)->y,
                  h->shotTarget, h->shotToX >> 8, h->shotToY >> 8, g().ingame.alertMeter);
    return s;
  }
  void tapGunButton() { tap(kGunButtonX, kGunButtonY); }

  // The picture of the top bar's button for the thing to throw, as the
  // last frame drew it (the HUD's icon at 339, 34): its pixels that are
  // not the bar's black, as a string a change of picture changes.
  std::string carryButtonPicture() const {
    const std::vector<uint32_t> px = backPixels();
    std::string picture;
    for (int32_t y = 34; y < 58; ++y) {
      for (int32_t x = kCarryButtonX; x < kCarryButtonX + 24; ++x) {
        const uint32_t c = px[static_cast<size_t>(y * demo::kViewWidth + x)];
        if (c != 0) picture += std::to_string(x) + "," + std::to_string(y) + ":" + std::to_string(c) + " ";
      }
    }
    return picture;
  }
  std::string carriedPicture;

  // The sentry walks his beat east, away from the hero, who comes up
  // behind him unseen and takes him down (fire at every prompt).
  void takeDownSentry() {
    CHero* h = hero();
    CEnemy* sentry = guard(kSentry);
    EXPECT_EQ(h->anim, 54) << "the hero starts standing, his pistol holstered";
    EXPECT_EQ(h->weapon, 1) << "the yard starts with the pistol";
    EXPECT_EQ(h->itemValue(8, 0), 1) << "and one charge of the scanner";
    ASSERT_TRUE(holdUntil('6', [&] { return sentry->x - h->x <= 36; }, 300)) << where();
    expectHint(kTakedownHint, 8);
    EXPECT_EQ(sentry->alertMode, 0) << "the sentry saw the hero come";
    bool sequence = false;
    for (int i = 0; i < 40 && sentry->state != CEnemy::kStateNeutralised; ++i) {
      pressInSequence(sentry, '5');
      sequence = sequence || h->anim == 158 || h->anim == 160;
      sequenceFrames(sentry, 3);
    }
    ASSERT_EQ(sentry->state, CEnemy::kStateNeutralised) << where();
    EXPECT_TRUE(sequence) << "the attack sequence's key windows never came";
    runFrames(10);
    EXPECT_TRUE(sentry->isDead());
    EXPECT_EQ(sentry->anim, 45) << "the sentry lies knocked out";
    EXPECT_EQ(g().ingame.alertMeter, 0) << "the takedown raised the alarm";
  }

  // East over the box of shells (the spread gun, chosen at once: the hero
  // had none) to the checkpoint.
  // Where the hero stood when the checkpoint took its snapshot (the frame
  // before the one that shows it done: the hero moves after the actors).
  int32_t checkpointX = 0;
  void toCheckpoint() {
    CHero* h = hero();
    int32_t before = h->x;
    ASSERT_TRUE(holdUntil('6', [&] {
      if (actor(kCheckpointZone)->done == 1) return true;
      before = h->x;
      return false;
    }, 100)) << where();
    checkpointX = before;
    expectHint(kShellsHint, 12);
    expectHint(kScannerHint, 12);
    EXPECT_EQ(actor(kShells)->state, 1) << "the shells lie where they were";
    EXPECT_EQ(h->weapon, 5);
    EXPECT_EQ(h->itemValue(5, 0), 8);
    EXPECT_EQ(h->itemValue(1, 0), 10) << "the pistol's rounds";
    EXPECT_LT(h->x, 560) << "past the checkpoint the relief is in view";
  }

  // The scanner from the top bar, fired with the act button: the
  // scan-line view hides the hero for a while. East into the relief's view;
  // he walks his round, finds the sentry's body, runs to it and wakes him.
  void scannerAndRelief(bool frames) {
    CHero* h = hero();
    CEnemy* relief = guard(kRelief);
    CEnemy* sentry = guard(kSentry);
    runFrames(4);
    EXPECT_EQ(carryButtonPicture(), "") << "a button for a can not carried yet";
    EXPECT_EQ(relief->state, 259) << "the relief waits until he is in view; " << where();
    tap(kScannerButtonX, kScannerButtonY);
    EXPECT_EQ(h->gadget, 8) << where();
    tapActButton();
    EXPECT_EQ(h->anim, 287) << "the special shot; " << where();
    for (int i = 0; i < 20 && g().screens.renderMode != 1; ++i) frame();
    ASSERT_EQ(g().screens.renderMode, 1) << "the scan-line view never came; " << where();
    runFrames(4);
    if (frames) checkFrame("yard_03_scanner");

    bool sawRun = false;
    ASSERT_TRUE(holdUntil('6', [&] {
      if (!sawRun && relief->state == 83) sawRun = true;
      return h->x >= demo::column(15) + 10;
    }, 100)) << where();
    EXPECT_EQ(actor(kCan)->state, 1) << "the can is carried; " << where();
    // Carried, the can shows at the top, where its hint says a tap takes
    // it in hand.
    carriedPicture = carryButtonPicture();
    EXPECT_NE(carriedPicture, "") << "the can is carried, but the top bar shows no button for it";
    expectHint(kCanHint, 15);
    EXPECT_EQ(h->itemValue(3, 0), 1);
    EXPECT_EQ(h->itemValue(3, 3), kCan);
    for (int i = 0; i < 40 && relief->state != 83; ++i) frame();
    ASSERT_EQ(relief->state, 83) << "the relief never made for the body; " << where();
    EXPECT_EQ(relief->alertMode, 1);
    EXPECT_EQ(relief->target, nullptr) << "the relief saw the hero through the scanner";
    for (int i = 0; i < 60 && relief->anim != 6; ++i) frame();
    runFrames(6);
    EXPECT_EQ(relief->anim, 6) << "running to the body; " << where();
    if (frames) checkFrame("yard_04_relief_finds_the_body");
    bool sawWaking = false;
    for (int i = 0; i < 200 && sentry->state != 240; ++i) {
      frame();
      if (!sawWaking && sentry->anim == 48) {
        sawWaking = true;
        EXPECT_EQ(relief->state, 241) << where();
        runFrames(1);
        if (frames) checkFrame("yard_05_sentry_woken");
      }
    }
    ASSERT_EQ(sentry->state, 240) << "the sentry never got up; " << where();
    EXPECT_TRUE(sawWaking);
    EXPECT_EQ(sentry->hitPoints, 100);
    EXPECT_EQ(sentry->alertMode, 1);
    EXPECT_EQ(g().ingame.alertMeter, 0) << where();
  }

  // The gun button raises the spread gun; a step west turns the hero in
  // his stance; once the sentry is back on his feet beside the relief, one
  // shot takes both down.
  void spreadShot(bool frames) {
    CHero* h = hero();
    CEnemy* relief = guard(kRelief);
    CEnemy* sentry = guard(kSentry);
    tapGunButton();
    for (int i = 0; i < 6 && h->anim != 0; ++i) frame();
    ASSERT_EQ(h->anim, 0) << "the raised-weapon stance; " << where();
    EXPECT_EQ(getStaticClass()->CHero.weaponDrawn, 1);
    press('4');
    for (int i = 0; i < 10 && h->anim != 0; ++i) frame();
    ASSERT_TRUE(h->facingLeft) << where();
    ASSERT_EQ(h->anim, 0) << "turned in the stance; " << where();
    for (int i = 0; i < 60 && sentry->state != 0; ++i) frame();
    ASSERT_EQ(sentry->state, 0) << "the sentry never went back to his watch; " << where();
    ASSERT_EQ(g().screens.renderMode, 1) << "the scanner ran out; " << where();
    tapActButton();
    EXPECT_EQ(h->anim, 43) << "the firing pose; " << where();
    for (int i = 0; i < 20 && !(relief->isDead() && sentry->isDead()); ++i) frame();
    EXPECT_EQ(h->shotTarget, kRelief);
    ASSERT_TRUE(relief->isDead()) << where();
    ASSERT_TRUE(sentry->isDead()) << "the spread missed the sentry beside him; " << where();
    EXPECT_EQ(h->itemValue(5, 0), 7) << "one shell spent";
    runFrames(6);
    EXPECT_EQ(relief->anim, 8);
    EXPECT_EQ(sentry->anim, 8) << "shot, the sentry will not get up again";
    if (frames) checkFrame("yard_06_spread_shot");
    EXPECT_EQ(g().ingame.alertMeter, 0) << where();
  }

  // The can, put in the hand with the top bar's button, aimed up and
  // thrown with the act button: it flies, lands, rests where it fell (to
  // be picked up again) and makes a noise.
  void throwCan(bool frames) {
    CHero* h = hero();
    CActor* can = actor(kCan);
    for (int i = 0; i < 200 && g().screens.renderMode != 0; ++i) frame();
    ASSERT_EQ(g().screens.renderMode, 0) << where();
    EXPECT_EQ(h->itemValue(8, 0), 0) << "the scanner's charge is spent when its view ends";
    tapGunButton();
    for (int i = 0; i < 6 && h->anim != 54; ++i) frame();
    ASSERT_EQ(h->anim, 54) << "the weapon lowered; " << where();
    EXPECT_EQ(carryButtonPicture(), carriedPicture) << "the can's button changed before it was tapped";
    tap(kCarryButtonX, kCarryButtonY);
    EXPECT_EQ(h->gadget, 3) << where();
    EXPECT_EQ(h->anim, 121) << "the can in hand; " << where();
    EXPECT_EQ(can->state, 4);
    frame();  // the tap is taken after its frame was drawn
    const std::string inHand = carryButtonPicture();
    EXPECT_NE(inHand, "") << "the can in hand has no button";
    EXPECT_NE(inHand, carriedPicture) << "the button does not show the can taken in hand";
    hold('2', 45);
    EXPECT_LT(h->aimAngle, 0) << "aimed up; " << where();
    tapActButton();
    EXPECT_EQ(h->anim, 106) << "the throw; " << where();
    bool sawFlight = false;
    for (int i = 0; i < 60 && can->state != 3; ++i) {
      frame();
      if (!sawFlight && can->state == 2 && i >= 2) {
        sawFlight = true;
        if (frames) checkFrame("yard_07_can_thrown");
      }
    }
    EXPECT_TRUE(sawFlight) << where();
    ASSERT_EQ(can->state, 3) << "the can never came to rest; " << where();
    EXPECT_LT(can->x, h->x - 60) << "the can fell at the hero's feet";
    EXPECT_EQ(h->itemValue(3, 0), 0);
    EXPECT_EQ(h->itemValue(3, 3), kCan) << "the can may be picked up again";
  }

  // East to the slot in the container (the key card was taken on the way
  // to the sentry): the view button of the top bar chooses the second
  // view, the act button opens it on the gatekeeper's post, far beyond the
  // gunman's sight; the stick pans it; the act button closes it.
  void secondView(bool frames) {
    CHero* h = hero();
    CGame_ScreenStatics& screens = g().screens;
    EXPECT_EQ(actor(kCard)->done, 1) << "the key card lies where it was";
    ASSERT_TRUE(holdUntil('6', [&] { return h->x >= demo::column(11) - 8; }, 80)) << where();
    expectHint(kViewHint, 10);
    for (int i = 0; i < 4; ++i) {
      frame();
      closeHint();  // the shells' hint, a step on
    }
    EXPECT_EQ(h->itemValue(9, 0), 1);
    tap(kViewButtonX, kViewButtonY);
    EXPECT_EQ(h->gadget, 9) << where();
    tapActButton();
    for (int i = 0; i < 60 && screens.secondViewState != 2; ++i) frame();
    ASSERT_EQ(screens.secondViewState, 2) << "the second view never opened; " << where();
    EXPECT_EQ(screens.renderMode, 4);
    EXPECT_EQ(h->anim, 281) << "looking through the slot";
    CGame_Statics::LevelView& view = g().levelView;
    EXPECT_NEAR(view.secondFocusX, actor(kPost)->x, 400) << "the view shows the gate";
    if (frames) checkFrame("yard_02_second_view");
    // The yard is one screen high and the gate at its east end: the view
    // pans up, as far as the yard's top.
    const int32_t focus = view.secondFocusY;
    const int32_t standing = h->x;
    ASSERT_TRUE(stickUntil(0, -70, [&] { return view.secondFocusY <= focus - 40; }, 40)) << "the stick pans the view";
    EXPECT_EQ(h->x, standing) << "the hero walked while looking";
    tapActButton();
    for (int i = 0; i < 60 && screens.renderMode != 0; ++i) frame();
    ASSERT_EQ(screens.renderMode, 0) << "the second view never closed; " << where();
    EXPECT_EQ(h->anim, 54);
    EXPECT_EQ(g().ingame.alertMeter, 0) << "the gate saw the hero looking";
  }

  // Back to the pistol with the weapon button; east into the gate's view:
  // the gatekeeper at his post and the gunman see the hero; crouched, the
  // pistol raised with the gun button, the act button fires: both go down.
  void gateFight(bool frames) {
    CHero* h = hero();
    CEnemy* gunman = guard(kGunman);
    CEnemy* post = guard(kPost);
    tap(kWeaponButtonX, kWeaponButtonY);
    EXPECT_EQ(h->weapon, 1) << "the weapon button skips the empty gun; " << where();
    press('2');  // up from the crouch the throw ended in
    for (int i = 0; i < 10 && h->anim != 54; ++i) frame();
    ASSERT_EQ(h->anim, 54) << "standing up; " << where();
    ASSERT_TRUE(holdUntil('6', [&] { return h->x >= 1130; }, 200)) << where();
    expectHint(kCrouchHint, 27);
    EXPECT_EQ(post->alertMode, 2) << "the gatekeeper saw the hero; " << where();
    // The stick crouches him (a shot that strikes him there jolts him, and
    // he settles back into the crouch).
    bool crouched = false;
    stickUntil(0, 70, [&] { return crouched = crouched || h->anim == -3 || h->anim == 49; }, 10);
    ASSERT_TRUE(crouched) << "the stick crouches; " << where();
    for (int i = 0; i < 20 && h->anim != -3 && h->anim != 49; ++i) frame();
    tapGunButton();
    for (int i = 0; i < 6 && h->anim != 74; ++i) frame();
    ASSERT_EQ(h->anim, 74) << "the crouched stance; " << where();
    const int32_t health = h->hitPoints;
    bool sawCrouchedShot = false;
    for (int i = 0; i < 200 && !(gunman->isDead() && post->isDead()); ++i) {
      if (i % 12 == 0) {
        tapActButton();
        if (!sawCrouchedShot && h->anim == 75) {
          sawCrouchedShot = true;
          runFrames(1);
          if (frames) checkFrame("yard_08_crouched_shot");
        }
      } else {
        frame();
      }
    }
    EXPECT_TRUE(sawCrouchedShot);
    ASSERT_TRUE(post->isDead()) << where();
    ASSERT_TRUE(gunman->isDead()) << where();
    EXPECT_NEAR(post->x, demo::column(30), 12) << "the gatekeeper left his post (his body lies where he fell)";
    EXPECT_LT(gunman->x, demo::column(36)) << "the gunman never came at the hero";
    EXPECT_GT(h->hitPoints, 0);
    EXPECT_LE(h->hitPoints, health);
  }

  // The drone wakes once the gunman is down and comes over the hero. A
  // step back west, the pistol raised and aimed up: each hit wears it down
  // by one; then, level again, the crate: it breaks, sets off the drum, and
  // the blast brings the drone down.
  void drone(bool frames) {
    CHero* h = hero();
    CActor* drone = actor(kDrone);
    EXPECT_FALSE(drone->hasFlag(2)) << "the drone still sleeps";
    for (int i = 0; i < 120 && drone->state != 2; ++i) frame();
    ASSERT_EQ(drone->state, 2) << where();
    const int32_t over = drone->x;
    tapGunButton();  // lowered, still crouching
    for (int i = 0; i < 6 && h->anim != 49 && h->anim != -3; ++i) frame();
    press('2');  // up
    for (int i = 0; i < 10 && h->anim != 54; ++i) frame();
    ASSERT_EQ(h->anim, 54) << "standing up; " << where();
    ASSERT_TRUE(holdUntil('4', [&] { return h->x <= over - 120; }, 60)) << where();
    expectHint(kDroneHint, 26);
    ASSERT_TRUE(holdUntil('6', [&] { return !h->facingLeft; }, 10));
    for (int i = 0; i < 10 && h->anim != 54; ++i) frame();
    tapGunButton();
    for (int i = 0; i < 6 && h->anim != 0; ++i) frame();
    ASSERT_EQ(h->anim, 0) << where();
    press('3');  // aim up-right
    EXPECT_EQ(h->aimAngle, 45);
    EXPECT_EQ(h->spriteFrame, 1) << "the stance frame of the aim";
    const int32_t full = drone->hitPoints;
    for (int i = 0; i < 3; ++i) {
      tapActButton();
      runFrames(12);
    }
    EXPECT_EQ(drone->hitPoints, full - 3) << "the aimed shots missed the drone; " << where();
    EXPECT_EQ(h->shotTarget, kDrone);
    if (frames) checkFrame("yard_09_drone_worn_down");

    // The pistol lowered, east again into the gate's view; the drone comes
    // over the hero beside the drum; the pistol raised (level), the crate.
    tapGunButton();
    for (int i = 0; i < 6 && h->anim != 54; ++i) frame();
    ASSERT_TRUE(holdUntil('6', [&] { return h->x >= 1125; }, 60)) << where();
    for (int i = 0; i < 300 && !(drone->state == 2 && std::abs(drone->x - h->x) <= 30); ++i) frame();
    ASSERT_LE(std::abs(drone->x - actor(kDrum)->x), 80) << "the drone is out of the blast's reach; " << where();
    tapGunButton();
    for (int i = 0; i < 6 && h->anim != 0; ++i) frame();
    ASSERT_EQ(h->aimAngle, 90) << where();
    // This is the drone's second volley state: a volley of its own to come,
    // the first one's done.
    EXPECT_EQ(drone->state, 2) << "the second volley counted as fired before its first rocket; " << where();
    EXPECT_EQ(drone->work->elements()[1], 0) << where();
    const int32_t beforeBlast = h->hitPoints;
    tapActButton();
    for (int i = 0; i < 30 && actor(kCrate)->state == 0; ++i) frame();
    EXPECT_EQ(h->shotTarget, kCrate) << where();
    EXPECT_EQ(actor(kCrate)->state, 1) << "the crates never broke; " << where();
    bool sawBlast = false;
    for (int i = 0; i < 40 && drone->state != 4; ++i) {
      frame();
      if (!sawBlast && actor(kDrum)->state == 1) {
        sawBlast = true;
        if (frames) checkFrame("yard_10_drum_blast");
      }
    }
    EXPECT_TRUE(sawBlast) << where();
    ASSERT_EQ(drone->state, 4) << "the drone outlived the blast; " << where();
    EXPECT_EQ(h->hitPoints, beforeBlast) << "the blast reached the hero";
    for (int i = 0; i < 120 && !drone->done; ++i) frame();
    EXPECT_EQ(drone->done, 1) << where();
  }

  void finishYard(bool frames) {
    takeDownSentry();
    if (HasFatalFailure()) return;
    if (frames) checkFrame("yard_01_sentry_down");
    secondView(frames);
    if (HasFatalFailure()) return;
    toCheckpoint();
    if (HasFatalFailure()) return;
    scannerAndRelief(frames);
    if (HasFatalFailure()) return;
    spreadShot(frames);
    if (HasFatalFailure()) return;
    throwCan(frames);
    if (HasFatalFailure()) return;
    gateFight(frames);
    if (HasFatalFailure()) return;
    drone(frames);
    if (HasFatalFailure()) return;
    // The pistol lowered, east through the gate: the night ends.
    tapGunButton();
    for (int i = 0; i < 6 && hero()->anim != 54; ++i) frame();
    EXPECT_EQ(hero()->anim, 54) << where();
    ASSERT_TRUE(holdUntil('6', [&] { return subState() == 6; }, 200)) << where();
  }
};

TEST_F(DemoNightYard, YardPlayedThroughToItsResultsAndTheNextNight) {
  ASSERT_TRUE(startAtLevel(4));
  ASSERT_TRUE(enterPlay());
  frame();
  EXPECT_GT(sceneryShare(), 0.5) << "the yard draws no scenery";
  checkFrame("yard_00_first_view");
  finishYard(true);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(subState(), 6);
  // The sentry taken down in a fight of two prompts (woken, then shot
  // again, he is counted once); the relief, the gunman and the gatekeeper
  // shot. The one alarm of the fights is the one the yard allows. The yard
  // holds no page.
  ASSERT_TRUE(resultsToNextNight({.finishedOff = 1, .shotOrBlownUp = 3, .promptsAnswered = 2}, "yard_11_results"));
  EXPECT_EQ(g().loading.currentLevel, 5);
}

// Past the checkpoint without the scanner: the relief sees the hero at
// once and shoots him down. The hero-down screen; the restart puts him back
// at the checkpoint with what he held there, the sentry still down and the
// relief waiting again.
TEST_F(DemoNightYard, SeenByTheReliefTheHeroIsShotDownAndStartsAgainAtTheCheckpoint) {
  ASSERT_TRUE(startAtLevel(4));
  ASSERT_TRUE(enterPlay());
  takeDownSentry();
  ASSERT_FALSE(HasFatalFailure());
  toCheckpoint();
  ASSERT_FALSE(HasFatalFailure());
  CHero* h = hero();
  CEnemy* relief = guard(kRelief);
  ASSERT_TRUE(holdUntil('6', [&] { return h->x >= 640; }, 40)) << where();
  bool sawHurt = false;
  for (int i = 0; i < 400 && subState() != 3; ++i) {
    frame();
    sawHurt = sawHurt || h->anim == 250 || h->anim == 271;
  }
  ASSERT_EQ(subState(), 3) << "the hero was never shot down; " << where();
  EXPECT_TRUE(sawHurt) << "the hero never flinched at a shot";
  EXPECT_EQ(relief->alertMode, 2);
  EXPECT_LE(h->hitPoints, 0);
  EXPECT_FALSE(guard(kGunman)->isDead()) << "nothing but the relief's shots took part";
  for (int i = 0; i < 60 && g().menus.menuSelection < 50; ++i) frame();
  checkFrame("yard_12_shot_down");
  press('5');
  for (int i = 0; i < 20 && !playing(); ++i) frame();
  ASSERT_TRUE(playing());
  h = hero();
  relief = guard(kRelief);
  EXPECT_EQ(h->hitPoints, 100);
  EXPECT_EQ(h->x, checkpointX) << "not at the checkpoint";
  EXPECT_EQ(h->anim, 54);
  EXPECT_EQ(h->weapon, 5) << "the spread gun held at the checkpoint";
  EXPECT_EQ(h->itemValue(5, 0), 8);
  EXPECT_EQ(h->itemValue(3, 0), 0) << "the can was taken after the checkpoint";
  EXPECT_EQ(actor(kCan)->state, 0);
  EXPECT_EQ(relief->state, 259) << "the relief waits again";
  EXPECT_EQ(relief->hitPoints, 100);
  EXPECT_EQ(actor(kSentry)->state, CEnemy::kStateNeutralised) << "the sentry was down at the checkpoint";
  EXPECT_EQ(g().ingame.alertMeter, 0);
  runFrames(2);
  checkFrame("yard_13_restarted");
}

}  // namespace
