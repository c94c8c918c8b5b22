#pragma once
// The shell on the headless backend with a recording MIDlet and Canvas, for
// the tests of the shell, the MIDlet and the display classes. Header only:
// a test folder that includes it links nf_device_shell.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/classlib/classlib_statics.h"
#include "core/classlib/java_lang_Thread.h"
#include "core/runtime.h"
#include "core/statics.h"
#include "core/threads.h"
#include "device/io/device_io_setup.h"
#include "device/lcdui/javax_microedition_lcdui_Canvas.h"
#include "device/lcdui/javax_microedition_lcdui_Display.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "device/lcdui/lcdui_graphics_setup.h"
#include "device/midlet/javax_microedition_midlet_MIDlet.h"
#include "device/shell/application.h"
#include "device/shell/shell.h"
#include "platform/backend.h"
#include "platform/headless/headless_window.h"
#include "platform/window.h"
#include "tests/support/data_writers.h"

namespace shelltest {

// What the recording classes saw, in order; safe from any thread.
class Recorder {
 public:
  void add(const std::string& event) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_events.push_back(event);
    m_changed.notify_all();
  }
  std::vector<std::string> events() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_events;
  }
  int count(const std::string& event) const {
    std::lock_guard<std::mutex> g(m_mutex);
    return static_cast<int>(std::count(m_events.begin(), m_events.end(), event));
  }
  // Index of the first event equal to event, or -1.
  int indexOf(const std::string& event) const {
    std::lock_guard<std::mutex> g(m_mutex);
    auto it = std::find(m_events.begin(), m_events.end(), event);
    return it == m_events.end() ? -1 : static_cast<int>(it - m_events.begin());
  }
  // Waits (at most 20 s) until event was recorded n times.
  bool waitFor(const std::string& event, int n = 1) {
    std::unique_lock<std::mutex> g(m_mutex);
    return m_changed.wait_for(g, std::chrono::seconds(20), [&] {
      return std::count(m_events.begin(), m_events.end(), event) >= n;
    });
  }
  void clear() {
    std::lock_guard<std::mutex> g(m_mutex);
    m_events.clear();
  }

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::string> m_events;
};

inline Recorder& recorder() {
  static Recorder r;
  return r;
}

inline std::string hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", v);
  return text;
}

// Optional behaviour of the recording classes, set by a test.
struct Hooks {
  void (*onStartApp)(javax_microedition_midlet_MIDlet* midlet);
  void (*onPaint)(javax_microedition_lcdui_Graphics* g);
  void (*onFinalize)();
};
inline Hooks& hooks() {
  static Hooks h{};
  return h;
}

// Paint records the Graphics state it was handed, then leaves it changed.
class RecordingCanvas : public javax_microedition_lcdui_Canvas {
 public:
  void keyPressed(int32_t code) override { recorder().add("keyPressed " + std::to_string(code)); }
  void keyReleased(int32_t code) override { recorder().add("keyReleased " + std::to_string(code)); }
  void pointerPressed(int32_t x, int32_t y) override { point("pointerPressed", x, y); }
  void pointerReleased(int32_t x, int32_t y) override { point("pointerReleased", x, y); }
  void pointerDragged(int32_t x, int32_t y) override { point("pointerDragged", x, y); }
  void showNotify() override { recorder().add("showNotify"); }
  void hideNotify() override { recorder().add("hideNotify"); }
  void paint(javax_microedition_lcdui_Graphics* g) override {
    recorder().add("paint translate " + std::to_string(g->getTranslateX()) + "," + std::to_string(g->getTranslateY()) +
                   " clip " + std::to_string(g->getClipX()) + "," + std::to_string(g->getClipY()) + "," +
                   std::to_string(g->getClipWidth()) + "," + std::to_string(g->getClipHeight()) + " color " +
                   hex(static_cast<uint32_t>(g->getColor())));
    if (hooks().onPaint) hooks().onPaint(g);
    g->translate(7, 9);
    g->setClip(1, 2, 3, 4);
    g->setColor(0x123456);
    recorder().add("painted");
  }

