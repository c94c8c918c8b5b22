#include "core/runtime.h"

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
Runtime g_runtime;
}  // namespace

Runtime* getRuntime() { return &g_runtime; }

ObjectManager* getObjectManager() { return g_runtime.m_objectManager; }

Runtime::Runtime()
    : m_threads{},
      m_parkRequest(0),
      m_monitors{},
      m_lastCollectionTick(0),
      m_staticClass(nullptr),
      m_objectManager(nullptr),
      m_objectHeap(nullptr),
      m_dataHeap(nullptr),
      m_decodeBuffer(nullptr),
      m_halted(false),
      m_roots{},
      m_rootCount(0),
      m_firstThreadObject(nullptr) {}

Runtime::~Runtime() { std::free(m_firstThreadObject); }

bool Runtime::addRoot(Object** slot) {
  for (int32_t i = 0; i < m_rootCount; ++i) {
    if (m_roots[i] == slot) return true;
  }
  if (m_rootCount >= kRuntimeRootCapacity) {
    debugLog("Runtime::addRoot: the root table is full");
    return false;
  }
  m_roots[m_rootCount++] = slot;
  return true;
}

void Runtime::removeRoot(Object** slot) {
  for (int32_t i = 0; i < m_rootCount; ++i) {
    if (m_roots[i] != slot) continue;
    for (int32_t j = i + 1; j < m_rootCount; ++j) m_roots[j - 1] = m_roots[j];
    m_roots[--m_rootCount] = nullptr;
    return;
  }
}

bool Runtime::start(int32_t objectHeapSize, int32_t dataHeapSize) {
  // Managed thread 0: the calling thread, with an object of the native
  // allocator that is never collected.
  for (ThreadEntry& entry : m_threads) entry = ThreadEntry{};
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
  bindCurrentThread(0);

  clearParkRequest();
  clearMonitorTable();
  m_lastCollectionTick = platform::tickCount();

  if (!makeHeapsAndStatics(objectHeapSize, dataHeapSize)) {
    releaseHeapsAndStatics();
    bindCurrentThread(-1);
    for (ThreadEntry& entry : m_threads) entry = ThreadEntry{};
    return false;
  }
  debugLog("Application::init");
  if (!m_staticClass->initialize()) {
    // The line that says why has been written; nothing of this start-up
    // stays behind.
    stop();
    return false;
  }
  return true;
}

bool Runtime::makeHeapsAndStatics(int32_t objectHeapSize, int32_t dataHeapSize) {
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
  auto* objectManager = ::new (om) ObjectManager;
  if (!objectManager->init(this)) {
    objectManager->destroy();
    std::free(objectManager);
    return false;
  }
  m_objectManager = objectManager;

  debugLog("new StaticClass");
  m_staticClass = StaticClass::create();
  if (!m_staticClass) return false;

  m_decodeBuffer = nullptr;
  ThreadState* state = currentThreadState();
  state->methodDepth = 0;
  state->pendingException = nullptr;
  return true;
}

void Runtime::haltOtherThreads() {
  // Holding the collector lock keeps a collection from starting a stop of
  // its own while this one waits for the threads (two stops at once would
  // each wait for the other).
  if (m_objectManager && !m_halted) {
    m_objectManager->lockCollector();
    m_halted = true;
  }
  // Nests with the collector's own request: the final collection does not
  // wake the threads stopped here.
  suspendOtherThreads();
  // A thread still working on an object in a safe region finishes before
  // anything is freed; it stays stopped afterwards.
  awaitParkedWork();
}

void Runtime::stop() {
  if (!m_halted) haltOtherThreads();
  releaseHeapsAndStatics();
  m_rootCount = 0;
  // The locks stay: they outlive the last finaliser. The other threads lose
  // their entries and never run managed code again.
  clearMonitorTable();
  orphanOtherThreads();
  for (ThreadEntry& entry : m_threads) entry = ThreadEntry{};
  bindCurrentThread(-1);
}

void Runtime::releaseHeapsAndStatics() {
  m_decodeBuffer = nullptr;
  if (m_staticClass) {
    m_staticClass->constantPool = nullptr;
    freeReferenceFieldTables();
    StaticClass::destroy(m_staticClass);
    m_staticClass = nullptr;
  }
  for (ThreadEntry& entry : m_threads) entry.state.pendingException = nullptr;
  if (m_objectManager) {
    m_objectManager->gc(kGcShutdown);
    if (m_halted) m_objectManager->unlockCollector();
    m_halted = false;
    m_objectManager->destroy();
    m_objectManager->~ObjectManager();
    std::free(m_objectManager);
    m_objectManager = nullptr;
  }
  for (MemoryManager** heap : {&m_objectHeap, &m_dataHeap}) {
    if (!*heap) continue;
    (*heap)->destroy();
    (*heap)->~MemoryManager();
    std::free(*heap);
    *heap = nullptr;
  }
}
