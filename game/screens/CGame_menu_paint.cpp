// Menus: the standard list painter, the painter of every other layout, the
// soft keys and the pause backdrop.
#include <algorithm>

#include "core/constants.h"
#include "core/string.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "device/lcdui/pixel_formats.h"
#include "device/midlet/javax_microedition_midlet_MIDlet.h"
#include "game/screens/CTouch.h"
#include "game/screens/Pravo.h"
#include "game/screens/menu_support.h"

using namespace menus;

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

// kWrap is the wrap width given to every page drawing. kNoLabel is the soft-key text id that
// paintSoftKeys leaves undrawn.
constexpr int32_t kWrap = 770;
constexpr int32_t kNoLabel = 182;
// Each band pair shares its colour and differs in alpha, as the two ends of fillBlendedRect.
constexpr int32_t kBandLight = static_cast<int32_t>(0xFF071212u);
constexpr int32_t kBandClear = 0x00071212;
constexpr int32_t kShadeLight = 0x66000000;
constexpr int32_t kShadeDark = static_cast<int32_t>(0xFF000000u);
constexpr int32_t kBarColour = 0x071212;
constexpr int32_t kBarLine = 0x0D1E1E;
constexpr int32_t kStripeA = 0x1C4747;
constexpr int32_t kStripeB = 0x0E2222;
constexpr int32_t kAnchorCentre = Graphics::HCENTER | Graphics::VCENTER;  // 3
// These are MIDP anchor sums: 10 is RIGHT|VCENTER, 6 is LEFT|VCENTER, 17 is TOP|HCENTER, 20 is
// TOP|LEFT, 24 is TOP|RIGHT and 33 is BOTTOM|HCENTER.
constexpr int32_t kAnchorRightMiddle = 10;
constexpr int32_t kAnchorLeftMiddle = 6;
constexpr int32_t kAnchorTopCentre = 17;
constexpr int32_t kAnchorTopLeft = 20;
constexpr int32_t kAnchorTopRight = 24;
constexpr int32_t kAnchorBottomCentre = 33;
// The selected label's offsets by the frame of the selected plate.
constexpr int32_t kShiftX[] = {0, 0, -1, -1};
constexpr int32_t kShiftY[] = {0, 0, -1, -2};

Graphics* graphics() { return game().frame.frameGraphics; }
ASpriteEx* font() { return game().spriteSlots.menuFont; }

// Plate frames beyond the four table entries give no shift.
int32_t shiftAt(const int32_t (&table)[4], int32_t f) { return f >= 0 && f < 4 ? table[f] : 0; }

// The animation frame an animation of the menu sprite shows now.
int32_t currentAFrame(ASpriteEx* s, int32_t anim) { return s ? intEntry(s->animCurrentAFrame, anim) : 0; }

void paintSpriteAnim(ASpriteEx* s, Graphics* g, int32_t anim, int32_t x, int32_t y) {
  // A missing sprite or an animation index out of range paints nothing.
  if (s && anim >= 0 && anim < s->animCount()) ASpriteEx::paintAnimUnlessPaused(s, g, anim, true, x, y, 0, 0, 0);
}

void paintSpriteFrame(ASpriteEx* s, Graphics* g, int32_t frame, int32_t x, int32_t y) {
  if (s && frame >= 0 && frame < s->frameCount()) s->paintFrame(g, frame, x, y, 0, 0, 0);
}

// The arrows: animations 34 (up), 35 (down), 36 (left), 37 (right); the
// pressed look while the touch zone of its key is held.
void paintArrow(Graphics* g, int32_t which, int32_t x, int32_t y) {
  // The three tables are indexed by the enum below, so their order must stay up, down, left,
  // right.
  static constexpr int32_t kAnims[] = {34, 35, 36, 37};
  static constexpr int32_t kPressedFrames[] = {99, 101, 110, 111};
  static constexpr int32_t kZones[] = {2, 8, 4, 6};
  ASpriteEx* s = sprite(kMenuSpriteSlot);
  if (CTouch::isKeyZonePressed(kZones[which])) {
    paintSpriteFrame(s, g, kPressedFrames[which], x, y);
  } else {
    paintSpriteAnim(s, g, kAnims[which], x, y);
  }
}
enum { kUp, kDown, kLeft, kRight };

