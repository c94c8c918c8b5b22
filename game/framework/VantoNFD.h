#pragma once
// VantoNFD: the program's MIDlet. The shell makes it at start-up (class id
// 126) and calls its lifecycle operations; its first startApp makes the one
// game object and starts the game thread.


#include <cstdint>

#include "device/midlet/javax_microedition_midlet_MIDlet.h"

class VantoNFD : public javax_microedition_midlet_MIDlet {
 public:
  static constexpr uint16_t kClassId = cid::VantoNFD;

  // Slot 7: the first call makes the game and starts its thread; every call
  // makes the game the current Displayable.
  void startApp() override;
  // Slot 8: the game's hideNotify.
  void pauseApp() override;
  // Slot 9: the application ends (its argument is ignored).
  void destroyApp(bool unconditional) override;

  // Registers the inherited reference field again (no fields of its own).
  void initFields();
  // The MIDlet's constructor (the application properties), then
  // VantoNFD.instance = this.
  void construct();

  // The static initialiser, done in place: both statics null.
  static void staticInit();
};

// Makes VantoNFD the program's MIDlet class for the shell's start-up.
void installVantoNFD();

