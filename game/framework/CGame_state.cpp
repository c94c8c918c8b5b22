// The state machine: the handler of the current state, run once a frame,
// and the state changes with their entry actions.
#include "core/array.h"
#include "core/classlib/java_lang_System.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/string_buffer.h"
#include "device/io/java_io_PrintStream.h"
#include "game/actors/CActor.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "game/screens/Pravo.h"

namespace {

constexpr int32_t kLogoSpriteSlot = 3;

StaticClass* block() { return getStaticClass(); }
CGame_FrameStatics& frame() { return getStaticClass()->CGame.frame; }
CGame_ScreenStatics& screens() { return getStaticClass()->CGame.screens; }

int64_t now() { return java_lang_System::currentTimeMillis(); }

// True when the sprite table holds a sprite in that slot.
bool spriteSlotLoaded(int32_t slot) {
  ObjectArray* sprites = screens().sprites;
  return sprites && slot < sprites->length && sprites->elements()[slot] != nullptr;
}

}  // namespace

// One line on java_lang_System.out; an IOException of the write is dropped.
void CGame::printLine(String* text) {
  static constexpr uint32_t kHandlers[] = {cid::java_io_IOException, 1, 2, 0};
  java_io_PrintStream* out = getStaticClass()->java_lang_System.out;
  if (!out) return;
  out->printlnString(text);
  // Any IOException left pending by the write is caught and dropped here.
  catchPending(1, kHandlers);
}

bool CGame::playTimeRuns() {
  CGame_FrameStatics& f = frame();
  CGame_ScreenStatics& s = screens();
  // Play time runs only in state 7, sub-state 1. Even then it stops for a cinematic that holds the
  // hero, a conversation, a hero walk or a hint popup.
  if (f.gameState != 7 || f.gameSubState != 1) return false;
  bool cinematicHolds = s.cinematicTrack >= 0 && s.cinematicFrame >= 0 && s.cinematicHoldsHero;
  return !cinematicHolds && !s.conversationActive && !s.heroWalkActive && s.hintPopupTimer <= 0;
}

void CGame::reportBadState(int32_t state) {
  StringBuffer* text = newStringBuffer(16);
  if (!text) return;
  // The Exception is made only to supply its text: the line printed is constant 143, the
  // exception's text, constant 144 and the state. It is not thrown.
  String* message = text->appendString(getStringConstant(142))->appendInt(state)->toString();
  java_lang_Exception* exc = newInstance<java_lang_Exception>(message);
  StringBuffer* line = newStringBuffer(16);
  if (!exc || !line) return;
  line->appendString(getStringConstant(143))
      ->appendString(exc->toString())
      ->appendString(getStringConstant(144))
      ->appendInt(state);
  printLine(line->toString());
}

void CGame::runStateHandler(javax_microedition_lcdui_Graphics* g) {
  CGame_FrameStatics& f = frame();
  CGame_ScreenStatics& s = screens();
  switch (f.gameState) {
    case 0:
      // State 0 runs loading steps and paints nothing.
      loadStep();
      break;
    case 1:
      loadStep();
      // setState(1) chose this: the logo splash when the logo sprite is in slot 3, otherwise the
      // title.
      if (s.loadWithSplash) {
        s.splashStartTick = now();
        paintLogoSplash();
      } else {
        paintTitle();
      }
      // In state 1, loadProgress counts frames.
      s.loadProgress += 1;
      break;
    case 2:
      break;
    case 3:
    case 8:
    case 13:
      menuState(this);
      break;
    case 4:
      // Drops the title picture and the second view's graphics, image and pixels before the level
      // transition and state 6.
      dropTitleImage();
      s.secondViewGraphics = nullptr;
      s.secondViewImage = nullptr;
      s.secondViewPixels = nullptr;
      clearKeys();
      startLevelTransition();
      setState(6);
      break;
    case 6:
      stopMusic();
      loadStep();
      // Progress follows the step index. paintBriefing gets it halved, so 200 steps reach 100.
      s.loadProgress = s.loadStepIndex;
      if (s.loadDone) paintLoadingScreen();
      paintBriefing(s.loadProgress >> 1);
      if (s.loadDone) {
        // A key press resets hintTimer, which the briefing characters used as their x, then starts
        // play in state 7, sub-state 1.
        if (anyKeyPressed()) {
          s.hintTimer = 0;
          s.hintTimerB = 0;
          resetStats();
          recordStat(9);
          setState(7);
          f.gameSubState = 1;
        } else {
          paintPressAnyKey(g);
        }
      }
      break;
    case 7:
      inGameState(this, g);
      break;
    case 9: {
      // State 9 restarts from the checkpoint, empties every element slot and restarts the level
      // music. It does not change the state itself.
      clearKeys();
      CActor::restartFromCheckpoint();
      for (int32_t i = 0; i < block()->CGame.tables.elementSlots; ++i) removeElement(i);
      playLevelMusic();
      break;
    }
    case 10:
      runPromotion();
      break;
    case 12:
      if (paintSplash()) {
        s.splashFrame = 0;
        s.splashImage = nullptr;
        // Music 11 starts only when the sound options are not unsaved, then the menu state 3
        // follows.
        if (!f.soundOptionsUnsaved) playMusic(11, -1, 1);
        setState(3);
      }
      break;
    default:  // 5, 11 and anything outside 0..13
      reportBadState(f.gameState);
      break;
  }
}

