// Working a terminal, as the player sees it: the hero walks up to the
// terminal on the act button and works it; for as long as the work takes,
// the terminal's screen changes picture by picture above his head and the
// gauge of the work's time left shrinks over it; when it is done the hero
// stands back and the screen shows it. Both nights with a terminal, through
// the real frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/tools/demo_night_run.h"

namespace {

struct TerminalNight {
  const char* name;
  int32_t level;
  int32_t terminalId;  // its level record's place
};

void PrintTo(const TerminalNight& night, std::ostream* os) { *os << night.name; }

class DemoTerminal : public DemoNightRun, public ::testing::WithParamInterface<TerminalNight> {
 protected:
  int32_t viewX(int32_t x) const { return x - g().camera.cameraX; }
  int32_t viewY(int32_t y) const { return y - g().camera.cameraY + 60; }

  // The view rectangle [x0, x1) x [y0, y1) as it stands in the back buffer.
  std::vector<uint32_t> crop(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
    const std::vector<uint32_t> px = backPixels();
    std::vector<uint32_t> out;
    for (int32_t y = std::max(y0, 60); y < std::min(y1, demo::kViewHeight); ++y) {
      for (int32_t x = std::max(x0, 0); x < std::min(x1, demo::kViewWidth); ++x) {
        out.push_back(px[static_cast<size_t>(y * demo::kViewWidth + x)]);
      }
    }
    return out;
  }
};

TEST_P(DemoTerminal, TheWorkShowsOnTheTerminalAndItsGaugeOverTheHerosHead) {
  const TerminalNight& night = GetParam();
  ASSERT_TRUE(startAtLevel(night.level));
  ASSERT_TRUE(enterPlay());
  CActor* terminal = actor(night.terminalId);
  ASSERT_EQ(terminal->actorType, 85);
  CHero* h = hero();
  const int32_t floor = h->y;

  // Before the terminal, on its floor, as a walk from the west ends
  // there; its hint read and closed.
  h->setPosition(terminal->x - 10, floor);
  for (int i = 0; i < 40; ++i) {
    frame();
    closeHint();
  }
  ASSERT_EQ(h->y, floor);
  tapActButton();
  ASSERT_EQ(terminal->state, 1) << "the act button never worked the terminal";
  for (int i = 0; i < 20 && h->anim != 98 && terminal->state == 1; ++i) frame();
  ASSERT_EQ(h->anim, 98) << "the hero is not working the terminal";

  // Each frame of the work: the terminal's picture above the hero's head,
  // and the gauge's red fill (the game draws it in pure red) in the band
  // over his head.
  std::set<std::vector<uint32_t>> pictures;
  std::vector<int32_t> gauge;
  int workFrames = 0;
  while (terminal->state == 1 && workFrames < 60) {
    frame();
    if (terminal->state != 1) break;
    ++workFrames;
    const int32_t heroTop = viewY(h->y + h->boxRel->elements()[1]);
    const int32_t terminalTop = viewY(terminal->y + terminal->boxRel->elements()[1]);
    const int32_t left = viewX(terminal->x) - 20;
    const int32_t right = viewX(terminal->x) + 20;
    const std::vector<uint32_t> above = crop(left, terminalTop, right, heroTop);
    if (!above.empty()) pictures.insert(above);
    int32_t red = 0;
    for (uint32_t c : crop(left, heroTop - 60, right, heroTop)) red += c == 0xFF0000;
    gauge.push_back(red);
  }
  EXPECT_GE(workFrames, 20) << "the work took no time";
  EXPECT_GE(pictures.size(), 5u) << "the terminal shows nothing of the work above the hero's head";
  ASSERT_FALSE(gauge.empty());
  EXPECT_GT(gauge.front(), 0) << "no gauge over the hero's head as the work starts";
  EXPECT_LT(gauge.back(), gauge.front()) << "the gauge does not count the work down";
  for (size_t i = 1; i < gauge.size(); ++i) EXPECT_LE(gauge[i], gauge[i - 1]) << "work frame " << i;

  // Done: the terminal's last picture, the hero standing again.
  for (int i = 0; i < 10 && (h->anim != 54 || terminal->done != 1); ++i) frame();
  EXPECT_EQ(terminal->done, 1);
  EXPECT_EQ(h->anim, 54) << "the hero keeps working a terminal that is done";
  const int32_t heroTop = viewY(h->y + h->boxRel->elements()[1]);
  const std::vector<uint32_t> finished =
      crop(viewX(terminal->x) - 20, viewY(terminal->y + terminal->boxRel->elements()[1]), viewX(terminal->x) + 20, heroTop);
  EXPECT_EQ(pictures.count(finished), 0u) << "the done screen looks like the work";
}

INSTANTIATE_TEST_SUITE_P(Nights, DemoTerminal,
                         ::testing::Values(TerminalNight{"office", 1, 7}, TerminalNight{"tower", 8, 2}),
                         [](const ::testing::TestParamInfo<TerminalNight>& info) { return std::string(info.param.name); });

}  // namespace
