/*
 * Brings the managed runtime up and down. startRuntime makes the calling thread managed thread 0,
 * clears the monitor table and builds an Application, whose init makes the two heaps, then the
 * ObjectManager, then the StaticClass. The Application itself comes from calloc, so its pointers
 * start null, and close skips whatever init did not get to make. destroyRuntime sets m_running to
 * 0, suspends the other threads and closes the Application. Close releases in roughly the reverse
 * order of init: class records, then a final collection, then the object manager, then the heaps.
 */
#include "core/application.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/classlib/java_lang_Thread.h"
#include "core/log.h"
#include "core/object.h"
#include "core/object_manager.h"
#include "core/statics.h"
#include "platform/stack.h"
#include "platform/tick.h"

namespace {
ApplicationImpl g_applicationImpl;
}  // namespace

ApplicationImpl* getApplicationImpl() { return &g_applicationImpl; }

// Null before startRuntime, after destroyRuntime, and after an init that fails.
Application* getApplication() { return g_applicationImpl.m_application; }

ObjectManager* getObjectManager() {
  Application* app = getApplication();
  return app ? app->m_objectManager : nullptr;
}

ApplicationImpl::ApplicationImpl()
    : m_orientationBusy(0),
      m_application(nullptr),
      m_screenDevice(nullptr),
      m_isPocketPC(0),
      m_foreground(0),
      m_running(1),
      m_screenPixels(nullptr),
      m_savedVolume(0),
      m_threads{},
      m_parkRequest(0),
      m_monitors{},
      m_lastCollectionTick(0),
      m_firstThreadObject(nullptr) {}

ApplicationImpl::~ApplicationImpl() { std::free(m_firstThreadObject); }

bool ApplicationImpl::startRuntime(int32_t objectHeapSize, int32_t dataHeapSize) {
  m_isPocketPC = 0;

  // Managed thread 0: the calling thread, with an object of the native
  // allocator that is never collected.
  for (ThreadEntry& entry : m_threads) entry = ThreadEntry{};
  // The thread object is made once and kept across restarts: destroyRuntime leaves it alone, and
  // only the destructor frees it.
  if (!m_firstThreadObject) {
    void* mem = std::calloc(1, sizeof(java_lang_Thread));
    if (!mem) return false;
    m_firstThreadObject = ::new (mem) java_lang_Thread;
    Object::rawInit(m_firstThreadObject, java_lang_Thread::kClassId);
  }
  m_firstThreadObject->priority = 9 - kPlatformNormalPriority;
  ThreadEntry& first = m_threads[0];
  first.thread = m_firstThreadObject;
  first.handle = pthread_self();
  first.id = currentPlatformThreadId();
  first.stackBase = platform::currentStackBase();
  first.parked = 0;
  first.platformPriority = kPlatformNormalPriority;
  // Binding thread 0 has to come before Application::init, which resets this thread's state
  // through currentThreadState.
  bindCurrentThread(0);

  m_parkRequest = 0;
  clearMonitorTable();
  m_lastCollectionTick = platform::tickCount();

  void* mem = std::calloc(1, sizeof(Application));
  if (!mem) return false;
  m_application = ::new (mem) Application;
  // When init fails, close releases whatever init made before the failure.
  if (!m_application->init(objectHeapSize, dataHeapSize)) {
    m_application->close();
    std::free(m_application);
    m_application = nullptr;
    return false;
  }
  return true;
}

void ApplicationImpl::destroyRuntime() {
  // A second call finds m_application null, so it only clears the tables again.
  m_running = 0;
  suspendOtherThreads();
  if (m_application) {
    m_application->close();
    std::free(m_application);
    m_application = nullptr;
  }
  // The other threads stay stopped: nothing of the runtime they ran on is left.
  clearMonitorTable();
  for (ThreadEntry& entry : m_threads) entry = ThreadEntry{};
  bindCurrentThread(-1);
}

bool Application::init(int32_t objectHeapSize, int32_t dataHeapSize) {
  debugLog("new MemoryManagers");
  m_objectHeap = static_cast<MemoryManager*>(std::calloc(1, sizeof(MemoryManager)));
  m_dataHeap = static_cast<MemoryManager*>(std::calloc(1, sizeof(MemoryManager)));
  if (!m_objectHeap || !m_dataHeap) return false;
  ::new (m_objectHeap) MemoryManager;
  ::new (m_dataHeap) MemoryManager;
  if (!m_objectHeap->init(objectHeapSize, false) || !m_dataHeap->init(dataHeapSize, true)) {
    debugLog("Application::init: the heaps cannot be had");
    return false;
  }

  debugLog("new ObjectManager");
  void* om = std::calloc(1, sizeof(ObjectManager));
  if (!om) return false;
  m_objectManager = ::new (om) ObjectManager;
  // The object manager is made after the heaps and is given this Application.
  if (!m_objectManager->init(this)) return false;

  debugLog("new StaticClass");
  m_staticClass = StaticClass::create();
  if (!m_staticClass) return false;

  m_fullCollectRequest = 0;
  m_decodeBuffer = nullptr;
  m_paused = 0;
  ThreadState* state = currentThreadState();
  state->methodDepth = 0;
  state->pendingException = nullptr;

  debugLog("Application::init");
  m_staticClass->initialize();
  return true;
}

void Application::close() {
  debugLog("Application::close");
  // The head roots and the constant pool are cleared before the shutdown collection, and so are
  // the pending exceptions of every thread.
  m_screenImage = nullptr;
  m_screenGraphics = nullptr;
  m_midlet = nullptr;
  m_decodeBuffer = nullptr;
  if (m_staticClass) {
    m_staticClass->constantPool = nullptr;
    freeReferenceFieldTables();
    StaticClass::destroy(m_staticClass);
    m_staticClass = nullptr;
  }
  for (ThreadEntry& entry : getApplicationImpl()->m_threads) entry.state.pendingException = nullptr;
  if (m_objectManager) {
    m_objectManager->gc(kGcShutdown);
    m_objectManager->destroy();
    m_objectManager->~ObjectManager();
    std::free(m_objectManager);
    m_objectManager = nullptr;
  }
  // The heaps go last, after the object manager has run its final collection and been destroyed.
  for (MemoryManager** heap : {&m_objectHeap, &m_dataHeap}) {
    if (!*heap) continue;
    (*heap)->destroy();
    (*heap)->~MemoryManager();
    std::free(*heap);
    *heap = nullptr;
  }
}