void drawText(Graphics* g, String* text, int32_t x, int32_t y, int32_t wrap, int32_t anchor) {
  ASpriteEx* f = font();
  if (!f || !text) return;
  f->drawPage(g, text, x, y, wrap, -1, -1, -1, anchor, 0);
}

int32_t textHeight(String* text, int32_t wrap) {
  ASpriteEx* f = font();
  return f && text ? f->getPageHeight(text, wrap) : 0;
}

String* labelOf(int32_t textId) { return joined(getStringConstant(1), CGame::lookupString(textId)); }

// Black, with the title picture over it. An opaque title that covers the
// whole view hides the black entirely, which is then not painted.
void clearView(Graphics* g, bool withTitle) {
  g->setClip(0, 0, CGame::kViewWidth, CGame::kViewHeight);
  g->setColor(0);
  javax_microedition_lcdui_Image* title = withTitle ? screens().titleImage.get() : nullptr;
  // Only an RGB565 image, which has no alpha, at least the view's size is treated as covering the
  // view.
  const bool covered = title && title->m_pixelType == lcdui::kPixelRgb565 && title->m_width >= CGame::kViewWidth &&
                       title->m_height >= CGame::kViewHeight;
  if (!covered) g->fillRect(0, 0, CGame::kViewWidth, CGame::kViewHeight);
  if (title) g->drawImage(title, 0, 0, kAnchorTopLeft);
}

// The badge of a promotion entry not visited yet and the lock of a locked
// item (with the hint of the selected one).
void paintBadgeAndLock(Graphics* g, int32_t item, int32_t textId, int32_t x, int32_t y, bool lockShown,
                       bool selected, int32_t hintY, int32_t hintAnchor) {
  ASpriteEx* badges = sprite(kBadgeSpriteSlot);
  // The badge needs textId 208, an available promotion and save byte 48 still 0. The lock and hint
  // need lockShown and a locked item. The selected item's hint is text textId+54, and a centred
  // hint is wrapped at 500 rather than kWrap.
  if (textId == 208 && Pravo::isAvailable() && saveByte(48) == 0) paintSpriteAnim(badges, g, 0, x + 113, y);
  if (!lockShown || CGame::getItemLockState(item, 4) != CGame::kLockLocked) return;
  paintSpriteAnim(badges, g, 1, x + 115, y);
  if (selected) drawText(g, labelOf(textId + 54), 400, hintY, hintAnchor == kAnchorCentre ? 500 : kWrap, hintAnchor);
}

// The title bar over a text page or the records.
void paintTitleBar(Graphics* g, String* title, int32_t barCentre, int32_t titleY) {
  const int32_t th = textHeight(title, kWrap);
  // The bar is the title's height plus 12 and is centred on barCentre. For example, a title 40
  // high at centre 59 gives a bar from 39, 52 high.
  CGame::fillStripedRect(g, 0, barCentre - th / 2, CGame::kViewWidth, th + 12, kBarColour, 1, th + 12, kBarLine, false);
  drawText(g, title, 400, titleY, kWrap, kAnchorTopCentre);
}

void paintShadedHalves(Graphics* g) {
  // Two halves of 240 cover the 480-pixel view.
  CGame::fillBlendedRect(g, 0, 0, 800, 240, kShadeLight, kShadeDark);
  CGame::fillBlendedRect(g, 0, 240, 800, 240, kShadeLight, kShadeDark);
}

void paintFirstItemSoftKeys() {
  const int32_t first = menu().menuFirstItem;
  CGame::paintSoftKeys(CGame::softKeyTextId(leftCode(first)), CGame::softKeyTextId(rightCode(first)), 2);
}

