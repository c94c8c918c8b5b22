/*
 * setCurrent writes the Displayable into the running Application's m_displayable. setCurrentStatic
 * writes it into the Display slot of the static class instead.
 */
#include "device/lcdui/javax_microedition_lcdui_Display.h"

#include "core/statics.h"
#include "device/shell/application.h"

javax_microedition_lcdui_Display* javax_microedition_lcdui_Display::getDisplay(javax_microedition_midlet_MIDlet*) {
  return newInstance<javax_microedition_lcdui_Display>();
}

void javax_microedition_lcdui_Display::setCurrent(javax_microedition_lcdui_Displayable* displayable) {
  // With no Application the call does nothing.
  if (Application* app = getApplication()) app->m_displayable.store(displayable);
}

void javax_microedition_lcdui_Display::setCurrentStatic(javax_microedition_lcdui_Displayable* displayable) {
  if (StaticClass* statics = getStaticClass()) statics->javax_microedition_lcdui_Display.current = displayable;
}
