// The program's entry point: the class library, the device classes and the
// game are installed, then the shell starts the game's MIDlet VantoNFD.

#include "core/classlib/classlib_statics.h"
#include "device/io/device_io_setup.h"
#include "device/lcdui/lcdui_graphics_setup.h"
#include "device/shell/shell.h"
#include "game/framework/VantoNFD.h"
#include "game/framework/game_framework_setup.h"

int main() {
  installClassLibraryStatics();
  installDeviceIo();
  installLcduiGraphics();
  installGameFramework();
  installVantoNFD();
  setStartupArchiveCheck(true);
  setStartupLogRouting(true);
  return nightfoldMain();
}
