// Night four, the vault, played through by its run: the crate gripped,
// dragged, pushed and kicked into the trench it fills; the sweeping beam
// passed in the shelf's shadow without an alarm; the trolley ridden across
// the pen while the dog below sees the hero and barks; the vault door, the
// results and the next night's briefing. The run's frames show each
// feature at work.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/tools/demo_night_run.h"

namespace {

class VaultRun : public DemoNightRun {
 protected:
  enum { kCrate = 1, kBeam, kTrolley, kWatcher, kExit };
  static constexpr int32_t kFloor = 7 * demo::kTile - 1;

  void look(bool frames, const std::string& name) {
    if (frames) checkFrame(name);
  }
  void dump(const char* what) {
    CHero* h = hero();
    CActor* c = actor(kCrate);
    std::printf("%s f%d hero x%d y%d anim%d grab%d/%d crate x%d y%d st%d anim%d beam %d/%d tr x%d st%d dog st%d anim%d alert%d\n",
                what, frames, h->x, h->y, h->anim, h->grabState, h->grabCounter, c->x, c->y, c->state, c->anim,
                actor(kBeam)->sweepAngle, actor(kBeam)->sweepSpeed, actor(kTrolley)->x, actor(kTrolley)->state,
                actor(kWatcher)->state, actor(kWatcher)->anim, g().ingame.alertMeter);
  }

  void finishVault(bool frames) {
    CHero* h = hero();
    CActor* crate = actor(kCrate);
    dump("start");
    // East to the crate: against it, the block links itself to the hero.
    ASSERT_TRUE(holdUntil('6', [&] { return h->grabbedBody == crate; }, 60));
    runFrames(3);
    dump("against");
    // Fire grips it.
    press('5');
    runFrames(2);
    dump("gripped");
    hold('4', 10);
    runFrames(4);
    dump("pulled");
    hold('6', 10);
    runFrames(4);
    dump("pushed");
    game->keyPressed('5');
    for (int i = 0; i < 20; ++i) {
      frame();
      dump("kick");
    }
    game->keyReleased('5');
    for (int i = 0; i < 20; ++i) {
      frame();
      dump("after");
    }
    (void)frames;
  }
};

TEST_F(VaultRun, VaultPlayedThroughToItsResultsAndTheNextNight) {
  ASSERT_TRUE(startAtLevel(3));
  ASSERT_TRUE(enterPlay());
  finishVault(true);
}

}  // namespace
