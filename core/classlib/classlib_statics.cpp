/*
 * Registers each class's staticInit under its StaticInit key so the start-up sequence can run it.
 */
#include "core/classlib/classlib_statics.h"

#include "core/classlib/java_lang_Boolean.h"
#include "core/classlib/java_lang_Runtime.h"
#include "core/statics.h"

void installClassLibraryStatics() {
  setStaticInitializer(StaticInit::java_lang_Boolean, java_lang_Boolean::staticInit);
  setStaticInitializer(StaticInit::java_lang_Runtime, java_lang_Runtime::staticInit);
}
