/*
 * Copies String text into native std::u16string or std::string, builds Strings from native units,
 * and sends message-box text to the debug log. narrowOf keeps only each unit's low byte, so U+0141
 * becomes 0x41; messageBox replaces every unit at or above 0x80 with '?'.
 */
#include "device/net/net_text.h"

#include "core/log.h"
#include "core/string.h"

namespace nettext {

std::u16string unitsOf(String* s) {
  if (isNullOrCollected(s) || s->length() <= 0) return {};
  return std::u16string(s->units, static_cast<size_t>(s->length()));
}

std::string narrowOf(String* s) {
  std::string out;
  if (isNullOrCollected(s)) return out;
  out.reserve(static_cast<size_t>(s->length()));
  for (int32_t i = 0; i < s->length(); ++i) out += static_cast<char>(s->units[i] & 0xFF);
  return out;
}

String* newString(std::u16string_view units) {
  String* s = rawNew<String>();
  if (s) s->initFromUnitsCount(units.data(), static_cast<int32_t>(units.size()));
  return s;
}

void messageBox(std::u16string_view text, const char* title) {
  std::string narrow;
  for (char16_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : '?';
  debugLog("%s: %s", title, narrow.c_str());
}

}  // namespace nettext
