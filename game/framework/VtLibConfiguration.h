#pragma once
// VtLibConfiguration: the engine's compiled-in configuration (view size,
// frame rate, key codes, text-pack geometry, sound switches). Static fields
// only; there is no configuration file.

#include <cstdint>

#include "core/object.h"

class VtLibConfiguration : public Object {
 public:
  static constexpr uint16_t kClassId = cid::VtLibConfiguration;

  void initFields() {}
  void construct() {}

  static void staticInit();
};
