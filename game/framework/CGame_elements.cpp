// The screen-element painter: the fixed list of short-lived elements that
// game logic puts on the screen, drawn over the level in three passes, each
// element counting its lifetime down by one a frame (held in the pause
// menu).
#include <cstdint>

#include "core/array.h"
#include "core/statics.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/actors/CActor.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

constexpr int32_t kPasses = 3;
constexpr int32_t kPauseMenuState = 8;
constexpr int32_t kCarriedItem = 3;
constexpr int32_t kReadyToThrow = 4;
constexpr int32_t kTrajectorySteps = 20;
constexpr int32_t kFlashColour = static_cast<int32_t>(0x66FFFFFFu);

CGame_Statics& game() { return getStaticClass()->CGame; }

void playfieldClip(Graphics* g) {
  g->setClip(0, CGame::kPlayfieldTop, CGame::kPlayfieldWidth, CGame::kPlayfieldHeight);
}

ASpriteEx* spriteSlot(int32_t slot) {
  ObjectArray* sprites = game().screens.sprites;
  if (!sprites || slot < 0 || slot >= sprites->length) return nullptr;
  return static_cast<ASpriteEx*>(sprites->elements()[slot]);
}

constexpr int32_t kBannerType = 14;

// The top of the banners stacked by the last paintElements.
int32_t g_bannerStackTop = CGame::kViewHeight;

// Where a type-14 banner stands by its remaining lifetime: sliding in above
// 20, whole from 20 to 14, sliding out below 14.
int32_t bannerStep(int32_t active) {
  if (active > 20) return active - 20;
  if (active >= 14) return 0;
  return 14 - active;
}

}  // namespace

void CGame::paintElements() {
  CGame_Statics& s = game();
  CGame_TableStatics& t = s.tables;
  Graphics* g = s.frame.frameGraphics;
  ObjectArray* list = t.elements;
  if (!list) return;
  const int32_t activeIndex = t.elementActiveIndex;
  const int32_t passIndex = t.elementPassIndex;
  // Banners shown at once stand one above the other, the older one at the
  // bottom edge: two notices posted together (two pick-ups taken in one
  // step) are both read, and the upper one settles down as the lower one
  // slides out.
  int32_t bannerBottom = kViewHeight;
  for (int32_t pass = 0; pass < kPasses; ++pass) {
    for (int32_t i = 0; i < t.elementSlots && i < list->length; ++i) {
      auto* e = static_cast<IntArray*>(list->elements()[i]);
      if (!e || e->length <= activeIndex || e->length <= passIndex || e->length < 7) continue;
      if (e->elements()[passIndex] != pass || e->elements()[activeIndex] == 0) continue;
      if (g && e->elements()[0] == kBannerType) {
        bannerBottom -= paintBanner(g, e->elements()[1], bannerStep(e->elements()[activeIndex]), bannerBottom);
      } else if (g) {
        paintElement(g, e);
      }
      // Drawing may allocate, which can move the entry's storage.
      if (s.frame.gameState != kPauseMenuState) e->elements()[activeIndex] -= 1;
    }
  }
  g_bannerStackTop = bannerBottom;
}

int32_t CGame::takeBannerStackTop() {
  const int32_t top = g_bannerStackTop;
  g_bannerStackTop = kViewHeight;
  return top;
}

void CGame::paintElement(Graphics* g, IntArray* element) {
  CGame_Statics& s = game();
  const int32_t* e = element->elements();
  const int32_t type = e[0];
  const int32_t p1 = e[1], p2 = e[2], p3 = e[3], p4 = e[4], p5 = e[5], p6 = e[6];
  const int32_t active = e[s.tables.elementActiveIndex];
  const int32_t camX = s.camera.cameraX;
  const int32_t camY = s.camera.cameraY - kPlayfieldTop;
  switch (type) {
    case 2:
      playfieldClip(g);
      g->setColor(p1);
      g->drawLine(p2 - camX, p3 - camY, p4 - camX, p5 - camY);
      g->setClip(0, 0, kViewWidth, kViewHeight);
      break;
    case 4:
      paintTextBox(g, p1, p2, p3, p4, p5 != 0);
      break;
    case 5:
      paintMessageBox(g, p1, p2, p3);
      break;
    case 6:
      paintGaugeBar(g, p1, p2, p3, p4, p5);
      break;
    case 8:
      paintMessageBar(g, p1, p2, p3 + kPlayfieldTop, p4, p6);
      break;
    case 9:
      if (active % 10 > 2) {
        if (ASpriteEx* font = s.spriteSlots.textFont) {
          font->drawStringAt(g, getString(p1), kViewWidth / 2, kViewHeight / 2, Graphics::HCENTER | Graphics::VCENTER);
        }
      }
      break;
    case 10:
      playfieldClip(g);
      paintAimTrajectory(g);
      break;
    case 12:
      paintDialog(g);
      break;
    case kBannerType:
      paintBanner(g, p1, bannerStep(active), kViewHeight);
      break;
    case 15:
      paintGauge(g, p1, p2, p3, p4);
      break;
    case 16:
      paintHint(g, p1);
      break;
    case 18:
      playfieldClip(g);
      if (ASpriteEx* sprite = spriteSlot(p1)) sprite->paintAFrame(g, p2, p3, p4, p5, p6, 0, 0);
      break;
    case 19:
      playfieldClip(g);
      ASpriteEx::paintAnimUnlessPaused(spriteSlot(p1), g, p2, p5 == 0, p3, p4, p5, 0, 0);
      g->setClip(0, 0, kViewWidth, kViewHeight);
      break;
    case 20:
      fillTranslucentRect(g, p1, p2, p3, p4, p5);
      break;
    case 21:
      playfieldClip(g);
      fillTranslucentRect(g, 0, kPlayfieldTop, kPlayfieldWidth, kPlayfieldHeight, kFlashColour);
      break;
    default:
      break;
  }
}

void CGame::paintAimTrajectory(Graphics* g) {
  StaticClass* statics = getStaticClass();
  CHero* hero = statics->CActor.hero;
  ObjectArray* actors = statics->CActor.actors;
  if (!hero || !hero->inventory || kCarriedItem >= hero->inventory->length || !actors) return;
  auto* item = static_cast<IntArray*>(hero->inventory->elements()[kCarriedItem]);
  if (!item || item->length < 4) return;
  const int32_t link = item->elements()[3];
  if (link < 0 || link >= actors->length) return;
  auto* object = static_cast<CActor*>(actors->elements()[link]);
  if (!object || object->state != kReadyToThrow) return;
  CActor::launchCarriedObject(hero);
  CGame_Statics& s = statics->CGame;
  for (int32_t k = kTrajectorySteps; k > 0; --k) {
    if (object->vx == 0 && object->vy == 0 && object->ay == 0) break;
    CActor::updateThrowable(object);
    const int32_t c = (s.frame.frameCount + k) % kTrajectorySteps;
    g->setColorRGB(c * 255 / kTrajectorySteps, 0, 255 - c * 255 / kTrajectorySteps);
    g->fillRect(object->x - s.camera.cameraX, object->y - s.camera.cameraY + kPlayfieldTop, 3, 3);
  }
}
