/*
 * Decides which backend video and audio use. An override set in code wins, then the environment
 * variable ("headless" or "sdl"), then a default. An unset, empty or unknown value falls back to
 * the default. Audio's default is whatever video resolves to, so NIGHTFOLD_VIDEO=headless alone
 * makes audio headless too. The overrides are atomics, so they can be read and set from any
 * thread.
 */
#include "platform/backend.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// -1: no override; otherwise the Backend's value.
std::atomic<int> g_video{-1};
std::atomic<int> g_audio{-1};

Backend fromEnvironment(const char* name, Backend fallback) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return fallback;
  if (std::strcmp(value, "headless") == 0) return Backend::Headless;
  if (std::strcmp(value, "sdl") == 0) return Backend::Sdl;
  return fallback;
}

}  // namespace

Backend videoBackend() {
  int v = g_video.load();
  if (v >= 0) return static_cast<Backend>(v);
  // The environment is read on every call, so a change to the variable takes effect the next time
  // a backend is chosen.
  return fromEnvironment("NIGHTFOLD_VIDEO", Backend::Sdl);
}

Backend audioBackend() {
  int v = g_audio.load();
  if (v >= 0) return static_cast<Backend>(v);
  return fromEnvironment("NIGHTFOLD_AUDIO", videoBackend());
}

void setVideoBackend(Backend backend) { g_video.store(static_cast<int>(backend)); }
void setAudioBackend(Backend backend) { g_audio.store(static_cast<int>(backend)); }
void clearBackendOverrides() {
  g_video.store(-1);
  g_audio.store(-1);
}

}  // namespace platform
