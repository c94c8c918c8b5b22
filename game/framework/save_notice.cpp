// The notice that progress cannot be saved: its words, when it shows, and
// its drawing over the frame (see save_notice.h).
#include "game/framework/save_notice.h"

#include <algorithm>

#include "core/statics.h"
#include "core/string.h"
#include "device/shell/shell.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"

namespace {

// In the shell's languages and order: English, Czech, German, Spanish,
// French, Portuguese. They are drawn with the archive's text font (sprite
// slot textFont), whose character map decides which glyph a character gets
// (one it does not list draws frame 1, the demo font's hollow box); each
// stays within printable ASCII and Latin-1, the characters the demo
// archive's font maps.
const char16_t* const kWords[kLocalizedLanguages] = {
    u"Your progress cannot be saved this time.",
    u"Postup tentokr\u00e1t nelze zapsat.",
    u"Dein Fortschritt kann diesmal nicht gespeichert werden.",
    u"Esta vez no se puede guardar tu progreso.",
    u"Votre progression ne peut pas \u00eatre sauvegard\u00e9e cette fois.",
    u"Desta vez n\u00e3o \u00e9 poss\u00edvel guardar o teu progresso.",
};

constexpr int32_t kInGameState = 7;
constexpr int32_t kPlay = 1;
constexpr int32_t kHeroDown = 3;
constexpr int32_t kMissionFailed = 5;
constexpr int32_t kResults = 6;
constexpr int32_t kBannerSteps = 14;  // the banner's step: 0 whole, 14 gone

// In play: none, waiting for a frame of a night, standing, shown. Native
// bookkeeping of the game thread.
enum class Notice { kNone, kPending, kShowing, kShown };
Notice g_notice = Notice::kNone;
int32_t g_framesShown = 0;
bool g_onResults = false;
int32_t g_drawnTop = -1;

// The banner's step on the n-th frame the notice stands (1-based): sliding
// in, whole, sliding out.
int32_t slideStep(int32_t n) {
  const int32_t edge = std::min(n, savenotice::kPlayFrames + 1 - n);
  if (edge >= savenotice::kSlideFrames) return 0;
  return kBannerSteps - kBannerSteps * edge / savenotice::kSlideFrames;
}

void draw(javax_microedition_lcdui_Graphics* g, int32_t step, int32_t bottom) {
  ASpriteEx* font = getStaticClass()->CGame.spriteSlots.textFont;
  String* text = newStringFromWideString(savenotice::words());
  if (!g || !font || !text) return;
  font->setPalette(0);
  const int32_t height = CGame::paintBannerText(g, text, step, bottom);
  if (height > 0) g_drawnTop = bottom - height;
}

}  // namespace

const char16_t* savenotice::words() {
  const int32_t language = localizedLanguage();
  return kWords[language >= 0 && language < kLocalizedLanguages ? language : 0];
}

void savenotice::reset() {
  g_notice = Notice::kNone;
  g_framesShown = 0;
  g_onResults = false;
  g_drawnTop = -1;
}

void savenotice::saveFailed() {
  if (g_notice == Notice::kNone) g_notice = Notice::kPending;
}

void savenotice::showOnResults() {
  g_onResults = true;
  // Told on the results: play does not tell it again.
  if (g_notice == Notice::kPending) g_notice = Notice::kShown;
}

bool savenotice::pending() { return g_notice == Notice::kPending; }

int32_t savenotice::drawnTop() { return g_drawnTop; }

void savenotice::paint(javax_microedition_lcdui_Graphics* g) {
  const CGame_FrameStatics& f = getStaticClass()->CGame.frame;
  // The banners the game screen stacked this frame; the notice stands on
  // top of them.
  const int32_t stackTop = CGame::takeBannerStackTop();
  g_drawnTop = -1;
  if (f.gameState != kInGameState) {
    g_onResults = false;  // the results were left in this frame
    return;
  }
  if (f.gameSubState == kResults) {
    if (g_onResults) draw(g, 0, kResultsBottom);
    return;
  }
  g_onResults = false;
  if (f.gameSubState != kPlay && f.gameSubState != kHeroDown && f.gameSubState != kMissionFailed) return;
  if (g_notice == Notice::kPending) {
    g_notice = Notice::kShowing;
    g_framesShown = 0;
  }
  if (g_notice != Notice::kShowing) return;
  g_framesShown += 1;
  draw(g, slideStep(g_framesShown), stackTop);
  if (g_framesShown >= kPlayFrames) g_notice = Notice::kShown;
}
