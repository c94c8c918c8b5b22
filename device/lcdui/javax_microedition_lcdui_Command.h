#pragma once
// javax_microedition_lcdui_Command: a label, an optional long label, a type
// (1..8) and a priority. Commands are created but never shown.

#include <cstdint>

#include "core/object.h"

class String;

class javax_microedition_lcdui_Command : public Object {
 public:
  static constexpr uint16_t kClassId = cid::javax_microedition_lcdui_Command;

  static constexpr int32_t SCREEN = 1, BACK = 2, CANCEL = 3, OK = 4, HELP = 5, STOP = 6, EXIT = 7, ITEM = 8;

  virtual int32_t getPriority() { return m_priority; }  // slot 6

  void initFields();
  // Command (label, type, priority).
  void construct(String* label, int32_t commandType, int32_t priority);
  // Command (label, longLabel, type, priority).
  void constructWithLongLabel(String* label, String* longLabel, int32_t commandType, int32_t priority);

  // A type outside 1..8 leaves IllegalArgumentException pending and stores
  // nothing.
  void setTypeAndPriority(int32_t commandType, int32_t priority);
  // A null label leaves NullPointerException pending and stores nothing.
  void setLabels(String* label, String* longLabel);

  String* getLabel() { return m_label; }
  String* getLongLabel() { return m_longLabel; }
  int32_t getCommandType() { return m_commandType; }
  int32_t getIntValue() { return m_intValue; }
  void setIntValue(int32_t value) { m_intValue = value; }

  String* m_label;
  String* m_longLabel;
  int32_t m_commandType;
  int32_t m_priority;
  int32_t m_intValue;
};
