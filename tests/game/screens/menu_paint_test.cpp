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

}  // namespace