 private:
  static void point(const char* what, int32_t x, int32_t y) {
    recorder().add(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
  }
};

// Records its finalisation (the final collection) and whether another
// managed thread was running then.
class FinalizeProbe : public Object {
 public:
  static constexpr uint16_t kClassId = cid::CDebug;
  void finalize() override {
    int32_t self = currentThreadIndex();
    bool othersStopped = true;
    for (int32_t i = 0; i < kThreadTableSize; ++i) {
      const ThreadEntry& entry = getRuntime()->m_threads[i];
      if (i != self && entry.thread && !entry.parked) othersStopped = false;
    }
    recorder().add(othersStopped ? "finalize" : "finalize while a thread runs");
    if (hooks().onFinalize) hooks().onFinalize();
  }
};

class RecordingMidlet : public javax_microedition_midlet_MIDlet {
 public:
  void initFields() {
    m_canvas = nullptr;
    m_probe = nullptr;
    registerReferenceFields(this, {&m_properties, &m_canvas, &m_probe});
  }
  void construct() {
    initFields();
    javax_microedition_midlet_MIDlet::construct();
    m_probe = newInstance<FinalizeProbe>();
    recorder().add("constructed");
  }
  void startApp() override {
    recorder().add("startApp");
    if (!m_canvas) {
      m_canvas = newInstance<RecordingCanvas>();
      javax_microedition_lcdui_Display::getDisplay(this)->setCurrent(m_canvas);
      if (hooks().onStartApp) hooks().onStartApp(this);
    }
  }
  void pauseApp() override { recorder().add("pauseApp"); }
  void destroyApp(bool unconditional) override { recorder().add(unconditional ? "destroyApp true" : "destroyApp"); }

  RecordingCanvas* m_canvas;
  FinalizeProbe* m_probe;
};

inline javax_microedition_midlet_MIDlet* allocateRecordingMidlet() {
  RecordingMidlet* midlet = rawNew<RecordingMidlet>();
  if (midlet) midlet->classId = cid::VantoNFD;
  return midlet;
}
inline void constructRecordingMidlet(javax_microedition_midlet_MIDlet* midlet) {
  static_cast<RecordingMidlet*>(midlet)->construct();
}
inline const MidletClass* recordingMidletClass() {
  static const MidletClass c = {allocateRecordingMidlet, constructRecordingMidlet};
  return &c;
}

// A frame loop like the game's: repaint, then sleep, until told to stop
// (it never stops by itself: teardown stops it).
class FrameLoop : public java_lang_Thread {
 public:
  void run() override {
    for (;;) {
      if (auto* canvas = static_cast<javax_microedition_lcdui_Canvas*>(getApplication()->m_displayable.load())) {
        canvas->repaint();
      }
      int32_t n = ++frames;
      if (n == endAfterFrames) javax_microedition_midlet_MIDlet::getMidlet()->notifyDestroyed();
      java_lang_Thread::sleep(2);
    }
  }
  int32_t frames;
  int32_t endAfterFrames;  // notifyDestroyed after this many frames (0: never)
};

inline void startFrameLoop(int32_t endAfterFrames) {
  FrameLoop* loop = rawNew<FrameLoop>();
  loop->construct();
  loop->endAfterFrames = endAfterFrames;
  loop->start();
}

// The shell on the headless backend: the class library and the device
// classes installed, the recording MIDlet, an archive with "app.jad".
class ShellTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::setVideoBackend(platform::Backend::Headless);
    platform::setAudioBackend(platform::Backend::Headless);
    platform::headless::reset();
    recorder().clear();
    hooks() = Hooks{};
    setenv("NIGHTFOLD_INSTANCE", ("test-" + std::to_string(getpid())).c_str(), 1);
    installClassLibraryStatics();
    installDeviceIo();
    installLcduiGraphics();
    setMidletClass(recordingMidletClass());
    setRuntimeHeapSizes(2 << 20, 4 << 20);
    setStartupDisplayType(u"GDI");
    folders.installArchive(testdata::ArchiveWriter().add(u"app.jad", appJad()).build());
  }
  void TearDown() override {
    shutdownCleanup();
    for (int32_t i = 0; i < static_cast<int32_t>(StaticInit::kCount); ++i) {
      setStaticInitializer(static_cast<StaticInit>(i), nullptr);
    }
    setConstantPoolLoader(nullptr);
    setMidletClass(nullptr);
    platform::headless::reset();
    platform::clearBackendOverrides();
  }
  virtual testdata::Bytes appJad() const { return testdata::appJad({{"MIDlet-Name", "Nightfold"}}); }

  // Start-up up to the main loop; the calling thread is the first thread.
  void startShell() {
    int code = 99;
    ASSERT_TRUE(shellStartup(&code)) << code;
  }
  Application* app() const { return getApplication(); }
  RecordingMidlet* midlet() const { return static_cast<RecordingMidlet*>(getApplication()->m_midlet); }
  // Dispatches what is queued (one turn of the main loop without sleeping).
  void turn() { processEvents(0); }

  testdata::ScopedDeviceFolders folders;
};

}  // namespace shelltest
