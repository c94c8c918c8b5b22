/*
 * Keeps the one Runtime object, which staticInit places in the statics block and getRuntime reads
 * back. Exit and gc do nothing, and both memory queries pass the platform's physical-memory
 * figures through as longs.
 */
#include "core/classlib/java_lang_Runtime.h"

#include "core/statics.h"

#include "platform/clock.h"

void java_lang_Runtime::exit(int32_t) {}

void java_lang_Runtime::gc() {}

int64_t java_lang_Runtime::freeMemory() { return static_cast<int64_t>(platform::freePhysicalMemory()); }

int64_t java_lang_Runtime::totalMemory() { return static_cast<int64_t>(platform::totalPhysicalMemory()); }

void java_lang_Runtime::staticInit() { getStaticClass()->java_lang_Runtime.runtime = rawNew<java_lang_Runtime>(); }

java_lang_Runtime* java_lang_Runtime::getRuntime() { return getStaticClass()->java_lang_Runtime.runtime; }
