// Every night's safe starts, played on the real frame: the demo archive
// loaded, the night entered from its briefing, then a minute of frames on
// the fake clock with no input at all, once from the night's start and once
// after a retry from each of its checkpoints. A hero who does nothing there
// must be neither found (every guard unaware, the alert meter at 0, no
// alarm) nor hurt, and on the first frame of play the box he is drawn in
// must lie clear of the touch controls (the rectangles the touch layer
// itself uses for the stick, the buttons and the key zones of play).
//
// A checkpoint is taken here as early as a player can take it: the hero is
// set down in its zone on the first frame of play, the guards who start
// between him and it (the ones a player must get past on the way) taken
// down, every other guard still up and on his round. The retry is the
// game's own restart from the checkpoint.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "game/actors/CActor.h"
#include "game/actors/CEnemy.h"
#include "game/hero/CHero.h"
#include "game/screens/CTouch.h"
#include "tests/tools/demo_last_nights_run.h"

namespace {

// A night (its level's index) played on a difficulty (0 Easy, 3 the
// hardest; the hardest also turns the hints off).
struct SafeStart {
  int32_t level;
  int32_t difficulty;
};

std::string describe(const SafeStart& row) {
  return std::string(demo::nightOfLevel(row.level).place) + (row.difficulty == 0 ? " on Easy" : " on the hardest");
}
void PrintTo(const SafeStart& row, std::ostream* os) { *os << describe(row); }

class DemoSafeStart : public DemoLastNightsRun, public ::testing::WithParamInterface<SafeStart> {
 protected:
  static constexpr int32_t kCheckpointAnim = 1;
  static constexpr int32_t kIdleFrames = 60 * 1000 / CGame::kFramePeriod;  // a minute
  static constexpr int32_t kLevelAreaTop = 60;

  int32_t actorCount() const { return getStaticClass()->CActor.actors->length; }

  // The night's checkpoints (zones of animation 1), by actor id.
  std::vector<int32_t> checkpoints() const {
    std::vector<int32_t> ids;
    for (int32_t id = 0; id < actorCount(); ++id) {
      const CActor* a = actor(id);
      if (a && a->actorType == demo::type::kZone && a->anim == kCheckpointAnim) ids.push_back(id);
    }
    return ids;
  }

  // A hint that opened is closed as a player closes it: a tap anywhere.
  void closeHints() {
    for (int i = 0; i < 10 && g().screens.hintPopupTimer != 0; ++i) tap(400, 240);
  }

  // The hero's box as drawn on the view.
  std::array<int32_t, 4> heroOnView() const {
    const int32_t* b = hero()->box->elements();
    const int32_t cx = g().camera.cameraX;
    const int32_t cy = g().camera.cameraY;
    return {b[0] - cx, b[1] - cy + kLevelAreaTop, b[2] - cx, b[3] - cy + kLevelAreaTop};
  }

