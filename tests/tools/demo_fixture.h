#pragma once
// The demo tests' fixture: the runtime started for real over the demo
// archive installed as the device's "data.bar" (the constant pool and every
// static initialiser read it), the game object made as the MIDlet makes it,
// and frames run one by one on the fake clock: the keys latched, the state's
// handler painting into the back buffer, the clock a frame on.
//
// Sound stays off: the frame sequence must not depend on the audio threads.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/runtime.h"
#include "core/array.h"
#include "core/constants.h"
#include "core/statics.h"
#include "device/io/device_io_setup.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "device/lcdui/pixel_formats.h"
#include "device/rms/device_rms_setup.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/framework/game_framework_setup.h"
#include "game/hero/CHero.h"
#include "game/screens/CTouch.h"
#include "platform/audio_headless.h"
#include "platform/backend.h"
#include "platform/tick.h"
#include "tests/support/data_writers.h"
#include "tests/support/game_start.h"
#include "tests/support/rms_writers.h"
#include "tests/support/runtime_fixture.h"
#include "tools/demo_content.h"

// The demo archive, built once per test program.
inline const testdata::Bytes& demoArchiveBytes() {
  static const testdata::Bytes bytes = demo::archive();
  return bytes;
}

class DemoArchiveTest : public RuntimeTest {
 protected:
  int32_t objectHeapBytes() const override { return 8 << 20; }
  int32_t dataHeapBytes() const override { return 16 << 20; }

  void SetUp() override {
    platform::setAudioBackend(platform::Backend::Headless);
    platform::headless_audio::setDeviceCount(1);
    platform::setFakeTick(50000);
    installDeviceIo();
    installDeviceRms();
    installGameFramework();
    folders.installArchive(demoArchiveBytes());
  }
  void TearDown() override {
    EXPECT_EQ(stickAndActFrames, 0) << "the run held a direction and the act key at once, which one stylus "
                                       "cannot (the stick and the act button are apart); first in frame "
                                    << firstStickAndActFrame;
    EXPECT_EQ(blindWalkFrames, 0) << "the hero walked into the view's outer " << kAheadMargin
                                  << " pixels on the side he walks toward in " << blindWalkFrames
                                  << " frames; first " << firstBlindWalk;
    EXPECT_EQ(slowTurns, 0) << "a direction pushed against the way the hero faced moved him that way only after "
                            << kTurnFrames << " frames, " << slowTurns << " times; first " << firstSlowTurn;
    EXPECT_EQ(offViewStarts, 0) << "play opened with the hero outside the view " << offViewStarts
                                << " times; first " << firstOffViewStart;
    if (getRuntime()->started()) RuntimeTest::TearDown();
    for (int32_t i = 0; i < static_cast<int32_t>(StaticInit::kCount); ++i) {
      setStaticInitializer(static_cast<StaticInit>(i), nullptr);
    }
    setConstantPoolLoader(nullptr);
    platform::clearFakeTick();
    platform::clearBackendOverrides();
  }

  // Starts the runtime over the archive and makes the game object; false
  // when start-up fails. The descriptor ("app.jad") is read when
  // readDescriptor is set.
  bool startGame() {
    // Every start runs on the fake clock: a game on the machine's clock
    // sees its frames as far apart as the build is slow, and what the keys
    // do (a double press) then depends on the build.
    EXPECT_TRUE(platform::fakeTickActive()) << "the game starts on the machine's clock";
    game = testdata::startGameWithoutMidlet(objectHeapBytes(), dataHeapBytes(), readDescriptor);
    if (!game) return false;
    back = getStaticClass()->CGame.frame.backBuffer;
    return true;
  }
  // The program ends (its runtime stops); the clock stays the fake one,
  // where it stood, for the next start in the same install folder.
  void endProgram() {
    const uint32_t now = platform::tickCount();
    RuntimeTest::TearDown();
    platform::setFakeTick(now);
  }

