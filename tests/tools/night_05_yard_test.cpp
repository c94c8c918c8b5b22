// Night five, the yard, played through by its run: the sentry taken down
// from behind, the gunman who sees the hero, runs at him and shoots, shot
// down with the raised pistol; the drone's volley of rockets; the crate shot
// to pieces, which sets off the fuel drum on the gantry and brings the drone
// down; then the gate, the results and the next night's briefing. The run's
// frames show each of these at work.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/tools/demo_night_run.h"

namespace {

// The yard's actors by id (its level records' order).
enum { kSentry = 1, kGunman, kCrate, kDrum, kDrone, kRocket1, kRocket2, kRocket3, kBurst, kGate };

class DemoNightYard : public DemoNightRun {
 protected:
  CEnemy* guard(int id) const { return static_cast<CEnemy*>(actor(id)); }
  // The state of the night, printed with a failing assertion.
  std::string where() const {
    CHero* h = hero();
    char s[400];
    std::snprintf(s, sizeof s,
                  "frame %d: hero x %d anim %d hp %d; sentry state %d; gunman x %d state %d alert %d anim %d; "
                  "drone x %d state %d hp %d; rockets %d %d %d; burst %d; crate %d; drum %d; alert meter %d",
                  frames, h->x, h->anim, h->hitPoints, actor(kSentry)->state, actor(kGunman)->x,
                  actor(kGunman)->state, guard(kGunman)->alertMode, actor(kGunman)->anim, actor(kDrone)->x,
                  actor(kDrone)->state, actor(kDrone)->hitPoints, actor(kRocket1)->state, actor(kRocket2)->state,
                  actor(kRocket3)->state, actor(kBurst)->state, actor(kCrate)->state, actor(kDrum)->state,
                  g().ingame.alertMeter);
    return s;
  }

  // The sentry walks his beat east, away from the hero, who comes up
  // behind him unseen and takes him down (fire at every prompt).
  void takeDownSentry() {
    CHero* h = hero();
    CEnemy* sentry = guard(kSentry);
    EXPECT_EQ(h->weapon, 1) << "the yard starts with the pistol";
    ASSERT_TRUE(holdUntil('6', [&] { return sentry->x - h->x <= 36; }, 300)) << where();
    EXPECT_EQ(sentry->alertMode, 0) << "the sentry saw the hero come";
    for (int i = 0; i < 40 && sentry->state != CEnemy::kStateNeutralised; ++i) {
      press('5');
      runFrames(3);
    }
    ASSERT_EQ(sentry->state, CEnemy::kStateNeutralised) << where();
    runFrames(10);
    EXPECT_TRUE(sentry->isDead());
    EXPECT_EQ(g().ingame.alertMeter, 0) << "the takedown raised the alarm";
  }

