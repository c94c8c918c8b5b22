// The shell on the headless backend: start-up to shutdown, the window
// procedure's input routing, pause and resume, repaint and the texts.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "core/classlib/java_util_Hashtable.h"
#include "core/log.h"
#include "core/object_manager.h"
#include "core/string.h"
#include "device/screen/screen_device.h"
#include "platform/sdl/sdl_window_test.h"
#include "platform/volume.h"
#include "tests/support/log_capture.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/shell_fixture.h"

extern char** environ;

namespace {

using namespace shelltest;
using platform::Message;
using platform::Msg;

bool allBlack(const std::vector<uint16_t>& frame) {
  return std::all_of(frame.begin(), frame.end(), [](uint16_t p) { return p == 0; });
}

// ---- Start-up to shutdown ---------------------------------------------------

TEST_F(ShellTest, CloseMessageEndsWithExitZeroAfterTheFullTeardown) {
  LogCapture log;
  // The first present comes from the MIDlet's first repaint; then the user
  // closes the window.
  hooks().onStartApp = [](javax_microedition_midlet_MIDlet*) {};
  std::thread user([] {
    ASSERT_TRUE(recorder().waitFor("startApp"));
    ASSERT_TRUE(platform::headless::waitForFrame(1, 20000));
    platform::postMessage(Message{Msg::Close, 0, 0});
  });
  // The recording Canvas paints nothing the first time the screen is shown.
  hooks().onPaint = nullptr;
  int code = 99;
  ASSERT_TRUE(shellStartup(&code));
  javax_microedition_lcdui_Canvas* canvas = midlet()->m_canvas;
  canvas->repaint();  // the first frame: nothing drawn yet
  EXPECT_EQ(shellMainLoop(), 0);
  user.join();

  EXPECT_EQ(platform::headless::lastFrameWidth(), 480);
  EXPECT_EQ(platform::headless::lastFrameHeight(), 800);
  EXPECT_TRUE(allBlack(platform::headless::lastFrame()));

  // Start-up order, then the teardown: destroyApp, the final collection,
  // the clean-up.
  std::vector<std::string> lines = log.lines();
  auto at = [&lines](const std::string& text) {
    auto it = std::find(lines.begin(), lines.end(), text);
    return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
  };
  ASSERT_GE(at("\nApplicationImpl::openDisplay(GDI): Using GDI display type.\n"), 0);
  EXPECT_LT(at("\nApplicationImpl::openDisplay(GDI): Using GDI display type.\n"), at("new MemoryManagers"));
  EXPECT_LT(at("new MemoryManagers"), at("new ObjectManager"));
  EXPECT_LT(at("new ObjectManager"), at("new StaticClass"));
  EXPECT_LT(at("new StaticClass"), at("Application::init"));
  EXPECT_LT(at("Application::init"), at("m_screenGraphics"));
  EXPECT_LT(at("m_screenGraphics"), at("Application::startApp"));
  EXPECT_LT(at("Application::startApp"), at("Application::close"));
  EXPECT_LT(at("Application::close"), at("Application::destoryMIDlet"));

  Recorder& r = recorder();
  EXPECT_EQ(r.count("constructed"), 1);
  ASSERT_GE(r.indexOf("destroyApp true"), 0);
  EXPECT_LT(r.indexOf("destroyApp true"), r.indexOf("finalize"));
  EXPECT_EQ(r.count("finalize while a thread runs"), 0);
  EXPECT_EQ(getApplication(), nullptr);
  EXPECT_EQ(g_application, nullptr);
  EXPECT_FALSE(getRuntime()->started());
  EXPECT_FALSE(platform::windowExists());
  EXPECT_EQ(getApplicationImpl()->m_screenDevice, nullptr);
  EXPECT_EQ(g_cleanupDone, 1);
  EXPECT_EQ(platform::headless::taskBarRestores(), 1);
  // A second clean-up finds nothing to do.
  shutdownCleanup();
  EXPECT_EQ(platform::headless::taskBarRestores(), 1);
}

TEST_F(ShellTest, NotifyDestroyedFromTheGameThreadEndsTheLoopWithNoThreadRunningInTheFinalCollection) {
  hooks().onStartApp = [](javax_microedition_midlet_MIDlet*) { startFrameLoop(5); };
  EXPECT_EQ(nightfoldMain(), 0);
  Recorder& r = recorder();
  EXPECT_GE(platform::headless::framesPresented(), 4);
  EXPECT_EQ(r.count("destroyApp true"), 1);
  EXPECT_EQ(r.count("finalize"), 1);
  EXPECT_EQ(r.count("finalize while a thread runs"), 0);
  EXPECT_LT(r.indexOf("destroyApp true"), r.indexOf("finalize"));
  EXPECT_FALSE(getRuntime()->started());
  EXPECT_EQ(getApplication(), nullptr);
}

TEST_F(ShellTest, CloseWhileTheGameThreadRunsFramesStopsItBeforeTheFinalCollection) {
  hooks().onStartApp = [](javax_microedition_midlet_MIDlet*) { startFrameLoop(0); };
  std::thread user([] {
    ASSERT_TRUE(platform::headless::waitForFrame(10, 20000));
    platform::postMessage(Message{Msg::Close, 0, 0});
  });
  EXPECT_EQ(nightfoldMain(), 0);
  user.join();
  EXPECT_EQ(recorder().count("finalize"), 1);
  EXPECT_EQ(recorder().count("finalize while a thread runs"), 0);
  // A new run after the teardown starts from scratch; the stopped frame
  // loop of the first run never wakes into it.
  recorder().clear();
  platform::headless::reset();
  hooks().onStartApp = [](javax_microedition_midlet_MIDlet*) {
    platform::postMessage(Message{Msg::Close, 0, 0});
  };
  EXPECT_EQ(nightfoldMain(), 0);
  EXPECT_EQ(recorder().count("destroyApp true"), 1);
}

TEST_F(ShellTest, QuitPostedDuringStartUpIsNotLost) {
  hooks().onStartApp = [](javax_microedition_midlet_MIDlet*) { platform::postQuit(0); };
  int code = 99;
  EXPECT_FALSE(shellStartup(&code));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(recorder().count("destroyApp true"), 1);
  EXPECT_FALSE(getRuntime()->started());
  EXPECT_FALSE(platform::windowExists());
}

// The MIDlet's application properties are reached only through the MIDlet's
// inherited field: a subclass's reference map names it beside its own.
TEST_F(ShellTest, TheMidletsApplicationPropertiesSurviveACollection) {
  startShell();
  scrubStack();
  getObjectManager()->gc(kGcFull);
  ASSERT_NE(midlet()->m_properties, nullptr);
  ASSERT_EQ(midlet()->m_properties->classId, cid::java_util_Hashtable);  // not collected, nor its block reused
  EXPECT_EQ(narrow(midlet()->getAppProperty(newStringFromCString("MIDlet-Name"))), "Nightfold");
}

TEST_F(ShellTest, WindowThatCannotBeCreatedEndsWithMinusOne) {
  platform::headless::failWindowCreation(true);
  EXPECT_EQ(nightfoldMain(), -1);
  EXPECT_FALSE(getRuntime()->started());
  EXPECT_EQ(recorder().count("constructed"), 0);
}

TEST_F(ShellTest, SecondStartBringsTheFirstToTheFrontAndExitsZero) {
  startShell();
  platform::showWindow(platform::kShowMinimized);
  ASSERT_FALSE(platform::isForeground());
  recorder().clear();
  // The real program, started while this one runs.
  pid_t pid = 0;
  char program[] = NIGHTFOLD_PROGRAM;
  char* argv[] = {program, nullptr};
  setenv("NIGHTFOLD_VIDEO", "headless", 1);
  ASSERT_EQ(posix_spawn(&pid, program, nullptr, nullptr, argv, environ), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  unsetenv("NIGHTFOLD_VIDEO");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  turn();  // the request to come to the front
  EXPECT_TRUE(platform::isForeground());
  EXPECT_EQ(recorder().count("startApp"), 1);
  EXPECT_EQ(recorder().count("showNotify"), 1);
}

TEST_F(ShellTest, DisplayNamesChooseTheDeviceAndLogTheirTexts) {
  struct Case {
    const char16_t* name;
    int32_t result;
    std::vector<const char*> texts;
  } cases[] = {
      {u"GDI", 1, {"\nApplicationImpl::openDisplay(GDI): Using GDI display type.\n"}},
      {u"DDRAW", 0, {"openDisplay(DDRAW): Could not create a DDRAW display type."}},
      {u"AUTO",
       1,
       {"\nApplicationImpl::openDisplay(AUTO): Could not create a DDRAW display type.\n",
        "\nApplicationImpl::openDisplay(AUTO): Using GDI display type.\n"}},
      {u"gdi", 0, {"\nApplicationImpl::openDisplay(): Display type invalid.\n"}},
  };
  ASSERT_TRUE(platform::createWindow(kWindowClass, kWindowTitle, windowProc));
  ApplicationImpl* impl = getApplicationImpl();
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(impl->openDisplay(c.name), c.result);
    EXPECT_EQ(log.lines(), std::vector<std::string>(c.texts.begin(), c.texts.end()));
    if (c.result == 1) {
      EXPECT_EQ(impl->m_screenDevice->getWidth(), 480);
      EXPECT_EQ(impl->m_screenDevice->getBufferPitch(), 960);
      EXPECT_NE(impl->m_screenDevice->getPixels(), nullptr);
    }
    impl->destroy();
  }
  platform::destroyWindow();
  // Start-up with a display that cannot be opened ends with -1.
  setStartupDisplayType(u"DDRAW");
  EXPECT_EQ(nightfoldMain(), -1);
  EXPECT_FALSE(getRuntime()->started());
}

// ---- Keys and the stylus ----------------------------------------------------

TEST(ShellKeys, VirtualKeyMap) {
  struct Case {
    uint32_t vk;
    int32_t code;
  } cases[] = {{112, -6},  {113, -7},  {65, 65},   {90, 90},   {13, -999}, {37, -999}, {40, -999}, {48, -999},
               {57, -999}, {119, -999}, {120, -999}, {114, 114}, {117, 117}, {27, 27},  {36, 36},   {41, 41}};
  for (const Case& c : cases) EXPECT_EQ(mapVirtualKey(c.vk), c.code) << c.vk;
}

TEST_F(ShellTest, KeyRoutingByGrabAndKind) {
  startShell();
  struct Case {
    uint8_t grab;
    Msg kind;
    uint32_t vk;
    std::vector<std::string> events;
    size_t systemKeys;
  } cases[] = {
      {1, Msg::KeyDown, 'A', {"keyPressed 65"}, 0},
      {1, Msg::KeyUp, 'A', {"keyReleased 65"}, 0},
      {1, Msg::KeyDown, 13, {"keyPressed -999"}, 0},
      {1, Msg::KeyDown, 112, {"keyPressed -6"}, 0},
      {1, Msg::KeyDown, 27, {}, 0},
      {1, Msg::KeyUp, 27, {"pauseApp", "hideNotify"}, 1},  // minimised, then Esc back to the system
      {1, Msg::KeyUp, 114, {"pauseApp", "hideNotify"}, 2},  // F3: a synthetic down, then the up
      {0, Msg::KeyDown, 27, {"keyPressed 27"}, 0},
      {0, Msg::KeyUp, 27, {"keyReleased 27"}, 0},
      {1, Msg::KeyDown, 117, {}, 0},
      {0, Msg::KeyDown, 118, {}, 0},
      {1, Msg::KeyUp, 117, {}, 0},
  };
  for (const Case& c : cases) {
    g_grabSystemKeys = c.grab;
    platform::bringToFront();
    recorder().clear();
    platform::headless::reset();
    windowProc(Message{c.kind, c.vk, 0});
    std::vector<std::string> events = recorder().events();
    EXPECT_EQ(events, c.events) << c.vk << (c.kind == Msg::KeyDown ? " down" : " up") << " grab " << int(c.grab);
    EXPECT_EQ(platform::headless::systemKeys().size(), c.systemKeys) << c.vk;
  }
  g_grabSystemKeys = 1;
  // F3 goes back as a key-down then the key-up.
  platform::headless::reset();
  windowProc(Message{Msg::KeyUp, 114, 0});
  std::vector<std::pair<uint32_t, bool>> keys = platform::headless::systemKeys();
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0], std::make_pair(114u, false));
  EXPECT_EQ(keys[1], std::make_pair(114u, true));
  // The input method's processed-key marker stands for the key it reports.
  platform::bringToFront();
  recorder().clear();
  platform::headless::setImeVirtualKey('B');
  platform::postMessage(Message{Msg::KeyDown, platform::vk::kImeProcessed, 0});
  turn();
  EXPECT_EQ(recorder().events(), std::vector<std::string>{"keyPressed 66"});
  platform::headless::setImeVirtualKey(0);
}

