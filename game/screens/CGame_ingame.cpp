// The in-game flow: the handler of game state 7 by in-game sub-state (play,
// restart, hero down, quit to title, mission failed; the results are in
// CGame_results.cpp), and the game screen that every sub-state showing the
// level paints.
#include <cstdint>

#include "core/array.h"
#include "core/statics.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/actors/CActor.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/framework/save_notice.h"
#include "game/hero/CHero.h"
#include "game/screens/ingame_statics.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using namespace ingame;

constexpr int32_t kKeyFire = 5;
constexpr int32_t kKeyLeftSoft = 18;
constexpr int32_t kKeyRightSoft = 19;
constexpr int32_t kPauseMenuState = 8;
constexpr int32_t kPauseMenu = 19;
constexpr int32_t kSecondViewMode = 4;
// With this save byte at 1, every hint kind except kHintClosesByFireOnly closes on the first frame
// applyHintClose runs.
constexpr int32_t kHintsOffByte = 51;
constexpr int32_t kHintClosesByFireOnly = 3;
constexpr int32_t kFailureMusic = 8;
constexpr int32_t kTimeOutText = 70;
constexpr int32_t kStatRetry = 8;
constexpr int32_t kHudSprite = 15;
constexpr int32_t kPromptSprite = 14;
constexpr int32_t kHeroPictureSprite = 10;
constexpr int32_t kHeroDownAnim = 81;
constexpr int32_t kHeroFallingAnim = 56;
constexpr int32_t kHeroDownKeysFrom = 46;
constexpr int32_t kHeroDownFadeFrames = 10;
constexpr int32_t kBackdrop = 0x071212;
constexpr int32_t kBandLine = 0x154A4A;
constexpr int32_t kBandRed = 0xB21010;
constexpr int32_t kAnchorCentre = Graphics::HCENTER | Graphics::VCENTER;

ASpriteEx* textFont() { return game().spriteSlots.textFont; }

// Text id drawn wrapped in a width and centred on (x, y), cut after its
// first `reveal` characters (-1: whole).
void drawCentredText(Graphics* g, int32_t textId, int32_t x, int32_t y, int32_t width, int32_t reveal) {
  ASpriteEx* font = textFont();
  if (!font) return;
  font->setPalette(0);
  font->drawPage(g, CGame::lookupString(textId), x, y, width, -1, -1, reveal, kAnchorCentre, 0);
}

// The camera bounds as the hero's camera step leaves them.
void currentBounds(int32_t out[5]) {
  const CGame_Statics::Camera& c = game().camera;
  out[0] = c.cameraMinX;
  out[1] = c.cameraMaxX;
  out[2] = c.cameraMaxY;
  out[3] = c.cameraMinY;
  out[4] = c.cameraBoundsExtra;
}

// The camera of a play frame: smooth, unless the bounds changed since the
// last frame (a new camera region), then it jumps.
void stepPlayCamera() {
  int32_t bounds[5];
  currentBounds(bounds);
  int32_t* last = state().lastBounds;
  bool changed = false;
  for (int32_t i = 0; i < 5; ++i) changed |= bounds[i] != last[i];
  CGame::updateCamera(!changed);
  // Stored after the update, so the frame that sees new bounds jumps and the following frames are
  // smooth again.
  for (int32_t i = 0; i < 5; ++i) last[i] = bounds[i];
}

}  // namespace

void CGame::inGameState(CGame*, Graphics* g) {
  switch (gameSubState()) {
    case kSubPlay:
      playFrame(g);
      break;
    // Restart stops the music, starts the level transition and hands over to game state 6.
    case kSubRestartLevel:
      stopMusic();
      startLevelTransition();
      setState(6);
      break;
    case kSubHeroDown:
      heroDownFrame(g);
      break;
    case kSubQuitToTitle:
      quitToTitleFrame();
      break;
    case kSubMissionFailed:
      missionFailedFrame(g);
      break;
    case kSubResults:
      resultsFrame(g);
      break;
    default:
      break;
  }
  // Over everything the frame drew: a hint, a conversation, the results.
  savenotice::paint(g);
}

