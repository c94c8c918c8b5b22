// Pravo: drawing the promotion screen (loading bar, pages by kind, list,
// select button, soft key, page arrows) and the rectangles the hit test uses.
#include <algorithm>
#include <cstdlib>

#include "core/classlib/java_lang_System.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/screens/Pravo.h"
#include "game/screens/Pravo_internal.h"

using namespace pravo;

namespace {

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kBlack = 0x000000;
constexpr int32_t kRed = 0xFF0000;
constexpr int32_t kHighlight = 0x00B4EF;
constexpr int32_t kExtraButton = 0xFF7F00;
constexpr int32_t kPressedFrame = 0xDE9C00;
constexpr int32_t kPressedFill = 0x5800F2;
constexpr int32_t kSelectedRow = 0xFC7704;

// Skips a null image, so a missing entry in images or pageImages leaves its area blank instead of
// passing null to the device.
void drawImage(Graphics* g, Image* image, int32_t x, int32_t y, int32_t anchor) {
  if (image) g->drawImage(image, x, y, anchor);
}

// Stores the picture rectangle of the page just painted in the statics; each page painter that
// calls it overwrites the previous page's values.
void setItemRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  Pravo_Statics& s = st();
  s.itemX = x;
  s.itemY = y;
  s.itemWidth = width;
  s.itemHeight = height;
}

void paintLinkPage(Graphics* g) {
  Pravo_Statics& s = st();
  const int32_t sw = s.screenWidth;
  const int32_t sh = s.screenHeight;
  const int32_t lh = s.lineHeight;
  // Fills textWidth and textHeight for the title; both are read below, so this must come first.
  Pravo::measureText(s.titleTextIndex);
  const int32_t t = s.textHeight;
  Image* picture = pageImage(s.currentPage);
  const int32_t ih = heightOf(picture);
  int32_t space = 0;
  // A title wider than the screen less two widths of image 12 reserves the height of image 12; one
  // only wider than the screen less two widths of image 9 reserves the height of image 9.
  if (s.textWidth > sw - 2 * w(12)) {
    space = h(12);
  } else if (s.textWidth > sw - 2 * w(9)) {
    space = h(9);
  }
  // Clamped at zero so a tall picture plus title never gives a negative top.
  int32_t free = std::max(0, sh - (t + space + ih));
  // Screens 176 wide or less get two pixels per line, as drawString adds the same two pixels per
  // line on link pages there.
  const int32_t gap = sw <= 176 ? 2 : 0;
  bool up = false;
  // A title over two lines high is counted as two lines and drawn half a line higher. Example: sh
  // 208, ih 100, t 40, lh 15, gap 0: free 68, 68/3 = 22 > 7, so free becomes 78 and y is 26.
  if (t > gap + 2 * lh && free / 3 > (lh + gap) / 2) {
    free = std::max(0, sh - (space + 2 * lh + ih));
    up = true;
  }
  // The picture starts at y and the title at ih + 2y, so the same gap of free/3 lies above the
  // picture and between picture and title; in the example the title is drawn at 100 + 52 - 7 =
  // 145.
  int32_t y = free / 3;
  if (space > 0) {
    // The title has one move-up flag: either test may set it, and the
    // second place taking over does not clear it.
    int32_t free2 = std::max(0, sh - (t + ih));
    if (t > gap + 2 * lh && free2 / 3 > t - 2 * (lh + gap)) {
      free2 = std::max(0, sh - (ih + 2 * lh));
      up = true;
    }
    const int32_t y2 = free2 / 3;
    // The layout that ignores the reserved space is used only if title, both gaps and picture
    // still end above the height of image 12.
    if (t + 2 * y2 + ih < sh - h(12)) y = y2;
  }
  drawImage(g, picture, s.centreX, y, 17);
  // The rectangle is the picture's width less two widths of image 5, centred on the picture.
  const int32_t iw = widthOf(picture) - 2 * w(5);
  setItemRect(s.centreX - iw / 2, y, iw, ih);
  if (flagAt(s.hasExtraPage, 0)) s.fontColour = 0;
  Pravo::drawText(s.titleTextIndex, g, s.centreX, ih + 2 * y - (up ? lh / 2 : 0), 17);
}

