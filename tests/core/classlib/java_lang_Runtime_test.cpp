#include "core/classlib/java_lang_Runtime.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/runtime_fixture.h"

namespace {

// The vtable slot a virtual member function pointer names (Itanium C++ ABI:
// the pointer holds 1 + the slot's byte offset).
template <class F>
int64_t slotOf(F member) {
  static_assert(sizeof member == 16);
  int64_t word;
  std::memcpy(&word, &member, sizeof word);
  return (word - 1) / static_cast<int64_t>(sizeof(void*));
}

class RuntimeClassTest : public RuntimeTest {};

__attribute__((noinline)) void makeGarbage() { ASSERT_NE(rawNew<Object>(), nullptr); }

TEST_F(RuntimeClassTest, ExitAndGcFollowTheCommonSlots) {
  EXPECT_EQ(slotOf(&Object::queryInterface), 5);
  EXPECT_EQ(slotOf(&java_lang_Runtime::exit), 6);
  EXPECT_EQ(slotOf(&java_lang_Runtime::gc), 7);

  auto* runtime = newInstance<java_lang_Runtime>();
  ASSERT_NE(runtime, nullptr);
  EXPECT_EQ(runtime->classId, cid::java_lang_Runtime);
  makeGarbage();
  scrubStack();
  int32_t before = om()->registryCount();
  runtime->gc();  // does nothing: the garbage stays
  runtime->exit(3);
  EXPECT_EQ(om()->registryCount(), before);
}

}  // namespace
