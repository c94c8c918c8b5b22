// Menu painting: the rows' intro, the plates of the selected and confirming
// rows, the list arrows, the soft keys the touch layer offers, the question
// rows and the pause backdrop. The test sprite in slot 7 shows each
// animation and frame as a block of a colour of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/string.h"
#include "game/framework/ASpriteEx.h"
#include "tests/game/screens/menu_fixture.h"

namespace {

using testdata::MenuItemRecord;
using testdata::MenuRecord;

MenuItemRecord item(uint16_t text, int8_t target, uint8_t softKeys = 0x16) {
  MenuItemRecord r;
  r.textId = text;
  r.softKeys = softKeys;
  r.target = target;
  r.alternative = target;
  return r;
}

class MenuPaint : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    installMenuSprite();
  }
  // A standard list of n items as menu 5 (rows at x 400 - 10 r, y from 278).
  void listOf(int8_t n) {
    std::vector<MenuRecord> menus(6, MenuRecord{0, 0, 0, 1});
    menus[5] = {0, 0, 0, n};
    loadMenus(menus, std::vector<MenuItemRecord>(static_cast<size_t>(n), item(1, 2)));
    s().currentMenu = 5;
    g_().menus.menuSelection = 0;
    m().menuFrames = 0;
    game->listSelection->elements()[5] = 0;
    game->listScroll->elements()[5] = 0;
    CGame::buildMenuList();
  }
  // Row r's centre when rows are shown.
  static int32_t rowX(int32_t r) { return 400 - 10 * r; }
  static int32_t rowY(int32_t r, int32_t rows) { return 278 - (rows * 85) / 2 + 85 * r; }
};

TEST_F(MenuPaint, RowsAppearOneAFrameThroughTheirIntroAndAtOnceAfterAToggle) {
  listOf(3);
  frame();
  EXPECT_EQ(pixel(rowX(0), rowY(0, 3)), menuPixel(60));
  EXPECT_EQ(pixel(rowX(1), rowY(1, 3)), 0);
  frame();
  EXPECT_EQ(pixel(rowX(0), rowY(0, 3)), menuPixel(61));
  EXPECT_EQ(pixel(rowX(1), rowY(1, 3)), menuPixel(60));
  EXPECT_EQ(pixel(rowX(2), rowY(2, 3)), 0);
  for (int32_t i = 0; i < 6; ++i) frame();
  EXPECT_EQ(pixel(rowX(0), rowY(0, 3)), menuPixel(15));  // selected
  EXPECT_EQ(pixel(rowX(1), rowY(1, 3)), menuPixel(14));
  EXPECT_EQ(pixel(rowX(2), rowY(2, 3)), menuPixel(14));

  frame({5});  // the confirm transition shows the confirming plate
  EXPECT_EQ(pixel(rowX(0), rowY(0, 3)), menuPixel(16));

  listOf(3);
  m().menuFrames = 673;
  frame();
  for (int32_t r = 0; r < 3; ++r) EXPECT_NE(pixel(rowX(r), rowY(r, 3)), 0) << r;
}

TEST_F(MenuPaint, ArrowsShowOnlyWhenTheListIsLongerThanItsRows) {
  listOf(3);
  for (int32_t i = 0; i < 10; ++i) frame();
  EXPECT_EQ(pixel(400, 278 - (4 * 85) / 2 - 10), 0);
  EXPECT_EQ(pixel(400, 278 + (2 * 85) / 2 + 10), 0);
  listOf(5);
  for (int32_t i = 0; i < 10; ++i) frame();
  EXPECT_EQ(pixel(400, 278 - (4 * 85) / 2 - 10), menuPixel(34));
  EXPECT_EQ(pixel(400, 278 + (2 * 85) / 2 + 10), menuPixel(35));
}