void paintScrollingText(Graphics* g) {
  String* text = CGame::lookupString(CGame::getMenuItemTextId(menu().menuFirstItem));
  String* marker = getStringConstant(138);
  // Only a marker after the first character is replaced by the MIDlet property named by constant
  // 139. Five characters are skipped after it whatever the marker's length. For example, a marker
  // at 3 keeps characters 0 to 2, the value, and the text from 8.
  const int32_t p = text && marker && marker->length() > 0 ? text->indexOfString(marker) : -1;
  if (p > 0) {
    String* value = nullptr;
    if (javax_microedition_midlet_MIDlet* midlet = game().frame.midlet) value = midlet->getAppProperty(getStringConstant(139));
    String* tail = p + 5 <= text->length() ? text->substringFrom(p + 5) : nullptr;
    text = joined(joined(text->substring(0, p), value), tail);
  }
  // Opaque bands fade towards the centre at the top and bottom. The clip keeps the text between
  // them, from 112 to 368.
  CGame::fillBlendedRect(g, 0, 0, 800, 112, kBandLight, kBandClear);
  CGame::fillBlendedRect(g, 0, 368, 800, 112, kBandLight, kBandClear);
  g->setClip(0, 112, 800, 256);
  const int32_t h = textHeight(text, kWrap);
  // The text starts at y 480, below the view, and rises by menuScroll. It restarts after h+480
  // steps. For example, h 600 and scroll 1100 give offset 20 and y 460.
  const int32_t cycle = h + 480;
  const int32_t scroll = screens().menuScroll;
  const int32_t offset = cycle > 0 ? (scroll % cycle + cycle) % cycle : 0;
  drawText(g, joined(getStringConstant(1), text), 400, 480 - offset, kWrap, kAnchorTopCentre);
  g->setClip(0, 0, CGame::kViewWidth, CGame::kViewHeight);
  paintArrow(g, kUp, 402, 95);
  paintArrow(g, kDown, 402, 425);
  CGame::paintMenuSoftKeys(game().frame.instance);
}

void paintTextPage(Graphics* g) {
  CGame_Statics::Menus& m = menu();
  const int32_t top = screens().menuTop;
  String* text = CGame::lookupString(CGame::getMenuItemTextId(m.menuFirstItem));
  // Text before the first '|' is the title and the rest is the body. Without a bar, the whole text
  // is the title and there is no body.
  const int32_t bar = text ? text->indexOfChar('|', 0) : -1;
  String* title = bar >= 0 ? text->substring(0, bar) : text;
  String* body = bar >= 0 ? text->substringFrom(bar + 1) : nullptr;
  paintShadedHalves(g);
  paintTitleBar(g, joined(getStringConstant(1), title), 59, 60);
  // Nine stripes at a pitch of 28 match the nine lines drawn below, alternating the two colours.
  for (int32_t k = 0; k < 9; ++k) {
    const bool even = k % 2 == 0;
    CGame::fillStripedRect(g, 8, 140 + 28 * k, 784, 34, even ? kStripeA : kStripeB, 1, 28, even ? kStripeB : kStripeA,
                           false);
  }
  if (ASpriteEx* f = font(); f && body) {
    f->setLineSpacing(9);
    // Nine lines are drawn from line menuTop. The spacing is set back to 3 afterwards because the
    // same font draws the other screens.
    f->drawPageCountLines(g, joined(getStringConstant(1), body), 780, 143, kWrap, top, 9, -1, kAnchorTopRight);
    f->setLineSpacing(3);
  }
  if (top > 0) paintArrow(g, kUp, 400, 127);
  // The down arrow shows while more than nine rows lie below the top.
  if (top < m.menuRowCount - 9) paintArrow(g, kDown, 400, 401);
  CGame::paintMenuSoftKeys(game().frame.instance);
}

void paintRecords(Graphics* g) {
  CGame_Statics::Menus& m = menu();
  const int32_t top = screens().menuTop;
  const int32_t d = difficulty();
  paintShadedHalves(g);
  paintTitleBar(g, labelOf(CGame::getMenuItemTextId(m.menuFirstItem)), 34, 30);
  drawText(g, labelOf(201 + d), 400, 80, kWrap, kAnchorTopCentre);
  if (m.menuItemCount == 0) {
    drawText(g, labelOf(195), 400, 240, kWrap, kAnchorTopCentre);
  } else {
    ASpriteEx* s = sprite(kMenuSpriteSlot);
    paintSpriteFrame(s, g, 0, 750, 100);
    IntArray* totals = getStaticClass()->DLevel.collectionMax;
    int32_t y = 118;
    // Rows start at y 118 and step by 32 until 406, so at most nine show: 118, 150 and so on up to
    // 374.
    for (int32_t n = top; n < m.menuItemCount && y < 406; ++n, y += 32) {
      g->setColor((n - top) % 2 == 0 ? kStripeA : kStripeB);
      g->fillRect(8, y - 3, 784, 30);
      drawText(g, labelOf(224 + n), 20, y, kWrap, kAnchorTopLeft);
      // Each level has five difficulty slots. Its points are a big-endian 16-bit value in save
      // bytes 100+2k and 101+2k; for example, level 2 at difficulty 1 gives k 11 and bytes 122 and
      // 123. A rank of 0 draws no icon.
      const int32_t k = 5 * n + d;
      const int32_t points = (saveByte(100 + 2 * k) & 0xFF) << 8 | (saveByte(101 + 2 * k) & 0xFF);
      drawText(g, CGame::formatNumber(points, false), 645, y, kWrap, kAnchorTopRight);
      // Save byte 55+9d+n counted, then constant 135, then the level's total from collectionMax.
      String* counts = joined(getStringConstant(1), String::valueOfInt(saveByte(55 + 9 * d + n)));
      counts = joined(joined(counts, getStringConstant(135)), String::valueOfInt(intEntry(totals, n)));
      drawText(g, counts, 725, y, kWrap, kAnchorTopRight);
      const int32_t rank = saveByte(5 * n + d);
      if (rank != 0) paintSpriteAnim(s, g, rank + 25 + 3, 400, y - 3);
    }
  }
  if (top > 0) paintArrow(g, kUp, 400, 110);
  if (top < m.menuRowCount - 9) paintArrow(g, kDown, 400, 378);
  paintArrow(g, kLeft, 221, 83);
  paintArrow(g, kRight, 579, 83);
  paintFirstItemSoftKeys();
}