void paintMainPage(Graphics* g) {
  Pravo_Statics& s = st();
  const int32_t sh = s.screenHeight;
  // Image 10 is drawn at topRow only on screens at least 128 high, and the content then starts
  // three fifths of its height lower.
  const bool logo = sh >= 128;
  int32_t top = logo ? s.topRow + (3 * h(10)) / 5 : s.topRow;
  Image* picture = pageImage(s.currentPage);
  const int32_t pw = widthOf(picture);
  const int32_t ph = heightOf(picture);
  struct Line {
    int32_t above, colour, dx, width, height;
  };
  // The first entry whose threshold the picture's width exceeds draws one bar and stops. Example:
  // width 150 skips 220, matches 140 and draws a 2-wide, 37-high bar at centreX + 14, moving top
  // down 37; width 100 or less draws no bar.
  for (const Line& line : {Line{220, 0xCCCCCC, 20, 3, 54}, Line{140, 0xD7D7D7, 14, 2, 37},
                           Line{100, 0xDCB9B8, 11, 1, 26}}) {
    if (pw > line.above) {
      g->setColor(line.colour);
      g->fillRect(s.centreX + line.dx, top, line.width, line.height);
      top += line.height;
      break;
    }
  }
  const int32_t bottom = top + ph;
  // Anchor 33 is bottom and horizontal centre, so the picture spans top to bottom.
  drawImage(g, picture, s.centreX, bottom, 33);
  // Anchor 40 is bottom right: kind5Image ends one pixel right of the picture's right edge, on its
  // bottom line.
  drawImage(g, s.kind5Image, s.centreX + pw / 2 + 1, bottom, 40);
  setItemRect(s.centreX - pw / 2 - 1, bottom - ph, pw, ph);
  if (logo) drawImage(g, image(10), s.centreX, s.topRow, 17);
  // buttonY comes from layoutButton, which paintPage runs before this. With less than two lines
  // between picture and button, the text hangs a third of a line below the picture; otherwise it
  // is centred in that gap.
  if (hasText(s.extraText)) {
    const int32_t space = s.buttonY - bottom;
    const int32_t lh = s.lineHeight;
    s.fontColour = 2;
    if (space < 2 * lh) {
      Pravo::drawString(s.extraText, g, 0, s.centreX, bottom + lh / 3, 17);
    } else {
      Pravo::drawString(s.extraText, g, 0, s.centreX, bottom + space / 2, 3);
    }
  }
}

void paintCodePage(Graphics* g) {
  Pravo_Statics& s = st();
  const int32_t sw = s.screenWidth;
  const int32_t sh = s.screenHeight;
  Image* picture = pageImage(s.currentPage);
  const int32_t gw = widthOf(picture) * 70 / 100;
  const int32_t gh = heightOf(picture);
  // The band is 70% of the picture's width and half its height, centred on the screen's middle.
  // Example: gh 80 gives a 40-high band from sh/2 - 20.
  Pravo::fillGradient(g, (sw >> 1) - (gw >> 1), (sh >> 1) - ((gh >> 1) >> 1), gw, gh >> 1, 0xFAD12D, 0xF14615,
                      false);
  drawImage(g, picture, s.centreX, sh / 2, 3);
  const int32_t iw = widthOf(picture) - 2 * w(5);
  setItemRect(s.centreX - iw / 2, sh / 2 - gh / 2, iw, gh);
  if (sh >= 128) drawImage(g, image(10), s.centreX, s.topRow, 17);
  // When kind8Overlay is present it replaces the title text on top of the picture.
  if (s.kind8Overlay) {
    drawImage(g, s.kind8Overlay, s.centreX, sh / 2, 3);
  } else {
    Pravo::measureText(s.titleTextIndex);
    s.fontColour = 0;
    Pravo::drawText(s.titleTextIndex, g, s.centreX, sh / 2 - s.textHeight / 2, 17);
  }
}

void paintExtraPage(Graphics* g) {
  Pravo_Statics& s = st();
  // Picture at 8% of the screen height, top anchored; the text at index textBase + 2 is centred at
  // 60%.
  drawImage(g, pageImage(s.currentPage), s.screenWidth / 2, s.screenHeight * 8 / 100, 17);
  s.fontColour = 0;
  Pravo::drawText(s.textBase + 2, g, s.centreX, s.screenHeight * 60 / 100, 3);
}

