#pragma once
// Test controls of the SDL2 window backend (with SDL's offscreen driver the
// window is real but shown nowhere): mouse input as the user would give
// it, a resize, and what the window shows.

#include <cstdint>
#include <vector>

namespace platform::sdltest {

enum class Mouse { Down, Up, Move };
// Queues a left-button mouse event at the window point; the first thread's
// next peek turns it into stylus messages.
bool injectMouse(Mouse kind, int x, int y);
// Queues a key event of the virtual key (Esc, Home, F1..F12) as the
// keyboard would give it; the next peek turns it into a key message.
bool injectKey(uint32_t virtualKey, bool down);
// Queues the event a window manager sends when it has minimised the window
// (the offscreen driver minimises nothing itself).
bool injectMinimised();
// Resizes the window as the user dragging its edge would.
bool resizeWindow(int width, int height);
// The window's pixels now, as 0xRRGGBB, row by row.
bool readWindow(std::vector<uint32_t>* pixels, int* width, int* height);

}  // namespace platform::sdltest
