/*
 * Sets up ASprite objects and their shared statics. initFields zeroes the fields and registers the
 * two reference fields. construct runs initFields before Object::construct, then sets the six
 * values to -1 and allocates a four-int rect. staticInit fills the class statics with constant
 * byte and int tables, a 256-int table and a four-int scratch array.
 */
#include "game/framework/ASprite.h"

#include "core/array.h"
#include "core/statics.h"
#include "game/framework/array_literals.h"

void ASprite::initFields() {
  for (int32_t& v : values) v = 0;
  for (int8_t& b : bytes) b = 0;
  rect = nullptr;
  other = nullptr;
  registerReferenceFields(this, {&rect, &other});
}

void ASprite::construct() {
  initFields();
  Object::construct();
  for (int32_t& v : values) v = -1;
  rect = newIntArray(4);
}

namespace {
// Copies a NUL-terminated text into a new byte array of its length; if newByteArray gives null,
// null is returned unfilled.
ByteArray* asciiBytes(const char* text) {
  int32_t n = 0;
  while (text[n]) ++n;
  ByteArray* a = newByteArray(n);
  for (int32_t i = 0; a && i < n; ++i) a->elements()[i] = static_cast<int8_t>(text[i]);
  return a;
}
}  // namespace

void ASprite::staticInit() {
  ASprite_Statics& s = getStaticClass()->ASprite;
  s.pngSignature = byteArrayOf({-119, 'P', 'N', 'G', 13, 10, 26, 10});
  s.chunkIHDR = asciiBytes("IHDR");
  s.chunkPLTE = asciiBytes("PLTE");
  s.chunktRNS = asciiBytes("tRNS");
  s.chunkIDAT = asciiBytes("IDAT");
  s.chunkIEND = asciiBytes("IEND");
  s.ihdrTailTrueColour = byteArrayOf({8, 6, 0, 0, 0});
  s.ihdrTailIndexed = byteArrayOf({8, 3, 0, 0, 0});
  s.iendChunk = byteArrayOf({0, 0, 0, 0, 'I', 'E', 'N', 'D', -82, 0x42, 0x60, -126});
  s.zlibStoredStart = byteArrayOf({0x78, -100, 0x01});
  s.crcTable = newIntArray(256);
  s.transformTables[0] = intArrayOf({0, 2, 1, 3, 5, 7, 4, 6});
  s.transformTables[1] = intArrayOf({1, 0, 3, 2, 6, 7, 4, 5});
  s.transformTables[2] = intArrayOf({2, 3, 0, 1, 5, 4, 7, 6});
  s.transformTables[3] = intArrayOf({4, 5, 6, 7, 3, 2, 1, 0});
  s.scratch = newIntArray(4);
  for (int32_t& v : s.valuesMinusOne) v = -1;
  s.valueZero = 0;
  s.valueOne = 1;
}
