// The debug overlays of the frame: the FPS box and the profiler lines
// (both under debug bit 16, which nothing sets).
#include "core/array.h"
#include "core/constants.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/string_buffer.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/framework/CGame.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
constexpr int32_t kAnchorTopLeft = Graphics::TOP | Graphics::LEFT;
constexpr int32_t kProfilerColour = 0xFF7F00;

}  // namespace

void CGame::drawFpsBox(Graphics* g) {
  CGame_FrameStatics& f = getStaticClass()->CGame.frame;
  if (!g) return;
  // A frame time of zero would divide by zero in the FPS figure below, so it is raised to 1. For
  // example, a frameTime of 40 shows 25, and a frameTime of 0 shows 1000.
  if (f.frameTime == 0) f.frameTime = 1;
  g->setColor(0);
  // Black backing box behind the FPS text at the top-left corner.
  g->fillRect(0, 0, 30, 18);
  g->setColor(kProfilerColour);
  StringBuffer* text = newStringBuffer(16);
  // If the buffer cannot be allocated, the cleared box stays without text.
  if (!text) return;
  g->drawString(text->appendString(getStringConstant(1))->appendInt(1000 / f.frameTime)->toString(), 1, 0,
                kAnchorTopLeft);
}

void CGame::drawProfiler(CGame*) {
  CGame_FrameStatics& f = getStaticClass()->CGame.frame;
  Graphics* g = f.frameGraphics;
  // Without frameGraphics nothing is drawn, but the count is still cleared below.
  for (int32_t i = 0; g && i < f.profilerCount; ++i) {
    ObjectArray* names = f.profilerNames;
    IntArray* values = f.profilerValues;
    if (!names || !values || i >= names->length) break;
    auto* name = static_cast<String*>(names->elements()[i]);
    int32_t value = values->elements()[i];
    g->setColor(kProfilerColour);
    StringBuffer* line = newStringBuffer(16);
    if (!line) break;
    // Rows are 20 pixels apart, starting at y 20 below the 18-pixel FPS box; entry 2 lands at y
    // 60.
    g->drawString(line->appendString(name)->appendString(getStringConstant(146))->appendInt(value)->toString(), 1,
                  20 + 20 * i, kAnchorTopLeft);
  }
  // Clearing the count means each frame draws only the entries recorded since the last draw.
  f.profilerCount = 0;
}
