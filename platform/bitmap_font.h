#pragma once
// The platform's built-in system font: a fixed-width bitmap font standing in
// for the handheld's stock font. Every character takes a cell of
// kBitmapFontAdvance x kBitmapFontHeight pixels; glyphs are 5 pixels wide
// with a column of space after them. The baseline lies kBitmapFontAscent rows
// below the top of the cell; the two rows above capitals hold their accents,
// two rows below the baseline the descenders.
//
// ASCII 32..126 and Latin-1 160..255 have glyphs of their own (the accented
// letters are a base letter with a small mark); every other character is
// drawn as a hollow box.

#include <cstdint>

namespace platform {

constexpr int32_t kBitmapFontHeight = 12;
constexpr int32_t kBitmapFontAscent = 9;
constexpr int32_t kBitmapFontAdvance = 6;
constexpr int32_t kBitmapGlyphWidth = 5;

// The kBitmapFontHeight rows of a character's cell, top first; bit 4 of each
// row is the leftmost of the five glyph columns.
const uint8_t* bitmapGlyph(char16_t c);

// The width in pixels of n characters (held at the int range).
int32_t bitmapTextWidth(int64_t n);

// Draws n characters of text into a 16-bit picture of width x height pixels
// whose rows lie pitch pixels apart, the character cells side by side from
// (left, top) on. Only the glyphs' own pixels are set to colour: blanks and
// the space between glyphs leave the picture as it is. Whatever falls
// outside the picture is left out.
void drawBitmapText(uint16_t* pixels, int64_t pitch, int32_t width, int32_t height, const char16_t* text, int64_t n,
                    int64_t left, int64_t top, uint16_t colour);

}  // namespace platform
