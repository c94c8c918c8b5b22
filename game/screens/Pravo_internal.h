#pragma once
// Helpers shared by the promotion screen's files: the statics, checked
// element access (indexes from the data file are checked against the
// arrays they index), image sizes and constants.

#include <cstdint>

#include "core/array.h"
#include "core/constants.h"
#include "core/statics.h"
#include "core/string.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "game/screens/Pravo.h"

namespace pravo {

using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;

inline Pravo_Statics& st() { return getStaticClass()->Pravo; }

inline String* constant(int32_t n) { return getStringConstant(n); }

inline int32_t lengthOf(Object* array) {
  return isNullOrCollected(array) ? 0 : static_cast<Array*>(array)->length;
}
inline bool inRange(Object* array, int32_t i) { return i >= 0 && i < lengthOf(array); }

template <class T = Object>
T* objectAt(ObjectArray* a, int32_t i) {
  if (!inRange(a, i) || !a->elements()) return nullptr;
  Object* o = a->elements()[i];
  return isNullOrCollected(o) ? nullptr : static_cast<T*>(o);
}
inline void setObject(ObjectArray* a, int32_t i, Object* value) {
  if (inRange(a, i) && a->elements()) a->elements()[i] = value;
}
inline int32_t intAt(IntArray* a, int32_t i) { return inRange(a, i) && a->elements() ? a->elements()[i] : 0; }
inline void setInt(IntArray* a, int32_t i, int32_t v) {
  if (inRange(a, i) && a->elements()) a->elements()[i] = v;
}
inline bool flagAt(Object* a, int32_t i) {
  return inRange(a, i) && static_cast<BoolArray*>(a)->elements() && static_cast<BoolArray*>(a)->elements()[i] != 0;
}
inline void setFlag(Object* a, int32_t i, bool v) {
  if (inRange(a, i) && static_cast<BoolArray*>(a)->elements()) static_cast<BoolArray*>(a)->elements()[i] = v ? 1 : 0;
}

inline int32_t widthOf(Image* image) { return isNullOrCollected(image) ? 0 : image->getWidth(); }
inline int32_t heightOf(Image* image) { return isNullOrCollected(image) ? 0 : image->getHeight(); }
inline Image* image(int32_t k) { return objectAt<Image>(st().images, k); }
inline int32_t w(int32_t k) { return widthOf(image(k)); }
inline int32_t h(int32_t k) { return heightOf(image(k)); }

// Present and not empty.
inline bool hasText(String* s) { return !isNullOrCollected(s) && s->length() > 0; }
inline bool sameText(String* a, String* b) {
  return !isNullOrCollected(a) && !isNullOrCollected(b) && a->equals(b);
}
inline char16_t charAt(String* s, int32_t i) {
  return !isNullOrCollected(s) && i >= 0 && i < s->length() ? s->units[i] : 0;
}

// The kind of a page (0 outside the catalogue).
inline int32_t pageKind(int32_t page) {
  Pravo_Statics& s = st();
  if (page == s.kind5Page) return Pravo::kKindMain;
  if (page == s.list0Page) return Pravo::kKindList0;
  if (page == s.list1Page) return Pravo::kKindList1;
  if (page == s.kind8Page) return Pravo::kKindCode;
  if (page == s.kind9Page && flagAt(s.hasExtraPage, 0)) return Pravo::kKindExtra;
  return intAt(s.pageKinds, page);
}

// The page image of a page (the list pages show images[10]).
inline Image* pageImage(int32_t page) { return objectAt<Image>(st().pageImages, page); }

// The first icon of the current list (its width sizes the list's columns).
inline Image* firstListIcon() { return objectAt<Image>(st().listIcons[st().currentList & 1], 0); }

// A width of the bitmap font's glyph for character c.
int32_t glyphWidth(int32_t c);

}  // namespace pravo
