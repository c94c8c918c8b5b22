#pragma once
// Which backend the platform stand-in runs on, chosen once per process:
// NIGHTFOLD_VIDEO=headless|sdl (default sdl). Audio follows the same choice
// unless NIGHTFOLD_AUDIO names its own. Tests set the choice directly.

namespace platform {

enum class Backend { Headless, Sdl };

// The video backend: the override when one is set, else the environment.
Backend videoBackend();
// The audio backend: the override, else NIGHTFOLD_AUDIO, else the video one.
Backend audioBackend();

// Test overrides; clearBackendOverrides goes back to the environment.
void setVideoBackend(Backend backend);
void setAudioBackend(Backend backend);
void clearBackendOverrides();

}  // namespace platform
