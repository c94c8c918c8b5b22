// The promotion screen's states and input: key actions, page and row
// stepping, choosing and opening links, pausing, the stylus and its hit test.
#include <gtest/gtest.h>

#include "platform/headless/headless_window.h"
#include "platform/window.h"
#include "tests/game/screens/pravo_fixture.h"

namespace {

using namespace promotest;

// Adds a view-sized canvas, so that paint can run, and lays out the list's rectangles, the item
// box and the link opening that the tests read back.
class PravoInput : public PravoTest {
 protected:
  void SetUp() override {
    PravoTest::SetUp();
    // The canvas is made only after the base set-up, because creating the image needs the running
    // runtime.
    canvas.make();
  }
  void TearDown() override {
    // Clears the headless window's record of opened links and question answers, so one test's
    // opened links never reach the next; the roots then release the image and graphics before the
    // runtime goes.
    platform::headless::reset();
    testRoot(0) = testRoot(1) = nullptr;
    PravoTest::TearDown();
  }
  void goTo(int32_t page) {
    // Next-page wraps over the available pages, so ten steps reach any of the seven standard
    // pages; the assert only ends this helper, not the test.
    for (int32_t i = 0; i < 10 && pravo().currentPage != page; ++i) Pravo::update(Pravo::kActionNextPage);
    ASSERT_EQ(pravo().currentPage, page);
  }
  Canvas canvas;
};
NF_MOVING_HEAP_SUITE(PravoInput);

TEST_P(PravoInput, EnteringIgnoresTheOpeningKeyAndEndsOnTheFirstAvailablePage) {
  Props props = standardProps();
  // Props index 1 is Promo-Pages, so only the page keyed BETA (page 1) gets a link here.
  props[1].second = "BETA=beta";  // only the second link page
  start(standardFile().build(), props);
  Pravo::enter(newStringFromCString("Loading"), 0);
  EXPECT_EQ(pravo().currentPage, 1);
  EXPECT_FALSE(Pravo::update(Pravo::kActionBack));  // kept action 0: the key does nothing
  EXPECT_EQ(pravo().state, Pravo::kStateLoading);
  // Back is passed on every loading frame, yet loading still ends in browsing, which shows keys
  // are not acted on while loading.
  for (int32_t i = 0; i < 20 && pravo().state == Pravo::kStateLoading; ++i) Pravo::update(Pravo::kActionBack);
  EXPECT_EQ(pravo().state, Pravo::kStateBrowsing);
  EXPECT_EQ(pravo().currentPage, 1);
  // On a link page the title is the page's own index, and the button text sits ten past textBase;
  // the last standard page uses nine.
  EXPECT_EQ(pravo().titleTextIndex, 1);
  EXPECT_TRUE(pravo().buttonShown);
  EXPECT_EQ(pravo().buttonTextIndex, pravo().textBase + 10);
}

TEST_P(PravoInput, PageActionsStepThroughAvailablePagesAndWrap) {
  startStandard();
  enterAndLoad();
  std::vector<int32_t> seen;
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_FALSE(Pravo::update(Pravo::kActionNextPage));
    seen.push_back(pravo().currentPage);
  }
  // Seven pages are available in the standard set-up: after page 6 the next step wraps to 0.
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 0, 1}));
  EXPECT_TRUE(pravo().rightArrowFlash);
  Pravo::update(Pravo::kActionPreviousPage);
  Pravo::update(Pravo::kActionPreviousPage);
  EXPECT_EQ(pravo().currentPage, 6);  // from the first page to the last
  EXPECT_TRUE(pravo().leftArrowFlash);
  // Page set-up by kind.
  EXPECT_TRUE(pravo().buttonShown);
  EXPECT_EQ(pravo().buttonTextIndex, pravo().textBase + 9);
  Pravo::update(Pravo::kActionPreviousPage);
  Pravo::update(Pravo::kActionPreviousPage);
  EXPECT_EQ(pravo().currentPage, 4);
  EXPECT_TRUE(pravo().isListPage);
  EXPECT_FALSE(pravo().buttonShown);
  EXPECT_EQ(pravo().currentList, 0);
  // Page 4 is list 0's page; its three rows match the three keys of lists[0], and list pages hide
  // the button.
  EXPECT_EQ(pravo().rowCount, 3);
}

