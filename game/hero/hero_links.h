#pragma once
// The level-object operations the hero's update calls on switches, hanging
// and thrown objects; each forwards to the object's own operation (defined
// beside it in game/actors).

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
