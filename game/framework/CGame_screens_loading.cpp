// The screens shown while the game loads: the logo on white, the title
// picture under its veil, the timed splash, and the mission screen with the
// scrolling briefing, the two characters, the progress figure and, once the
// level is loaded, the blinking prompt to press a key.
#include <algorithm>

#include "core/array.h"
#include "core/constants.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/string_buffer.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/framework/loading_common.h"

namespace {

using loadingkit::slotSprite;

using Graphics = javax_microedition_lcdui_Graphics;

// Fills the whole view behind the loading, briefing and splash screens, and the box behind the
// progress figure.
constexpr int32_t kBackground = 0x071212;
constexpr int32_t kLineDark = 0x0E2222;
constexpr int32_t kLineLight = 0x154A4A;
// ARGB with alpha 0x7F over the background colour. It is laid as two translucent 28 px bands over
// the top and bottom edges of the 160 px briefing window (y 25..185).
constexpr int32_t kBand = static_cast<int32_t>(0x7F071212u);
constexpr int32_t kWhite = 0xFFFFFF;

// Slot numbers into the sprite slot table read by slotSprite.
constexpr int32_t kProgressSlot = 2;
constexpr int32_t kLogoSlot = 3;
constexpr int32_t kBriefingSlotA = 10;
constexpr int32_t kBriefingSlotB = 11;

// Text ids read through CGame::getString. The level ones are offset by the level or its slot.
// kColumnConstant shares the value 97 with kTalkTextFirst but names a string constant, not a text
// id.
constexpr int32_t kLevelTitleText = 224;
constexpr int32_t kLevelPlaceText = 237;
constexpr int32_t kLevelSummaryText = 158;
constexpr int32_t kBriefingText = 276;
constexpr int32_t kTitleLineText = 291;
// Each talk variant v owns two consecutive lines, 97 + 2v and 98 + 2v.
constexpr int32_t kTalkTextFirst = 97;
constexpr int32_t kRemovedConstant = 83;
constexpr int32_t kColumnConstant = 97;
constexpr int32_t kPercentConstant = 147;
constexpr int32_t kPressAnyKeyText = 260;
constexpr int32_t kPressAnyKeyAnim = 1;

// paintSplash shows its first page for frames 0..49 and its second for frames 50..99. It reports
// the end on the call that counts frame 100.
constexpr int32_t kSplashFrames = 100;
// titleFade drops 16 a frame but never below 81. From 255 it goes 239, 223 … 95 and then to 81
// instead of 79, so the picture stays under a partial black veil.
constexpr int32_t kTitleVeilFloor = 81;

CGame_Statics& game() { return getStaticClass()->CGame; }
CGame_ScreenStatics& screens() { return getStaticClass()->CGame.screens; }
Graphics* frameGraphics() { return getStaticClass()->CGame.frame.frameGraphics; }


// The clip is reset first, so a narrower clip left by an earlier paint cannot leave part of the
// view unfilled.
void fillView(Graphics* g, int32_t colour) {
  g->setClip(0, 0, CGame::kViewWidth, CGame::kViewHeight);
  g->setColor(colour);
  g->fillRect(0, 0, CGame::kViewWidth, CGame::kViewHeight);
}

// The level's title: '{' and '}' become blanks, the first occurrence of
// constant 83 goes, and the text ends before constant 97, trimmed.
String* levelTitle(int32_t level) {
  // The title is looked up by the level number itself, while the place and summary use
  // levelSlot(level).
  String* s = CGame::getString(kLevelTitleText + level);
  // A missing text returns null, and the caller then draws no title.
  if (!s) return nullptr;
  s = s->replace(u'{', u' ')->replace(u'}', u' ');
  String* removed = getStringConstant(kRemovedConstant);
  if (removed && removed->length() > 0) {
    int32_t at = s->indexOfString(removed);
    // Only the first occurrence is cut out. For example, "A{B}C" first becomes "A B C" before the
    // cut.
    if (at >= 0) s = s->substring(0, at)->concat(s->substringFrom(at + removed->length()));
  }
  String* column = getStringConstant(kColumnConstant);
  if (column && column->length() > 0) {
    int32_t at = s->indexOfString(column);
    // Everything from the column string on is dropped. The trim also removes blanks that braces
    // left at either end.
    if (at >= 0) s = s->substring(0, at)->trim();
  }
  return s;
}

// The two characters of the briefing: they walk in, talk and walk out.
void paintCharacters(Graphics* g, int32_t p) {
  CGame_ScreenStatics& s = screens();
  ASpriteEx* left = slotSprite(kBriefingSlotA);
  ASpriteEx* right = slotSprite(kBriefingSlotB);
  // Nothing is drawn while the game state is 4 or before progress 1.
  if (!left || !right || getStaticClass()->CGame.frame.gameState == 4 || p < 1) return;
  // The characters' x lives in hintTimer, so it persists from frame to frame. It is zeroed when
  // the key press leaves state 6.
  int32_t& x = s.hintTimer;
  bool walking = false;
  // Below 31 the pair walk left 15 px a frame until x is at most 400, then stand at 400. From 70
  // on they walk left again and stop once x is -400 or less. Starting at 400, that takes 54 frames
  // and ends at -410.
  if (p < 31) {
    walking = x > 400;
    x = walking ? x - 15 : 400;
  } else if (p < 70) {
    x = 400;
  } else {
    walking = true;
    if (x > -400) x -= 15;
  }
  // Talk boxes appear only while the pair stand: the first line until progress 50 at x 440, then
  // the second at x 360.
  if (!walking) {
    const int32_t v = game().loading.transitionVariant;
    if (p < 50) {
      CGame::paintTextBox(g, kTalkTextFirst + 2 * v, 440, 200, 0, false);
    } else {
      CGame::paintTextBox(g, kTalkTextFirst + 1 + 2 * v, 360, 200, 0, false);
    }
  }
  // The two sprites stand 40 px either side of x, with their anchor at y 319, just above the line
  // drawn at y 320.
  ASpriteEx::paintAnimUnlessPaused(left, g, walking ? 40 : 54, true, x - 40, 319, 0, 0, 0);
  ASpriteEx::paintAnimUnlessPaused(right, g, walking ? 6 : 12, true, x + 40, 319, 0, 0, 0);
}

// Repaints the 150 x 103 box at (640, 360) every call, then draws p and the percent constant
// right-aligned at x 760.
void paintProgress(Graphics* g, int32_t p) {
  g->setClip(640, 360, 150, 103);
  g->setColor(kBackground);
  g->fillRect(640, 360, 150, 103);
  if (ASpriteEx* font = game().spriteSlots.textFont) {
    StringBuffer* text = newStringBuffer(16);
    if (text) {
      String* figure = text->appendInt(p)->appendString(getStringConstant(kPercentConstant))->toString();
      font->drawString(g, figure, 760, 370, -1, Graphics::RIGHT | Graphics::VCENTER);
    }
  }
  if (ASpriteEx* anim = slotSprite(kProgressSlot)) {
    const int32_t n = anim->getAFrameCount(0);
    // The frame is proportional to p. With 11 frames and p = 50, frame 10 * 50 / 100 = 5 is shown.
    if (n > 0) anim->paintAFrame(g, 0, (n - 1) * p / 100, 680, 400, 0, 0, 0);
    anim->resetAnim(0);
  }
}

}  // namespace