// Esc asks for a minimise and pauses the game. Where a window manager
// minimises the window, the game stays paused until the player brings it
// back. Without one (or with one that does not minimise) the window stays
// shown and in front: after a short grace the shell takes the focus back,
// so the game is told it is in front again (its pause menu opens) instead
// of waiting paused behind a picture that taps cannot reach.
TEST_F(ShellTest, EscWhereNothingMinimisesTheWindowLeavesTheGameInFront) {
  struct Case {
    const char* what;
    bool windowManagerMinimises;
  } cases[] = {{"no window manager", false}, {"a window manager that minimises", true}};
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  platform::setVideoBackend(platform::Backend::Sdl);
  startShell();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::bringToFront();
    turn();
    ASSERT_TRUE(platform::isForeground());
    recorder().clear();
    ASSERT_TRUE(platform::sdltest::injectKey(platform::vk::kEscape, true));
    ASSERT_TRUE(platform::sdltest::injectKey(platform::vk::kEscape, false));
    turn();
    EXPECT_EQ(recorder().events(), (std::vector<std::string>{"pauseApp", "hideNotify"}));
    EXPECT_FALSE(platform::isForeground());
    if (c.windowManagerMinimises) {
      ASSERT_TRUE(platform::sdltest::injectMinimised());
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < until && !platform::isForeground()) {
      turn();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (c.windowManagerMinimises) {
      EXPECT_FALSE(platform::isForeground());
      EXPECT_EQ(recorder().events(), (std::vector<std::string>{"pauseApp", "hideNotify"}));
    } else {
      EXPECT_TRUE(platform::isForeground());
      EXPECT_EQ(recorder().events(), (std::vector<std::string>{"pauseApp", "hideNotify", "startApp", "showNotify"}));
    }
  }
  unsetenv("SDL_VIDEODRIVER");
}

