#pragma once
// The game started without its MIDlet, as the demo's runs and benchmarks
// drive it: the runtime over the installed archive, sound off, the game
// object with its back buffer, frame graphics and touch layer, in state 0.
#include <cstdint>

#include "core/runtime.h"
#include "core/statics.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/midlet/javax_microedition_midlet_MIDlet.h"
#include "game/framework/CGame.h"
#include "game/screens/CTouch.h"

namespace testdata {

// The game object, or null when start-up fails. With readDescriptor a
// plain MIDlet reads the archive's "app.jad" for the game, as the program's
// MIDlet does (the promotion screen takes its links from it); the program's
// MIDlet itself, its lifecycle and its game thread stay out.
inline CGame* startGameWithoutMidlet(int32_t objectHeapBytes, int32_t dataHeapBytes, bool readDescriptor = false) {
  if (!getRuntime()->start(objectHeapBytes, dataHeapBytes)) return nullptr;
  StaticClass* b = getStaticClass();
  b->VtLibConfiguration.soundEnabled = 0;
  b->VtLibConfiguration.soundThreadEnabled = 0;
  b->CGame.frame.soundOptionsUnsaved = true;
  CGame::initKeyMaps();
  javax_microedition_midlet_MIDlet* midlet =
      readDescriptor ? newInstance<javax_microedition_midlet_MIDlet>() : nullptr;
  CGame* game = newInstance<CGame>(midlet, nullptr);
  if (!game) return nullptr;
  if (readDescriptor) b->VantoNFD.game = game;
  b->CGame.frame.instance = game;
  b->CGame.frame.touch = CTouch::getInstance(game);
  if (!b->CGame.frame.backBuffer) return nullptr;
  b->CGame.frame.frameGraphics = javax_microedition_lcdui_Graphics::forImage(b->CGame.frame.backBuffer);
  b->CGame.frame.frameGraphics->resetForPaint();
  CGame::setState(0);
  return game;
}

}  // namespace testdata