  // One frame as the paint entry runs it: the latch, the frame count, the
  // stylus events handed to the promotion screen, the state's handler, then
  // the touch layer's step.
  void frame() {
    CGame::latchKeys();
    noteStickAndActTogether();
    watchTurnPress();
    getStaticClass()->CGame.frame.frameCount += 1;
    CTouch::deliverPromotionEvents(getStaticClass()->CGame.frame.touch);
    const ViewAhead before = viewAhead();
    game->runStateHandler(getStaticClass()->CGame.frame.frameGraphics);
    noteBlindWalk(before);
    noteSlowTurn();
    noteFirstView(before.playing);
    CTouch::update(getStaticClass()->CGame.frame.touch);
    platform::advanceFakeTick(CGame::kFramePeriod);
    ++frames;
    if (afterFrame) afterFrame();
  }
  // Runs after every frame when set (a test watching what each frame drew).
  std::function<void()> afterFrame;
  void runFrames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  // Play opens on the hero: in the frame that enters play (a night's start
  // from its briefing, a restart from a checkpoint) the camera is already
  // placed, and the next frame paints the level with it before it steps, so
  // the box the hero is drawn in must lie wholly inside the 800x420 view it
  // gives. Counted for every run; TearDown expects none.
  void noteFirstView(bool wasPlaying) {
    const ViewAhead now = viewAhead();
    if (wasPlaying || !now.playing) return;
    const StaticClass* s = getStaticClass();
    const int32_t* box = s->CActor.hero->box->elements();
    const int32_t camX = s->CGame.camera.cameraX;
    const int32_t camY = s->CGame.camera.cameraY;
    if (box[0] >= camX && box[2] < camX + CGame::kPlayfieldWidth && box[1] >= camY &&
        box[3] < camY + CGame::kPlayfieldHeight) {
      return;
    }
    if (offViewStarts++ == 0) {
      firstOffViewStart = "in frame " + std::to_string(frames) + " of level " +
                          std::to_string(s->CGame.loading.currentLevel) + ": the hero drawn in {" +
                          std::to_string(box[0]) + ", " + std::to_string(box[1]) + ", " + std::to_string(box[2]) +
                          ", " + std::to_string(box[3]) + "}, the view at (" + std::to_string(camX) + ", " +
                          std::to_string(camY) + ")";
    }
  }
  int32_t offViewStarts = 0;
  std::string firstOffViewStart;

  // Boot, logo and title, the splash, then level 0 from the menu up to the
  // end of its loading (the briefing waits for a key).
  void runToLevelZero() { runToLevel(0); }
  // The same road to another level's briefing.
  void runToLevel(int32_t level) {
    runFrames(13);
    platform::advanceFakeTick(CGame::kLogoHoldMillis);
    runFrames(2);
    runFrames(101);
    getStaticClass()->CGame.loading.currentLevel = level;
    CGame::setState(4);
    runFrames(2);  // state 6, then the level's loading starts
    for (int i = 0; i < 400 && !getStaticClass()->CGame.screens.loadDone; ++i) frame();
  }

  ASpriteEx* slot(int32_t i) const {
    ObjectArray* sprites = getStaticClass()->CGame.screens.sprites;
    return sprites && i < sprites->length ? static_cast<ASpriteEx*>(sprites->elements()[i]) : nullptr;
  }

  // The back buffer as 0xRRGGBB pixels, row by row.
  std::vector<uint32_t> backPixels() const {
    std::vector<uint32_t> out;
    lcdui::PixelSurface s{};
    if (!back || !back->surface(&s)) return out;
    out.reserve(static_cast<size_t>(s.width * s.height));
    for (int32_t y = 0; y < s.height; ++y) {
      for (int32_t x = 0; x < s.width; ++x) {
        const uint16_t p = s.pixels[x + y * s.pitch];
        const uint32_t r = (p >> 11 & 0x1F) * 255 / 31;
        const uint32_t g = (p >> 5 & 0x3F) * 255 / 63;
        const uint32_t bl = (p & 0x1F) * 255 / 31;
        out.push_back(r << 16 | g << 8 | bl);
      }
    }
    return out;
  }