// Paints the header strip and the lower strip. The title goes left at (22, 15) and the place right
// at (778, 15), with the summary page below the lines at (2, 330). The dark lines lie at y 50 and
// 320..324, with a lighter top pixel at 320.
void CGame::paintLoadingScreen() {
  Graphics* g = frameGraphics();
  if (!g) return;
  CGame_Statics& gs = game();
  const int32_t level = gs.loading.currentLevel;
  const int32_t slot = levelSlot(level);
  fillView(g, kBackground);
  ASpriteEx* font = gs.spriteSlots.textFont;
  if (font) {
    // Palette 0 is selected before any text, so every string here uses the same colours.
    font->setPalette(0);
    if (String* title = levelTitle(level)) font->drawString(g, title, 22, 15, -1, Graphics::LEFT | Graphics::VCENTER);
    if (String* place = getString(kLevelPlaceText + slot)) {
      font->drawString(g, place, 778, 15, -1, Graphics::RIGHT | Graphics::VCENTER);
    }
    if (String* summary = getString(kLevelSummaryText + slot)) {
      font->drawPageAt(g, summary, 2, 330, 400, Graphics::TOP | Graphics::LEFT);
    }
  }
  g->setColor(kLineDark);
  g->fillRect(0, 50, 800, 1);
  g->fillRect(0, 320, 800, 5);
  g->setColor(kLineLight);
  g->fillRect(0, 320, 800, 1);
}

void CGame::paintBriefing(int32_t progress) {
  Graphics* g = frameGraphics();
  if (!g) return;
  CGame_Statics& gs = game();
  const int32_t slot = levelSlot(gs.loading.currentLevel);
  paintLoadingScreen();
  g->setClip(0, 0, kViewWidth, kViewHeight);
  g->setColor(kBackground);
  // Clears the band between the two lines (y 51..317) over whatever the loading screen drew there.
  g->fillRect(0, 51, 800, 267);

  // The briefing scrolls up a pixel a frame and starts over 160 px after its
  // last line.
  int32_t& scroll = gs.tables.briefingScroll;
  ASpriteEx* font = gs.spriteSlots.textFont;
  String* text = getString(kBriefingText + slot);
  if (font && text) {
    // h, the value drawPage returns for the whole briefing, bounds the scroll below.
    const int32_t h = font->drawPage(g, text, 400, 0, 780, -1, -1, -1, Graphics::TOP | Graphics::HCENTER, 1);
    g->setClip(0, 25, 800, 160);
    // At scroll 0 the first line sits at the window's bottom edge (y 185). With h = 300, the
    // text's bottom reaches the window top (y 25) at scroll 460, and the next frame's 461 resets
    // it to 0.
    font->drawPageAt(g, text, 400, 185 - scroll, 780, Graphics::TOP | Graphics::HCENTER);
    scroll += 1;
    if (scroll > h + 160) scroll = 0;
  }
  g->setClip(0, 0, kViewWidth, kViewHeight);
  fillTranslucentRect(g, 0, 25, 800, 28, kBand);
  fillTranslucentRect(g, 0, 157, 800, 28, kBand);

  // This clip keeps the characters between the lines. paintProgress sets its own clip for the box
  // below.
  g->setClip(0, 51, 800, 267);
  paintCharacters(g, progress);
  // runStateHandler passes the load step halved, so step 200 of 200 means 100 and the figure is no
  // longer painted.
  if (progress < 100) paintProgress(g, progress);
}