  // The first frame of play: the touch layer has laid out the play screen;
  // none of its rectangles meets the hero's box.
  void expectClearOfTheTouchControls(const std::string& where) {
    SCOPED_TRACE(where);
    frame();
    closeHints();
    CTouch* touch = g().frame.touch;
    ASSERT_NE(touch, nullptr);
    ASSERT_EQ(touch->screenType, CTouch::kTypePlay);
    struct Rect {
      std::string name;
      int32_t x, y, w, h;
    };
    std::vector<Rect> controls;
    for (int32_t row = 0; row < CTouch::kKeyZoneCount; ++row) {
      if (!CTouch::isKeyZoneActive(row)) continue;
      controls.push_back({"key zone " + std::to_string(row), CTouch::keyZoneField(row, 0), CTouch::keyZoneField(row, 1),
                          CTouch::keyZoneField(row, 2), CTouch::keyZoneField(row, 3)});
    }
    for (int32_t i = 0; i < touch->buttonCount; ++i) {
      if (!(touch->buttonField(i, 5) & CTouch::kButtonUsed)) continue;
      controls.push_back({"button " + std::to_string(touch->buttonField(i, 0)), touch->buttonField(i, 1),
                          touch->buttonField(i, 2), touch->buttonField(i, 3), touch->buttonField(i, 4)});
    }
    bool stick = false;
    for (const Rect& r : controls) stick = stick || r.name == "button " + std::to_string(CTouch::kStickButton);
    ASSERT_TRUE(stick) << "the play screen without its stick";
    const std::array<int32_t, 4> h = heroOnView();
    for (const Rect& r : controls) {
      const bool meets = h[0] <= r.x + r.w && r.x <= h[2] && h[1] <= r.y + r.h && r.y <= h[3];
      EXPECT_FALSE(meets) << "the hero, drawn at " << h[0] << ".." << h[2] << " x " << h[1] << ".." << h[3]
                          << ", is under the " << r.name << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
  }

  // What found or hurt the hero in this frame; empty when nothing did.
  std::string trouble(int32_t hitPoints) const {
    char s[200] = "";
    if (hero()->hitPoints < hitPoints) {
      std::snprintf(s, sizeof s, "hurt (%d of %d hit points)", hero()->hitPoints, hitPoints);
    } else if (subState() != 1) {
      std::snprintf(s, sizeof s, "play left for sub-state %d", subState());
    } else if (g().ingame.alertMeter != 0 || g().screens.alarmOn) {
      std::snprintf(s, sizeof s, "found: the alert meter at %d%s", g().ingame.alertMeter, g().screens.alarmOn ? ", the alarm on" : "");
    } else {
      for (int32_t id = 0; id < actorCount(); ++id) {
        const CActor* a = actor(id);
        if (a && a->actorType == demo::type::kGuard && static_cast<const CEnemy*>(a)->alertMode != 0) {
          std::snprintf(s, sizeof s, "found by the guard %d (alert mode %d, at x %d)", id,
                        static_cast<const CEnemy*>(a)->alertMode, a->x);
          break;
        }
      }
    }
    return s;
  }

  // A minute of play with no input: nothing finds or hurts the hero.
  void expectIdleMinuteSafe(const std::string& where) {
    SCOPED_TRACE(where);
    const int32_t hitPoints = hero()->hitPoints;
    const int32_t x = hero()->x;
    EXPECT_GT(hitPoints, 0);
    for (int32_t played = 0; played < kIdleFrames;) {
      frame();
      if (g().screens.hintPopupTimer != 0) {
        closeHints();
        continue;
      }
      ++played;
      const std::string t = trouble(hitPoints);
      if (!t.empty()) {
        const int32_t tenths = played * CGame::kFramePeriod / 100;
        ADD_FAILURE() << t << " after " << tenths / 10 << "." << tenths % 10 << " s idle at x " << x
                      << " (the hero now at x " << hero()->x << ")";
        return;
      }
    }
  }

  // The night entered afresh; the hero set down in the checkpoint's zone
  // on the first frame of play and left there until it is taken; then the
  // retry from it.
  bool retryFromCheckpoint(int32_t id) {
    endProgram();
    startNightOn(GetParam().level, GetParam().difficulty);
    if (!playing()) return false;
    CActor* zone = actor(id);
    const int32_t* rel = zone->zoneRel->elements();
    CHero* h = hero();
    const int32_t from = std::min(h->x, zone->x);
    const int32_t to = std::max(h->x, zone->x);
    for (int32_t other = 0; other < actorCount(); ++other) {
      CActor* a = actor(other);
      if (a && a->actorType == demo::type::kGuard && a->x > from && a->x < to) a->setState(CEnemy::kStateNeutralised);
    }
    h->x = zone->x + (rel[0] + rel[2]) / 2;
    h->xFixed = h->x << 8;
    h->y = zone->y;
    h->yFixed = h->y << 8;
    h->vx = 0;
    h->vy = 0;
    for (int i = 0; i < 60 && zone->done == 0; ++i) {
      frame();
      closeHints();
    }
    EXPECT_EQ(zone->done, 1) << "the checkpoint " << id << " at x " << zone->x << " was never taken";
    EXPECT_GT(hero()->hitPoints, 0);
    if (zone->done == 0 || hero()->hitPoints <= 0) return false;
    // The restart state, as the hero-down screen enters it, run by the
    // frame.
    CGame::setState(9);
    frame();
    EXPECT_TRUE(playing());
    return playing();
  }
};

TEST_P(DemoSafeStart, AnIdleHeroIsNeitherFoundNorHurtAndStandsClearOfTheTouchControls) {
  const SafeStart row = GetParam();
  SCOPED_TRACE(describe(row));
  startNightOn(row.level, row.difficulty);
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<int32_t> ids = checkpoints();
  expectClearOfTheTouchControls("the start");
  expectIdleMinuteSafe("the start");
  for (int32_t id : ids) {
    const std::string where = "the retry from the checkpoint " + std::to_string(id);
    if (!retryFromCheckpoint(id)) continue;
    expectClearOfTheTouchControls(where);
    expectIdleMinuteSafe(where);
  }
}

// Each night on Easy and on the hardest difficulty.
const SafeStart kNights[] = {
    {0, 0}, {0, 3},  // the rooftop
    {1, 0}, {1, 3},  // the office
    {2, 0}, {2, 3},  // the courtyard
    {3, 0}, {3, 3},  // the vault
    {4, 0}, {4, 3},  // the yard
    {5, 0}, {5, 3},  // the meeting
    {6, 0}, {6, 3},  // the server room
    {7, 0}, {7, 3},  // the docks
    {8, 0}, {8, 3},  // the tower
};

INSTANTIATE_TEST_SUITE_P(Nights, DemoSafeStart, ::testing::ValuesIn(kNights),
                         [](const ::testing::TestParamInfo<SafeStart>& info) {
                           return "Level" + std::to_string(info.param.level) +
                                  (info.param.difficulty == 0 ? "Easy" : "Hardest");
                         });

}  // namespace