void paintListPage(Graphics* g) {
  Pravo_Statics& s = st();
  const int32_t sw = s.screenWidth;
  const int32_t sh = s.screenHeight;
  const int32_t list = s.currentList & 1;
  int32_t y = s.topRow;
  // The header picture is shown only on screens taller than 128.
  if (sh > 128) {
    Image* header = pageImage(s.currentPage);
    drawImage(g, header, s.centreX, s.topRow, 17);
    y += heightOf(header);
  }
  s.fontColour = 2;
  Pravo::drawText(s.titleTextIndex, g, s.centreX, y, 17);
  Pravo::measureText(s.titleTextIndex);
  const int32_t y2 = y + s.textHeight;
  const int32_t firstItem = intAt(s.listItemIndex[list], 0);
  // A row is at least one pixel and at most a screen high, whatever the
  // font and icons say.
  const int32_t rowH = std::clamp(
      std::max(2 * s.lineHeight, heightOf(objectAt<Image>(s.listIcons[list], firstItem))), 1, std::max(sh, 1));
  // room is the space from the title down to the height of image 12 plus two; sym is twice the
  // distance from the title to the screen's middle, so a list fitting in sym is centred on the
  // middle.
  const int32_t room = sh - h(12) - 2 - y2;
  const int32_t sym = 2 * (sh / 2 - y2);
  const int32_t arrow = sh * 7 / 100;
  s.visibleRows = s.rowCount;
  int32_t offset;
  // Example: sh 208, y2 60, h(12) 20, rowH 30, six rows: room 126, sym 88, arrow 14. Six exceeds
  // both 88/30 and 126/30, so visibleRows is (126 - 28)/30 = 3, offset 63 - 45 = 18 and listTop
  // 78.
  if (s.rowCount > sym / rowH) {
    if (s.rowCount > room / rowH) s.visibleRows = (room - 2 * arrow) / rowH;
    offset = room / 2 - (s.visibleRows * rowH) / 2;
  } else {
    offset = sym / 2 - (s.rowCount * rowH) / 2;
  }
  s.listTop = y2 + offset;
  // Arrows appear only when rows are hidden: the up arrow when scrolled down, the down arrow when
  // rows remain below.
  if (s.visibleRows < s.rowCount) {
    if (s.firstRow > 0) {
      Pravo::drawArrow(g, s.centreX, s.listTop - arrow, arrow, s.pressedAction == Pravo::kActionUp ? kHighlight : kWhite,
                       true, false);
      s.upArrowY = s.listTop - arrow;
    }
    if (s.firstRow + s.visibleRows < s.rowCount) {
      Pravo::drawArrow(g, s.centreX, s.listTop + s.visibleRows * rowH + arrow, arrow,
                       s.pressedAction == Pravo::kActionDown ? kHighlight : kWhite, true, true);
      // downArrowY is the bottom of the last row, not the arrow's tip; upArrowY is the top of the
      // up arrow.
      s.downArrowY = s.listTop + s.visibleRows * rowH;
    }
  }
  // Same width formula as rewrapTexts, so item texts wrapped there fit the text column between
  // icon and frame.
  s.listWidth = sw - 3 * w(5);
  if (sw > sh) s.listWidth -= w(5) / 2;
  s.listX = sw / 2 - s.listWidth / 2;
  const int32_t m = sw / 100;
  const int32_t iconX = s.listX + m;
  const int32_t textX = iconX + widthOf(firstListIcon()) + m;
  const int32_t keys = lengthOf(s.listKeys[list]);
  int32_t cy = s.listTop + rowH / 2 + 1;
  // Shows at most visibleRows rows from firstRow and never passes rowCount.
  for (int32_t r = s.firstRow; r < s.firstRow + s.visibleRows && r < s.rowCount; ++r, cy += rowH) {
    const int32_t item = intAt(s.listItemIndex[list], r);
    drawImage(g, objectAt<Image>(s.listIcons[list], item), iconX, cy, 6);
    // The item that is the last of listKeys uses font colour 2; drawString resets the colour to 1
    // after each text, so the other rows use 1.
    if (item == keys - 1) s.fontColour = 2;
    Pravo::drawText(Pravo::listItemText(list, item), g, textX, cy, 6);
  }
  s.rowHeight = rowH;
  g->setColor(kSelectedRow);
  // The selection frame is placed at selectedRow's offset from firstRow.
  g->drawRect(s.listX, s.listTop + (s.selectedRow - s.firstRow) * rowH, s.listWidth, rowH);
}

}  // namespace