void CGame::playFrame(Graphics* g) {
  CGame_Statics& s = game();
  CGame_Statics::InGame& st = state();
  // The alarm advances only while no hint is open.
  if (hintKind() == 0) updateAlarm();
  // playTime is truncated to whole seconds, so with a limit of 90 the mission fails once 91 s are
  // reached. That frame paints nothing and leaves for the failed sub-state.
  if (st.timeLimit > 0 && st.timeLimit - s.frame.playTime / 1000 < 0) {
    playMusic(kFailureMusic, 1, true);
    st.failTextId = kTimeOutText;
    gameSubState() = kSubMissionFailed;
    return;
  }
  if (conversationActive()) {
    // Dialog steps repeat within this one frame until updateDialog returns false.
    while (updateDialog()) {
    }
    paintGameScreen(g);
    paintDialog(g);
  } else if (cinematicRunning()) {
    // Skip state 2 jumps to the cinematic's end without painting this frame.
    if (st.cinematicSkip == 2) {
      skipCinematic();
      updateCamera(false);
    } else {
      if (hintKind() > 0) applyHintClose();
      stepCinematic(s.camera.cameraX, s.camera.cameraY);
      updateCamera(false);
      paintGameScreen(g);
    }
  } else if (hintKind() != 0) {
    applyHintClose();
    paintGameScreen(g);
  } else if (minigame() > 0) {
    // The scene is repainted only on the frame the state changed. The minigame then draws over it,
    // with 1 the grid and any other positive value the code lock.
    if (s.frame.stateChanged) paintGameScreen(g);
    if (minigame() == 1) {
      updateGridMinigame();
      paintGridMinigame(g);
    } else {
      updateCodeMinigame();
      paintCodeMinigameScreen(g);
    }
    paintTouchHud(g);
    if (ASpriteEx* hud = sprite(kHudSprite)) hud->paintFrame(g, 27, 0, kViewHeight, 0, 0, 0);
  } else {
    // Normal play builds the actors active around the camera, updates them and paints, then moves
    // the camera for the next frame.
    CActor::buildActiveLists(s.camera.cameraX, s.camera.cameraY);
    CActor::updateActive();
    paintGameScreen(g);
    stepPlayCamera();
  }
  const bool heroCinematic = cinematicRunning() && heroInCinematic();
  // Recomputed every frame. The left soft key opens pause menu 19 only while no hero cinematic,
  // conversation or scripted move is running.
  s.frame.pauseMenuAllowed = !heroCinematic && !conversationActive() && !heroMoveScripted();
  if (s.frame.pauseMenuAllowed && isKeyPressed(kKeyLeftSoft)) {
    clearKeys();
    stopMusic();
    setState(kPauseMenuState);
    gotoMenu(kPauseMenu);
  }
}

void CGame::applyHintClose() {
  const int32_t kind = hintKind();
  if (kind <= 0) return;
  const bool fire = isKeyPressed(kKeyFire);
  const bool closes = kind == kHintClosesByFireOnly ? fire : fire || saveByte(kHintsOffByte) == 1;
  if (!closes) return;
  hintKind() = 0;
  // Keys are cleared so the closing press does not also act in play.
  clearKeys();
}

void CGame::paintGameScreen(Graphics* g) {
  if (!g) return;
  CGame_Statics& s = game();
  g->setClip(0, 0, kViewWidth, kViewHeight);
  // The results sub-state gets only the full-view clip from this call.
  if (gameSubState() == kSubResults) return;
  paintBackground(g);
  // The bar above the playfield: the level paints only below it and the
  // HUD's bar may leave parts of it uncovered, so it is cleared here, under
  // the elements and the HUD; otherwise the last picture of an earlier
  // screen (the hero-down title, the briefing) stayed there for the rest of
  // the night.
  {
    const int32_t cx = g->getClipX(), cy = g->getClipY(), cw = g->getClipWidth(), ch = g->getClipHeight();
    g->setClip(0, 0, kViewWidth, kPlayfieldTop);
    g->setColor(0);
    g->fillRect(0, 0, kViewWidth, kPlayfieldTop);
    g->setClip(cx, cy, cw, ch);
  }
  // Render mode 4 skips the level's elements.
  if (s.screens.renderMode != kSecondViewMode) paintElements();
  const bool heroCinematic = cinematicRunning() && heroInCinematic();
  // In the pause-menu state neither HUD is drawn. The HUD is also hidden during a hero cinematic.
  if (s.frame.gameState != kPauseMenuState) {
    if (!heroCinematic && !conversationActive() && !heroMoveScripted()) paintHud();
    if (!conversationActive() && !heroMoveScripted()) paintTouchHud(g);
  }
  g->setClip(0, 0, kViewWidth, kViewHeight);
  // A dark 79 px band with a white edge covers the top during a hero cinematic or a scripted move.
  if (heroCinematic || heroMoveScripted()) {
    fillBlendedRect(g, 0, 0, kViewWidth, 79, static_cast<int32_t>(0xFF0E2222u), static_cast<int32_t>(0xFF091414u));
    g->setColor(0xFFFFFF);
    g->drawLine(0, 79, kViewWidth, 79);
  }
  if (cinematicRunning() && state().cinematicSkip == 1) paintSoftKeys(182, 187, 1);
}

void CGame::paintGameScreen() { paintGameScreen(game().frame.frameGraphics); }

