/*
 * Runs the MIDlet host: ApplicationImpl, one static object, first opens a screen device with
 * openDisplay, then start builds the Application, wraps the device's pixels in the screen image
 * and starts the MIDlet. Application keeps the MIDlet, the current Displayable, the screen image
 * and its Graphics in four runtime root slots, and passes pause, resume, paint and key events to
 * the current Displayable as a Canvas. destroy parks the other threads, closes the Application and
 * frees the device; volumeUp and volumeDown step the platform master volume.
 */
#include "device/shell/application.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/array.h"
#include "core/log.h"
#include "core/object_manager.h"
#include "core/runtime.h"
#include "core/statics.h"
#include "device/lcdui/javax_microedition_lcdui_Canvas.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "device/midlet/javax_microedition_midlet_MIDlet.h"
#include "device/screen/screen_device.h"
#include "device/shell/shell.h"
#include "platform/volume.h"
#include "platform/window.h"

namespace {

ApplicationImpl g_applicationImpl;
const MidletClass* g_midletClass = nullptr;

constexpr int32_t kLogicalWidth = 480;
constexpr int32_t kLogicalHeight = 800;
// Each 16-bit channel of the master volume moves by this step; at or above the top value a step up
// clamps to 0xFFFF.
constexpr uint32_t kVolumeStep = 6553;
constexpr uint32_t kVolumeTop = 58981;

javax_microedition_lcdui_Canvas* canvasOf(javax_microedition_lcdui_Displayable* displayable) {
  return static_cast<javax_microedition_lcdui_Canvas*>(displayable);
}

Object** rootSlot(void* field) { return static_cast<Object**>(field); }

// The collector reads the current Displayable through its root slot, as a
// plain pointer, while every other thread is parked.
static_assert(std::atomic<javax_microedition_lcdui_Displayable*>::is_always_lock_free &&
              sizeof(std::atomic<javax_microedition_lcdui_Displayable*>) == sizeof(javax_microedition_lcdui_Displayable*));

}  // namespace

ApplicationImpl* getApplicationImpl() { return &g_applicationImpl; }

Application* getApplication() { return g_applicationImpl.m_application; }

void setMidletClass(const MidletClass* midletClass) { g_midletClass = midletClass; }

// ---- Application ----------------------------------------------------------

bool Application::init(int32_t objectHeapSize, int32_t dataHeapSize) {
  // The roots are added only after the runtime has started; when start fails none is registered.
  m_fullCollectRequest = 0;
  m_paused = 0;
  Runtime* runtime = getRuntime();
  if (!runtime->start(objectHeapSize, dataHeapSize)) return false;
  runtime->addRoot(rootSlot(&m_midlet));
  runtime->addRoot(rootSlot(&m_displayable));
  runtime->addRoot(rootSlot(&m_screenImage));
  runtime->addRoot(rootSlot(&m_screenGraphics));
  return true;
}

void Application::startApp() {
  // With no class installed through setMidletClass nothing starts and m_midlet stays as it was.
  javax_microedition_midlet_MIDlet* midlet = g_midletClass ? g_midletClass->allocate() : nullptr;
  if (!midlet) {
    debugLog("Application::startApp: no MIDlet class is installed");
    return;
  }
  // The MIDlet is rooted through m_midlet and placed in the statics block before its construct
  // runs, so it stays reachable during construction.
  m_midlet = midlet;
  getStaticClass()->javax_microedition_midlet_MIDlet.midlet = midlet;
  g_midletClass->construct(midlet);
  debugLog("Application::startApp");
  m_midlet->startApp();
}

void Application::createScreenGraphics(javax_microedition_lcdui_Image* image) {
  m_screenImage = image;
  debugLog("m_screenGraphics");
  m_screenGraphics = javax_microedition_lcdui_Graphics::forImage(image);
}

// The MIDlet is destroyed while the runtime still runs; only then are the fields cleared, the
// roots dropped and the runtime stopped.
void Application::close() {
  debugLog("Application::close");
  debugLog("Application::destoryMIDlet");
  if (m_midlet) {
    m_midlet->destroyApp(true);
  } else {
    debugLog("m_midlet is already NULL.");
  }
  m_screenImage = nullptr;
  m_screenGraphics = nullptr;
  m_midlet = nullptr;
  Runtime* runtime = getRuntime();
  // The same four slots init registered; m_displayable keeps its value but is no longer a root.
  for (void* field : {static_cast<void*>(&m_midlet), static_cast<void*>(&m_displayable),
                      static_cast<void*>(&m_screenImage), static_cast<void*>(&m_screenGraphics)}) {
    runtime->removeRoot(rootSlot(field));
  }
  // The statics block, the final collection (every object collectable),
  // the registry and the heaps.
  runtime->stop();
}

