
/*
 * Hands the shell the allocate and construct pair that makes VantoNFD the program's MIDlet, then
 * drives the game through the lifecycle calls. The first startApp makes the CGame, records it in
 * both VantoNFD's and CGame's statics and starts the game thread; later calls only show the game
 * again.
 */
#include "game/framework/VantoNFD.h"

#include "core/constants.h"
#include "core/statics.h"
#include "core/string.h"
#include "device/lcdui/javax_microedition_lcdui_Display.h"
#include "device/shell/application.h"
#include "game/framework/CGame.h"

namespace {

javax_microedition_midlet_MIDlet* allocateVantoNFD() { return rawNew<VantoNFD>(); }

void constructVantoNFD(javax_microedition_midlet_MIDlet* midlet) { static_cast<VantoNFD*>(midlet)->construct(); }

const MidletClass kVantoNFDClass = {allocateVantoNFD, constructVantoNFD};

}  // namespace

void installVantoNFD() { setMidletClass(&kVantoNFDClass); }

void VantoNFD::initFields() { registerReferenceFields(this, {&m_properties}); }

void VantoNFD::construct() {
  initFields();
  javax_microedition_midlet_MIDlet::construct();
  getStaticClass()->VantoNFD.instance = this;
}

void VantoNFD::staticInit() {
  VantoNFD_Statics& s = getStaticClass()->VantoNFD;
  s.instance = nullptr;
  s.game = nullptr;
}

void VantoNFD::startApp() {
  StaticClass* block = getStaticClass();
  VantoNFD_Statics& s = block->VantoNFD;
  if (!s.game) {
    CGame* game = newInstance<CGame>(this, javax_microedition_lcdui_Display::getDisplay(this));
    // When the game cannot be made nothing is recorded, so the next startApp tries again.
    if (!game) return;
    s.game = game;
    block->CGame.frame.instance = game;
    String* mappings = getAppProperty(getStringConstant(105));
    // Default mappings stay on unless the property exists and equals string constant 21; a missing
    // property keeps them on.
    block->CGame.frame.defaultMappings = !(mappings && mappings->equals(getStringConstant(21)));
    block->CGame.frame.soundOptionsUnsaved = true;
    // Set before the game thread starts: its loading frames write it.
    block->CGame.screens.loadProgress = 0;
    CGame::startThread(game);
  }
  javax_microedition_lcdui_Display::getDisplay(s.instance)->setCurrent(s.game.get());
}

void VantoNFD::pauseApp() {
  // Before the first startApp has made the game, a pause does nothing.
  if (CGame* game = getStaticClass()->VantoNFD.game) game->hideNotify();
}

void VantoNFD::destroyApp(bool) { notifyDestroyed(); }

