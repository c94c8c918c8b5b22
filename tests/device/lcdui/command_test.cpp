// javax_microedition_lcdui_Command: types 1..8, a label that is not null.
#include <gtest/gtest.h>

#include "core/classlib/java_lang_Throwable.h"
#include "core/string.h"
#include "core/threads.h"
#include "device/lcdui/javax_microedition_lcdui_Command.h"
#include "tests/support/runtime_fixture.h"

namespace {

using CommandTest = RuntimeTest;

// Types 1..8 are stored with the given priority. Type 0 or 9 leaves IllegalArgumentException
// pending and stores type 0 and priority 0. A null label leaves NullPointerException pending but
// keeps type 4 and priority 1.
TEST_F(CommandTest, TypeAndLabelAreChecked) {
  struct Case {
    const char* label;
    int32_t type;
    uint16_t pending;  // class id of the pending exception, 0 for none
    int32_t storedType;
    bool labelStored;
  } cases[] = {
      {"OK", 4, 0, 4, true},
      {"Back", 2, 0, 2, true},
      {"Screen", 1, 0, 1, true},
      {"Item", 8, 0, 8, true},
      {"OK", 9, cid::java_lang_IllegalArgumentException, 0, true},
      {"OK", 0, cid::java_lang_IllegalArgumentException, 0, true},
      {nullptr, 4, cid::java_lang_NullPointerException, 4, false},
  };
  for (const Case& c : cases) {
    ThreadState* state = currentThreadState();
    // Cleared before each construction, so the pending check sees only this case's exception.
    state->pendingException = nullptr;
    auto* command = newInstance<javax_microedition_lcdui_Command>(c.label ? newStringFromCString(c.label) : nullptr,
                                                                   c.type, 1);
    ASSERT_NE(command, nullptr);
    Object* pending = state->pendingException;
    EXPECT_EQ(pending ? pending->classId : 0, c.pending) << c.type;
    EXPECT_EQ(command->getCommandType(), c.storedType) << c.type;
    // A rejected type leaves priority 0, so priority 1 is expected exactly when a type was stored.
    EXPECT_EQ(command->getPriority(), c.storedType ? 1 : 0) << c.type;
    EXPECT_EQ(command->getLabel() != nullptr, c.labelStored && c.label != nullptr) << c.type;
    EXPECT_EQ(command->getLongLabel(), nullptr);
    // Cleared again so the last case's exception does not reach the fixture's teardown.
    state->pendingException = nullptr;
  }
  // Built with both labels through rawNew, type 7 and priority 3; the long label is kept, unlike
  // the short-label constructor above.
  auto* full = rawNew<javax_microedition_lcdui_Command>();
  full->constructWithLongLabel(newStringFromCString("Go"), newStringFromCString("Go on"), 7, 3);
  EXPECT_EQ(narrow(full->getLongLabel()), "Go on");
  EXPECT_EQ(full->getPriority(), 3);
  full->setIntValue(42);
  EXPECT_EQ(full->getIntValue(), 42);
}

// The Command is reachable only through test root 0 once the stack is scrubbed. After collect it
// is read back through the root, and its label must still be live and readable, so the collector
// follows the label field.
TEST_F(CommandTest, LabelsAreKeptByTheCollector) {
  auto* command = newInstance<javax_microedition_lcdui_Command>(newStringFromCString("a label"), 4, 1);
  testRoot(0) = command;
  command = nullptr;
  scrubStack();
  collect();
  auto* kept = static_cast<javax_microedition_lcdui_Command*>(testRoot(0));
  ASSERT_TRUE(isLive(kept->getLabel()));
  EXPECT_EQ(narrow(kept->getLabel()), "a label");
}

}  // namespace
