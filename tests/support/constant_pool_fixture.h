#pragma once
// A running runtime with a small constant pool installed in its statics
// block: constants 0, 1 and 217 (the texts the exception classes use); the
// other indexes hold null until a test puts a text there.

#include <string>

#include "core/array.h"
#include "core/statics.h"
#include "core/string.h"
#include "tests/support/runtime_fixture.h"

inline constexpr const char* kConstantOne = "message-free";
inline constexpr const char* kConstant217 = "Array index out of range: ";
inline constexpr int32_t kTestPoolSize = 240;

class ConstantPoolTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    m_statics = runtime()->m_staticClass;
    ASSERT_NE(m_statics, nullptr);
    ObjectArray* pool = newObjectArray(nullptr, kTestPoolSize);
    m_statics->constantPool = pool;
    for (auto [index, text] : {std::pair{0, "zero"}, {1, kConstantOne}, {217, kConstant217}}) putConstant(index, text);
  }
  // Constant index becomes text (a pool string: never collected).
  void putConstant(int32_t index, const char* text) {
    String* s = newStringFromCString(text);
    s->collectable = 0;
    m_statics->constantPool->elements()[index] = s;
  }
  void TearDown() override {
    if (m_statics) m_statics->constantPool = nullptr;
    RuntimeTest::TearDown();
  }

  StaticClass* m_statics = nullptr;
};

using MovingConstantPoolTest = MovingHeapOf<ConstantPoolTest>;
