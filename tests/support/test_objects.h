#pragma once
// Small managed classes for runtime tests. They borrow class ids that no
// instantiable class of the runtime uses yet.

#include <vector>

#include "core/object.h"

// A node with two reference fields.
class TestNode : public Object {
 public:
  static constexpr uint16_t kClassId = cid::CDebug;
  void initFields() { registerReferenceFields(this, {&left, &right}); }
  void construct() {
    initFields();
    Object::construct();
  }
  Object* left;
  int64_t payload;
  Object* right;
};

// Another layout carrying the same class id: its one reference field sits
// where TestNode keeps plain data, and TestNode's fields where it keeps none.
class TestOtherNode : public Object {
 public:
  static constexpr uint16_t kClassId = cid::CDebug;
  void initFields() { registerReferenceFields(this, {&only}); }
  void construct() {
    initFields();
    Object::construct();
  }
  int64_t filler;
  Object* only;  // where TestNode keeps plain data
  int64_t filler2;
};

// An interface with one operation, as class code declares them.
class TestRunnable {
 public:
  virtual int32_t run() = 0;
};

// A thread-like class: class id 51 and the runnable interface as its first
// sub-object.
class TestThreadLike : public Object, public TestRunnable {
 public:
  static constexpr uint16_t kClassId = cid::java_lang_Thread;
  void* queryInterface(int32_t id) override {
    return id == cid::java_lang_Runnable ? static_cast<TestRunnable*>(this) : nullptr;
  }
  int32_t run() override { return ++runs; }
  int32_t runs;
};

// Records the order of creation steps and of finalisation.
extern std::vector<const char*> g_testEvents;

class TestBase : public Object {
 public:
  static constexpr uint16_t kClassId = cid::CActor;
  void initFields() {
    g_testEvents.push_back("base fields");
    registerReferenceFields(this, {&target});
  }
  void construct() {
    initFields();
    Object::construct();
    g_testEvents.push_back("base body");
  }
  Object* target;
};

class TestDerived : public TestBase {
 public:
  static constexpr uint16_t kClassId = cid::CHero;
  void initFields() {
    g_testEvents.push_back("derived fields");
    registerReferenceFields(this, {&target, &extra});
  }
  void construct() {
    initFields();
    TestBase::construct();
    g_testEvents.push_back("derived body");
  }
  void finalize() override {
    g_testEvents.push_back(classId == cid::CHero ? "finalize before stamp" : "finalize after stamp");
    TestBase::finalize();
  }
  Object* extra;
};
