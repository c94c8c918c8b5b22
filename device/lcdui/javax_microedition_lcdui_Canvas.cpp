/*
 * Reports the canvas size as the application's screen image size, 0 when there is no application
 * or image, and repaints through the shell's repaintScreen.
 */
#include "device/lcdui/javax_microedition_lcdui_Canvas.h"

#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "device/shell/application.h"
#include "device/shell/shell.h"

namespace {
javax_microedition_lcdui_Image* screenImage() {
  Application* app = getApplication();
  return app ? app->m_screenImage : nullptr;
}
}  // namespace

int32_t javax_microedition_lcdui_Canvas::getWidth() {
  javax_microedition_lcdui_Image* image = screenImage();
  return image ? image->getWidth() : 0;
}

int32_t javax_microedition_lcdui_Canvas::getHeight() {
  javax_microedition_lcdui_Image* image = screenImage();
  return image ? image->getHeight() : 0;
}

void javax_microedition_lcdui_Canvas::repaint() { repaintScreen(); }
