/*
 * Defines Throwable's toString, its field setup and both constructors, each running initFields and
 * Object::construct before setting message, plus the index-bearing constructor of
 * ArrayIndexOutOfBoundsException.
 */
#include "core/classlib/java_lang_Throwable.h"


#include "core/constants.h"
#include "core/string.h"
#include "core/string_buffer.h"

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
  construct(constantWithNumber(217, index));
}