// The promotion screen's frame. The direct link runs whether or not the
// catalogue has a page: the menu offers it by its own rule, and a screen
// that neither updated nor painted would hold the game in this state.
void CGame::runPromotion() {
  const Pravo_Statics& promo = block()->Pravo;
  // Returns without painting unless in direct-link mode, or the promotion is enabled and has at
  // least one page.
  if (!promo.directLinkMode && (!promo.enabled || Pravo::countAvailablePages() <= 0)) return;
  int32_t action;
  // Key codes map to promotion actions: 5 and 18 both give 25, and 19 also resets the menu scroll.
  switch (highestPressedKey()) {
    case 1:
      action = 21;
      break;
    case 2:
      action = 32;
      break;
    case 3:
      action = 23;
      break;
    case 4:
      action = 24;
      break;
    case 5:
    case 18:
      action = 25;
      break;
    case 19:
      action = 26;
      screens().menuScroll = 0;
      break;
    default:
      action = 0;
      break;
  }
  // When the promotion finishes, the title starts again in state 1 with titlePhase 3 and 6 phase
  // frames.
  if (Pravo::update(action)) {
    block()->CGame.menus.titlePhaseFrames = 6;
    block()->CGame.menus.titlePhase = 3;
    resetTitleLoading();
    setState(1);
  } else {
    Pravo::paint(frame().frameGraphics);
  }
}

// ---- State changes -----------------------------------------------------------

void CGame::setState(int32_t state) {
  CGame_FrameStatics& f = frame();
  CGame_ScreenStatics& s = screens();
  // Music stops on entering state 6. runStateHandler also stops it on each frame of that state.
  if (state == 6) stopMusic();
  f.stateChanged = true;
  f.gameState = state;
  // Entering play from render mode 4 gives the hero animation 54 and restores the render mode that
  // was in use before.
  if (state == 7 && s.renderMode == 4) {
    if (CHero* hero = block()->CActor.hero) hero->setAnim(54);
    setRenderMode(s.previousRenderMode);
    s.secondViewReady = false;
  }
  switch (state) {
    // Each loading state sets its step plan. State 0 has 7 steps and then goes to state 1. State 1
    // has 6 steps with the splash or 4 without. State 6 has 200 steps. A next state of -1 leaves
    // the change to the state handler.
    case 0:
      s.loadKind = 0;
      s.loadStepIndex = 0;
      s.loadStepCount = 7;
      s.loadNextState = 1;
      Pravo::init(f.midlet, block()->VantoNFD.game, kViewWidth, kViewHeight, nullptr);
      break;
    case 1:
      s.loadKind = 1;
      s.loadStepIndex = 0;
      s.loadNextState = -1;
      s.loadWithSplash = spriteSlotLoaded(kLogoSpriteSlot);
      s.loadStepCount = s.loadWithSplash ? 6 : 4;
      break;
    case 6:
      s.loadKind = 2;
      s.loadStepIndex = 0;
      s.loadStepCount = 200;
      s.loadNextState = -1;
      break;
    case 7:
      if (CGame* game = f.instance) {
        // Element 19 of both list tables is zeroed on each entry to play.
        if (game->listSelection && game->listSelection->length > 19) game->listSelection->elements()[19] = 0;
        if (game->listScroll && game->listScroll->length > 19) game->listScroll->elements()[19] = 0;
      }
      break;
    default:
      break;
  }
}
