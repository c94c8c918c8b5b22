#include "core/classlib/java_lang_Runtime.h"

void java_lang_Runtime::exit(int32_t) {}

void java_lang_Runtime::gc() {}