TEST_F(ShellTest, VolumeKeysStepBothChannels) {
  startShell();
  struct Case {
    uint32_t channel, up, down;
  } cases[] = {{0, 6553, 0},          {6553, 13106, 0},     {6554, 13107, 1},
               {58980, 65533, 52427}, {58981, 65535, 52428}, {65535, 65535, 58982}};
  ApplicationImpl* impl = getApplicationImpl();
  for (const Case& c : cases) {
    platform::setMasterVolume(c.channel | (c.channel << 16));
    windowProc(Message{Msg::KeyUp, platform::vk::kF6, 0});
    EXPECT_EQ(platform::masterVolume(), c.up | (c.up << 16)) << c.channel;
    EXPECT_EQ(impl->m_savedVolume, c.up | (c.up << 16));
    platform::setMasterVolume(c.channel | (0x1234u << 16));
    windowProc(Message{Msg::KeyUp, platform::vk::kF7, 0});
    uint32_t rightDown = 0x1234u > 6553 ? 0x1234u - 6553 : 0;
    EXPECT_EQ(platform::masterVolume(), c.down | (rightDown << 16)) << c.channel;
  }
  EXPECT_EQ(recorder().count("keyReleased 117"), 0);
}

TEST_F(ShellTest, StylusPointsAreScaledToTheLogicalScreen) {
  platform::headless::setScreenSize(240, 400);
  startShell();
  recorder().clear();
  struct Case {
    Msg kind;
    int32_t x, y;
    const char* event;
  } cases[] = {{Msg::StylusDown, 120, 200, "pointerPressed 240,400"},
               {Msg::StylusMove, 0, 1, "pointerDragged 0,2"},
               {Msg::StylusUp, 239, 399, "pointerReleased 478,798"}};
  for (const Case& c : cases) {
    windowProc(Message{c.kind, 0, platform::packPoint(c.x, c.y)});
    EXPECT_EQ(recorder().events().back(), c.event);
  }
  // 0xFFFF in the low half is x = -1.
  windowProc(Message{Msg::StylusDown, 0, 0x0005FFFFu});
  EXPECT_EQ(recorder().events().back(), "pointerPressed -2,10");
  // Rounding half up in single precision.
  g_touchScaleX = 1.6f;
  g_touchScaleY = 1.0f;
  int32_t x = 3, y = 7;
  scaleTouchPoint(&x, &y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 7);
  // A 480x800 screen passes points unchanged.
  shutdownCleanup();
  platform::headless::reset();
  startShell();
  recorder().clear();
  windowProc(Message{Msg::StylusDown, 0, 0x0000FFFFu});
  EXPECT_EQ(recorder().events().back(), "pointerPressed -1,0");
}

