#pragma once
// javax_microedition_lcdui_Font: every Font, whatever its face, style and
// size, measures with the platform's one system font (the built-in bitmap
// font): the same height and baseline for all. Fonts are immutable once
// made; getFont keeps one Font per face | style | size.
//
// Text ranges: a null text, a negative start or an end past the text
// measures 0 (and draws nothing).

#include <cstdint>

#include "core/object.h"

class CharArray;
class String;

class javax_microedition_lcdui_Font : public Object {
 public:
  static constexpr uint16_t kClassId = cid::javax_microedition_lcdui_Font;

  static constexpr int32_t FACE_SYSTEM = 0;
  static constexpr int32_t FACE_MONOSPACE = 32;
  static constexpr int32_t FACE_PROPORTIONAL = 64;
  static constexpr int32_t STYLE_PLAIN = 0;
  static constexpr int32_t STYLE_BOLD = 1;
  static constexpr int32_t STYLE_ITALIC = 2;
  static constexpr int32_t STYLE_UNDERLINED = 4;
  static constexpr int32_t SIZE_MEDIUM = 0;
  static constexpr int32_t SIZE_SMALL = 8;
  static constexpr int32_t SIZE_LARGE = 16;
  static constexpr int32_t FONT_STATIC_TEXT = 0;
  static constexpr int32_t FONT_INPUT_TEXT = 1;

  virtual int32_t getSize();    // slot 6
  virtual int32_t getHeight();  // slot 7

  // The five fields 0.
  void initFields();
  // Font(face, style, size): the fields as given, then initMetrics.
  void construct(int32_t face, int32_t style, int32_t size);

  // The default Font, made on the first call.
  static javax_microedition_lcdui_Font* getDefaultFont();
  // 0 and 1 (static text, input text) answer the default font; any other
  // value leaves java_lang_IllegalArgumentException pending and answers null.
  static javax_microedition_lcdui_Font* getFontBySpecifier(int32_t specifier);
  // The one Font of face | style | size, made on first request.
  static javax_microedition_lcdui_Font* getFont(int32_t face, int32_t style, int32_t size);

  int32_t getFace() const { return m_face; }
  int32_t getStyle() const { return m_style; }
  int32_t getBaselinePosition() const { return m_baseline; }
  bool isPlain() const { return m_style == STYLE_PLAIN; }
  bool isBold() const { return (m_style & STYLE_BOLD) != 0; }
  bool isItalic() const { return (m_style & STYLE_ITALIC) != 0; }
  bool isUnderlined() const { return (m_style & STYLE_UNDERLINED) != 0; }

  // The arguments and the system font's height and ascent.
  static void initMetrics(javax_microedition_lcdui_Font* font, int32_t face, int32_t style, int32_t size);
  // Width of the characters [start, end) of s; 0 when start > end. The font
  // argument is not used.
  static int32_t textWidth(javax_microedition_lcdui_Font* font, String* s, int32_t start, int32_t end);
  int32_t stringWidth(String* s);
  int32_t charWidth(char16_t ch);
  int32_t charsWidth(CharArray* data, int32_t offset, int32_t length);

  int32_t m_face;
  int32_t m_style;
  int32_t m_size;
  int32_t m_baseline;  // the system font's ascent
  int32_t m_height;
};
