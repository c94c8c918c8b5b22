#pragma once
// java.lang.Thread: one host thread per started object, kept in the thread
// table while its run executes.

#include <cstdint>

#include "core/classlib/java_lang_Runnable.h"
#include "core/object.h"

class java_lang_Thread : public Object, public java_lang_Runnable {
 public:
  static constexpr uint16_t kClassId = cid::java_lang_Thread;

  String* toString() override;                        // slot 3
  void* queryInterface(int32_t interfaceId) override;  // slot 5
  virtual int32_t start();                            // slot 6
  virtual bool isAlive();                             // slot 7
  virtual int32_t getPriority();                      // slot 8
  void run() override;                                // the Runnable entry

  void initFields();
  void construct();
  void constructRunnable(Object* target);

  // 1..10: stored and handed to the platform; else IllegalArgumentException.
  void setPriority(int32_t priority);
  void join();

  static void sleep(int64_t ms);
  static void yield();
  static java_lang_Thread* currentThread();
  static int32_t activeCount();

  int32_t priority;
  Object* target;  // a Runnable, or null
};

// The platform priority for a class priority: min(9 - p, 7), at least 0.
int32_t platformPriorityFor(int32_t priority);
// Sets the platform priority of a live thread; nothing for one not started.
void setNativePriority(java_lang_Thread* thread, int32_t priority);

// The host thread's procedure for a started thread.
void* threadBody(void* thread);
