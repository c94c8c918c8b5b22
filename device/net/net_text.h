#pragma once
// Text passing between class code and the native network clients: the
// clients work on copies of a String's text in native memory, so nothing
// they do (or block on) reaches into the movable data heap.

#include <cstdint>
#include <string>
#include <string_view>

class String;

namespace nettext {

// The units of s (empty for null).
std::u16string unitsOf(String* s);
// The narrow form of s: the low byte of each unit (empty for null).
std::string narrowOf(String* s);
// A new String of the units; null when the heap has no room.
String* newString(std::u16string_view units);
// A message-box report: the debug log gets "<title>: <text>". Message boxes
// of the network clients never block a run.
void messageBox(std::u16string_view text, const char* title);

}  // namespace nettext