// ---- Focus, power, orientation ----------------------------------------------

TEST_F(ShellTest, FocusLossPausesAndGainResumesInOrder) {
  startShell();
  recorder().clear();
  platform::showWindow(platform::kShowMinimized);
  EXPECT_EQ(recorder().events(), (std::vector<std::string>{"pauseApp", "hideNotify"}));
  EXPECT_FALSE(platform::keysGrabbed());
  EXPECT_FALSE(platform::powerQueueOpen());
  EXPECT_EQ(platform::fullScreenFlags(), platform::kFullScreenShow);
  EXPECT_EQ(getApplicationImpl()->m_foreground, 0);
  recorder().clear();
  platform::bringToFront();
  EXPECT_EQ(recorder().events(), (std::vector<std::string>{"startApp", "showNotify"}));
  EXPECT_TRUE(platform::keysGrabbed());
  EXPECT_TRUE(platform::powerQueueOpen());
  EXPECT_EQ(platform::fullScreenFlags(), platform::kFullScreenHide);
  EXPECT_EQ(getApplicationImpl()->m_foreground, 1);
  EXPECT_EQ(app()->m_paused, 0);  // focus changes leave the paused flag alone
}

TEST_F(ShellTest, TwoSuspendsPauseOnceAndPowerOnResumesOnce) {
  startShell();
  recorder().clear();
  ASSERT_TRUE(platform::deliverPowerNotification(platform::kPowerTransition, platform::kPowerSuspend));
  ASSERT_TRUE(platform::deliverPowerNotification(platform::kPowerTransition, platform::kPowerIdle));
  ASSERT_TRUE(platform::deliverPowerNotification(7, platform::kPowerOn));  // not a power transition
  readPowerNotifications();
  EXPECT_EQ(recorder().events(), (std::vector<std::string>{"pauseApp", "hideNotify"}));
  EXPECT_EQ(app()->m_paused, 1);
  recorder().clear();
  ASSERT_TRUE(platform::deliverPowerNotification(platform::kPowerTransition, platform::kPowerOn));
  ASSERT_TRUE(platform::deliverPowerNotification(platform::kPowerTransition, platform::kPowerOn));
  readPowerNotifications();
  EXPECT_EQ(recorder().events(), (std::vector<std::string>{"startApp", "showNotify"}));
  EXPECT_EQ(app()->m_paused, 0);
}

