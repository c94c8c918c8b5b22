/*
 * Fills the configuration statics with fixed start-up values: an 800 x 480 view at 15 frames per
 * second, the key codes, the text-pack numbers and the sound switches.
 */
#include "game/framework/VtLibConfiguration.h"

#include "core/statics.h"

void VtLibConfiguration::staticInit() {
  VtLibConfiguration_Statics& c = getStaticClass()->VtLibConfiguration;
  c.screenWidth = 800;
  c.screenHeight = 480;
  c.framesPerSecond = 15;
  c.keyLeftSoft = -6;
  c.keyRightSoft = -7;
  c.keyFire = -5;
  c.keyUp = -1;
  c.keyDown = -2;
  c.keyLeft = -3;
  c.keyRight = -4;
  c.textPackCount = 14;
  c.textIdShift = 10;
  c.soundEnabled = 1;
  c.soundThreadEnabled = 1;
  c.soundPrefetchAtLoad = 1;
  c.soundReleaseOnStop = 0;
  c.soundRewindOnStart = 0;
  c.soundTimedPlayback = 0;
  c.soundPlayersAtLoad = 1;
  c.soundRealizeAtLoad = 0;
  c.soundSingleChannel = 0;
  c.soundLongPlayersAtLoad = 1;
  // Values nothing in the program reads.
  const int32_t ints[] = {0, 1000, 0, 12, 11, 2, 28800, 300};
  for (int32_t i = 0; i < 8; ++i) c.unusedInts[i] = ints[i];
  const int8_t bytes[] = {1, 1, 1, 1, 1, 1, 1, 0};
  for (int32_t i = 0; i < 8; ++i) c.unusedBytes[i] = bytes[i];
  // Every feature switch is set to 1, whatever the array's length.
  for (int8_t& s : c.featureSwitches) s = 1;
}