  void finishYard() {
    CHero* h = hero();
    CEnemy* gunman = guard(kGunman);
    CActor* drone = actor(kDrone);

    takeDownSentry();
    checkFrame("yard_01_sentry_down");

    // East until the gunman at his post sees the hero: alerted, he raises
    // the alarm and runs at him.
    ASSERT_TRUE(holdUntil('6', [&] { return gunman->alertMode == 2; }, 200)) << where();
    const int32_t post = gunman->x;
    runFrames(6);
    EXPECT_GT(g().ingame.alertMeter, 0) << where();
    EXPECT_EQ(gunman->anim, 6) << "running at the hero; " << where();
    EXPECT_LT(gunman->x, post) << "the gunman never gave chase";
    checkFrame("yard_02_gunman_gives_chase");

    // The hero raises his pistol (the aim stance) and takes the gunman's
    // first shot.
    press('0');
    const int32_t health = h->hitPoints;
    bool sawShot = false;
    for (int i = 0; i < 120 && h->hitPoints == health; ++i) {
      frame();
      if (!sawShot && gunman->anim >= 3 && gunman->anim <= 5 && gunman->spriteFrame == 1) {
        sawShot = true;
        checkFrame("yard_03_gunman_fires");
      }
    }
    EXPECT_TRUE(sawShot) << where();
    EXPECT_LT(h->hitPoints, health) << "the gunman's shot missed; " << where();
    EXPECT_GT(h->hitPoints, 0);

    // Fire: the shot is traced from the muzzle and lands when the firing
    // pose ends; the gunman goes down.
    press('5');
    EXPECT_EQ(h->anim, 43) << "the firing pose; " << where();
    for (int i = 0; i < 30 && !gunman->isDead(); ++i) frame();
    ASSERT_TRUE(gunman->isDead()) << where();
    EXPECT_EQ(gunman->state, CEnemy::kStateNeutralised);
    EXPECT_EQ(h->shotTarget, kGunman);
    runFrames(4);
    checkFrame("yard_04_gunman_down");

    // The drone comes over the hero and fires its volley: three rockets,
    // each bursting where it strikes.
    bool sawRocket = false;
    bool sawBurst = false;
    for (int i = 0; i < 200 && !sawBurst; ++i) {
      frame();
      if (!sawRocket && actor(kRocket1)->state == 2) {
        sawRocket = true;
        checkFrame("yard_05_rocket_flying");
      }
      if (actor(kBurst)->state == 1) {
        sawBurst = true;
        checkFrame("yard_06_rocket_bursts");
      }
    }
    EXPECT_TRUE(sawRocket) << where();
    EXPECT_TRUE(sawBurst) << where();
    for (int i = 0; i < 120 && drone->state != 3; ++i) frame();
    EXPECT_EQ(drone->state, 3) << "the volley never ended; " << where();
    ASSERT_GT(h->hitPoints, 0) << where();

    // Under the gantry, the pistol still raised, the hero waits for the
    // drone to come over him and shoots the crates: they break and set off
    // the drum, whose blast brings the drone down above the hero's head.
    EXPECT_EQ(h->anim, 0) << "the aim stance; " << where();
    EXPECT_FALSE(h->facingLeft);
    for (int i = 0; i < 300 && std::abs(drone->x - h->x) > 40; ++i) frame();
    ASSERT_LE(std::abs(drone->x - h->x), 40) << where();
    const int32_t beforeBlast = h->hitPoints;
    press('5');
    for (int i = 0; i < 30 && actor(kCrate)->state == 0; ++i) frame();
    EXPECT_EQ(h->shotTarget, kCrate) << where();
    EXPECT_EQ(actor(kCrate)->state, 1) << "the crates never broke; " << where();
    bool sawBlast = false;
    for (int i = 0; i < 40 && drone->state != 4; ++i) {
      frame();
      if (!sawBlast && actor(kDrum)->state == 1) {
        sawBlast = true;
        checkFrame("yard_07_drum_blast");
      }
    }
    EXPECT_TRUE(sawBlast) << where();
    ASSERT_EQ(drone->state, 4) << "the drone outlived the blast; " << where();
    EXPECT_EQ(h->hitPoints, beforeBlast) << "the blast reached the hero";
    for (int i = 0; i < 120 && !drone->done; ++i) frame();
    EXPECT_EQ(drone->done, 1) << where();

    // The pistol lowered (the weapon key again), east through the gate:
    // the night ends.
    press('0');
    EXPECT_EQ(h->anim, 54) << where();
    ASSERT_TRUE(holdUntil('6', [&] { return subState() == 6; }, 200)) << where();
  }
};

TEST_F(DemoNightYard, YardPlayedThroughToItsResultsAndTheNextNight) {
  ASSERT_TRUE(startAtLevel(4));
  ASSERT_TRUE(enterPlay());
  frame();
  EXPECT_GT(sceneryShare(), 0.5) << "the yard draws no scenery";
  checkFrame("yard_00_first_view");
  finishYard();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(subState(), 6);
  ASSERT_TRUE(resultsToNextNight("yard_08_results"));
  EXPECT_EQ(g().loading.currentLevel, 5);
}

}  // namespace
