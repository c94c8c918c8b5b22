#pragma once
// The running application's context (Application) and the one global
// platform object (ApplicationImpl). The runtime half lives here; the device
// shell adds the window, the screen and the MIDlet around it.

#include <atomic>
#include <cstdint>

#include "core/heap.h"
#include "core/threads.h"
#include "platform/lock.h"

class Object;
class java_lang_Thread;
class ObjectManager;
class StaticClass;
class ScreenDevice;
class Application;

class ApplicationImpl {
 public:
  ApplicationImpl();
  ~ApplicationImpl();
  ApplicationImpl(const ApplicationImpl&) = delete;
  ApplicationImpl& operator=(const ApplicationImpl&) = delete;

  // The runtime part of start-up: the calling thread becomes managed thread
  // 0, the tables are cleared, the collection tick is set, and a new
  // Application is made and initialised. False when the heaps cannot be had.
  bool startRuntime(int32_t objectHeapSize = kObjectHeapSize, int32_t dataHeapSize = kDataHeapSize);
  // Stops the other threads, closes and frees the Application. Safe to call
  // twice; the second call releases nothing more.
  void destroyRuntime();

  uint8_t m_orientationBusy;
  Application* m_application;
  ScreenDevice* m_screenDevice;
  uint8_t m_isPocketPC;
  uint8_t m_foreground;
  uint8_t m_running;
  uint16_t* m_screenPixels;
  uint32_t m_savedVolume;
  ThreadEntry m_threads[kThreadTableSize];
  platform::RecursiveLock m_threadTableLock;
  platform::RecursiveLock m_monitorTableLock;
  uint8_t m_parkRequest;
  MonitorEntry m_monitors[kMonitorTableSize];
  // Read and written by every thread that asks for a collection.
  std::atomic<uint32_t> m_lastCollectionTick;

 private:
  java_lang_Thread* m_firstThreadObject;  // managed thread 0's object, C heap: never collected
};

class Application {
 public:
  // The heaps, the object registry and the class records.
  bool init(int32_t objectHeapSize = kObjectHeapSize, int32_t dataHeapSize = kDataHeapSize);
  // Final collection of every object, then the registry and the heaps.
  void close();

  // Collector roots: the five head references.
  Object* m_midlet;
  Object* m_displayable;
  Object* m_screenImage;
  Object* m_screenGraphics;
  Object* m_decodeBuffer;
  StaticClass* m_staticClass;
  ObjectManager* m_objectManager;
  MemoryManager* m_objectHeap;
  MemoryManager* m_dataHeap;
  uint8_t m_fullCollectRequest;
  uint8_t m_paused;
};

ApplicationImpl* getApplicationImpl();
// The running Application, or null before start-up and after shutdown.
Application* getApplication();
ObjectManager* getObjectManager();
