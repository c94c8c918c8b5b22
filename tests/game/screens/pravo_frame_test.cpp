// The promotion screen in the game's frame: state 10 maps the keys to the
// screen's actions, updates and paints it, and returns to the title once
// the screen is left.
#include <gtest/gtest.h>

#include "core/classlib/java_util_Hashtable.h"
#include "game/screens/Pravo.h"
#include "tests/game/framework/game_shell_fixture.h"
#include "tests/game/screens/pravo_fixture.h"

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
    testdata::writeFile(folders.installFolder() / "promo.bar", standardFile().build());
    // A MIDlet of the module's own for the properties (the shell's test
    // MIDlet does not trace its property table).
    auto* midlet = newInstance<javax_microedition_midlet_MIDlet>();
    for (const auto& [key, value] : standardProps()) {
      midlet->m_properties->put(newStringFromCString(key.c_str()), newStringFromCString(value.c_str()));
    }
    // Started again, now with its data.
    statics()->Pravo.midlet = nullptr;
    Pravo::init(midlet, m_game, 800, 480, nullptr);
  }
  Pravo_Statics& pravo() const { return statics()->Pravo; }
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
  m_game->hideNotify();
  EXPECT_EQ(pravo().state, Pravo::kStatePaused);
  // Showing the game again repaints at once: the loading's first step has run.
  m_game->showNotify();
  EXPECT_EQ(pravo().state, Pravo::kStateLoading);
  EXPECT_LE(pravo().loadStep, 0);
}

}  // namespace