  // The handheld had one stylus: a frame that sees a direction (the stick's
  // keys) held while the act key is down asks for two. Counted for every
  // run; TearDown expects none.
  void noteStickAndActTogether() {
    constexpr uint32_t kDirections = 1u << 1 | 1u << 2 | 1u << 3 | 1u << 4 | 1u << 7 | 1u << 9 | 1u << 13 | 1u << 15;
    constexpr uint32_t kAct = 1u << 5;
    const auto& k = getStaticClass()->CGame.keys;
    const uint32_t held = k.keysHeld;
    const uint32_t pressed = k.keysPressed;
    if ((held & kDirections) != 0 && ((held | pressed) & kAct) != 0) {
      if (stickAndActFrames++ == 0) firstStickAndActFrame = frames;
    }
  }
  int32_t stickAndActFrames = 0;
  int32_t firstStickAndActFrame = -1;

  // The demo's save store: its name and its files' names, from the demo's
  // own constants (known before the game starts).
  static testdata::RecordStoreNaming saveStoreNaming() {
    testdata::RecordStoreNaming n;
    n.prefix = demo::constantName(101);
    n.suffix = demo::constantName(102);
    n.idSeparator = demo::constantName(104);
    return n;
  }
  static std::u16string saveStoreName() { return demo::constantName(148); }
  std::filesystem::path saveStoreIndexFile() const {
    return folders.installFolder() / saveStoreNaming().indexFileName(saveStoreName());
  }
  std::filesystem::path saveStoreRecordFile(int32_t id) const {
    return folders.installFolder() / saveStoreNaming().recordFileName(saveStoreName(), id);
  }
  // A walking hero sees where he goes: in every play frame in which he
  // walks, the box he is drawn in stays out of the view's outer 160 pixels
  // on the side he walks toward, unless the view already stands at the
  // map's end on that side and cannot scroll further. The level is painted
  // before the camera's step of the frame, so the box is taken against the
  // camera the frame began with. Counted for every run; TearDown expects
  // none.
  static constexpr int32_t kAheadMargin = 160;
  struct ViewAhead {
    bool playing = false;
    int32_t heroX = 0;
    int32_t cameraX = 0;
  };
  ViewAhead viewAhead() const {
    const StaticClass* s = getStaticClass();
    const CHero* h = s->CActor.hero;
    const bool playing = s->CGame.frame.gameState == 7 && s->CGame.frame.gameSubState == 1 && h && h->box;
    return {playing, playing ? h->x : 0, s->CGame.camera.cameraX};
  }
  static bool isWalking(int32_t anim) {
    // Walking, walking disguised, walking with a held guard, walking with a
    // carried object.
    return anim == 40 || anim == 55 || anim == 35 || anim == 213;
  }
  void noteBlindWalk(const ViewAhead& before) {
    const ViewAhead after = viewAhead();
    if (!before.playing || !after.playing) return;
    StaticClass* s = getStaticClass();
    CHero* h = s->CActor.hero;
    const int32_t step = after.heroX - before.heroX;
    if (step == 0 || !isWalking(h->anim)) return;
    IntArray* widths = s->CGame.map.mapWidths;
    const int32_t lastX = widths && widths->length > 0 ? widths->elements()[0] - CGame::kPlayfieldWidth - 1 : 0;
    const int32_t* box = h->box->elements();
    const int32_t left = box[0] - before.cameraX;
    const int32_t right = box[2] - before.cameraX;
    // The smooth step leaves the view a pixel short of where it heads.
    const bool blind = step > 0 ? right >= CGame::kPlayfieldWidth - kAheadMargin && before.cameraX < lastX - 1
                                : left < kAheadMargin && before.cameraX > 1;
    if (!blind) return;
    if (blindWalkFrames++ == 0) {
      firstBlindWalk = "in frame " + std::to_string(frames) + " of level " +
                       std::to_string(s->CGame.loading.currentLevel) + ": walking " + (step > 0 ? "east" : "west") +
                       " at x " + std::to_string(h->x) + ", drawn from " + std::to_string(left) + " to " +
                       std::to_string(right) + " (camera at " + std::to_string(before.cameraX) + ")";
    }
  }
  int32_t blindWalkFrames = 0;
  std::string firstBlindWalk;

