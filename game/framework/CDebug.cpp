/*
 * Paints a debug strip of frame-rate and heap bars, timing frames by the interval between
 * successive calls, which lastTick in the CDebug statics keeps.
 */
#include "game/framework/CDebug.h"

#include "core/classlib/java_lang_Runtime.h"
#include "core/classlib/java_lang_System.h"
#include "core/statics.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"

namespace {
constexpr int32_t kBarWidth = 240;
}  // namespace

void CDebug::drawFps(javax_microedition_lcdui_Graphics* g) {
  CDebug_Statics& s = getStaticClass()->CDebug;
  if (!g) return;
  int64_t now = java_lang_System::currentTimeMillis();
  int64_t dt = now - s.lastTick;
  // This avoids dividing by zero. lastTick stays unchanged, so the next call measures from the
  // older tick.
  if (dt == 0) return;
  // For example, dt 25 ms gives 40 fps and a 160 px bar, drawn yellow because red is below 20 and
  // green above 40.
  int32_t fps = static_cast<int32_t>(1000 / dt);
  s.lastTick = now;
  // Heap in KB, scaled so 4096 KB fills 240 px. For example, 2048 KB draws 120 px, with used drawn
  // over total.
  int32_t total = static_cast<int32_t>(java_lang_Runtime::totalMemory() / 1024);
  int32_t used = total - static_cast<int32_t>(java_lang_Runtime::freeMemory() / 1024);
  // The caller's clip is saved because the strip sets its own clip, and the clip is restored at
  // the end.
  int32_t clipX = g->getClipX();
  int32_t clipY = g->getClipY();
  int32_t clipW = g->getClipWidth();
  int32_t clipH = g->getClipHeight();
  g->setClip(0, 10, kBarWidth, 9);
  g->setColor(0);
  g->fillRect(0, 10, kBarWidth, 9);
  g->setColor(fps < 20 ? 0xFF0000 : fps > 40 ? 0x00FF00 : 0xFFFF00);
  g->fillRect(0, 11, fps * kBarWidth / 60, 3);
  g->setColor(0xC0C0C0);
  g->fillRect(0, 15, total * kBarWidth / 4096, 3);
  g->setColor(0x00FFFF);
  g->fillRect(0, 15, used * kBarWidth / 4096, 3);
  g->setColor(0);
  // The ticks come every 60 px, which is 15 fps on the frame-rate bar.
  for (int32_t x = 0; x < kBarWidth; x += 60) g->drawLine(x, 10, x, 19);
  g->setClip(clipX, clipY, clipW, clipH);
}
