#include "device/lcdui/lcdui_graphics_setup.h"

#include "device/lcdui/javax_microedition_lcdui_Font.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"

void installLcduiGraphics() {
  setObjectFactory(cid::javax_microedition_lcdui_Font, rawNewObject<javax_microedition_lcdui_Font>);
  setObjectFactory(cid::javax_microedition_lcdui_Graphics, rawNewObject<javax_microedition_lcdui_Graphics>);
  setObjectFactory(cid::javax_microedition_lcdui_Image, rawNewObject<javax_microedition_lcdui_Image>);
}