void CGame::heroDownFrame(Graphics* g) {
  CGame_Statics& s = game();
  CHero* hero = getStaticClass()->CActor.hero;
  // menuSelection serves as this screen's frame counter n, starting at 1 on the first frame.
  const int32_t n = ++menuSelection();
  if (n == 1) {
    if (hero) hero->setAnim(kHeroFallingAnim);
    paintGameScreen(g);
  } else {
    // The fade-in alpha for frames 2 to 10 is 255 * (n - 1) / 10: 25 at n 2 and 229 at n 10. From
    // frame 11 on, the backdrop is solid and the alpha full.
    uint32_t alpha = static_cast<uint32_t>(255 * (n - 1) / kHeroDownFadeFrames) << 24;
    if (n > kHeroDownFadeFrames) {
      g->setClip(0, 0, kViewWidth, kViewHeight);
      g->setColor(kBackdrop);
      g->fillRect(0, 0, kViewWidth, kViewHeight);
      alpha = 0xFF000000u;
    } else {
      paintGameScreen(g);
      addElement(20, 0, 0, kViewWidth, kViewHeight, static_cast<int32_t>(alpha), 0, 1, 2);
    }
    const int32_t a = static_cast<int32_t>(alpha);
    const int32_t red = static_cast<int32_t>(alpha | kBandRed);
    g->setClip(0, 0, kViewWidth, kViewHeight);
    fillBlendedRect(g, 0, 9, 400, 23, a, red);
    fillBlendedRect(g, 400, 9, 400, 23, red, a);
    g->setColor(kBandLine);
    g->drawLine(0, 9, kViewWidth, 9);
    g->drawLine(0, 32, kViewWidth, 32);
    // The title is revealed one character per frame, as n characters.
    drawCentredText(g, 94, 400, 20, kViewWidth, n);
    if (n <= kHeroDownFadeFrames) {
      // The picture slides from the hero's screen spot toward (400, 100): halfway at n 6, 90% at n
      // 10, and fixed there from frame 11.
      const int32_t x0 = hero ? hero->x - s.camera.cameraX : 0;
      const int32_t y0 = hero ? hero->y - s.camera.cameraY + kPlayfieldTop : 0;
      overlayA() = x0 + (400 - x0) * (n - 1) / kHeroDownFadeFrames;
      overlayB() = y0 + (100 - y0) * (n - 1) / kHeroDownFadeFrames;
    } else {
      overlayA() = 400;
      overlayB() = 100;
      // Text 96 types out one character per frame from frame 11.
      drawCentredText(g, 96, 400, 240, 300, n - kHeroDownFadeFrames);
    }
    // From frame 46 the prompt and soft keys show and keys are read. Before that, the return below
    // ignores input.
    if (n >= kHeroDownKeysFrom) {
      drawCentredText(g, 95, 400, 340, 300, -1);
      paintSoftKeys(184, 185, 1);
    }
  }
  ASpriteEx* picture = sprite(kHeroPictureSprite);
  if (picture) {
    picture->setModuleMapping(-1);
    picture->setPalette(0);
    ASpriteEx::paintAnimUnlessPaused(picture, g, kHeroDownAnim, false, overlayA(), overlayB(),
                                     hero && hero->facingLeft ? 1 : 0, 0, 0);
  }
  if (n < kHeroDownKeysFrom) return;
  // Fire or the left soft key records a retry and goes to state 9. The right soft key starts the
  // quit to the title with the unload at its first step.
  if (isKeyPressed(kKeyFire) || isKeyPressed(kKeyLeftSoft)) {
    if (picture) picture->resetAnims();
    recordStat(kStatRetry);
    setState(9);
  } else if (isKeyPressed(kKeyRightSoft)) {
    titlePhase() = 3;
    titlePhaseFrames() = 6;
    setState(7);
    screens().unloadStep = 1;
    gameSubState() = kSubQuitToTitle;
  }
}

void CGame::quitToTitleFrame() {
  finishLevelUnload();
  // The unload is driven to its end within this single frame before the title loads.
  releaseLevelSprites(game().tables.levelKeepSprites);
  resetTitleLoading();
  setState(1);
}

void CGame::missionFailedFrame(Graphics* g) {
  paintGameScreen(g);
  g->setClip(0, 0, kViewWidth, kViewHeight);
  paintMenuBackground();
  drawBand(g, 240, 60, true);
  drawCentredText(g, state().failTextId, 400, 240, kViewWidth, -1);
  ASpriteEx::paintAnimUnlessPaused(sprite(kPromptSprite), g, 76, true, 770, 285, 0, 0, 0);
  // Fire records a retry and restarts from the checkpoint with the level's music.
  if (!isKeyPressed(kKeyFire)) return;
  recordStat(kStatRetry);
  clearKeys();
  CActor::restartFromCheckpoint();
  playLevelMusic();
}

void CGame::resetSpecialSprites() {
  if (ASpriteEx* s10 = sprite(10)) {
    s10->setModuleMapping(-1);
    s10->setPalette(0);
  }
  if (ASpriteEx* s11 = sprite(11)) {
    const int32_t l = level();
    // Slot 11 gets module mapping 0 on level 4 and levels 8 to 12, and -1 otherwise.
    s11->setModuleMapping(l == 4 || (l >= 8 && l <= 12) ? 0 : -1);
  }
}

// An unload that was never started is started, so that driving it to its
// end always ends.
void CGame::finishLevelUnload() {
  int32_t& step = screens().unloadStep;
  // A step outside 1 to 6 counts as not started and is set to 1.
  if (step < 1 || step > 6) step = 1;
  while (!unloadLevelStep()) {
  }
}
