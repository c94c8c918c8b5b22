#pragma once
// ASprite: the older sprite class. The program carries it and runs its
// static initialiser (tables of a PNG writer) at start-up, but never makes
// one.

#include <cstdint>

#include "core/object.h"

class IntArray;

class ASprite : public Object {
 public:
  static constexpr uint16_t kClassId = cid::ASprite;

  void initFields();
  // The six ints become -1; `rect` a new int[4].
  void construct();
  static void staticInit();

  int32_t values[6];
  int8_t bytes[4];
  IntArray* rect;
  Object* other;
};
