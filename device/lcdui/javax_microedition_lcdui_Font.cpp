/*
 * Makes and measures Fonts. construct stores face, style and size, and initMetrics takes height
 * and baseline from the built-in bitmap font, so every Font measures alike. getDefaultFont and
 * getFont keep their Fonts in the static class, getFont in a Hashtable keyed by an Integer of face
 * | style | size. Widths go through rangeWidth, which checks the range and asks the bitmap font
 * for the width of that many units.
 */
#include "device/lcdui/javax_microedition_lcdui_Font.h"

#include "core/array.h"
#include "core/classlib/java_lang_Integer.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/classlib/java_util_Hashtable.h"
#include "core/exceptions.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/trace.h"
#include "platform/bitmap_font.h"

using Font = javax_microedition_lcdui_Font;

namespace {

// Width of the units [start, end) of a text of `length` units.
int32_t rangeWidth(int64_t length, int64_t start, int64_t end) {
  // The range is checked in 64 bits, so offset + length from charsWidth cannot wrap. For example,
  // length 5, start 2 and end 7 gives 0.
  if (start > end || start < 0 || end > length) return 0;
  // Only the count of units matters; the characters themselves are never looked at.
  return platform::bitmapTextWidth(end - start);
}

}  // namespace

void Font::initFields() {
  m_face = 0;
  m_style = 0;
  m_size = 0;
  m_baseline = 0;
  m_height = 0;
}

void Font::construct(int32_t face, int32_t style, int32_t size) {
  initFields();
  Object::construct();
  m_face = face;
  m_style = style;
  m_size = size;
  initMetrics(this, face, style, size);
}

int32_t Font::getSize() { return m_size; }

int32_t Font::getHeight() { return m_height; }

void Font::initMetrics(Font* font, int32_t face, int32_t style, int32_t size) {
  if (isNullOrCollected(font)) {
    reportNullPointer();
    return;
  }
  font->m_face = face;
  font->m_style = style;
  font->m_size = size;
  font->m_height = platform::kBitmapFontHeight;
  font->m_baseline = platform::kBitmapFontAscent;
}

Font* Font::getDefaultFont() {
  auto& statics = getStaticClass()->javax_microedition_lcdui_Font;
  // Font 0, 0, 0 is the system face, plain style and medium size.
  if (!statics.defaultFont) statics.defaultFont = newInstance<Font>(0, 0, 0);
  return statics.defaultFont;
}

Font* Font::getFontBySpecifier(int32_t specifier) {
  if (specifier == FONT_STATIC_TEXT || specifier == FONT_INPUT_TEXT) return getDefaultFont();
  throwNew<java_lang_IllegalArgumentException>();
  return nullptr;
}

Font* Font::getFont(int32_t face, int32_t style, int32_t size) {
  auto& statics = getStaticClass()->javax_microedition_lcdui_Font;
  if (!statics.fontTable) statics.fontTable = newInstance<java_util_Hashtable>(4);
  java_util_Hashtable* table = statics.fontTable;
  // The key ORs the three values; for example FACE_MONOSPACE 32 | STYLE_BOLD 1 | SIZE_LARGE 16
  // gives 49.
  auto* key = newInstance<java_lang_Integer>(face | style | size);
  if (!table || !key) return nullptr;
  if (Object* found = table->get(key)) return static_cast<Font*>(found);
  Font* font = newInstance<Font>(face, style, size);
  if (font) table->put(key, font);
  return font;
}

int32_t Font::textWidth(Font*, String* s, int32_t start, int32_t end) {
  if (isNullOrCollected(s)) return 0;
  return rangeWidth(s->length(), start, end);
}

int32_t Font::stringWidth(String* s) {
  if (isNullOrCollected(s)) {
    reportNullPointer();
    return 0;
  }
  return textWidth(this, s, 0, s->length());
}

int32_t Font::charWidth(char16_t) { return platform::bitmapTextWidth(1); }

int32_t Font::charsWidth(CharArray* data, int32_t offset, int32_t length) {
  if (isNullOrCollected(data)) {
    reportNullPointer();
    return 0;
  }
  // A CharArray without storage counts as length 0, so any range that is not empty measures 0.
  return rangeWidth(data->storage ? data->length : 0, offset, int64_t{offset} + length);
}
