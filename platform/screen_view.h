#pragma once
// How a desktop window shows the device's screen, and how a point of the
// window goes back to the screen.
//
// The device's screen is portrait (480x800); the game draws its 800x480
// picture turned onto it for a device held on its side. A desktop window
// shows the screen as the player holds the device: landscape, the picture
// upright (screen point (x, y) is picture point (y, width - 1 - x)), scaled
// to the window with its aspect kept and centred, bars around it. The
// portrait view (NIGHTFOLD_PORTRAIT=1) shows the screen as it is, scaled the
// same way.
//
// A window point maps back to exactly one screen point: the screen point
// whose picture pixel the window pixel shows. So the window layer hands the
// stylus the device screen's own points, whatever the window's size.

#include <cstdint>

namespace platform {

enum class ScreenView { Landscape, Portrait };

// NIGHTFOLD_PORTRAIT=1: Portrait; anything else Landscape.
ScreenView screenViewFromEnvironment();

struct PictureRect {
  int x, y, width, height;
};

// The size of the picture a view shows of a screen.
void pictureSize(ScreenView view, int screenWidth, int screenHeight, int* width, int* height);

// The picture scaled to fit the window with its aspect kept, centred; at
// least 1x1.
PictureRect fitPicture(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight);

// The screen point the window point (wx, wy) shows. A point outside the
// picture (on a bar, or outside the window) answers false unless clamp is
// set, which takes the nearest point of the picture's edge.
bool windowToScreen(ScreenView view, int screenWidth, int screenHeight, int windowWidth, int windowHeight, int wx,
                    int wy, bool clamp, int* sx, int* sy);

// Writes the picture of a screen frame (RGB565, rows srcPitchBytes apart)
// scaled to width x height (the fitted rectangle's size) into dst (RGB565,
// rows dstPitchBytes apart). Each pixel shows the screen point
// windowToScreen answers for it.
void drawPicture(ScreenView view, const uint16_t* src, int screenWidth, int screenHeight, int srcPitchBytes,
                 uint16_t* dst, int dstPitchBytes, int width, int height);

}  // namespace platform
