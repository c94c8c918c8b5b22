// The promotion screen in the game's frame: state 10 maps the keys to the
// screen's actions, updates and paints it, and returns to the title once
// the screen is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/classlib/java_util_Hashtable.h"
#include "game/screens/Pravo.h"
#include "platform/headless/headless_window.h"
#include "platform/window.h"
#include "tests/game/framework/game_shell_fixture.h"
#include "tests/game/screens/pravo_fixture.h"
#include "tests/support/menu_writers.h"

namespace {

using namespace promotest;

class PravoFrame : public gametest::GameFrameTest {
 protected:
  void SetUp() override {
    GameFrameTest::SetUp();
    paintAt(50000);  // boot: state 0 starts the module without its data
    ObjectArray* pool = statics()->constantPool;
    auto put = [&](int32_t index, const char* text) {
      String* s = newStringFromCString(text);
      s->collectable = 0;
      pool->elements()[index] = s;
    };
    for (const auto& [index, text] : testdata::promoConstantTexts()) put(index, text.c_str());
    for (const auto& [index, text] : storeConstants()) put(index, text.c_str());
    put(9, kDataFileName);
    startPromotion(standardFile(), standardProps());
  }
  // The module started again, now with this data and these properties.
  void startPromotion(const PromoFile& file, const Props& props) {
    testdata::writeFile(folders.installFolder() / "promo.bar", file.build());
    // A MIDlet of the module's own for the properties (the shell's test
    // MIDlet does not trace its property table).
    auto* midlet = newInstance<javax_microedition_midlet_MIDlet>();
    for (const auto& [key, value] : props) {
      midlet->m_properties->put(newStringFromCString(key.c_str()), newStringFromCString(value.c_str()));
    }
    statics()->Pravo.midlet = nullptr;
    Pravo::init(midlet, m_game, 800, 480, nullptr);
  }
  Pravo_Statics& pravo() const { return statics()->Pravo; }
  // The screen entered from state 10 and loaded, on its first page.
  uint32_t browse() {
    CGame::setState(10);
    Pravo::enter(newStringFromCString("Loading"), 0);
    uint32_t tick = 60000;
    for (int32_t i = 0; i < 20 && pravo().state == Pravo::kStateLoading; ++i) paintAt(tick += 66);
    EXPECT_EQ(pravo().state, Pravo::kStateBrowsing);
    return tick;
  }
  // The stylus on the portrait screen at a point of the 800x480 view.
  void stylusDown(int32_t x, int32_t y) { m_game->pointerPressed(479 - y, x); }
  void stylusMove(int32_t x, int32_t y) { m_game->pointerDragged(479 - y, x); }
  void stylusUp(int32_t x, int32_t y) { m_game->pointerReleased(479 - y, x); }
  void press(int32_t keyCode, uint32_t tick) {
    m_game->keyPressed(keyCode);
    paintAt(tick);
    m_game->keyReleased(keyCode);
  }
};

TEST_F(PravoFrame, StateTenBrowsesThePromotionAndReturnsToTheTitle) {
  ASSERT_TRUE(pravo().enabled);
  CGame::setState(10);
  Pravo::enter(newStringFromCString("Loading"), 0);
  uint32_t tick = 60000;
  for (int32_t i = 0; i < 20 && pravo().state == Pravo::kStateLoading; ++i) paintAt(tick += 66);
  ASSERT_EQ(pravo().state, Pravo::kStateBrowsing);
  EXPECT_EQ(frame().gameState, 10);
  press(-4, tick += 66);  // right: next page
  EXPECT_EQ(pravo().currentPage, 1);
  press('2', tick += 66);  // up: nothing on a link page
  EXPECT_EQ(pravo().currentPage, 1);
  press(-7, tick += 66);  // right soft key: back
  EXPECT_EQ(pravo().state, Pravo::kStateExit);
  EXPECT_EQ(frame().gameState, 10);
  paintAt(tick += 66);
  EXPECT_EQ(frame().gameState, 1);
  EXPECT_FALSE(pravo().active);
}

TEST_F(PravoFrame, FocusLossDuringLoadingRestartsItOnReturn) {
  CGame::setState(10);
  Pravo::enter(newStringFromCString("Loading"), 0);
  uint32_t tick = 60000;
  for (int32_t i = 0; i < 5; ++i) paintAt(tick += 66);
  EXPECT_EQ(pravo().loadStep, 4);
  // The screen pauses on the thread of the next frame, not on the first
  // thread: nothing has changed yet.
  m_game->hideNotify();
  EXPECT_EQ(pravo().state, Pravo::kStateLoading);
  EXPECT_EQ(pravo().loadStep, 4);
  paintAt(tick += 66);  // paused: no frame
  EXPECT_EQ(pravo().loadStep, 4);
  // Showing the game again repaints at once: that frame pauses and resumes
  // the screen, and the loading's first step has run.
  m_game->showNotify();
  EXPECT_EQ(pravo().state, Pravo::kStateLoading);
  EXPECT_LE(pravo().loadStep, 0);
}

// The stylus reaches the screen through the touch layer and acts in the
// next frame, on the frame's thread: a tap's down and up landing between two
// frames still select a row and then choose it.
TEST_F(PravoFrame, StylusTapsActInTheNextFrame) {
  uint32_t tick = browse();
  // Held on the next-page arrow: drawn pressed until the stylus moves off,
  // and lifted elsewhere it does nothing.
  stylusDown(790, 240);
  EXPECT_EQ(pravo().pressedAction, 0);  // nothing on the stylus's thread
  paintAt(tick += 66);
  EXPECT_EQ(pravo().pressedAction, Pravo::kActionNextPage);
  stylusMove(400, 5);
  paintAt(tick += 66);
  EXPECT_EQ(pravo().pressedAction, 0);
  stylusUp(400, 5);
  paintAt(tick += 66);
  EXPECT_EQ(pravo().currentPage, 0);
  // A tap on it turns the page.
  stylusDown(790, 240);
  stylusUp(790, 240);
  paintAt(tick += 66);
  EXPECT_EQ(pravo().currentPage, 1);

  for (int32_t i = 0; i < 10 && pravo().currentPage != pravo().list0Page; ++i) {
    m_game->keyPressed(-4);
    paintAt(tick += 66);
    m_game->keyReleased(-4);
  }
  ASSERT_EQ(pravo().currentPage, pravo().list0Page);
  paintAt(tick += 66);  // the list's rectangles from a paint
  ASSERT_GT(pravo().rowHeight, 0);
  const int32_t x = pravo().listX + pravo().listWidth / 2;
  const int32_t row1 = pravo().listTop + pravo().rowHeight + pravo().rowHeight / 2;
  // A tap's down and up between two frames: the down selects the row, the
  // up chooses it.
  stylusDown(x, row1);
  stylusUp(x, row1);
  EXPECT_EQ(pravo().selectedRow, 0);
  EXPECT_EQ(pravo().keepAction, 0);
  paintAt(tick += 66);
  EXPECT_EQ(pravo().selectedRow, 1);
  EXPECT_EQ(pravo().state, Pravo::kStateLinkChosen);
  // The next frame takes the row's link and its paint opens it.
  platform::headless::reset();
  platform::headless::setQuestionAnswer(platform::kAnswerYes);
  paintAt(tick += 66);
  EXPECT_EQ(platform::headless::openedUrls(), std::vector<std::string>{"http://games.example.com/two/"});
  EXPECT_EQ(pravo().state, Pravo::kStateBrowsing);
  platform::headless::reset();
}

// A tap on the back soft key ends the screen; the game goes to the title.
TEST_F(PravoFrame, TheBackSoftKeyTappedLeavesTheScreen) {
  uint32_t tick = browse();
  stylusDown(760, 470);
  stylusUp(760, 470);
  paintAt(tick += 66);
  EXPECT_EQ(pravo().state, Pravo::kStateExit);
  paintAt(tick += 66);
  EXPECT_EQ(frame().gameState, 1);
}

// The menu's promotion entry opens the screen (its visit recorded); the
// direct-link entry opens the link at once and the game returns to the
// title once it is done.
TEST_F(PravoFrame, TheMenusPromotionAndDirectLinkActions) {
  CGame::setState(3);
  screens().currentMenu = 9;
  screens().menuSelectedRow = 2;
  CGame::menuAction(m_game);
  EXPECT_EQ(frame().gameState, 10);
  EXPECT_TRUE(pravo().active);
  EXPECT_EQ(pravo().state, Pravo::kStateLoading);
  EXPECT_EQ(statics()->CGame.menus.menuReturnRow, 2);
  ASSERT_NE(statics()->CGame.tables.saveData.get(), nullptr);
  EXPECT_EQ(statics()->CGame.tables.saveData->elements()[48], 1);

  PromoFile f = standardFile();
  f.catalogue.languages = {"EN", "XX"};
  Props props = standardProps();
  props.emplace_back("Promo-Direct", "http://direct.example.com/");
  startPromotion(f, props);
  CGame::setState(3);
  screens().currentMenu = 10;
  screens().menuSelectedRow = 1;
  platform::headless::reset();
  platform::headless::setQuestionAnswer(platform::kAnswerYes);
  CGame::menuAction(m_game);
  EXPECT_EQ(frame().gameState, 10);
  EXPECT_EQ(pravo().state, Pravo::kStateDirectLink);
  EXPECT_EQ(statics()->CGame.menus.menuReturnRow, 1);
  uint32_t tick = 70000;
  paintAt(tick += 66);  // its paint opens the link
  EXPECT_EQ(platform::headless::openedUrls(), std::vector<std::string>{"http://direct.example.com/"});
  EXPECT_EQ(pravo().state, Pravo::kStateExit);
  // The browser took the window away; coming back, the screen ends and the
  // game returns to the title.
  m_game->showNotify();
  paintAt(tick += 66);
  EXPECT_EQ(frame().gameState, 1);
  platform::headless::reset();
}

// A descriptor that names a direct link but offers no page: the main menu
// shows the direct-link entry (its own rule), and choosing it with a tap
// opens the link and brings the game back to the title; the screen does
// not sit in its state with no frame and no way out.
TEST_F(PravoFrame, TheDirectLinkRunsWhenTheCatalogueOffersNoPage) {
  PromoFile f = standardFile();
  f.catalogue.languages = {"EN", "XX"};
  startPromotion(f, {{"Promo-Direct", "http://direct.example.com/"}});
  ASSERT_FALSE(pravo().enabled) << "no page has a link";
  ASSERT_EQ(Pravo::countAvailablePages(), 0);

  // The main menu: one row, the direct link (lock kind 7, target menu 10,
  // the direct-link action).
  std::vector<testdata::MenuRecord> menus(11);
  menus[4] = {0, 0, 0, 1};
  menus[10] = {0, 6, 1, 1};
  testdata::MenuItemRecord link;
  link.textId = 208;
  link.softKeys = 0x1B;
  link.visibility = 7;
  link.target = link.alternative = 10;
  testdata::MenuItemRecord action;
  action.textId = 29;
  action.target = action.alternative = 4;
  auto bytes = [](const testdata::Bytes& b) {
    ByteArray* a = newByteArray(static_cast<int32_t>(b.size()));
    std::copy(b.begin(), b.end(), a->elements());
    return a;
  };
  statics()->CGame.loading.menuRecords = bytes(testdata::menuRecords(menus));
  statics()->CGame.loading.menuItemRecords = bytes(testdata::menuItemRecords({link, action}));
  CGame::setState(3);
  screens().currentMenu = -1;
  CGame::gotoMenu(4);
  uint32_t tick = 60000;
  for (int32_t i = 0; i < 6; ++i) paintAt(tick += 66);  // the rows in, the touch zones waiting out
  ASSERT_EQ(m_game->listSize, 1) << "the direct link is offered";

  // A tap on the row: the confirm runs, the action opens the link's state.
  platform::headless::reset();
  platform::headless::setQuestionAnswer(platform::kAnswerYes);
  stylusDown(400, 236);
  paintAt(tick += 66);
  stylusUp(400, 236);
  for (int32_t i = 0; i < 12 && frame().gameState != 10; ++i) paintAt(tick += 66);
  ASSERT_EQ(frame().gameState, 10);
  paintAt(tick += 66);  // the frame's paint opens the link
  EXPECT_EQ(platform::headless::openedUrls(), std::vector<std::string>{"http://direct.example.com/"});
  // The browser took the window away; back in front, the keys a player
  // tries, one a frame: the screen ends at once.
  m_game->showNotify();
  const int32_t tries[] = {-7, '5', -6, -7};
  for (int32_t key : tries) {
    if (frame().gameState != 10) break;
    press(key, tick += 66);
  }
  EXPECT_EQ(frame().gameState, 1) << "back to the title";
  platform::headless::reset();
}

// Events that land while another state runs are spent in that state's
// frames: they do not act once the screen opens.
TEST_F(PravoFrame, StylusEventsOfOtherStatesAreNotReplayedLater) {
  CGame::setState(3);
  stylusDown(760, 470);
  stylusUp(760, 470);
  paintAt(60000);
  uint32_t tick = browse();
  paintAt(tick += 66);
  EXPECT_EQ(pravo().state, Pravo::kStateBrowsing);
  EXPECT_EQ(frame().gameState, 10);
}

// The stylus thread taps (rows, arrows, the button, the soft keys) and
// drags while the game thread runs the frames of state 10; the screen's
// input is handed over, so nothing is shared without order.
TEST_F(PravoFrame, StylusThreadAndGameThreadDriveThePromotionScreen) {
  uint32_t tick = browse();
  std::atomic<bool> stop{false};
  std::atomic<int32_t> taps{0};
  std::thread stylus([&] {
    const int32_t points[][2] = {{790, 240}, {10, 240}, {400, 100}, {400, 240}, {30, 470}, {400, 300}};
    for (int32_t i = 0; !stop.load(); ++i) {
      const auto& p = points[i % std::size(points)];
      stylusDown(p[0], p[1]);
      stylusMove(p[0] + 1, p[1]);
      stylusUp(p[0] + 1, p[1]);
      taps.fetch_add(1);
      std::this_thread::yield();
    }
  });
  for (int32_t frames = 0; frames < 400 || taps.load() < 50; ++frames) {
    paintAt(tick += 66);
    // Keep the screen open: a chosen link is dropped, an exit undone.
    if (pravo().state == Pravo::kStateLinkChosen || pravo().pendingLink) {
      pravo().pendingLink = nullptr;
      pravo().state = Pravo::kStateBrowsing;
    }
    if (frame().gameState != 10 || pravo().state == Pravo::kStateExit) {
      stop = true;
      break;
    }
    if (frames > 20000) break;
  }
  stop = true;
  stylus.join();
  EXPECT_GT(taps.load(), 0);
}

}  // namespace