TEST_P(PravoInput, WithOnePageThePageActionsDoNothing) {
  Props props = standardProps();
  // Only the template and one page remain: with no main keys or lists, no list page is available,
  // so availablePageCount is one.
  props = {props[0], {"Promo-Pages", "GAMMA=g"}};
  start(standardFile().build(), props);
  enterAndLoad();
  ASSERT_EQ(pravo().availablePageCount, 1);
  EXPECT_EQ(pravo().currentPage, 2);
  Pravo::update(Pravo::kActionNextPage);
  Pravo::update(Pravo::kActionPreviousPage);
  // With a single page, neither step moves, and neither arrow is set to flash.
  EXPECT_EQ(pravo().currentPage, 2);
  EXPECT_FALSE(pravo().leftArrowFlash);
  EXPECT_FALSE(pravo().rightArrowFlash);
}

TEST_P(PravoInput, RowsMoveWithinTheListAndScroll) {
  startStandard();
  enterAndLoad();
  goTo(pravo().list0Page);
  pravo().visibleRows = 2;  // as a paint of a short screen would leave it
  Pravo::update(Pravo::kActionUp);
  EXPECT_EQ(pravo().selectedRow, 0);
  Pravo::update(Pravo::kActionDown);
  Pravo::update(Pravo::kActionDown);
  EXPECT_EQ(pravo().selectedRow, 2);
  // The list scrolls so the selection stays in view: row 2 with two visible rows gives firstRow 2
  // - 2 + 1 = 1.
  EXPECT_EQ(pravo().firstRow, 1);
  Pravo::update(Pravo::kActionDown);
  // Rows stop at the last row, unlike pages, which wrap.
  EXPECT_EQ(pravo().selectedRow, 2);
  Pravo::update(Pravo::kActionUp);
  Pravo::update(Pravo::kActionUp);
  EXPECT_EQ(pravo().selectedRow, 0);
  EXPECT_EQ(pravo().firstRow, 0);
  // Rows do nothing on other pages; unknown actions are ignored.
  goTo(0);
  Pravo::update(Pravo::kActionDown);
  Pravo::update(99);
  EXPECT_EQ(pravo().selectedRow, 0);
  EXPECT_EQ(pravo().state, Pravo::kStateBrowsing);
}

TEST_P(PravoInput, ChoosingOpensTheLinkAtTheNextPaint) {
  startStandard();
  enterAndLoad();
  platform::headless::setQuestionAnswer(platform::kAnswerYes);
  goTo(1);
  EXPECT_FALSE(Pravo::update(Pravo::kActionChoose));
  EXPECT_EQ(pravo().state, Pravo::kStateLinkChosen);
  // Choosing only sets the state; the following update builds the link by putting the page's
  // value, beta, in place of $ITEM$ in the template.
  EXPECT_FALSE(Pravo::update(0));
  EXPECT_EQ(text(pravo().pendingLink), "http://games.example.com/beta/");
  Pravo::paint(canvas.g);
  EXPECT_EQ(pravo().pendingLink.get(), nullptr);
  EXPECT_EQ(pravo().state, Pravo::kStateBrowsing);
  EXPECT_EQ(platform::headless::openedUrls(), std::vector<std::string>{"http://games.example.com/beta/"});
  // A row of a list.
  goTo(pravo().list1Page);
  pravo().visibleRows = 3;
  // List 1's keys are B1, HOME and BL; row 1 (HOME) has no entry in the props, and the test
  // expects the Promo-Main link for it.
  Pravo::update(Pravo::kActionDown);
  Pravo::update(Pravo::kActionChoose);
  Pravo::update(0);
  EXPECT_EQ(text(pravo().pendingLink), "http://games.example.com/");
}

