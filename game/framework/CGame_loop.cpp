// The game object, the game thread with its 66 ms frame, the paint entry
// that runs exactly one frame per paint, and the focus changes.

#include <algorithm>

#include "core/array.h"
#include "core/classlib/java_lang_System.h"
#include "core/classlib/java_lang_Thread.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/classlib/java_util_Random.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/log.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/threads.h"
#include "device/lcdui/javax_microedition_lcdui_Canvas.h"
#include "device/lcdui/javax_microedition_lcdui_Display.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "device/midlet/javax_microedition_midlet_MIDlet.h"
#include "game/framework/CGame.h"
#include "game/screens/CTouch.h"
#include "platform/wake_signal.h"

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;
constexpr int64_t kStallMs = 1000;
constexpr int32_t kMaxFrameTime = 1000;
constexpr int32_t kHideSleepMs = 200;
constexpr int32_t kDebugFps = 16;
// Menus that showNotify rebuilds.
constexpr int32_t kRebuiltMenus[] = {0, 5, 7, 17, 20, 21, 22};

StaticClass* block() { return getStaticClass(); }
CGame_FrameStatics& frame() { return getStaticClass()->CGame.frame; }
CGame_ScreenStatics& screens() { return getStaticClass()->CGame.screens; }

int64_t now() { return java_lang_System::currentTimeMillis(); }

// Told when the game resumes: a paused game thread has nothing to do until
// then and waits for it instead of waking every millisecond. The wait ends
// after kPausedWaitMs in any case.
constexpr uint32_t kPausedWaitMs = 1000;
platform::WakeSignal& resumeSignal() {
  static auto* signal = new platform::WakeSignal;
  return *signal;
}

void waitWhilePaused(const CGame_FrameStatics& f) {
  platform::WakeSignal& signal = resumeSignal();
  const uint64_t seen = signal.sequence();
  if (!f.paused.load() || f.threadState.load() < 0) return;
  waitParked(signal, seen, kPausedWaitMs);
}

// Music remembered by the focus loss plays again.
void restartMusic() {
  int32_t m = screens().musicBeforeHide;
  if (m < 12 && !block()->VtLibConfiguration.soundSingleChannel) CGame::playMusic(m, m == 8 || m == 9 ? 1 : -1, 1);
}

// The focus record (CGame_FrameStatics::focusEvents): losses in the low
// half, gains in the high half, each counted modulo 2^32.
uint32_t lossesIn(uint64_t record) { return static_cast<uint32_t>(record); }
uint32_t gainsIn(uint64_t record) { return static_cast<uint32_t>(record >> 32); }
uint64_t focusRecord(uint32_t losses, uint32_t gains) { return uint64_t{gains} << 32 | losses; }

// One focus change joins the record in a single atomic step.
void recordFocusChange(std::atomic<uint64_t>& record, bool gain) {
  uint64_t seen = record.load();
  uint64_t next;
  do {
    next = gain ? focusRecord(lossesIn(seen), gainsIn(seen) + 1) : focusRecord(lossesIn(seen) + 1, gainsIn(seen));
  } while (!record.compare_exchange_weak(seen, next));
}

bool focusChangesPending(const CGame_FrameStatics& f) { return f.focusEvents.load() != f.focusEventsApplied.load(); }

// Tests only: runs right after the focus record is read.
std::atomic<void (*)()> g_focusRecordReadHook{nullptr};

}  // namespace

// ---- The game object ---------------------------------------------------------

void* CGame::queryInterface(int32_t interfaceId) {
  return interfaceId == cid::java_lang_Runnable ? static_cast<java_lang_Runnable*>(this) : nullptr;
}

void CGame::initFields() {
  menuTableSize = 0;
  listSelection = nullptr;
  listRowItems = nullptr;
  listScroll = nullptr;
  listSize = 0;
  listVisibleRows = 0;
  listMenu = 0;
  hideTick = 0;
  grid = nullptr;
  gridMarks = nullptr;
  std::fill(std::begin(minigameValues), std::end(minigameValues), 0);
  std::fill(std::begin(minigameOrder), std::end(minigameOrder), 0);
  lastFrameTick.store(0, kRelaxed);
  registerReferenceFields(this, {&listSelection, &listRowItems, &listScroll, &grid, &gridMarks});
}

void CGame::construct(javax_microedition_midlet_MIDlet* midlet, javax_microedition_lcdui_Display* display) {
  initFields();
  javax_microedition_lcdui_Canvas::construct();
  CGame_FrameStatics& f = frame();
  f.threadState = -1;
  f.inPaint = true;
  f.self = this;
  f.midlet = midlet;
  f.display = display;
  if (display) display->setCurrent(this);
  initKeyMaps();
  int64_t t = now();
  f.lastFrameTick = t;
  lastFrameTick.store(t, kRelaxed);
  menuTableSize = 30;
  listSelection = newIntArray(menuTableSize);
  listRowItems = newIntArray(menuTableSize);
  listScroll = newIntArray(menuTableSize);
  listMenu = -9999;
  const int32_t sizes[] = {3, 3};
  grid = newMultiArray("[[I", sizes, 2);
  gridMarks = newBoolArray(9);
  for (int32_t i = 0; i < 4; ++i) minigameOrder[i] = i;
  f.touch = CTouch::getInstance(this);
}