TEST_F(MenuPaint, SoftKeysAppearWhereTheTouchLayerOffersTheirZones) {
  CTouch* touch = g_().frame.touch;
  ASSERT_NE(touch, nullptr);
  struct Case {
    bool left;
    bool right;
    bool leftAtTop;
  };
  for (const Case& c : {Case{true, true, false}, Case{true, false, true}, Case{false, true, false}}) {
    clear();
    touch->leftSoftKey = c.left;
    touch->rightSoftKey = c.right;
    touch->leftSoftKeyAtTop = c.leftAtTop;
    CGame::paintSoftKeys(183, 188, 2);
    EXPECT_EQ(pixel(12, 476) == menuPixel(102), c.left && !c.leftAtTop);
    EXPECT_EQ(pixel(788, 476) == menuPixel(104), c.right);
  }
  // No label: no icon.
  clear();
  touch->leftSoftKey = true;
  touch->leftSoftKeyAtTop = false;
  CGame::paintSoftKeys(182, 182, 2);
  EXPECT_EQ(pixel(12, 476), 0);
  EXPECT_EQ(pixel(788, 476), 0);
}

TEST_F(MenuPaint, AQuestionDrawsTwoRowsWithTheSelectedPlate) {
  std::vector<MenuRecord> menus(6, MenuRecord{0, 0, 0, 1});
  menus[5] = {0, 7, 0, 2};
  loadMenus(menus, {item(1, 2, 0x26), item(2, 31)});
  s().currentMenu = 5;
  CGame::buildMenuList();
  frame();
  // No text: the rows start at base + 117 with base 210 - 85.
  const int32_t base = 210 - 85;
  EXPECT_EQ(pixel(400, base + 117), menuPixel(14));
  EXPECT_EQ(pixel(390, base + 117 + 85), menuPixel(15));
}

TEST_F(MenuPaint, TheRecordsShowOneBarPerLevelReachedAndTheDifficultyArrows) {
  std::vector<MenuRecord> menus(14, MenuRecord{0, 0, 0, 1});
  menus[13] = {0, 5, 0, 1};
  loadMenus(menus, {item(1, 31, 0xB6)});
  s().currentMenu = 4;
  CGame::gotoMenu(13);
  frame();
  EXPECT_EQ(pixel(221, 83), menuPixel(36));
  EXPECT_EQ(pixel(579, 83), menuPixel(37));
  EXPECT_EQ(pixel(100, 130), 0);  // no level reached: no bar
  setSave(190, 2);
  CGame::initRecordsList();
  frame();
  EXPECT_EQ(pixel(100, 130), 0x1A28);  // 0x1C4747
  EXPECT_EQ(pixel(100, 160), 0x0904);  // 0x0E2222
  EXPECT_EQ(pixel(100, 192), 0);
  EXPECT_EQ(pixel(750, 100), menuPixel(0));  // the records icon
}