void Pravo::paint(Graphics* g) {
  Pravo_Statics& s = st();
  // A pending link is opened instead of painting the frame, and direct link mode paints nothing
  // else.
  if (!s.enabled && !s.directLinkMode) return;
  if (s.pendingLink) {
    openLink();
    return;
  }
  if (s.directLinkMode || !g) return;
  // Resets the clip, as drawing glyphs narrows it.
  g->setClip(0, 0, s.screenWidth, s.screenHeight);
  switch (s.state) {
    case kStateLoading: {
      g->setColor(kBlack);
      g->fillRect(0, 0, s.screenWidth, s.screenHeight);
      paintProgressBar(g, s.centreY, s.screenWidth * 3 / 4, s.loadStep, s.loadStepCount);
      String* message = s.loadingMessage;
      String* trimmed = message ? message->trim() : nullptr;
      // The message is drawn untrimmed, above the bar, unless its trimmed form equals string
      // constant 1.
      if (trimmed && !sameText(trimmed, constant(1))) {
        g->setColor(kWhite);
        g->drawString(message, s.centreX, s.centreY - 5, 33);
      }
      break;
    }
    case kStateBrowsing:
      paintPage(g);
      // The button blinks during the second half of each second and is always shown while pressed.
      if (java_lang_System::currentTimeMillis() % 1000 > 500 || s.pressedAction == kActionTapChoose) paintButton(g);
      break;
    default:
      break;
  }
}

// step is capped at steps. Example: width 120, step 3 of 6 fills 116 × 3 / 6 + 1 = 59 pixels;
// steps of zero or less draws only the frame.
void Pravo::paintProgressBar(Graphics* g, int32_t y, int32_t width, int32_t step, int32_t steps) {
  Pravo_Statics& s = st();
  step = std::min(step, steps);
  const int32_t x = (s.screenWidth - width) / 2;
  g->setColor(kWhite);
  g->drawRect(x, y, width, 6);
  if (steps <= 0) return;
  g->setColor(kRed);
  g->fillRect(x + 2, y + 2, (width - 4) * step / steps + 1, 3);
}

void Pravo::paintPage(Graphics* g) {
  Pravo_Statics& s = st();
  const bool extra = flagAt(s.hasExtraPage, 0);
  // Runs before the page is painted, so the main page's text placement reads a current buttonY.
  layoutButton();
  g->setColor(extra ? kBlack : kWhite);
  g->fillRect(0, 0, s.screenWidth, s.screenHeight);
  switch (pageKind(s.currentPage)) {
    case kKindLink:
      paintLinkPage(g);
      break;
    case kKindMain:
      paintMainPage(g);
      break;
    case kKindList0:
    case kKindList1:
      paintListPage(g);
      break;
    case kKindCode:
      paintCodePage(g);
      break;
    case kKindExtra:
      paintExtraPage(g);
      break;
    default:
      break;
  }
  paintSoftKeys(g);
  if (s.availablePageCount > 1) {
    // t steps through 0 to 7 every 80 ms, so bob goes 4, 3, 2, 1, 0, 1, 2, 3 and the arrows move
    // in and out by up to four pixels.
    const int32_t t = static_cast<int32_t>((java_lang_System::currentTimeMillis() / 80) % 8);
    const int32_t bob = std::abs(t - 4);
    Image* left = image(5);
    Image* right = image(7);
    if (s.leftArrowFlash || s.pressedAction == kActionPreviousPage) {
      left = image(4);
      // Counts once per flashing arrow per frame; once the count passes four, both flashes end and
      // the count restarts.
      ++s.arrowFlashFrames;
    }
    if (s.rightArrowFlash || s.pressedAction == kActionNextPage) {
      right = image(6);
      ++s.arrowFlashFrames;
    }
    // The left arrow is anchored by its right edge (anchor 10), so its left edge is at bob + 1;
    // the right arrow mirrors it with anchor 6.
    const int32_t x = widthOf(left) + bob + 1;
    drawImage(g, left, x, s.centreY, 10);
    drawImage(g, right, s.screenWidth - x, s.centreY, 6);
    if (s.arrowFlashFrames > 4) {
      s.leftArrowFlash = 0;
      s.rightArrowFlash = 0;
      s.arrowFlashFrames = 0;
    }
  }
}