TEST_P(PravoInput, OnlyWebLinksReachTheBrowser) {
  struct Case {
    const char* templ;
    bool opened;
  } cases[] = {{"https://h/$ITEM$", true},       {"HTTP://h/$ITEM$", true},   {"file:///etc/$ITEM$", false},
               {"-new-window http://$ITEM$", false}, {"javascript:$ITEM$", false}, {"http://h/a b$ITEM$", false}};
  for (const Case& c : cases) {
    Props props = standardProps();
    props[0].second = c.templ;
    start(standardFile().build(), props);
    enterAndLoad();
    platform::headless::reset();
    platform::headless::setQuestionAnswer(platform::kAnswerYes);
    Pravo::update(Pravo::kActionChoose);
    Pravo::update(0);
    Pravo::paint(canvas.g);
    EXPECT_EQ(pravo().state, Pravo::kStateBrowsing) << c.templ;
    EXPECT_EQ(platform::headless::openedUrls().size(), c.opened ? 1u : 0u) << c.templ;
    // Each case starts a fresh runtime, so the modules start again from clean statics.
    restart();
  }
}

TEST_P(PravoInput, BackTakesTwoFrames) {
  startStandard();
  enterAndLoad();
  EXPECT_FALSE(Pravo::update(Pravo::kActionBack));
  // Back first moves to the exit state and returns false; only the next update returns true and
  // marks the screen inactive.
  EXPECT_TRUE(Pravo::update(0));
  EXPECT_FALSE(pravo().active);
}

TEST_P(PravoInput, PausingDuringLoadingRestartsIt) {
  startStandard();
  Pravo::enter(newStringFromCString("x"), 0);
  for (int32_t i = 0; i < 5; ++i) Pravo::update(0);
  EXPECT_EQ(pravo().loadStep, 4);
  Pravo::setPaused(true);
  EXPECT_EQ(pravo().state, Pravo::kStatePaused);
  EXPECT_FALSE(Pravo::update(0));
  // A paused screen runs no loading step, and update returns false.
  EXPECT_EQ(pravo().loadStep, 4);
  Pravo::setPaused(false);
  EXPECT_EQ(pravo().state, Pravo::kStateLoading);
  // Resuming sets loadStep back to -1, so loading starts again from its first step instead of
  // going on from step 4.
  EXPECT_EQ(pravo().loadStep, -1);
  for (int32_t i = 0; i < 40 && pravo().state == Pravo::kStateLoading; ++i) Pravo::update(0);
  EXPECT_EQ(pravo().state, Pravo::kStateBrowsing);
  // While browsing a pause only clears the input, and the next key is ignored.
  pravo().pressedAction = 24;
  Pravo::setPaused(true);
  EXPECT_EQ(pravo().state, Pravo::kStateBrowsing);
  EXPECT_EQ(pravo().pressedAction, 0);
  Pravo::update(Pravo::kActionNextPage);
  // The pause drops the next action, so this next-page step leaves page 0 in place.
  EXPECT_EQ(pravo().currentPage, 0);
  Pravo::setPaused(false);
  EXPECT_EQ(pravo().state, Pravo::kStateBrowsing);
}