// The level is loaded and waits for a key: the prompt along the bottom edge
// blinks (five frames shown, five not) and the loading animation runs
// where the progress figure stood.
void CGame::paintPressAnyKey(Graphics* g) {
  if (!g) return;
  CGame_Statics& gs = game();
  g->setClip(0, 0, kViewWidth, kViewHeight);
  ASpriteEx* font = gs.spriteSlots.textFont;
  // frameCount % 10 is 0..4 on shown frames and 5..9 on hidden ones.
  if (font && gs.frame.frameCount % 10 < 5) {
    if (String* text = getString(kPressAnyKeyText)) {
      font->drawPage(g, text, 400, 480, 800, -1, -1, -1, Graphics::BOTTOM | Graphics::HCENTER, 0);
    }
  }
  // Animation 1 of the progress sprite plays at (680, 400), the spot where paintProgress drew its
  // frames.
  ASpriteEx::paintAnimUnlessPaused(slotSprite(kProgressSlot), g, kPressAnyKeyAnim, true, 680, 400, 0, 0, 0);
}

// Without the picture, paintTitle fills the view black.
void CGame::dropTitleImage() { screens().titleImage = nullptr; }

void CGame::paintLogoSplash() {
  Graphics* g = frameGraphics();
  if (!g) return;
  fillView(g, kWhite);
  // The logo's animation 1 is centred on the 800 x 480 view at (400, 240) over white.
  if (ASpriteEx* logo = slotSprite(kLogoSlot)) ASpriteEx::paintAnimUnlessPaused(logo, g, 1, true, 400, 240, 0, 0, 0);
}

void CGame::paintTitle() {
  Graphics* g = frameGraphics();
  if (!g) return;
  CGame_ScreenStatics& s = screens();
  g->setClip(0, 0, kViewWidth, kViewHeight);
  if (javax_microedition_lcdui_Image* image = s.titleImage) {
    // While the picture is present it is drawn first, then the veil goes over it.
    g->drawImage(image, 0, 0, Graphics::TOP | Graphics::LEFT);
  } else {
    // Without its picture the title is black.
    s.titleFade = 255;
  }
  // At 255 the view is filled solid black. From 1 to 254, fade << 24 makes black with that alpha.
  // At 0 no veil is drawn.
  const int32_t fade = std::clamp(s.titleFade, 0, 255);
  if (fade >= 255) {
    g->setColor(0);
    g->fillRect(0, 0, kViewWidth, kViewHeight);
  } else if (fade > 0) {
    fillTranslucentRect(g, 0, 0, kViewWidth, kViewHeight, static_cast<int32_t>(static_cast<uint32_t>(fade) << 24));
  }
  // The fade is lowered after the frame is painted, so each frame shows the value from before its
  // own decrement.
  if (s.titleFade > kTitleVeilFloor) s.titleFade = std::max(s.titleFade - 16, kTitleVeilFloor);
  ASpriteEx* font = game().spriteSlots.textFont;
  String* line = getString(kTitleLineText);
  // The title line sits bottom-centred at y 478, above the veil.
  if (font && line) font->drawPageAt(g, line, 400, 478, 800, Graphics::BOTTOM | Graphics::HCENTER);
}

bool CGame::paintSplash() {
  Graphics* g = frameGraphics();
  CGame_ScreenStatics& s = screens();
  // The frame counter advances even without graphics, so the splash still ends after its frames
  // run out.
  if (g) {
    fillView(g, kBackground);
    ASpriteEx* font = game().spriteSlots.menuFont;
    if (font) font->setPalette(0);
    if (s.splashFrame < kSplashFrames / 2) {
      if (javax_microedition_lcdui_Image* image = s.splashImage) {
        g->drawImage(image, 402, 200, Graphics::HCENTER | Graphics::VCENTER);
      }
      String* text = getString(0);
      if (font && text) font->drawPageAt(g, text, 400, 305, 800, Graphics::HCENTER | Graphics::VCENTER);
    } else if (s.splashFrame < kSplashFrames) {
      String* text = getString(2);
      if (font && text) font->drawPageAt(g, text, 400, 240, 600, Graphics::HCENTER | Graphics::VCENTER);
    }
  }
  s.splashFrame += 1;
  // True on the 101st call. runStateHandler then resets splashFrame to 0.
  return s.splashFrame > kSplashFrames;
}
