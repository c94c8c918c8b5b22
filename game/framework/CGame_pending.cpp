// Operations of the game's areas that are still to be built, as the frame
// loop calls them: the loading driver runs its steps, each of which does
// nothing yet; the loading, title and splash screens draw nothing; the
// statistics change nothing but the few statics named here.
#include "core/classlib/java_lang_System.h"
#include "core/statics.h"
#include "game/framework/CGame.h"

namespace {
CGame_ScreenStatics& screens() { return getStaticClass()->CGame.screens; }
}  // namespace

// One loading step a frame; after the last, the next state and the data
// buffer released.
void CGame::loadStep() {
  CGame_ScreenStatics& s = screens();
  s.loadDone = s.loadStepIndex >= s.loadStepCount;
  if (s.loadDone) {
    if (s.loadNextState >= 0) setState(s.loadNextState);
    releaseDataBuffer();
  } else {
    s.loadStepIndex += 1;
  }
  java_lang_System::gc();
}

void CGame::paintLogoSplash() {}
void CGame::paintTitle() {}
void CGame::dropTitleImage() { screens().titleImage = nullptr; }

void CGame::startLevelTransition() {
  CGame_ScreenStatics& s = screens();
  s.hintTimer = 870;
  getStaticClass()->CGame.tables.briefingScroll = 0;
  s.loadProgress = 0;
  resetSpecialSprites();
  s.unloadStep = 1;
}

void CGame::resetTitleLoading() {
  screens().soundLoadStep = 1;
  screens().loadProgress = 0;
}

void CGame::paintLoadingScreen() {}
void CGame::paintBriefing(int32_t) {}
void CGame::paintPressAnyKey(javax_microedition_lcdui_Graphics*) {}
bool CGame::paintSplash() { return true; }
void CGame::resetStats() {}
void CGame::recordStat(int32_t) {}
