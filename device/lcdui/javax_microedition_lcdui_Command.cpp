/*
 * Builds a Command in a fixed order. initFields zeroes the five fields and registers the two label
 * references, then Object::construct runs. After that, the type-and-priority check and the label
 * check each either store their pair or leave an exception pending. Both constructors end in
 * constructWithLongLabel.
 */
#include "device/lcdui/javax_microedition_lcdui_Command.h"

#include "core/classlib/java_lang_Throwable.h"
#include "core/exceptions.h"
#include "core/string.h"

void javax_microedition_lcdui_Command::initFields() {
  m_label = nullptr;
  m_longLabel = nullptr;
  m_commandType = 0;
  m_priority = 0;
  m_intValue = 0;
  registerReferenceFields(this, {&m_label, &m_longLabel});
}

void javax_microedition_lcdui_Command::construct(String* label, int32_t commandType, int32_t priority) {
  // The long label stays null.
  constructWithLongLabel(label, nullptr, commandType, priority);
}

void javax_microedition_lcdui_Command::constructWithLongLabel(String* label, String* longLabel, int32_t commandType,
                                                              int32_t priority) {
  initFields();
  Object::construct();
  setTypeAndPriority(commandType, priority);
  setLabels(label, longLabel);
}

void javax_microedition_lcdui_Command::setTypeAndPriority(int32_t commandType, int32_t priority) {
  // SCREEN is 1 and ITEM is 8, so a type of 0 or 9 is refused and the type and priority keep the
  // zeros from initFields.
  if (commandType < SCREEN || commandType > ITEM) {
    throwNew<java_lang_IllegalArgumentException>();
    return;
  }
  m_commandType = commandType;
  m_priority = priority;
}

void javax_microedition_lcdui_Command::setLabels(String* label, String* longLabel) {
  if (!label) {
    throwNew<java_lang_NullPointerException>();
    return;
  }
  m_label = label;
  m_longLabel = longLabel;
}