// ---- Thread ------------------------------------------------------------------

void CGame::startThread(CGame* game) {
  CGame_FrameStatics& f = frame();
  if (f.threadState.load() >= 0) return;
  f.screenWidth = kViewWidth;
  f.screenHeight = kViewHeight;
  if (!f.secondRandom) f.secondRandom = newInstance<java_util_Random>(now());
  else f.secondRandom->setSeed(now());
  f.threadState = 0;
  java_lang_Thread* thread = rawNew<java_lang_Thread>();
  if (!thread) return;
  thread->constructRunnable(game);
  thread->start();
}

void CGame::start(CGame* game) {
  screens().loadProgress = 0;
  startThread(game);
}

int64_t CGame::frameSleepMillis(int64_t tick) {
  int64_t last = std::min(lastFrameTick.load(kRelaxed), tick);
  lastFrameTick.store(last, kRelaxed);
  return std::max<int64_t>(1, frame().framePeriod - (tick - last));
}

void CGame::run() {
  CGame_FrameStatics& f = frame();
  if (f.display) f.display->setCurrent(this);
  f.inPaint = false;
  while (f.threadState.load() >= 0) {
    if (f.paused.load()) {
      lastFrameTick.store(std::min(lastFrameTick.load(kRelaxed), now()), kRelaxed);
      waitWhilePaused(f);
    } else {
      repaint();
      if (!getPendingException()) {
        serviceRepaints();
        java_lang_Thread::sleep(frameSleepMillis(now()));
        lastFrameTick.store(now(), kRelaxed);
      }
    }
    java_lang_Throwable* pending = getPendingException();
    if (!pending) continue;
    if (!instanceOf(pending, cid::java_lang_Exception)) return;  // ends the thread, left pending
    String* text = pending->toString();
    ByteArray* narrowText = text ? text->toCString() : nullptr;
    debugLog("CGame::run: the game stops: %s",
             narrowText && narrowText->elements() ? reinterpret_cast<const char*>(narrowText->elements()) : "");
    static constexpr uint32_t kHandlers[] = {cid::java_lang_Exception, 1, 2, 0};
    catchPending(1, kHandlers);
    f.threadState = -1;
  }
  getStaticClass()->CGame.text.stringTable = nullptr;
  if (javax_microedition_midlet_MIDlet* midlet = f.midlet) midlet->notifyDestroyed();
}

// ---- Frame -------------------------------------------------------------------

void CGame::rebaseTimers() {
  CGame_FrameStatics& f = frame();
  int64_t t = now();
  f.frameStartTick = t;
  f.lastFrameTick = t;
  lastFrameTick.store(t, kRelaxed);
  if (f.display) f.display->setCurrent(this);
}

void CGame::paintFrame(javax_microedition_lcdui_Graphics* g) {
  CGame_FrameStatics& f = frame();
  // A repaint asked from the first thread and the game thread's own never
  // run a frame at the same time: the later one draws nothing.
  if (f.frameBusy.exchange(true)) return;
  // Focus changes since the last frame act before this one.
  applyFocusChanges(false);
  // A stall re-bases every frame timer and clears the keys, as a pause and
  // resume would; this paint is the frame, so no repaint is asked for. The
  // paused flag is left alone: a focus loss that paused the game meanwhile
  // holds until the focus comes back.
  if (now() - f.lastPaintTick > kStallMs) {
    rebaseTimers();
    clearKeys();
  }
  f.lastPaintTick = now();
  if (!f.paused.load() && !f.inPaint.load()) {
    f.inPaint = true;
    latchKeys();
    int64_t t = now();
    int32_t elapsed = static_cast<int32_t>(t - f.lastFrameTick.load());
    f.frameTime = std::clamp(elapsed, 0, kMaxFrameTime);
    f.frameStartTick = t;
    f.lastFrameTick = t;
    f.frameCount += 1;
    f.paintGraphics = g;
    drawFrame();
    f.inPaint = false;
  }
  f.frameBusy = false;
  // A focus change counted while this frame ran, after its last look.
  settleFocusChanges();
}

void CGame::paint(javax_microedition_lcdui_Graphics* g) { paintFrame(g); }

void CGame::sizeChanged(int32_t w, int32_t h) {
  frame().screenWidth = w;
  frame().screenHeight = h;
}

void CGame::drawFrame() {
  CGame_FrameStatics& f = frame();
  f.portrait = getHeight() > getWidth();
  if (playTimeRuns()) f.playTime = std::min(f.playTime + f.frameTime, kPlayTimeCap);
  // What the first thread handed the promotion screen since the last frame.
  CTouch::deliverPromotionEvents(f.touch);
  runState(f.paintGraphics);
  CTouch::update(f.touch);
}

