// The framework's view of the promotion screen until the game-screens subsystem is built.
#include "game/screens/Pravo.h"

#include "core/statics.h"

void Pravo::staticInit() {
  Pravo_Statics& s = getStaticClass()->Pravo;
  s.state = kStateBrowsing;
  s.enabled = 0;
}

void Pravo::init(javax_microedition_midlet_MIDlet*, CGame*, int32_t, int32_t, Object*) {}

int32_t Pravo::countAvailablePages() { return 0; }

bool Pravo::update(int32_t) { return true; }

void Pravo::paint(javax_microedition_lcdui_Graphics*) {}

void Pravo::setPaused(bool pause) {
  Pravo_Statics& s = getStaticClass()->Pravo;
  if (pause) {
    if (s.state == kStateBrowsing || s.state == kStateDetail) {
      s.stateBeforePause = s.state;
      s.state = kStatePaused;
      s.pendingAction = 0;
      s.pendingKey = 0;
    }
  } else if (s.state == kStatePaused) {
    s.state = s.stateBeforePause;
  }
}

int32_t Pravo::hitTest(int32_t, int32_t) { return -1; }

bool Pravo::isAvailable() { return getStaticClass()->Pravo.enabled && countAvailablePages() > 0; }

bool Pravo::findDirectLink() { return false; }

void Pravo::openDirectLinkPage() {}

void Pravo::enter(String*, int32_t) {}