void Pravo::layoutButton() {
  Pravo_Statics& s = st();
  measureText(s.buttonTextIndex);
  const int32_t t = s.textHeight;
  const int32_t spaceWidth = getGlyphMetric(' ', s.metricWidth);
  const int32_t spaceHeight = getGlyphMetric(' ', s.metricHeight);
  // A third of the space glyph's height plus the text height, plus one when that third is odd.
  // Example: space height 15, text 20: 5 + 20 + 1 = 26.
  s.buttonHeight = spaceHeight / 3 + t + ((spaceHeight / 3 + 2 * t) % 2 != 0 ? 1 : 0);
  s.buttonWidth = s.textWidth + spaceWidth / 2;
  s.buttonX = s.centreX - s.buttonWidth / 2;
  // List pages and unknown kinds keep the previous buttonY.
  switch (pageKind(s.currentPage)) {
    case kKindLink:
      s.buttonY = s.middleRow - s.buttonHeight / 2;
      break;
    case kKindExtra:
      s.buttonY = flagAt(s.hasExtraPage, 0) ? s.screenHeight * 80 / 100 : s.middleRow - s.buttonHeight / 2;
      break;
    case kKindMain:
    case kKindCode:
      s.buttonY = s.bottomRow - s.buttonHeight / 2;
      break;
    default:
      break;
  }
}

void Pravo::paintButton(Graphics* g) {
  Pravo_Statics& s = st();
  if (!s.buttonShown) return;
  int32_t colour = flagAt(s.hasExtraPage, 0) ? kExtraButton : s.buttonColour;
  const int32_t x = s.buttonX;
  const int32_t y = s.buttonY;
  const int32_t bw = s.buttonWidth;
  const int32_t bh = s.buttonHeight;
  // Pressed, the button gets two frames just outside it and kPressedFill replaces its colour.
  if (s.pressedAction == kActionTapChoose) {
    g->setColor(kPressedFrame);
    g->drawRect(x - 2, y - 2, bw + 3, bh + 4);
    g->drawRect(x - 1, y - 1, bw + 1, bh + 2);
    colour = kPressedFill;
  }
  g->setColor(colour);
  g->fillRect(x, y, bw, bh + 1);
  s.fontColour = 0;
  drawText(s.buttonTextIndex, g, s.centreX, y + bh / 2, 3);
}

void Pravo::paintSoftKeys(Graphics* g) {
  Pravo_Statics& s = st();
  if (s.commandMode) return;
  const int32_t right = s.screenWidth - s.softKeyMarginRight;
  const int32_t bottom = s.screenHeight - 2;
  // Image 13 replaces image 12 while back is pressed; both are anchored bottom right at the
  // margin.
  drawImage(g, image(s.pressedAction == kActionBack ? 13 : 12), right, bottom, 40);
  drawImage(g, image(8), right + (w(8) / 2 - w(12) / 2), bottom + (h(9) / 2 - h(12) / 2), 40);
}

void Pravo::drawArrow(Graphics* g, int32_t x, int32_t y, int32_t size, int32_t colour, bool vertical, bool reversed) {
  const int32_t d = reversed ? -1 : 1;
  // Example: size 14 gives hs 6. Upright: outer tip at (x, y) with base y + 6 from x - 6 to x + 6,
  // inner tip y + 1 with base y + 5 from x - 4 to x + 4. With colour equal to kHighlight the arrow
  // is solid.
  const int32_t hs = (size - 1) >> 1;
  g->setColor(kHighlight);
  if (vertical) {
    g->fillTriangle(x, y, x - hs, y + hs * d, x + hs, y + hs * d);
  } else {
    g->fillTriangle(x, y, x - hs * d, y - hs, x - hs * d, y + hs);
  }
  g->setColor(colour);
  if (vertical) {
    g->fillTriangle(x, y + d, x - hs + 2, y + (hs - 1) * d, x + hs - 2, y + (hs - 1) * d);
  } else {
    g->fillTriangle(x - d, y, x + (1 - hs) * d, y - hs + 2, x + (1 - hs) * d, y + hs - 2);
  }
}

void Pravo::fillGradient(Graphics* g, int32_t x, int32_t y, int32_t width, int32_t height, int32_t topColour,
                         int32_t bottomColour, bool) {
  Pravo_Statics& s = st();
  // Width and height are cut at the screen's right and bottom edges; a height of zero or less
  // draws nothing, so the division below never sees zero.
  height = std::min(height, s.screenHeight - y);
  width = std::min(width, s.screenWidth - x);
  for (int32_t i = 0; i < height; ++i) {
    int32_t rgb = 0;
    for (int32_t shift = 16; shift >= 0; shift -= 8) {
      const int32_t top = (topColour >> shift) & 0xFF;
      const int32_t bottom = (bottomColour >> shift) & 0xFF;
      // Each channel moves linearly from top to bottom colour, truncating toward zero. Example:
      // 250 to 241 over 10 rows gives row 5 250 + (-45/10) = 246.
      rgb |= (top + i * (bottom - top) / height) << shift;
    }
    g->setColor(rgb);
    g->drawLine(x, y + i, x + width, y + i);
  }
}