void paintQuestion(Graphics* g, int32_t layout) {
  CGame_Statics::Menus& m = menu();
  String* text;
  if (layout == 8) {
    text = joined(joined(CGame::lookupString(289), getStringConstant(137)), CGame::lookupString(201 + saveByte(47)));
  } else {
    text = CGame::lookupString(CGame::getMenuItemTextId(m.menuFirstItem));
  }
  text = joined(getStringConstant(1), text);
  const int32_t h = textHeight(text, kWrap);
  // Layout 7 centres up to eight 85-pixel rows around 210. Other layouts centre the text on 240.
  // For example, h 60 gives base 210, a bar from 194 that is 72 high, and text centred at 230.
  int32_t base = layout == 7 ? 210 - (std::min(m.menuRowCount, 8) * 85) / 2 : 240;
  if (layout != 7) base -= h / 2;
  CGame::fillStripedRect(g, 0, base + 20 - h / 2 - 6, 800, h + 12, kBarColour, 1, h + 12, kBarLine, false);
  drawText(g, text, 400, base + 20, kWrap, kAnchorCentre);
  paintFirstItemSoftKeys();
  if (layout != 7) return;
  ASpriteEx* s = sprite(kMenuSpriteSlot);
  const int32_t f = currentAFrame(s, 15);
  // The two answer rows use texts 184 and 185. Each row sits 10 pixels left of the one above. A
  // running menuTransition shows animation 16 on the selected plate.
  for (int32_t r = 0; r < 2; ++r) {
    const int32_t x = 400 - 10 * r;
    const int32_t y = base + h + 117 + 85 * r;
    const bool selected = r == selection();
    paintSpriteAnim(s, g, selected ? (screens().menuTransition > 0 ? 16 : 15) : 14, x, y);
    const int32_t shift = selected ? shiftAt(kShiftX, f) : 0;
    drawText(g, labelOf(184 + r), x + 100 + shift, y + shift, kWrap, kAnchorRightMiddle);
  }
}

// Menu 8: a list without plates under a veil that fades in.
void paintPlainList(Graphics* g) {
  CGame_Statics::Menus& m = menu();
  CGame_ScreenStatics& s = screens();
  const int32_t rows = m.menuRowCount;
  // Up to eight rows of 85 are centred on 278. For example, three rows start at 278-127 = 151.
  const int32_t y0 = 278 - (std::min(rows, 8) * 85) / 2;
  // The veil's alpha is titleFade, which rises by 16 per frame up to 81. The list is not drawn
  // until it gets there: starting from 0 it reaches 81 on the sixth paint, and rows appear from
  // the seventh.
  CGame::fillTranslucentRect(g, 0, 0, 800, 480, static_cast<int32_t>(static_cast<uint32_t>(s.titleFade) << 24));
  if (s.titleFade < 81) {
    s.titleFade = std::min(s.titleFade + 16, 81);
    return;
  }
  int32_t k = 0;
  for (int32_t off = s.menuTop; off < m.menuItemCount && k < 8; ++off) {
    const int32_t item = m.menuFirstItem + off;
    // menuFrames rises once per paint, so items appear one frame apart by offset.
    if (CGame::getItemLockState(item, 4) == CGame::kLockHidden || off >= m.menuFrames) continue;
    // Each row steps 10 pixels left, centred on 400 across all the menu's items.
    const int32_t x = 400 + (m.menuItemCount * 10 - 10) / 2 - 10 * k;
    const int32_t y = y0 + 20 + 85 * k;
    CGame::fillBlendedRect(g, 0, 120, 800, 240, kBandLight, kBandClear);
    const int32_t textId = CGame::getMenuItemTextId(item);
    drawText(g, menuLabel(textId, off, true), x, y, kWrap, kAnchorCentre);
    paintBadgeAndLock(g, item, textId, x, y, true, off == selection(), 476, kAnchorBottomCentre);
    ++k;
  }
  ASpriteEx* spr = sprite(kMenuSpriteSlot);
  if (s.menuTop > 0) paintSpriteAnim(spr, g, 20, 40, y0 - 6);
  if (s.menuTop < rows - 8) paintSpriteAnim(spr, g, 21, 40, y0 + 372);
  CGame::paintMenuSoftKeys(game().frame.instance);
}

}  // namespace