TEST_P(PravoInput, StylusTapsChooseRowsPagesAndBack) {
  startStandard();
  enterAndLoad();
  goTo(pravo().list0Page);
  Pravo::paint(canvas.g);
  ASSERT_GT(pravo().rowHeight, 0);
  const int32_t x = pravo().listX + pravo().listWidth / 2;
  const int32_t row1 = pravo().listTop + pravo().rowHeight + pravo().rowHeight / 2;
  // Down on an unselected row selects it; up on it chooses it.
  Pravo::pointerPressed(x, row1);
  EXPECT_EQ(pravo().selectedRow, 1);
  // Pressing on an unselected row only selects it; nothing is drawn pressed.
  EXPECT_EQ(pravo().pressedAction, 0);
  Pravo::pointerReleased(x, row1);
  EXPECT_EQ(pravo().action, Pravo::kActionChoose);
  EXPECT_TRUE(pravo().keepAction);
  Pravo::update(Pravo::kActionBack);  // the tap wins over the key
  EXPECT_EQ(pravo().state, Pravo::kStateLinkChosen);
  Pravo::update(0);
  EXPECT_EQ(text(pravo().pendingLink), "http://games.example.com/two/");
  // The link is dropped and browsing restored by hand, so the hit tests below run on a browsing
  // screen.
  pravo().pendingLink = nullptr;
  pravo().state = Pravo::kStateBrowsing;

  // Page arrows at the screen's sides, the soft keys at the bottom.
  EXPECT_EQ(Pravo::hitTest(10, 240), Pravo::kActionPreviousPage);
  EXPECT_EQ(Pravo::hitTest(790, 240), Pravo::kActionNextPage);
  // The left soft key has no action here, and x = 0 lies outside both arrows, so both give 0.
  EXPECT_EQ(Pravo::hitTest(30, 470), 0);
  EXPECT_EQ(Pravo::hitTest(760, 470), Pravo::kActionBack);
  EXPECT_EQ(Pravo::hitTest(0, 240), 0);
  // A drag clears the action and presses what is under it.
  pravo().action = 25;
  Pravo::pointerDragged(790, 240);
  EXPECT_EQ(pravo().action, 0);
  EXPECT_EQ(pravo().pressedAction, Pravo::kActionNextPage);
  // Releasing away from the pressed arrow clears the press without turning the page.
  Pravo::pointerReleased(400, 5);
  EXPECT_EQ(pravo().pressedAction, 0);
  // Nothing answers while loading or after the screen is left.
  pravo().state = Pravo::kStateLoading;
  EXPECT_EQ(Pravo::hitTest(760, 470), 0);
  pravo().state = Pravo::kStateBrowsing;
  pravo().active = 0;
  EXPECT_EQ(Pravo::hitTest(760, 470), 0);
}

TEST_P(PravoInput, TappingThePageImageChooses) {
  startStandard();
  enterAndLoad();
  Pravo::paint(canvas.g);
  ASSERT_GT(pravo().itemWidth, 0);
  // itemX, itemY and itemWidth are set by the paint above; a point inside the page image maps to
  // the tap-choose action.
  EXPECT_EQ(Pravo::hitTest(pravo().itemX + pravo().itemWidth / 2, pravo().itemY + 5), Pravo::kActionTapChoose);
  Pravo::pointerReleased(pravo().itemX + pravo().itemWidth / 2, pravo().itemY + 5);
  Pravo::update(0);
  EXPECT_EQ(pravo().state, Pravo::kStateLinkChosen);
}

TEST_P(PravoInput, CommandModeAnswersTheTwoCommands) {
  install({{u"app.jad", testdata::appJad(standardProps())}});
  writeDataFile(standardFile().build());
  auto* midlet = newInstance<javax_microedition_midlet_MIDlet>();
  // A non-null last argument puts the module in command mode: the listener answers to commands and
  // no soft keys are drawn.
  Pravo::init(midlet, rawNew<CGame>(), 800, 480, newInstance<Object>());
  ASSERT_TRUE(pravo().commandMode);
  auto* listener = static_cast<Pravo*>(pravo().listener.get());
  ASSERT_NE(listener, nullptr);
  EXPECT_NE(listener->queryInterface(cid::javax_microedition_lcdui_CommandListener), nullptr);
  EXPECT_NE(listener->queryInterface(cid::java_lang_Runnable), nullptr);
  enterAndLoad();
  ASSERT_NE(pravo().backCommand.get(), nullptr);
  EXPECT_EQ(Pravo::hitTest(760, 470), 0);  // no soft keys
  listener->commandAction(pravo().backCommand, nullptr);
  EXPECT_EQ(pravo().state, Pravo::kStateExit);
  EXPECT_TRUE(Pravo::update(0));
  // The exit update returns true and releases the back command.
  EXPECT_EQ(pravo().backCommand.get(), nullptr);
}

}  // namespace