// Unlike close, keeps m_midlet, the roots and the runtime.
void Application::destoryMIDlet() {
  debugLog("Application::destoryMIDlet");
  if (m_midlet) {
    m_midlet->destroyApp(true);
  } else {
    debugLog("m_midlet is already NULL.");
  }
}

void Application::pause() {
  // m_paused is set only when a MIDlet and a Displayable were there, so a call made before either
  // exists leaves the state unpaused and can be made again later.
  if (m_paused == 1) return;
  if (m_midlet && m_displayable.load()) {
    m_midlet->pauseApp();
    if (javax_microedition_lcdui_Displayable* displayable = m_displayable.load()) canvasOf(displayable)->hideNotify();
    m_paused = 1;
  }
}

void Application::resume() {
  // Mirrors pause: only a paused state with a MIDlet and a current Displayable is resumed.
  if (m_paused == 0) return;
  if (m_midlet && m_displayable.load()) {
    // startApp may make another Displayable current: showNotify goes to it.
    m_midlet->startApp();
    if (javax_microedition_lcdui_Displayable* displayable = m_displayable.load()) canvasOf(displayable)->showNotify();
    m_paused = 0;
  }
}

void Application::paint() {
  javax_microedition_lcdui_Graphics* g = m_screenGraphics;
  if (javax_microedition_lcdui_Displayable* displayable = m_displayable.load()) {
    // Graphics state is reset before each paint so nothing set by the previous frame carries over.
    if (g) g->resetForPaint();
    canvasOf(displayable)->paint(g);
    // A collection follows every paint with a Displayable: a full one when m_fullCollectRequest
    // was set, else a throttled one; the request is cleared either way.
    if (ObjectManager* om = getObjectManager()) om->gc(m_fullCollectRequest ? kGcFull : kGcThrottled);
    m_fullCollectRequest = 0;
  }
  g = m_screenGraphics;
  // Whether or not anything painted, the clip is reset to the whole screen image for the next user
  // of the screen Graphics.
  if (g && m_screenImage) g->setClip(0, 0, m_screenImage->getWidth(), m_screenImage->getHeight());
}

void Application::keyPressed(int32_t keyCode) {
  // Keys go only to a current Displayable; with none they are dropped.
  if (javax_microedition_lcdui_Displayable* displayable = m_displayable.load()) canvasOf(displayable)->keyPressed(keyCode);
}

void Application::keyReleased(int32_t keyCode) {
  if (javax_microedition_lcdui_Displayable* displayable = m_displayable.load()) {
    canvasOf(displayable)->keyReleased(keyCode);
  }
}

// ---- ApplicationImpl ------------------------------------------------------

ApplicationImpl::ApplicationImpl()
    : m_orientationBusy(0),
      m_application(nullptr),
      m_screenDevice(nullptr),
      m_isPocketPC(0),
      m_foreground(0),
      m_running(1),
      m_screenPixels(nullptr),
      m_savedVolume(0) {}

int32_t ApplicationImpl::openDisplay(const char16_t* name) {
  const int32_t w = platform::screenWidth();
  const int32_t h = platform::screenHeight();
  std::u16string type = name ? name : u"";
  // With no platform window the handle is null, and both devices' init then fails.
  WindowHandle window = platform::windowExists() ? static_cast<const void*>(this) : nullptr;
  // In this branch and GDI a device whose init failed stays in m_screenDevice; start then gets its
  // null pixels.
  if (type == u"DDRAW") {
    m_screenDevice = new DDrawScreen(w, h, kLogicalWidth, kLogicalHeight);
    int32_t r = m_screenDevice->init(window) ? 1 : 0;
    debugLog(r == 1 ? "openDisplay(DDRAW): Using DDRAW display type."
                    : "openDisplay(DDRAW): Could not create a DDRAW display type.");
    return r;
  }
  if (type == u"GDI") {
    m_screenDevice = new GdiScreen(w, h, kLogicalWidth, kLogicalHeight);
    int32_t r = m_screenDevice->init(window) ? 1 : 0;
    debugLog(r == 1 ? "\nApplicationImpl::openDisplay(GDI): Using GDI display type.\n"
                    : "\nApplicationImpl::openDisplay(GDI): Could not create a GDI display type.\n");
    return r;
  }
  // DDrawScreen::init always fails here, so AUTO deletes that device and falls back to GDI.
  if (type == u"AUTO") {
    m_screenDevice = new DDrawScreen(w, h, kLogicalWidth, kLogicalHeight);
    int32_t r = m_screenDevice->init(window) ? 1 : 0;
    if (r == 1) {
      debugLog("\nApplicationImpl::openDisplay(AUTO): Using DDRAW display type.\n");
      return 1;
    }
    debugLog("\nApplicationImpl::openDisplay(AUTO): Could not create a DDRAW display type.\n");
    delete m_screenDevice;
    m_screenDevice = new GdiScreen(w, h, kLogicalWidth, kLogicalHeight);
    r = m_screenDevice->init(window) ? 1 : 0;
    debugLog(r == 1 ? "\nApplicationImpl::openDisplay(AUTO): Using GDI display type.\n"
                    : "\nApplicationImpl::openDisplay(AUTO): Could not create a GDI display type.\n");
    return r;
  }
  // A null name or an unknown type returns 0 and leaves m_screenDevice unchanged.
  debugLog("\nApplicationImpl::openDisplay(): Display type invalid.\n");
  return 0;
}