void CGame::paintMenu(CGame* self, int32_t x, int32_t y, int32_t dx, int32_t dy) {
  // menuFrames is read here but not advanced, and row r is painted only once it exceeds r. Each
  // row plays intro animation 13 frame by frame, starting r frames late. For example, with a
  // six-frame intro, row 2 shows intro frames 0 to 5 at counts 3 to 8. Until every row's intro has
  // had time, the rows show their normal plate.
  Graphics* g = graphics();
  if (!self || !g) return;
  CGame_Statics::Menus& m = menu();
  CGame_ScreenStatics& s = screens();
  const int32_t current = s.currentMenu;
  clearView(g, true);
  const bool levels = current == 18;
  const int32_t intro = 13;
  const int32_t normal = levels ? 17 : 14;
  const int32_t selectedAnim = levels ? 18 : 15;
  const int32_t confirming = levels ? 18 : 16;
  ASpriteEx* spr = sprite(kMenuSpriteSlot);
  const int32_t introLength = spr && intro < spr->animCount() ? spr->getAFrameCount(intro) : 0;
  const int32_t size = self->listSize;
  const int32_t rows = std::min(self->listVisibleRows, size);
  const int32_t scroll = intEntry(self->listScroll, current);
  const int32_t selectedRow = intEntry(self->listSelection, current);
  const bool introRunning = m.menuFrames - 1 < introLength + m.menuItemCount;
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t row = scroll + r;
    if (row >= size || m.menuFrames <= r) continue;
    const int32_t offset = intEntry(self->listRowItems, row);
    const int32_t item = m.menuFirstItem + offset;
    const int32_t rx = x + r * dx;
    // Rows are centred vertically on y. For example, four rows at pitch 85 around 278 start at
    // 108.
    const int32_t ry = y - (rows * dy) / 2 + r * dy;
    const bool selected = row == selectedRow;
    const int32_t introFrame = m.menuFrames - r - 1;
    if (introRunning && introFrame < introLength) {
      spr->paintAFrame(g, intro, introFrame, rx, ry, 0, 0, 0);
    } else if (introRunning || !selected) {
      paintSpriteAnim(spr, g, normal, rx, ry);
    } else {
      paintSpriteAnim(spr, g, s.menuTransition > 0 ? confirming : selectedAnim, rx, ry);
    }
    const int32_t textId = menuItemByte(item, 0) & 0xFF;
    const int32_t f = selected ? currentAFrame(spr, selectedAnim) : 0;
    // Labels are right-anchored 100 pixels right of the plate, or 198 in the level list. The
    // selected label follows the current frame of its plate.
    const int32_t lx = rx + (levels ? 198 : 100) + (selected ? shiftAt(kShiftX, f) : 0);
    const int32_t ly = ry + (selected ? shiftAt(kShiftY, f) : 0);
    drawText(g, menuLabel(textId, offset, false), lx, ly, kWrap, kAnchorRightMiddle);
    if (levels) {
      const int32_t rank = saveByte(5 * offset + saveByte(46));
      if (rank != 0) paintSpriteAnim(spr, g, 25 + rank, 380, ry);
      if (textId >= 237 && textId <= 249) {
        String* name = lookupString(224 + offset);
        drawText(g, joined(getStringConstant(1), name ? name->trim() : nullptr), rx - 193, ry, kWrap,
                 kAnchorLeftMiddle);
      }
    }
    // The lock shows only after the row's intro has finished.
    paintBadgeAndLock(g, item, textId, rx, ry, introFrame >= introLength, selected, 425, kAnchorCentre);
  }
  if (size > rows) {
    paintArrow(g, kUp, x, y - ((rows + 1) * dy) / 2 - 10);
    paintArrow(g, kDown, x, y + ((rows - 1) * dy) / 2 + 10);
  }
  paintMenuSoftKeys(self);
}

