#pragma once
// DLevel: per-level tables (background colour, music, alarm music, ...).
// Static fields only.

#include <cstdint>

#include "core/object.h"

class DLevel : public Object {
 public:
  static constexpr uint16_t kClassId = cid::DLevel;
  static constexpr int32_t kLevelCount = 9;

  void initFields() {}
  void construct() {}

  static void staticInit();
};
