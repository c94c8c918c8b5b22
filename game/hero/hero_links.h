#pragma once
// The level-object operations the hero calls whose object types are not
// built yet (switches, hanging and thrown objects).
// Each forwards to the object's operation once it exists; until then it
// does what its absence means (nothing happens).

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

}  // namespace herolinks