void CGame::paintSpecialMenu(CGame*) {
  Graphics* g = graphics();
  // Nothing is painted in state 10. menuFrames advances with each painted frame, which staggers
  // the plain list's rows and the intros.
  if (!g || gameState() == 10) return;
  CGame_Statics::Menus& m = menu();
  CGame_ScreenStatics& s = screens();
  ++m.menuFrames;
  clearView(g, s.currentMenu != 0);
  switch (m.menuLayout) {
    case 1:
      if (s.currentMenu != 1) break;
      // During title phases 1 and 2 the prompt shows for five frames of every ten.
      if ((titlePhase() == 1 || titlePhase() == 2) && game().frame.frameCount % 10 < 5) {
        drawText(g, labelOf(186), 400, 475, kWrap, kAnchorBottomCentre);
      }
      paintSpriteAnim(sprite(kMenuSpriteSlot), g, 4, 400, 455);
      break;
    case 3:
      paintScrollingText(g);
      break;
    case 4:
      paintTextPage(g);
      break;
    case 5:
      paintRecords(g);
      break;
    case 7:
    case 8:
    case 9:
      paintQuestion(g, m.menuLayout);
      break;
    case 0:
      paintPlainList(g);
      break;
    default:
      break;
  }
}

void CGame::paintMenuSoftKeys(CGame* self) {
  // In menu 11, a list selection of 4 is copied into the menu selection before the soft keys are
  // chosen.
  if (screens().currentMenu == 11 && self && intEntry(self->listSelection, 11) == 4) selection() = 4;
  const int32_t item = selectedItem();
  const int32_t right = softKeyTextId(rightCode(item));
  // A locked item loses its left label, so only the right key is drawn.
  const int32_t left = getItemLockState(item, 4) == kLockLocked ? kNoLabel : softKeyTextId(leftCode(item));
  paintSoftKeys(left, right, 2);
}

void CGame::paintSoftKeys(int32_t leftText, int32_t rightText, int32_t fontChoice) {
  CGame_Statics& gs = game();
  // No soft keys are drawn on menu 29 while in state 7. Font choice 1 takes the text font, and any
  // other value the menu font.
  if (gs.frame.gameState == 7 && gs.screens.currentMenu == 29) return;
  Graphics* g = graphics();
  ASpriteEx* f = fontChoice == 1 ? gs.spriteSlots.textFont.get() : gs.spriteSlots.menuFont.get();
  CTouch* touch = gs.frame.touch;
  if (!g || !touch) return;
  g->setClip(0, 0, kViewWidth, kViewHeight);
  if (f) f->currentPalette = 0;
  ASpriteEx* spr = sprite(kMenuSpriteSlot);
  // The left key is drawn only when the touch layout has a left soft key that is not at the top.
  // Both keys switch to their pressed frames while zones 12 and 13 are held.
  if (leftText != kNoLabel && touch->leftSoftKey && !touch->leftSoftKeyAtTop) {
    paintSpriteFrame(spr, g, CTouch::isKeyZonePressed(12) ? 103 : 102, 12, 478);
    if (f) f->drawString(g, labelOf(leftText), 80, 467, -1, kAnchorBottomCentre);
  }
  if (rightText != kNoLabel && touch->rightSoftKey) {
    paintSpriteFrame(spr, g, CTouch::isKeyZonePressed(13) ? 105 : 104, 788, 478);
    if (f) f->drawString(g, labelOf(rightText), 720, 467, -1, kAnchorBottomCentre);
  }
}

void CGame::paintMenuBackground() {
  Graphics* g = graphics();
  if (!g) return;
  // Sub-state 4 skips the backdrop frame. The view is then darkened with black at alpha 0xA1.
  if (game().frame.gameSubState != 4) paintSpriteFrame(sprite(kBackdropSpriteSlot), g, 110, 0, 0);
  fillTranslucentRect(g, 0, 0, kViewWidth, kViewHeight, static_cast<int32_t>(0xA1000000u));
}
