/*
 * Boolean wrapper. Equality and hashing follow the stored byte, toString returns one of two string
 * constants, and staticInit makes the shared TRUE and FALSE objects.
 */
#include "core/classlib/java_lang_Boolean.h"

#include "core/constants.h"
#include "core/statics.h"

bool java_lang_Boolean::equals(Object* other) {
  return instanceOf(other, kClassId) && static_cast<java_lang_Boolean*>(other)->value == value;
}

String* java_lang_Boolean::toString() { return getStringConstant(value ? 228 : 229); }

int32_t java_lang_Boolean::hashCode() { return value ? 1 : 0; }

void java_lang_Boolean::staticInit() {
  StaticClass* statics = getStaticClass();
  statics->java_lang_Boolean.TRUE = newInstance<java_lang_Boolean>(true);
  statics->java_lang_Boolean.FALSE = newInstance<java_lang_Boolean>(false);
}
