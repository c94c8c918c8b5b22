#pragma once
// The table of operations each window backend fills (platform/headless/,
// platform/sdl/). platform/window.cpp keeps everything the backends share:
// the queue, the foreground state, the shell services' records.

#include <cstdint>
#include <string>

namespace platform {

struct WindowBackendOps {
  const char* name;
  // Opens the display and a window of the given size; false with the cause
  // in *error.
  bool (*open)(const char* title, int width, int height, std::string* error);
  void (*close)();
  // The screen size the window covers.
  void (*screenSize)(int* width, int* height);
  void (*show)(int command);
  void (*raise)();
  // Shows a frame; on the first thread unless presentsOnAnyThread.
  bool (*present)(const uint16_t* pixels, int width, int height, int pitchBytes);
  void (*notice)(const std::u16string& text);
  // Turns waiting backend input into messages (first thread).
  void (*collectInput)();
  void (*fullScreen)(bool on);
  // The Yes/No question (first thread unless asksOnAnyThread).
  int (*askYesNo)(const std::u16string& text, const std::u16string& title);
  // Opens a URL (headless records; SDL starts the browser).
  bool (*openUrl)(const std::u16string& url);
  bool presentsOnAnyThread;
  bool asksOnAnyThread;
};

const WindowBackendOps& headlessWindowOps();
const WindowBackendOps& sdlWindowOps();

// For the backends, on the first thread: the window gained or lost the
// front (activation and focus reach the procedure at once).
void windowFocusChanged(bool focused);
// Hands the last frame presented to the backend's present again (first
// thread; a window whose size changed draws it anew). Nothing when no
// frame was presented yet.
void presentLastFrameAgain();
// Starts a program with the given arguments, no shell; false when it cannot
// be started. The child is reaped when it ends.
bool spawnProgram(const std::string& program, const std::string& argument);

}  // namespace platform
