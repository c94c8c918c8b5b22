// The program's entry point. Until the game's MIDlet is linked in, a blank
// MIDlet stands in for it: the window opens with a black screen and closes
// on the window's close button.

#include "core/classlib/classlib_statics.h"
#include "device/io/device_io_setup.h"
#include "device/lcdui/javax_microedition_lcdui_Canvas.h"
#include "device/lcdui/javax_microedition_lcdui_Display.h"
#include "device/lcdui/lcdui_graphics_setup.h"
#include "device/midlet/javax_microedition_midlet_MIDlet.h"
#include "device/shell/application.h"
#include "device/shell/shell.h"

namespace {

class BlankCanvas : public javax_microedition_lcdui_Canvas {
 public:
  // Shown again: paint the (black) screen once.
  void showNotify() override { repaint(); }
};

class BlankMidlet : public javax_microedition_midlet_MIDlet {
 public:
  void initFields() {
    m_canvas = nullptr;
    registerReferenceFields(this, {&m_canvas});
  }
  void construct() {
    initFields();
    javax_microedition_midlet_MIDlet::construct();
  }
  void startApp() override {
    if (!m_canvas) m_canvas = newInstance<BlankCanvas>();
    javax_microedition_lcdui_Display::getDisplay(this)->setCurrent(m_canvas);
    m_canvas->repaint();
  }

  BlankCanvas* m_canvas;
};

javax_microedition_midlet_MIDlet* allocateBlank() {
  BlankMidlet* midlet = rawNew<BlankMidlet>();
  if (midlet) midlet->classId = cid::VantoNFD;
  return midlet;
}

void constructBlank(javax_microedition_midlet_MIDlet* midlet) { static_cast<BlankMidlet*>(midlet)->construct(); }

const MidletClass kBlankMidlet = {allocateBlank, constructBlank};

}  // namespace

int main() {
  installClassLibraryStatics();
  installDeviceIo();
  installLcduiGraphics();
  setMidletClass(&kBlankMidlet);
  return nightfoldMain();
}
