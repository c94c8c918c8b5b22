#pragma once
// javax_microedition_lcdui_Displayable: what the Display can show. It has no
// code of its own; the Canvas below is the one kind the program uses.

#include "core/object.h"

class javax_microedition_lcdui_Displayable : public Object {
 public:
  static constexpr uint16_t kClassId = cid::javax_microedition_lcdui_Displayable;
};
