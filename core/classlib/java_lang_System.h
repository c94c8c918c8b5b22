#pragma once
// java_lang_System: no instances; class code calls its static operations.
// Its statics (out, err, properties) live in the statics block; getProperty
// comes with the application properties.

#include <cstdint>

#include "core/object.h"

class String;

class java_lang_System : public Object {
 public:
  static constexpr uint16_t kClassId = cid::java_lang_System;

  // Copies length elements of src from srcPos to dst at dstPos, with the
  // element size of src's class; src and dst may be the same array and the
  // ranges may overlap. Copies nothing when length is 0. Copies nothing and
  // reports ("NullPointer", "ArrayStore" for a non-array or a dst of another
  // element size, "ArrayIndexOutOfBounds" for a negative position or length
  // or a range past either end) when the copy cannot be made.
  static void arraycopy(Object* src, int32_t srcPos, Object* dst, int32_t dstPos, int32_t length);

  // System.gc: a throttled collection.
  static void gc();

  // The platform's millisecond tick (time since the device started, wrapping
  // after 2^32 ms) as a long whose high word is 0.
  static int64_t currentTimeMillis();

  // The static initialiser: System.out and System.err are one print stream
  // over the console (which discards everything), and the properties hold
  // one entry, string constant 220 → 221. Defined with the print streams, in
  // the device layer.
  static void staticInit();

  // "microedition.media.version" answers "1.0"; other keys their value in
  // the properties, else "PROPERTY VALUE EMPTY". Defined with the
  // application properties, in the device layer.
  static String* getProperty(String* key);
};
