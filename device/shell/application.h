#pragma once
// The running application: Application (the context class code reaches:
// the MIDlet, the current Displayable, the screen image and its Graphics,
// the paused and full-collection flags) and ApplicationImpl (the one global
// platform object: the window's foreground state, the screen device, the
// running flag, the volume). Both sit on the runtime (core/runtime.h), which
// owns the heaps, the registry, the statics and the thread tables; the four
// head references of Application are entered there as collector roots.

#include <atomic>
#include <cstdint>

#include "core/heap.h"

class Object;
class String;
class ScreenDevice;
class javax_microedition_midlet_MIDlet;
class javax_microedition_lcdui_Displayable;
class javax_microedition_lcdui_Image;
class javax_microedition_lcdui_Graphics;

class Application {
 public:
  // The runtime (heaps, registry, statics, static initialisers), then the
  // head references enter the root table. False when the runtime cannot
  // start.
  bool init(int32_t objectHeapSize = kObjectHeapSize, int32_t dataHeapSize = kDataHeapSize);
  // Makes the MIDlet (class id 126) and calls its startApp.
  void startApp();
  // Keeps the screen image and makes its Graphics.
  void createScreenGraphics(javax_microedition_lcdui_Image* image);
  // destroyApp (true), the head references cleared, the runtime stopped.
  void close();
  // Present; nothing calls it (close does the same itself).
  void destoryMIDlet();

  // Pause and resume through power and orientation changes.
  void pause();
  void resume();
  // Paints the current Displayable into the screen image.
  void paint();
  void keyPressed(int32_t keyCode);
  void keyReleased(int32_t keyCode);

  // Collector roots. The current Displayable is set by the first thread
  // (start-up, every focus gain) and by the game thread (its start, the
  // timers' re-base), and read by both (paint; keys, stylus and focus
  // changes): one atomic word, read once per use.
  javax_microedition_midlet_MIDlet* m_midlet;
  std::atomic<javax_microedition_lcdui_Displayable*> m_displayable;
  javax_microedition_lcdui_Image* m_screenImage;
  javax_microedition_lcdui_Graphics* m_screenGraphics;

  uint8_t m_fullCollectRequest;
  uint8_t m_paused;
};

class ApplicationImpl {
 public:
  ApplicationImpl();
  ApplicationImpl(const ApplicationImpl&) = delete;
  ApplicationImpl& operator=(const ApplicationImpl&) = delete;

  // Creates the screen device by name ("GDI", "DDRAW", "AUTO"); 1 on
  // success.
  int32_t openDisplay(const char16_t* name);
  // Builds the runtime, the screen image and its Graphics, starts the
  // MIDlet. False only when the runtime cannot be built.
  bool start(int32_t objectHeapSize = kObjectHeapSize, int32_t dataHeapSize = kDataHeapSize);
  // The main loop; when it ends the steps of destroy have run.
  void run();
  // Stops the application and releases Application and the screen device.
  // A second call releases nothing more.
  void destroy();
  // The volume keys: both channels of the master volume up or down a step.
  void volumeUp();
  void volumeDown();

  // Written by one thread and polled by the others.
  std::atomic<uint8_t> m_orientationBusy;
  Application* m_application;
  ScreenDevice* m_screenDevice;
  uint8_t m_isPocketPC;
  std::atomic<uint8_t> m_foreground;
  std::atomic<uint8_t> m_running;
  uint16_t* m_screenPixels;
  uint32_t m_savedVolume;
};

// The one ApplicationImpl (never null).
ApplicationImpl* getApplicationImpl();
// The running Application, or null before start-up and after shutdown.
Application* getApplication();

// The program's MIDlet class (class id 126): allocation as an object of the
// class (raw-initialised, not constructed) and its constructor. The game
// installs it; until then start-up runs without a MIDlet.
struct MidletClass {
  javax_microedition_midlet_MIDlet* (*allocate)();
  void (*construct)(javax_microedition_midlet_MIDlet* midlet);
};
void setMidletClass(const MidletClass* midletClass);
