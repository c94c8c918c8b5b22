// The promotion screen's painting: the loading bar, the pages by kind, the
// list with its arrows, the blinking select button, the soft key and the
// page arrows, and the rectangles the hit test uses.
#include <gtest/gtest.h>

#include <string>

#include "platform/tick.h"
#include "tests/game/screens/pravo_fixture.h"

namespace {

using namespace promotest;

class PravoPaint : public PravoTest {
 protected:
  void SetUp() override {
    PravoTest::SetUp();
    canvas.make();
  }
  void TearDown() override {
    platform::clearFakeTick();
    testRoot(0) = testRoot(1) = nullptr;
    PravoTest::TearDown();
  }
  void paintAt(uint32_t tick) {
    platform::setFakeTick(tick);
    Pravo::paint(canvas.g);
  }
  void goTo(int32_t page) {
    for (int32_t i = 0; i < 10 && pravo().currentPage != page; ++i) Pravo::update(Pravo::kActionNextPage);
    ASSERT_EQ(pravo().currentPage, page);
    pravo().leftArrowFlash = pravo().rightArrowFlash = 0;
  }
  Canvas canvas;
};
NF_MOVING_HEAP_SUITE(PravoPaint);

TEST_P(PravoPaint, LoadingShowsTheProgressBarAndTheMessage) {
  startStandard();
  Pravo::enter(newStringFromCString("Loading"), 0);
  for (int32_t i = 0; i < 6; ++i) Pravo::update(0);  // steps -1..4 done
  paintAt(1000);
  const int32_t steps = pravo().loadStepCount;  // 11
  ASSERT_EQ(steps, 11);
  // White outline 600 wide at (100, 240); red fill of (596 x 5 / 11 + 1) px.
  EXPECT_EQ(canvas.at(100, 240), rgb565(0xFFFFFF));
  EXPECT_EQ(canvas.at(700, 246), rgb565(0xFFFFFF));
  const int32_t fill = 596 * 5 / 11 + 1;
  EXPECT_EQ(canvas.at(102, 243), rgb565(0xFF0000));
  EXPECT_EQ(canvas.at(102 + fill - 1, 243), rgb565(0xFF0000));
  EXPECT_EQ(canvas.at(102 + fill, 243), 0);
  EXPECT_EQ(canvas.at(50, 50), 0);
  // The message sits above the bar's centre.
  int32_t lit = 0;
  for (int32_t y = 215; y < 235; ++y) {
    for (int32_t x = 370; x < 430; ++x) lit += canvas.at(x, y) == rgb565(0xFFFFFF);
  }
  EXPECT_GT(lit, 10);
}

TEST_P(PravoPaint, LinkPageButtonBlinksAndStaysWhilePressed) {
  startStandard();
  enterAndLoad();
  paintAt(1200);  // first half of the second: no button
  const int32_t bx = pravo().buttonX + 1;
  const int32_t by = pravo().buttonY + 1;
  ASSERT_GT(pravo().buttonWidth, 0);
  EXPECT_EQ(pravo().buttonY, 240 - pravo().buttonHeight / 2);
  EXPECT_NE(canvas.at(bx, by), rgb565(0xCF0900));
  paintAt(1700);
  EXPECT_EQ(canvas.at(bx, by), rgb565(0xCF0900));
  pravo().pressedAction = Pravo::kActionTapChoose;
  paintAt(1200);
  EXPECT_EQ(canvas.at(bx, by), rgb565(0x5800F2));
  EXPECT_EQ(canvas.at(pravo().buttonX - 2, pravo().buttonY - 2), rgb565(0xDE9C00));
  // The page image is centred at the top third of the free space; its
  // rectangle is narrowed by twice the arrow width.
  EXPECT_EQ(pravo().itemWidth, 200 - 40);
  EXPECT_EQ(pravo().itemX, 400 - 80);
  EXPECT_EQ(canvas.at(400, pravo().itemY + 5), rgb565(0x101010));
  // The back soft key's background in the bottom right corner.
  EXPECT_EQ(canvas.at(797, 476), rgb565(0x808080));
}

TEST_P(PravoPaint, PageArrowsBobAndFlash) {
  startStandard();
  enterAndLoad();
  paintAt(0);  // t = 0, bob 4: left arrow's right edge at 20 + 4 + 1
  EXPECT_EQ(canvas.at(24, 240), rgb565(0x00FF05));
  EXPECT_NE(canvas.at(26, 240), rgb565(0x00FF05));
  EXPECT_EQ(canvas.at(800 - 25, 240), rgb565(0x00FF07));
  paintAt(320);  // t = 4, bob 0
  EXPECT_EQ(canvas.at(20, 240), rgb565(0x00FF05));
  EXPECT_NE(canvas.at(22, 240), rgb565(0x00FF05));
  // A page step flashes the pressed image for a few frames.
  Pravo::update(Pravo::kActionNextPage);
  Pravo::update(Pravo::kActionPreviousPage);
  for (int32_t frame = 0; frame < 5; ++frame) {
    paintAt(320);
    EXPECT_EQ(canvas.at(800 - 21, 240), rgb565(0x00FF06)) << frame;
    EXPECT_EQ(canvas.at(20, 240), rgb565(0x00FF04)) << frame;
  }
  paintAt(320);
  EXPECT_EQ(canvas.at(20, 240), rgb565(0x00FF05));
  EXPECT_FALSE(pravo().leftArrowFlash);
}

TEST_P(PravoPaint, OnePageHasNoArrows) {
  start(standardFile().build(), {{"Promo-Template", "http://h/$ITEM$"}, {"Promo-Pages", "BETA=b"}});
  enterAndLoad();
  for (uint32_t tick : {0u, 320u}) {
    paintAt(tick);
    for (int32_t x = 0; x < 30; ++x) EXPECT_EQ(canvas.at(x, 240), rgb565(0xFFFFFF)) << x;
  }
}

TEST_P(PravoPaint, ListFitsWithoutArrowsOrScrollsWithThem) {
  startStandard();
  enterAndLoad();
  goTo(pravo().list0Page);
  paintAt(1200);
  EXPECT_EQ(pravo().visibleRows, 3);
  EXPECT_EQ(pravo().rowHeight, 26);  // two lines of the font, above the 20-pixel icons
  // Centred between the title and the middle mirror line.
  const int32_t y2 = 24 + 40 + 13;
  EXPECT_EQ(pravo().listTop, y2 + (2 * (240 - y2)) / 2 - (3 * 26) / 2);
  EXPECT_EQ(pravo().listWidth, 800 - 60 - 10);
  // The selected row's frame.
  EXPECT_EQ(canvas.at(pravo().listX + 5, pravo().listTop), rgb565(0xFC7704));
  // The first row's icon (0x000080) left in its row.
  const int32_t iconX = pravo().listX + 8;
  EXPECT_EQ(canvas.at(iconX + 2, pravo().listTop + 14), rgb565(0x000080));

  // Many rows: the list shows what fits and arrows above and below.
  restart();
  PromoFile f = standardFile();
  f.catalogue.lists[0].clear();
  std::string keys;
  for (int32_t i = 0; i < 20; ++i) {
    f.catalogue.lists[0].push_back("R" + std::to_string(i));
    keys += "R" + std::to_string(i) + "=r;";
  }
  f.languageTexts[0] = numberedTexts(60);
  Props props = standardProps();
  props[4].second = keys;
  start(f.build(), props);
  enterAndLoad();
  goTo(pravo().list0Page);
  paintAt(1200);
  ASSERT_EQ(pravo().rowCount, 19);
  const int32_t room = 480 - 30 - 2 - y2;
  EXPECT_EQ(pravo().visibleRows, (room - 2 * 33) / 26);
  // Only the down arrow at first, then both.
  EXPECT_EQ(pravo().downArrowY, pravo().listTop + pravo().visibleRows * 26);
  // Its tip at the bottom: the base row in the outline colour, white inside.
  EXPECT_EQ(canvas.at(400, pravo().downArrowY + 33 - 16), rgb565(0x00B4EF));
  EXPECT_EQ(canvas.at(400, pravo().downArrowY + 33 - 8), rgb565(0xFFFFFF));
  EXPECT_EQ(canvas.at(400 - 15, pravo().downArrowY + 33 - 15), rgb565(0x00B4EF));
  for (int32_t i = 0; i < pravo().visibleRows; ++i) Pravo::update(Pravo::kActionDown);
  EXPECT_EQ(pravo().firstRow, 1);
  paintAt(1200);
  EXPECT_EQ(pravo().upArrowY, pravo().listTop - 33);
  EXPECT_EQ(Pravo::hitTest(400, pravo().upArrowY + 3), Pravo::kActionUp);
  EXPECT_EQ(Pravo::hitTest(400, pravo().downArrowY + 3), Pravo::kActionDown);
}

// A title too wide for the soft keys' row tried at two heights: the second
// place wins, and the move-up the first one asked for still lifts the title.
// Glyphs 32 high (one row: 32 px), a title of three rows (96 px) whose first
// row is wider than 800 - 2 x 60, a page image 120 high, a 312-pixel screen:
// the first place moves the title up, the second (free 96, y 32) does not
// ask for it but wins (96 + 64 + 120 < 312 - 30).
TEST_P(PravoPaint, ALinkPagesTitleKeepsItsMoveUpWhenTheSecondPlaceWins) {
  PromoFile f = standardFile();
  std::string title;
  for (int32_t i = 0; i < 23; ++i) title += "AAAAAAAAAA ";
  f.languageTexts[0][0] = title;
  f.glyphHeight = 32;
  constexpr int32_t kHeight = 312;
  start(f.build(), standardProps(), 800, kHeight);
  enterAndLoad();
  paintAt(1200);
  Pravo::measureText(pravo().titleTextIndex);
  ASSERT_EQ(pravo().textHeight, 96);
  ASSERT_EQ(pravo().lineHeight, 32);
  ASSERT_GT(pravo().textWidth, 800 - 2 * 60);
  ASSERT_EQ(pravo().itemY, 32);
  // The title's top is 120 + 2 x 32 - 32 / 2; its glyphs' first row is blank.
  int32_t first = -1;
  for (int32_t y = 32 + 120; y < kHeight && first < 0; ++y) {
    for (int32_t x = 60; x < 740; ++x) {
      if (canvas.at(x, y) != rgb565(0xFFFFFF)) {
        first = y;
        break;
      }
    }
  }
  EXPECT_EQ(first, 120 + 2 * 32 - 16 + 1);
}

TEST_P(PravoPaint, MainAndCodePages) {
  startStandard();
  enterAndLoad();
  goTo(pravo().kind5Page);
  paintAt(1200);
  // A 150-wide image hangs from a 2-pixel line 37 high below the logo.
  const int32_t top = 24 + (3 * 40) / 5;
  EXPECT_EQ(canvas.at(414, 70), rgb565(0xD7D7D7));  // below the logo
  EXPECT_EQ(canvas.at(414, top + 36), rgb565(0xD7D7D7));
  EXPECT_EQ(pravo().itemY, top + 37);
  EXPECT_EQ(pravo().itemHeight, 100);
  EXPECT_EQ(canvas.at(400, top + 40), rgb565(0x00AA00));
  EXPECT_EQ(pravo().buttonY, 446 - pravo().buttonHeight / 2);

  goTo(pravo().kind8Page);
  paintAt(1200);
  // The gradient behind a 180x90 image: 126 wide, 45 high, from 0xFAD12D down.
  EXPECT_EQ(pravo().itemY, 240 - 45);
  const int32_t gx = 400 - 63;
  EXPECT_EQ(canvas.at(gx + 1, 240 - 22), rgb565(0xCCCC00));  // the image covers it
  EXPECT_EQ(pravo().buttonY, 446 - pravo().buttonHeight / 2);
}

TEST_P(PravoPaint, ExtraPageCatalogueDrawsOnBlackWithAnOrangeButton) {
  PromoFile f = standardFile();
  f.catalogue.extraPage = 1;
  start(f.build(), standardProps());
  enterAndLoad();
  goTo(pravo().kind9Page);
  paintAt(1700);
  EXPECT_EQ(canvas.at(5, 5), rgb565(0x000000));
  EXPECT_EQ(pravo().buttonY, 480 * 80 / 100);
  EXPECT_EQ(canvas.at(pravo().buttonX + 1, pravo().buttonY + 1), rgb565(0xFF7F00));
  // The page image at the top, the body in white around 60 % of the height.
  EXPECT_EQ(canvas.at(400, 480 * 8 / 100 + 5), rgb565(0x999999));
  int32_t lit = 0;
  for (int32_t y = 280; y < 296; ++y) {
    for (int32_t x = 380; x < 420; ++x) lit += canvas.at(x, y) == rgb565(0xFFFFFF);
  }
  EXPECT_GT(lit, 10);
}

TEST_P(PravoPaint, MainPageImageHangsFromALineByItsWidth) {
  struct Case {
    int32_t width;
    uint32_t colour;  // of the line, 0 for none
    int32_t dx, lineWidth, lineHeight;
  } cases[] = {{221, 0xCCCCCC, 20, 3, 54}, {220, 0xD7D7D7, 14, 2, 37}, {141, 0xD7D7D7, 14, 2, 37},
               {140, 0xDCB9B8, 11, 1, 26}, {101, 0xDCB9B8, 11, 1, 26}, {100, 0, 0, 0, 0}};
  const int32_t top = 24 + (3 * 40) / 5;  // below the logo's upper part
  for (const Case& c : cases) {
    PromoFile f = standardFile();
    f.mainPageWidth = c.width;
    start(f.build(), standardProps());
    enterAndLoad();
    goTo(pravo().kind5Page);
    paintAt(1200);
    EXPECT_EQ(pravo().itemY, top + c.lineHeight) << c.width;
    if (c.colour) {
      EXPECT_EQ(canvas.at(400 + c.dx + c.lineWidth - 1, 70), rgb565(c.colour)) << c.width;
      EXPECT_NE(canvas.at(400 + c.dx + c.lineWidth, 70), rgb565(c.colour)) << c.width;
    }
    restart();
  }
}

TEST_P(PravoPaint, GradientRowsAndClipping) {
  startStandard();
  enterAndLoad();
  Pravo::fillGradient(canvas.g, 10, 470, 30, 20, 0x000000, 0xFF0000, false);
  // Clipped to 10 rows; row i gets 255 i / 10 red (RGB565 keeps 5 bits).
  EXPECT_EQ(canvas.at(10, 470), rgb565(0x000000));
  EXPECT_EQ(canvas.at(40, 479), rgb565(0xE50000));
  Pravo::fillGradient(canvas.g, 780, 0, 100, 4, 0x00FF00, 0x00FF00, false);
  EXPECT_EQ(canvas.at(799, 3), rgb565(0x00FF00));
}

TEST_P(PravoPaint, NothingIsDrawnWhileOffOrInDirectLinkMode) {
  start(std::nullopt, standardProps());
  canvas.g->setColor(0x123456);
  canvas.g->fillRect(0, 0, 800, 480);
  paintAt(0);
  EXPECT_EQ(canvas.at(400, 240), rgb565(0x123456));
  restart();
  startStandard();
  enterAndLoad();
  pravo().directLinkMode = 1;
  canvas.g->setColor(0x123456);
  canvas.g->fillRect(0, 0, 800, 480);
  paintAt(0);
  EXPECT_EQ(canvas.at(400, 240), rgb565(0x123456));
}

}  // namespace
