#pragma once
// Small helpers of the level-object code: checked element access (an index
// outside the array, or a missing array, reads 0 and writes nothing), and
// the statics the level objects read most.

#include <cstdint>

#include "core/array.h"
#include "core/statics.h"

namespace actors {

inline int32_t intAt(IntArray* a, int32_t i) { return a && i >= 0 && i < a->length ? a->elements()[i] : 0; }
inline void setIntAt(IntArray* a, int32_t i, int32_t v) {
  if (a && i >= 0 && i < a->length) a->elements()[i] = v;
}
// Tile tests: solid for movement (bits 0xC0); blocking for floors, walls
// and sight (any bit above the low six).
inline bool isSolid(int32_t tile) { return (tile & 0xC0) != 0; }
inline bool isBlocking(int32_t tile) { return (tile & ~63) != 0; }
inline int32_t byteAt(ByteArray* a, int32_t i) { return a && i >= 0 && i < a->length ? a->elements()[i] : 0; }
inline int32_t shortAt(ShortArray* a, int32_t i) { return a && i >= 0 && i < a->length ? a->elements()[i] : 0; }
inline Object* objectAt(ObjectArray* a, int32_t i) {
  return a && i >= 0 && i < a->length ? a->elements()[i] : nullptr;
}
// Writes {l, t, r, b} into a rectangle (nothing when it has fewer than 4 entries).
inline void setRect(IntArray* r, int32_t l, int32_t t, int32_t rt, int32_t b) {
  if (!r || r->length < 4) return;
  int32_t* e = r->elements();
  e[0] = l;
  e[1] = t;
  e[2] = rt;
  e[3] = b;
}

inline CActor_Statics& actorStatics() { return getStaticClass()->CActor; }
inline CGame_Statics& gameStatics() { return getStaticClass()->CGame; }
// The level being played.
inline int32_t currentLevel() { return gameStatics().loading.currentLevel; }
// The part of the level in which actors take part this frame.
inline IntArray* activeRect() { return gameStatics().tables.viewRect; }
// Save-array byte k (0 when there is none).
inline int32_t saveByte(int32_t k) { return byteAt(gameStatics().tables.saveData, k); }

}  // namespace actors