void CGame::runState(javax_microedition_lcdui_Graphics* g) {
  CGame_FrameStatics& f = frame();
  if (f.portrait) {
    f.screenGraphics = g;
    g = f.backBuffer ? f.backBuffer->getGraphics() : nullptr;
  }
  f.frameGraphics = g;
  if (isDebugFlag(kDebugFps)) f.profilerCount = 0;
  runStateHandler(g);
  // A focus loss during this frame: the music it stops is remembered before
  // the music step stops it for the pause.
  applyFocusChanges(true);
  updateMusic();
  if (isDebugFlag(kDebugFps)) drawFpsBox(g);
  if (f.portrait) blitPortrait(f.screenGraphics, f.backBuffer);
}

void CGame::setCurrent(Object* displayable) {
  CGame_FrameStatics& f = frame();
  if (f.display && displayable) f.display->setCurrent(static_cast<javax_microedition_lcdui_Displayable*>(displayable));
}

// ---- Focus -------------------------------------------------------------------

void CGame::pause() {
  bool expected = false;
  frame().paused.compare_exchange_strong(expected, true);
}

void CGame::resume() {
  CGame_FrameStatics& f = frame();
  if (!f.paused.load()) return;
  rebaseTimers();
  f.paused = false;
  resumeSignal().notify();
  if (!f.inPaint.load()) repaint();
  clearKeys();
}

// The focus changes run on the first thread; what they change of the game
// (its state, menus and music) changes only on the thread holding the frame
// slot, so never while a frame runs: the first thread counts the change and
// applies it itself when no frame runs, else the running frame applies it
// (or the next one, at its start).
void CGame::hideNotify() {
  CGame_FrameStatics& f = frame();
  printLine(getStringConstant(140));
  bool wasRunning = !f.paused.exchange(true);
  // The promotion screen pauses on the thread of the next frame.
  if (f.touch) f.touch->queuePromotionEvent(CTouch::kPromotionPause, 0, 0);
  if (wasRunning) {
    clearKeys();
    hideTick = now();
    java_lang_System::gc();
    recordFocusChange(f.focusEvents, false);
    settleFocusChanges();
  }
  static constexpr uint32_t kHandlers[] = {cid::java_lang_Exception, 1, 2, 0};
  java_lang_Thread::sleep(kHideSleepMs);
  catchPending(1, kHandlers);
}

void CGame::showNotify() {
  CGame_FrameStatics& f = frame();
  f.stateChanged = true;
  printLine(getStringConstant(141));
  bool wasPaused = f.paused.load();
  if (f.touch) f.touch->queuePromotionEvent(CTouch::kPromotionResume, 0, 0);
  // Counted before the game is woken: its first frame opens with the gain.
  if (wasPaused) recordFocusChange(f.focusEvents, true);
  resume();
  if (!wasPaused) return;
  clearKeys();
  java_lang_System::gc();
  settleFocusChanges();
}

void CGame::settleFocusChanges() {
  CGame_FrameStatics& f = frame();
  while (focusChangesPending(f) && !f.frameBusy.exchange(true)) {
    applyFocusChanges(false);
    f.frameBusy = false;
  }
}

void CGame::applyFocusChanges(bool lossesOnly) {
  CGame_FrameStatics& f = frame();
  for (;;) {
    // Both counts come from one load of the record: the changes seen are
    // exactly those recorded before it, a gain never without the loss
    // before it. Losses and gains alternate, so with both pending the one
    // that follows what was applied last comes first.
    const uint64_t record = f.focusEvents.load();
    if (void (*hook)() = g_focusRecordReadHook.load()) hook();
    const uint64_t applied = f.focusEventsApplied.load(kRelaxed);
    const bool lossPending = lossesIn(record) != lossesIn(applied);
    const bool gainPending = gainsIn(record) != gainsIn(applied);
    if (lossPending && !(f.focusLossApplied && gainPending)) {
      f.focusEventsApplied.store(focusRecord(lossesIn(applied) + 1, gainsIn(applied)));
      if (!f.focusLossApplied) {
        f.focusLossApplied = true;
        applyFocusLoss();
      }
    } else if (gainPending && !lossesOnly) {
      f.focusEventsApplied.store(focusRecord(lossesIn(applied), gainsIn(applied) + 1));
      f.focusLossApplied = false;
      applyFocusGain();
    } else {
      return;
    }
  }
}

void CGame::setFocusRecordReadHook(void (*hook)()) { g_focusRecordReadHook.store(hook); }

void CGame::applyFocusLoss() {
  CGame_ScreenStatics& s = screens();
  s.musicBeforeHide = s.currentMusic;
  stopMusic();
}

void CGame::applyFocusGain() {
  CGame_FrameStatics& f = frame();
  CGame_ScreenStatics& s = screens();
  if (f.gameState == 7 && f.gameSubState == 1) {
    if (f.pauseMenuAllowed) {
      stopMusic();
      setState(8);
      gotoMenu(19);
    } else {
      restartMusic();
    }
  } else if (f.gameState != 8 && f.gameSubState != 3) {
    restartMusic();
  }
  if (std::find(std::begin(kRebuiltMenus), std::end(kRebuiltMenus), s.currentMenu) != std::end(kRebuiltMenus)) {
    s.menuSelectedRow = 1;
    s.menuTop = 1;
    s.menuTransition = 0;
    buildMenuList();
  }
}

