/*
 * Gives a Canvas an off-screen mutable image of the Canvas size. The game draws into it through
 * getGraphics, paint draws it whole, and flushGraphicsRegion copies it into the application's
 * screen Graphics through a temporary clip.
 */
#include "device/lcdui/javax_microedition_lcdui_game_GameCanvas.h"

#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "device/shell/application.h"

void javax_microedition_lcdui_game_GameCanvas::initFields() {
  m_buffer = nullptr;
  registerReferenceFields(this, {&m_buffer});
}

// initFields runs first so the buffer is a registered reference field before the Canvas is
// constructed. The buffer comes after the Canvas construct because its size comes from getWidth
// and getHeight.
void javax_microedition_lcdui_game_GameCanvas::construct(bool) {
  initFields();
  javax_microedition_lcdui_Canvas::construct();
  m_buffer = javax_microedition_lcdui_Image::createMutableImage(getWidth(), getHeight());
}

void javax_microedition_lcdui_game_GameCanvas::paint(javax_microedition_lcdui_Graphics* g) {
  if (g) g->drawImage(m_buffer, 0, 0, 0);
}

javax_microedition_lcdui_Graphics* javax_microedition_lcdui_game_GameCanvas::getGraphics() {
  return m_buffer ? m_buffer->getGraphics() : nullptr;
}

void javax_microedition_lcdui_game_GameCanvas::flushGraphicsRegion(int32_t x, int32_t y, int32_t w, int32_t h) {
  Application* app = getApplication();
  javax_microedition_lcdui_Graphics* g = app ? app->m_screenGraphics : nullptr;
  if (!g) return;
  // The caller's clip is saved and restored, so the flush leaves the screen Graphics as it found
  // it. The whole buffer is drawn at (0, 0), and only (x, y, w, h) changes.
  int32_t clipX = g->getClipX(), clipY = g->getClipY(), clipW = g->getClipWidth(), clipH = g->getClipHeight();
  g->setClip(x, y, w, h);
  g->drawImage(m_buffer, 0, 0, 0);
  g->setClip(clipX, clipY, clipW, clipH);
}

void javax_microedition_lcdui_game_GameCanvas::flushGraphics() { flushGraphicsRegion(0, 0, getWidth(), getHeight()); }
