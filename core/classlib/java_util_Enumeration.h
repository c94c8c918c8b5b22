#pragma once
// The Enumeration interface: entry 0 hasMoreElements, entry 1 nextElement.
// A caller asks the object's queryInterface (slot 5) for
// cid::java_util_Enumeration and calls the entries on the sub-object.

#include "core/class_ids.h"

class Object;

class java_util_Enumeration {
 public:
  static constexpr uint16_t kInterfaceId = cid::java_util_Enumeration;
  virtual bool hasMoreElements() = 0;
  virtual Object* nextElement() = 0;
};
