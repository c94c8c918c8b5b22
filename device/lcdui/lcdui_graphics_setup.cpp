#include "device/lcdui/lcdui_graphics_setup.h"

#include "device/lcdui/javax_microedition_lcdui_Command.h"
#include "device/lcdui/javax_microedition_lcdui_Display.h"
#include "device/lcdui/javax_microedition_lcdui_Font.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"

// The display classes made by class id. A Graphics is never made that way:
// only an image or the screen hands one out.
void installLcduiGraphics() {
  setObjectFactory(cid::javax_microedition_lcdui_Command, rawNewObject<javax_microedition_lcdui_Command>);
  setObjectFactory(cid::javax_microedition_lcdui_Display, rawNewObject<javax_microedition_lcdui_Display>);
  setObjectFactory(cid::javax_microedition_lcdui_Font, rawNewObject<javax_microedition_lcdui_Font>);
  setObjectFactory(cid::javax_microedition_lcdui_Image, rawNewObject<javax_microedition_lcdui_Image>);
}
