#pragma once
// The game started without its MIDlet, as the demo's runs and benchmarks
// drive it: the runtime over the installed archive, sound off, the game
// object with its back buffer, frame graphics and touch layer, in state 0.
#include <cstdint>

#include "core/runtime.h"
#include "core/statics.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/framework/CGame.h"
#include "game/screens/CTouch.h"

namespace testdata {

// The game object, or null when start-up fails.
inline CGame* startGameWithoutMidlet(int32_t objectHeapBytes, int32_t dataHeapBytes) {
  if (!getRuntime()->start(objectHeapBytes, dataHeapBytes)) return nullptr;
  StaticClass* b = getStaticClass();
  b->VtLibConfiguration.soundEnabled = 0;
  b->VtLibConfiguration.soundThreadEnabled = 0;
  b->CGame.frame.soundOptionsUnsaved = true;
  CGame::initKeyMaps();
  CGame* game = newInstance<CGame>(nullptr, nullptr);
  if (!game) return nullptr;
  b->CGame.frame.instance = game;
  b->CGame.frame.touch = CTouch::getInstance(game);
  if (!b->CGame.frame.backBuffer) return nullptr;
  b->CGame.frame.frameGraphics = javax_microedition_lcdui_Graphics::forImage(b->CGame.frame.backBuffer);
  b->CGame.frame.frameGraphics->resetForPaint();
  CGame::setState(0);
  return game;
}

}  // namespace testdata