// The points are the results' best score, unsigned up to 65535: a best
// score above 32767 is shown as it is, not below zero.
TEST_F(MenuPaint, TheRecordsShowTheirPointsUnsigned) {
  testdata::FontLayout layout;
  for (char16_t c : std::u16string(u"0123456789,-")) layout.glyphs.push_back({c, 6, 0, 10});
  ASpriteEx* font = load(testdata::buildFont(layout));
  const std::vector<int32_t> map = testdata::fontCharMap(layout, 3);
  IntArray* mapArray = newIntArray(static_cast<int32_t>(map.size()));
  std::copy(map.begin(), map.end(), mapArray->elements());
  ASpriteEx::initCharMap(mapArray);
  g_().spriteSlots.menuFont = font;
  putConstant(1, "");
  putConstant(32, "-");
  putConstant(151, ",");
  std::vector<MenuRecord> menus(14, MenuRecord{0, 0, 0, 1});
  menus[13] = {0, 5, 0, 1};
  loadMenus(menus, {item(1, 31, 0xB6)});
  s().currentMenu = 4;
  CGame::gotoMenu(13);
  setSave(190, 1);  // level 0 reached on difficulty 0: one row at y 118
  CGame::initRecordsList();
  struct Case {
    int32_t points;
    const char* shown;
  } cases[] = {{0, "0"}, {32767, "32,767"}, {32768, "32,768"}, {65535, "65,535"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    setSave(100, c.points >> 8);
    setSave(101, c.points & 0xFF);
    clear();
    frame();
    // The points end at x 645: their leftmost lit pixel tells their width.
    int32_t left = -1;
    for (int32_t x = 420; x < 646 && left < 0; ++x) {
      for (int32_t y = 112; y < 140; ++y) {
        if (pixel(x, y) == 0xFFFF) {
          left = x;
          break;
        }
      }
    }
    ASSERT_GE(left, 0);
    EXPECT_EQ(left, 645 - font->getPageWidth(newStringFromCString(c.shown), 770));
  }
}

TEST_F(MenuPaint, ThePauseBackdropDarkensTheView) {
  g->setClip(0, 0, 800, 480);
  g->setColor(0xFFFFFF);
  g->fillRect(0, 0, 800, 480);
  CGame::paintMenuBackground();
  const uint16_t p = pixel(100, 100);
  EXPECT_NE(p, 0xFFFF);
  EXPECT_LT((p >> 11) & 0x1F, 31);
}

// The special layouts and the two lists of their own, with a font of the
// letter 'a' (10x12 cells, white) and general texts.
class MenuLayouts : public MenuPaint {
 protected:
  void SetUp() override {
    MenuPaint::SetUp();
    testdata::FontLayout layout;
    layout.glyphs = {{u'a', 10, 0, 12}};
    ASpriteEx* font = load(testdata::buildFont(layout));
    const std::vector<int32_t> map = testdata::fontCharMap(layout, 3);
    IntArray* mapArray = newIntArray(static_cast<int32_t>(map.size()));
    std::copy(map.begin(), map.end(), mapArray->elements());
    ASpriteEx::initCharMap(mapArray);
    g_().spriteSlots.menuFont = font;
    g_().spriteSlots.textFont = font;
    putConstant(1, "");
    CGame_Statics::Text& t = g_().text;
    t.textCounts = newIntArray(14);
    t.textCache = newObjectArray(nullptr, 14);
    t.textCache->elements()[0] = newObjectArray(nullptr, 300);
  }
  void setText(int32_t id, const std::string& text) {
    static_cast<ObjectArray*>(g_().text.textCache->elements()[0])->elements()[id] = newStringFromCString(text.c_str());
  }
  // Lit (white) pixels of a rectangle.
  int32_t lit(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
    int32_t n = 0;
    for (int32_t y = y0; y < y1; ++y) {
      for (int32_t x = x0; x < x1; ++x) n += pixel(x, y) == 0xFFFF;
    }
    return n;
  }
  // The first row from y0 down with a lit pixel between x0 and x1.
  int32_t firstLitRow(int32_t x0, int32_t x1, int32_t y0, int32_t y1) const {
    for (int32_t y = y0; y < y1; ++y) {
      if (lit(x0, y, x1, y + 1) > 0) return y;
    }
    return -1;
  }
  void enterMenu(int32_t id, MenuRecord record, std::vector<MenuItemRecord> items) {
    std::vector<MenuRecord> menus(30, MenuRecord{0, 0, 0, 1});
    menus[static_cast<size_t>(id)] = record;
    items.resize(std::max<size_t>(items.size(), 60), item(1, 2));
    loadMenus(menus, items);
    s().currentMenu = 4;
    CGame::gotoMenu(id);
  }
};

// Layout 1: the title's picture and its prompt, which blinks every five
// frames while the title waits (phases 1 and 2) and not once it leaves.
TEST_F(MenuLayouts, TheTitlesPromptBlinksWhileItWaits) {
  setText(186, "aaaa");
  enterMenu(1, {0, 1, 0, 1}, {item(1, 2)});
  for (int32_t i = 0; i < 30; ++i) {
    const int32_t count = g_().frame.frameCount;
    clear();
    frame();
    const int32_t phase = g_().menus.titlePhase;
    SCOPED_TRACE(count);
    EXPECT_EQ(pixel(400, 455), menuPixel(4));
    EXPECT_EQ(lit(370, 455, 430, 476) > 0, (phase == 1 || phase == 2) && count % 10 < 5) << "phase " << phase;
  }
  g_().menus.titlePhase = 3;
  g_().frame.frameCount = 20;
  clear();
  CGame::paintSpecialMenu(game);
  EXPECT_EQ(lit(370, 455, 430, 476), 0);
}

// Layout 3: the text scrolls in from the band's lower edge; its cycle is its
// height plus 480; the arrows sit above and below the band.
TEST_F(MenuLayouts, TheScrollingTextEntersFromBelowAndCycles) {
  setText(40, "aaaa");
  enterMenu(12, {0, 3, 0, 1}, {item(40, 2)});
  const int32_t h = g_().spriteSlots.menuFont->getPageHeight(newStringFromCString("aaaa"), 770);
  struct Case {
    int32_t scroll;
    int32_t top;  // -1: not in the band
  } cases[] = {{0, -1}, {100, -1}, {200, 280}, {300, 180}, {200 + h + 480, 280}, {400, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scroll);
    s().menuScroll = c.scroll;
    clear();
    frame({}, {1});  // up held: the text stands still
    ASSERT_EQ(s().menuScroll, c.scroll);
    EXPECT_EQ(firstLitRow(300, 500, 100, 380), c.top);
    EXPECT_EQ(pixel(402, 95), menuPixel(34));
    EXPECT_EQ(pixel(402, 425), menuPixel(35));
  }
}

// Layout 4: the title above nine bars, the body's lines from the top line
// on, right-aligned, and an arrow for each way the page can still move.
TEST_F(MenuLayouts, TheTextPageShowsNineLinesAndItsArrows) {
  std::string text = "aaaa";
  for (int32_t i = 0; i < 12; ++i) text += "|a";
  setText(40, text);
  enterMenu(12, {0, 4, 0, 1}, {item(40, 2)});
  CGame::initTextPage();
  const int32_t rows = g_().menus.menuRowCount;
  ASSERT_GT(rows, 9);
  struct Case {
    int32_t top;
    bool up, down;
  } cases[] = {{0, false, true}, {2, true, true}, {rows - 9, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    s().menuTop = c.top;
    clear();
    CGame::paintSpecialMenu(game);
    EXPECT_EQ(pixel(400, 127) == menuPixel(34), c.up);
    EXPECT_EQ(pixel(400, 401) == menuPixel(35), c.down);
  }
  EXPECT_GT(lit(360, 55, 440, 75), 0);   // the title at (400, 60)
  EXPECT_GT(lit(770, 143, 780, 156), 0);  // the first body line ends at 780
  EXPECT_EQ(lit(780, 143, 800, 156), 0);
  EXPECT_EQ(pixel(10, 145), 0x1A28);     // the first bar
}

// Menu 8: a black veil fades in over six frames before any row shows; the
// rows have no plates, and arrows show where the list goes on.
TEST_F(MenuLayouts, MenuEightFadesInThenShowsItsRowsWithoutPlates) {
  std::vector<MenuItemRecord> items(10, item(1, 2));
  enterMenu(8, {0, 0, 0, 10}, items);
  s().titleFade = 0;
  const int32_t y0 = 278 - (8 * 85) / 2;
  for (int32_t i = 0; i < 6; ++i) {
    clear();
    frame();
    EXPECT_EQ(pixel(700, 200), 0) << "frame " << i;  // no band yet
  }
  EXPECT_EQ(s().titleFade, 81);
  for (int32_t i = 0; i < 12; ++i) frame();
  clear();
  frame();
  EXPECT_NE(pixel(700, 200), 0);  // the band behind the rows
  // The third row (k 2) at (445 - 20, y0 + 190): its label, no plate.
  EXPECT_NE(pixel(425, y0 + 190), menuPixel(14));
  EXPECT_EQ(pixel(40, y0 + 372), menuPixel(21));  // more rows below
  s().menuTop = 2;  // the last eight rows: nothing more below
  clear();
  frame();
  EXPECT_NE(pixel(40, y0 + 372), menuPixel(21));
}

// Menu 18: level plates (17, the selected 18), the best rank of each level
// on the game's difficulty beside its plate.
TEST_F(MenuLayouts, MenuEighteenShowsLevelPlatesAndRanks) {
  std::vector<MenuItemRecord> items(3, item(1, 2));
  enterMenu(18, {0, 0, 0, 3}, items);
  setSave(46, 1);
  setSave(5 * 1 + 1, 2);  // level 1 on difficulty 1: rank 2
  for (int32_t i = 0; i < 10; ++i) frame();
  clear();
  frame();
  auto rowY = [](int32_t r) { return 278 - (3 * 77) / 2 + 77 * r; };
  EXPECT_EQ(pixel(405, rowY(0)), menuPixel(18));
  EXPECT_EQ(pixel(405, rowY(1)), menuPixel(17));
  EXPECT_EQ(pixel(375, rowY(1)), menuPixel(27));
  EXPECT_NE(pixel(375, rowY(0)), menuPixel(25));
  EXPECT_NE(pixel(375, rowY(2)), menuPixel(25));
}

}  // namespace