TEST_F(ShellTest, TurnedDisplayPausesShowsPleaseWaitAndResumesWhenPortraitIsBack) {
  platform::overrideUserInterfaceLanguage(7);
  startShell();
  recorder().clear();
  platform::headless::rotateDisplay(90);
  turn();
  EXPECT_EQ(recorder().events(), (std::vector<std::string>{"pauseApp", "hideNotify"}));
  EXPECT_EQ(platform::headless::lastNotice(), u"Bitte warten");
  // The notice frame: black, with red text in the lower half only.
  std::vector<uint16_t> notice = platform::headless::lastFrame();
  ASSERT_EQ(notice.size(), 480u * 800u);
  EXPECT_TRUE(std::all_of(notice.begin(), notice.begin() + 480 * 400, [](uint16_t p) { return p == 0; }));
  EXPECT_TRUE(std::any_of(notice.begin() + 480 * 400, notice.end(), [](uint16_t p) { return p == 0xF800; }));
  EXPECT_EQ(getApplicationImpl()->m_orientationBusy, 1);
  EXPECT_EQ(platform::displayOrientation(), 0);  // portrait asked for again
  // Repaint does nothing while the change is pending.
  int frames = platform::headless::framesPresented();
  midlet()->m_canvas->repaint();
  EXPECT_EQ(platform::headless::framesPresented(), frames);
  recorder().clear();
  turn();
  EXPECT_EQ(recorder().events(), (std::vector<std::string>{"startApp", "showNotify"}));
  EXPECT_EQ(getApplicationImpl()->m_orientationBusy, 0);
  platform::overrideUserInterfaceLanguage(-1);
}

