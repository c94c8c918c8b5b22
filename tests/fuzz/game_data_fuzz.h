#pragma once
// What the game-data fuzz targets share: the runtime, the string constants
// the readers use (1, 56 and 169) and CGame's data and text statics, set up
// once; the input as a byte array; clearing what one input leaves behind.
#include <cstddef>
#include <cstdint>

class ByteArray;

// Starts the runtime and sets up the statics on the first call.
void gameDataFuzzStart();
// A new byte array holding the input.
ByteArray* fuzzInputBytes(const uint8_t* data, size_t size);
// Drops a pending exception, closes the pack and collects.
void gameDataFuzzEnd();
