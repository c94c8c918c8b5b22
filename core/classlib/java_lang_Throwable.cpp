#include "core/classlib/java_lang_Throwable.h"

#include <cstdio>

#include "core/constants.h"
#include "core/string.h"

String* java_lang_Throwable::toString() { return message; }

void java_lang_Throwable::initFields() {
  message = nullptr;
  stackTrace = nullptr;
  registerReferenceFields(this, {&message, &stackTrace});
}

void java_lang_Throwable::construct() {
  initFields();
  Object::construct();
  message = getStringConstant(1);
}

void java_lang_Throwable::construct(String* text) {
  initFields();
  Object::construct();
  message = text;
}

void java_lang_ArrayIndexOutOfBoundsException::constructWithIndex(int32_t index) {
  // The text a StringBuffer of capacity 16 builds from string constant 217
  // and the index; made here directly until the buffer class exists. The
  // constant's units are Latin-1 in the pool (others would become '?').
  char text[160];
  int32_t used = 0;
  if (String* prefix = getStringConstant(217)) {
    for (int32_t i = 0; i < prefix->length() && used < 140; ++i, ++used) {
      char16_t unit = prefix->units[i];
      text[used] = unit <= 0xFF ? static_cast<char>(unit) : '?';
    }
  }
  std::snprintf(text + used, sizeof text - static_cast<size_t>(used), "%d", index);
  construct(newStringFromCString(text));
}