TEST_F(ShellTest, SettingChangeWhileActiveTurnsTheDisplayBackAndTakesItsOwnEcho) {
  startShell();
  recorder().clear();
  platform::setDisplayOrientation(180);  // posts the setting change
  windowProc(Message{Msg::SettingChange, 0, 0});
  EXPECT_EQ(platform::displayOrientation(), 0);
  EXPECT_EQ(g_orientationEcho, 1);
  turn();  // both changes' messages: the second is the program's own echo
  EXPECT_EQ(g_orientationEcho, 0);
  EXPECT_EQ(g_restoreOrientation, 0);
  EXPECT_TRUE(recorder().events().empty());
}

// ---- Repaint ----------------------------------------------------------------

TEST_F(ShellTest, RepaintResetsTheGraphicsPaintsAndPresentsOnlyInFront) {
  startShell();
  javax_microedition_lcdui_Canvas* canvas = midlet()->m_canvas;
  recorder().clear();
  const std::string reset = "paint translate 0,0 clip 0,0,480,800 color ffffffff";
  canvas->repaint();
  canvas->repaint();  // the first paint left translation, clip and colour changed
  EXPECT_EQ(recorder().count(reset), 2);
  EXPECT_EQ(platform::headless::framesPresented(), 2);
  // Out of the front nothing is painted or presented, and nothing is kept.
  platform::showWindow(platform::kShowMinimized);
  recorder().clear();
  canvas->repaint();
  EXPECT_EQ(recorder().count(reset), 0);
  EXPECT_EQ(platform::headless::framesPresented(), 2);
  platform::bringToFront();
  EXPECT_EQ(recorder().count(reset), 0);
}