  // The hero answers a push against the way he faces at once: in every play
  // frame in which left or right becomes down (pressed or held, the other
  // one up) while he stands or walks on the ground facing the other way, he
  // turns and has moved that way within kTurnFrames frames of it, the press's
  // own frame counted, as long as the direction stays down. The states are
  // the ones whose input turns him with that push: standing (54, the idle
  // variants' 86, 58 against a wall, 92, the disguised walk's stop -5),
  // walking (55 disguised, 292 sneaking) and running (40, 249 as it slows).
  // A watch ends without a fault when the direction comes up, play stops or
  // freezes (a hint, a key prompt, a scripted walk) or the hero leaves these
  // states and his turn (59) for something else the keys or the level start
  // (a jump, a passage, a hiding spot). Counted for every run; TearDown
  // expects none.
  static constexpr int32_t kTurnFrames = 5;
  static bool turnsOnPush(int32_t anim) {
    for (int32_t a : {54, 86, 58, 92, -5, 55, 292, 40, 249}) {
      if (anim == a) return true;
    }
    return false;
  }
  static constexpr uint32_t kLeftKey = 1u << 3;
  static constexpr uint32_t kRightKey = 1u << 4;
  // The hero in play with his input running, or null.
  CHero* heroTakingInput() const {
    const StaticClass* s = getStaticClass();
    CHero* h = s->CActor.hero;
    const bool taking = s->CGame.frame.gameState == 7 && s->CGame.frame.gameSubState == 1 && h &&
                        h->hitPoints > 0 && s->CGame.screens.hintPopupTimer == 0 &&
                        s->CGame.levelObjects.keyPromptOwner == -1 && !h->moveToActive &&
                        (s->CGame.screens.renderMode == 0 || s->CGame.screens.renderMode == 1);
    return taking ? h : nullptr;
  }
  // After the keys are latched: a push against the facing starts a watch.
  void watchTurnPress() {
    const auto& k = getStaticClass()->CGame.keys;
    const uint32_t down = (k.keysHeld | k.keysPressed) & (kLeftKey | kRightKey);
    const uint32_t newlyDown = down & ~turnKeysDown;
    turnKeysDown = down;
    if (turnWatch.on) return;
    if (newlyDown == 0 || (down != kLeftKey && down != kRightKey)) return;
    const CHero* h = heroTakingInput();
    if (!h || !turnsOnPush(h->anim)) return;
    const bool left = down == kLeftKey;
    if (static_cast<bool>(h->facingLeft) == left) return;
    turnWatch = {true, left, h->x, frames, h->anim};
  }
  // After the frame's handler: the watched push has moved the hero, ended,
  // or run out of frames.
  void noteSlowTurn() {
    if (!turnWatch.on) return;
    const CHero* h = heroTakingInput();
    const uint32_t key = turnWatch.left ? kLeftKey : kRightKey;
    if (!h || turnKeysDown != key || !(turnsOnPush(h->anim) || h->anim == 59)) {
      turnWatch.on = false;
      return;
    }
    const int32_t moved = turnWatch.left ? turnWatch.fromX - h->x : h->x - turnWatch.fromX;
    if (moved > 0) {
      turnWatch.on = false;
      return;
    }
    if (frames - turnWatch.pressFrame + 1 < kTurnFrames) return;
    turnWatch.on = false;
    if (slowTurns++ == 0) {
      firstSlowTurn = "pushed " + std::string(turnWatch.left ? "west" : "east") + " in frame " +
                      std::to_string(turnWatch.pressFrame) + " of level " +
                      std::to_string(getStaticClass()->CGame.loading.currentLevel) + " in animation " +
                      std::to_string(turnWatch.anim) + " at x " + std::to_string(turnWatch.fromX) +
                      "; " + std::to_string(kTurnFrames) + " frames on, at x " + std::to_string(h->x) +
                      " in animation " + std::to_string(h->anim);
    }
  }
  struct TurnWatch {
    bool on = false;
    bool left = false;
    int32_t fromX = 0;
    int32_t pressFrame = 0;
    int32_t anim = 0;
  };
  TurnWatch turnWatch;
  // Left and right as latched for the frame (down: pressed or held).
  uint32_t turnKeysDown = 0;
  int32_t slowTurns = 0;
  std::string firstSlowTurn;

  testdata::ScopedDeviceFolders folders;
  bool readDescriptor = false;
  CGame* game = nullptr;
  javax_microedition_lcdui_Image* back = nullptr;
  int32_t frames = 0;
};
