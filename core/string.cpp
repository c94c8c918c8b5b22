#include "core/string.h"

#include <cstring>

#include "core/memory.h"

void String::finalize() {
  Object::finalize();
  if (units && units != inlineUnits) freeData(units);
  units = nullptr;
}

int32_t String::reserve(int32_t n) {
  if (n < 0) n = 0;
  count = n + 1;
  if (count < kInlineUnits) {
    units = inlineUnits;
  } else if (!allocDataOwned(count * static_cast<int32_t>(sizeof(char16_t)), reinterpret_cast<void**>(&units))) {
    count = 1;
    units = inlineUnits;
    n = 0;
  }
  units[n] = 0;
  return n;
}

void String::initFromUnitsCount(const char16_t* src, int32_t n) {
  n = reserve(n);
  if (n > 0) std::memcpy(units, src, static_cast<size_t>(n) * sizeof(char16_t));
}

void String::initFromCString(const char* text) {
  int32_t n = reserve(static_cast<int32_t>(std::strlen(text)));
  for (int32_t i = 0; i < n; ++i) units[i] = static_cast<unsigned char>(text[i]);
}

int32_t String::compareTo(String* other) {
  int32_t n = count < other->count ? count : other->count;
  for (int32_t i = 0; i < n; ++i) {
    if (units[i] != other->units[i]) return static_cast<int32_t>(units[i]) - static_cast<int32_t>(other->units[i]);
  }
  return count - other->count;
}

bool String::equals(Object* other) {
  if (!other || other->classId != cid::String) return false;
  if (other == this) return true;
  return compareTo(static_cast<String*>(other)) == 0;
}

int32_t String::hashCode() {
  int32_t h = 0;
  for (int32_t i = 0; i < count - 1; ++i) h = 31 * h + units[i];
  return h;
}

String* newStringFromCString(const char* text) {
  String* s = rawNew<String>();
  if (s) s->initFromCString(text);
  return s;
}