bool ApplicationImpl::start(int32_t objectHeapSize, int32_t dataHeapSize) {
  m_isPocketPC = platform::isPocketPC() ? 1 : 0;

  // The Application lives in calloc memory built by placement new, so teardown must run the
  // destructor and call free, never delete.
  void* mem = std::calloc(1, sizeof(Application));
  if (!mem) throw std::bad_alloc();
  m_application = ::new (mem) Application;
  // On a failed init the Application is torn down and no MIDlet starts.
  if (!m_application->init(objectHeapSize, dataHeapSize)) {
    m_application->~Application();
    std::free(m_application);
    m_application = nullptr;
    return false;
  }

  // openDisplay must run first; without a device the screen image is made over null pixels and the
  // copy below is skipped.
  m_screenPixels = m_screenDevice ? m_screenDevice->getPixels() : nullptr;
  javax_microedition_lcdui_ScreenImage* screen =
      javax_microedition_lcdui_ScreenImage::create(kLogicalWidth, kLogicalHeight, m_screenPixels);
  // The screen starts black: the pixels of a new mutable image over it.
  javax_microedition_lcdui_Image* blank =
      javax_microedition_lcdui_Image::createMutableImage(kLogicalWidth, kLogicalHeight);
  auto* blankPixels = blank ? static_cast<ShortArray*>(blank->m_pixels) : nullptr;
  // The length check keeps the 480 * 800 * 2 = 768000-byte copy inside the blank image's pixels.
  if (m_screenPixels && blankPixels && blankPixels->length >= kLogicalWidth * kLogicalHeight) {
    std::memcpy(m_screenPixels, blankPixels->elements(), static_cast<size_t>(kLogicalWidth) * kLogicalHeight * 2);
  }
  m_application->createScreenGraphics(screen);
  m_application->startApp();
  return true;
}

void ApplicationImpl::destroy() {
  // Other threads are halted before close so none runs MIDlet code while destroyApp runs and the
  // roots are removed.
  m_running = 0;
  getRuntime()->haltOtherThreads();
  if (m_application) {
    m_application->close();
    // g_application is cleared when it points at this Application, so it does not keep the freed
    // address.
    if (g_application == m_application) g_application = nullptr;
    m_application->~Application();
    std::free(m_application);
    m_application = nullptr;
  }
  if (m_screenDevice) {
    m_screenDevice->release();
    delete m_screenDevice;
    m_screenDevice = nullptr;
  }
  m_screenPixels = nullptr;
}

namespace {
// Steps the low and high 16-bit halves one at a time: up, 58000 becomes 64553 and 58981 becomes
// 0xFFFF; down, 10000 becomes 3447 and 6553 or below becomes 0.
uint32_t stepChannels(uint32_t volume, bool up) {
  uint32_t out = 0;
  for (int shift : {0, 16}) {
    uint32_t channel = (volume >> shift) & 0xFFFF;
    if (up) {
      channel = channel < kVolumeTop ? channel + kVolumeStep : 0xFFFF;
    } else {
      channel = channel > kVolumeStep ? channel - kVolumeStep : 0;
    }
    out |= channel << shift;
  }
  return out;
}
}  // namespace

void ApplicationImpl::volumeUp() {
  // The new value is read from the current platform volume, not from m_savedVolume, so changes
  // made elsewhere are kept.
  m_savedVolume = stepChannels(platform::masterVolume(), true);
  platform::setMasterVolume(m_savedVolume);
}

void ApplicationImpl::volumeDown() {
  m_savedVolume = stepChannels(platform::masterVolume(), false);
  platform::setMasterVolume(m_savedVolume);
}