TEST_F(ShellTest, ARepaintAskedWhileOneRunsIsSkipped) {
  startShell();
  hooks().onPaint = [](javax_microedition_lcdui_Graphics*) {
    recorder().add("nested repaint");
    static_cast<javax_microedition_lcdui_Canvas*>(getApplication()->m_displayable.load())->repaint();
  };
  recorder().clear();
  midlet()->m_canvas->repaint();
  EXPECT_EQ(recorder().count("nested repaint"), 1);
  EXPECT_EQ(recorder().count("painted"), 1);
  EXPECT_EQ(platform::headless::framesPresented(), 1);
  hooks().onPaint = nullptr;
  midlet()->m_canvas->repaint();  // the gate is open again
  EXPECT_EQ(platform::headless::framesPresented(), 2);
}

// The game thread paints the current Displayable while the first thread
// makes another one current, as the game's startApp does on every focus
// gain: both threads share the one word that names it.
TEST_F(ShellTest, RepaintOnAnotherThreadWhileTheFirstThreadMakesAnotherCanvasCurrent) {
  startShell();
  javax_microedition_lcdui_Display* display = javax_microedition_lcdui_Display::getDisplay(midlet());
  RecordingCanvas* canvases[2] = {midlet()->m_canvas, newInstance<RecordingCanvas>()};
  startFrameLoop(0);
  ASSERT_TRUE(platform::headless::waitForFrame(2, 20000));
  for (int i = 0; i < 200; ++i) {
    display->setCurrent(canvases[i % 2]);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  display->setCurrent(canvases[0]);
  const int frames = platform::headless::framesPresented();
  ASSERT_TRUE(platform::headless::waitForFrame(frames + 2, 20000));
  EXPECT_EQ(app()->m_displayable.load(), canvases[0]);
  EXPECT_GT(recorder().count("painted"), 2);
}

TEST_F(ShellTest, TheScreenStartsBlackOverTheDevicePixels) {
  startShell();
  ApplicationImpl* impl = getApplicationImpl();
  ASSERT_NE(impl->m_screenPixels, nullptr);
  EXPECT_EQ(impl->m_screenPixels, impl->m_screenDevice->getPixels());
  EXPECT_EQ(app()->m_screenImage->getWidth(), 480);
  EXPECT_EQ(app()->m_screenImage->getHeight(), 800);
  std::vector<uint16_t> pixels(impl->m_screenPixels, impl->m_screenPixels + 480 * 800);
  EXPECT_TRUE(allBlack(pixels));
  // Drawing on the screen Graphics lands in the device's buffer.
  app()->m_screenGraphics->setColor(0xFF0000);
  app()->m_screenGraphics->fillRect(10, 20, 1, 1);
  EXPECT_EQ(impl->m_screenPixels[20 * 480 + 10], 0xF800);
  EXPECT_TRUE(impl->m_screenDevice->present());
  EXPECT_EQ(platform::headless::lastFrame()[20 * 480 + 10], 0xF800);
}

// ---- Texts ------------------------------------------------------------------

TEST(ShellTexts, LocalizedTextsByLanguage) {
  struct Case {
    int32_t language;
    int32_t index;
    std::u16string text;
    int32_t column;  // the language the game's own texts follow
  } cases[] = {{7, 6, u"Bitte warten", 2},
               {5, 6, u"Please wait", 1},
               {10, 6, u"Aguarde", 3},
               {12, 8, u"Voulez-vous vous connecter \u00e0 Internet?", 4},
               {22, 2, u"Aviso", 5},
               {9, 3, u"Are you sure you want to quit?", 0},
               {1031, 6, u"Please wait", 0},
               {7, 9, u"NULL", 2},
               {7, -1, u"NULL", 2}};
  for (const Case& c : cases) {
    initLocalizedTexts(c.language);
    EXPECT_EQ(std::u16string(getLocalizedText(c.index)), c.text) << c.language << " " << c.index;
    EXPECT_EQ(localizedLanguage(), c.column) << c.language;
  }
  initLocalizedTexts(9);
}

}  // namespace
