#pragma once
// The level-object operations the hero calls whose object types are not
// built yet (switches, hanging and thrown objects, sight lines and shots).
// Each forwards to the object's operation once it exists; until then it
// does what its absence means (nothing happens, a ray meets nothing).

#include <cstdint>

class CActor;
class CHero;

namespace herolinks {

// A type-27 switch flips (pressed or released).
void flipSwitch(CActor* switchObject);
// A hanging object drops (or is hung again).
void toggleHangingDrop(CActor* object);
// The object carried in the throwing animations leaves the hero's hands.
void throwCarriedObject(CHero* hero);
// The first tile of a kind along a segment: the mode, with the hit point in
// CActor's hitX and hitY; 0 when there is none.
int32_t rayCast(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mode);
// A shot from (x0, y0) toward (x1, y1), in 1/256 px: where it stops and the
// actor it hits are left in CActor's hitX, hitY and hitActorId.
void traceShot(CActor* shooter, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

}  // namespace herolinks
