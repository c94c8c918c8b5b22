/*
 * Routes the ALSA library's own messages to the debug log: libasound is loaded at run time with
 * dlopen and given a printf-style handler through the setter it exports. The handler rebuilds the
 * library's usual "file:line:(function)" prefix, appends the formatted message and, when an error
 * code comes with it and snd_strerror was found, that code's text, then writes one log line. Setup
 * runs once per process under std::call_once.
 */
#include "platform/sdl/alsa_messages.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/log.h"

namespace platform {
namespace {

using ErrorHandlerSetter = int (*)(snd_lib_error_handler_t);
using ErrorText = const char* (*)(int);

// Set once by the setup and read by the handler afterwards; null when the library lacks the
// symbol, and then the error text is left out.
ErrorText g_errorText = nullptr;

// The library's message as its own handler words it, as one debug-log line.
__attribute__((format(printf, 5, 6))) void alsaMessage(const char* file, int line, const char* function, int err,
                                                       const char* format, ...) {
  char text[kLogLineBytes];
  int used = std::snprintf(text, sizeof text, "ALSA lib %s:%i:(%s) ", file ? file : "?", line,
                           function ? function : "?");
  // snprintf answers the length it wanted, which can exceed the buffer; clamping keeps the append
  // point inside it (0 when snprintf failed).
  size_t at = used < 0 ? 0 : std::min(static_cast<size_t>(used), sizeof text - 1);
  text[at] = '\0';
  if (format) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(text + at, sizeof text - at, format, args);
    va_end(args);
  }
  if (err != 0 && g_errorText) {
    // Measured again because vsnprintf may have truncated or written nothing.
    at = std::strlen(text);
    std::snprintf(text + at, sizeof text - at, ": %s", g_errorText(err));
  }
  writeLogLine(text);
}

}  // namespace

void sendAlsaMessagesToDebugLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Never closed: the handler must stay in place while SDL uses the library.
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    // A missing setter leaves the library's default messages in place.
    auto setHandler = reinterpret_cast<ErrorHandlerSetter>(dlsym(library, "snd_lib_error_set_handler"));
    g_errorText = reinterpret_cast<ErrorText>(dlsym(library, "snd_strerror"));
    if (setHandler) setHandler(&alsaMessage);
  });
}

}  // namespace platform
