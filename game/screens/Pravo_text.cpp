// Pravo: the bitmap font (glyph metrics, measuring and drawing a text with
// line breaks and anchors), the word wrap and the text table's preparation.
#include <algorithm>

#include "core/string_buffer.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/screens/Pravo.h"
#include "game/screens/Pravo_internal.h"

using namespace pravo;

namespace {

// Lines of one drawn text: lineWidths has room for ten.
constexpr int32_t kMaxDrawnLines = 10;
// Lines of the word wrap's table (short[50], two entries a line after the count).
constexpr int32_t kMaxWrappedLines = 24;

// A backslash followed by a capital N.
bool isBackslashN(String* text, int32_t i) { return charAt(text, i) == u'\\' && charAt(text, i + 1) == u'N'; }

// A line break of a drawn text at i: a line feed or a backslash-N, while
// lineWidths has room for the next line.
bool breaksLine(String* text, int32_t i, int32_t line) {
  // From the tenth line on, breaks are ignored and the rest stays on the last line, keeping line
  // within lineWidths' ten entries.
  if (line >= kMaxDrawnLines - 1) return false;
  return charAt(text, i) == u'\n' || isBackslashN(text, i);
}

int32_t lineWidthAt(int32_t line) { return intAt(st().lineWidths, line); }

// Removes the letter spacing added after the line's last glyph, then keeps textWidth as the widest
// line.
void closeLine(int32_t line) {
  Pravo_Statics& s = st();
  setInt(s.lineWidths, line, lineWidthAt(line) - s.letterSpacing);
  s.textWidth = std::max(s.textWidth, lineWidthAt(line));
}

void drawGlyph(Graphics* g, int32_t c, int32_t x, int32_t y) {
  Pravo_Statics& s = st();
  // The font sheet is chosen by fontColour; a missing sheet draws nothing.
  Image* font = objectAt<Image>(s.fontImages, s.fontColour);
  const int32_t gx = Pravo::getGlyphMetric(c, s.metricX);
  const int32_t gy = Pravo::getGlyphMetric(c, s.metricY);
  const int32_t gw = Pravo::getGlyphMetric(c, s.metricWidth);
  const int32_t gh = Pravo::getGlyphMetric(c, s.metricHeight);
  // A glyph rectangle outside the sheet draws nothing.
  if (!font || gw <= 0 || gh <= 0 || gx + gw > widthOf(font) || gy + gh > heightOf(font)) return;
  // Clips to the glyph's box before drawing its region of the sheet with anchor 20, top left.
  g->setClip(std::max(x, 0), std::max(y, 0), std::min(gw, s.screenWidth), std::min(gh, s.screenHeight));
  g->drawRegion(font, gx, gy, gw, gh, 0, x, y, 20);
}

}  // namespace

int32_t pravo::glyphWidth(int32_t c) { return Pravo::getGlyphMetric(c, st().metricWidth); }

int32_t Pravo::getGlyphMetric(int32_t c, int32_t m) {
  Pravo_Statics& s = st();
  // Each character has a row of 4 + largeGlyphs bytes, with metric m at c × r + m; the 64-bit
  // index keeps a large c from overflowing, and any index past the table gives 0.
  const int32_t r = 4 + s.largeGlyphs;
  if (c < 0 || m < 0 || m >= r) return 0;
  const int64_t at = static_cast<int64_t>(c) * r + m;
  ByteArray* table = s.glyphTable;
  if (at + 1 > lengthOf(table)) return 0;
  const int32_t low = Array::getByte(table, static_cast<int32_t>(at)) & 0xFF;
  // With largeGlyphs, X and Y take the following byte as their high eight bits.
  if (s.largeGlyphs && (m == s.metricX || m == s.metricY)) {
    if (at + 2 > lengthOf(table)) return low;
    return low | (Array::getByte(table, static_cast<int32_t>(at + 1)) & 0xFF) << 8;
  }
  return low;
}

void Pravo::drawString(String* text, Graphics* g, int32_t, int32_t x, int32_t y, int32_t anchor) {
  Pravo_Statics& s = st();
  if (isNullOrCollected(text)) text = newStringFromCString("null");
  if (!s.lineWidths) s.lineWidths = newIntArray(kMaxDrawnLines);
  const int32_t n = text->length();
  // Link pages on screens 176 wide or less get two extra pixels per line.
  const int32_t extra = s.screenWidth <= 176 && pageKind(s.currentPage) == kKindLink ? 2 : 0;
  const int32_t ls = s.letterSpacing;
  const int32_t lh = s.lineHeight;

  // Measuring.
  int32_t l = 0;
  setInt(s.lineWidths, 0, 0);
  s.textWidth = 0;
  for (int32_t i = 0; i < n; ++i) {
    const char16_t c = charAt(text, i);
    if (breaksLine(text, i, l)) {
      closeLine(l);
      ++l;
      setInt(s.lineWidths, l, 0);
      // A backslash-N is consumed as one break.
      if (c == u'\\') ++i;
    } else if (c == u'\\' && i + 1 < n) {
      setInt(s.lineWidths, l, lineWidthAt(l) + glyphWidth(u'\\'));
      ++i;
    } else if (c > 1) {
      setInt(s.lineWidths, l, lineWidthAt(l) + glyphWidth(c) + ls);
    }
  }
  closeLine(l);
  // Example: three lines (l 2), lh 15, extra 2: 4 + 45 = 49.
  s.textHeight = extra * l + (l + 1) * lh;
  // Set by measureText; it holds for one call only and stops after measuring.
  if (s.measureOnly) {
    s.measureOnly = 0;
    return;
  }
  if (!g) return;

  // Drawing.
  int32_t y0 = y + (extra * l) / 2;
  // Bottom (32) and vertical centre (2) raise the whole block by its full or half height; right
  // (8) and horizontal centre (1) place each line by its own width.
  if (anchor & 32) {
    y0 -= s.textHeight;
  } else if (anchor & 2) {
    y0 -= s.textHeight >> 1;
  }
  auto lineStart = [&](int32_t line) {
    if (anchor & 8) return x - lineWidthAt(line);
    if (anchor & 1) return x - (lineWidthAt(line) >> 1);
    return x;
  };
  const int32_t halfSpace = (glyphWidth(' ') + ls) >> 1;
  int32_t line = 0;
  int32_t cx = lineStart(0);
  int32_t cy = y0;
  bool afterBreak = false;
  for (int32_t i = 0; i < n; ++i) {
    const char16_t c = charAt(text, i);
    if (breaksLine(text, i, line)) {
      ++line;
      // Lines advance one pixel less than the height measured for them.
      cy += extra + lh - 1;
      cx = lineStart(line);
      afterBreak = true;
      if (c == u'\\') ++i;
      continue;
    }
    if (afterBreak) {
      afterBreak = false;
      // After a line feed, i - 2 is the character before it: a space there pulls the new line half
      // a space left, and a space starting the line is skipped and pushes it half a space right.
      if (charAt(text, i - 2) == u' ') cx -= halfSpace;
      if (c == u' ') {
        cx += halfSpace;
        continue;
      }
    }
    int32_t glyph = c;
    if (c == u'\\' && i + 1 < n) ++i;
    drawGlyph(g, glyph, cx, cy);
    cx += glyphWidth(glyph) + ls;
  }
  // Restores the full clip that drawGlyph narrowed, and resets fontColour to 1 so a colour set by
  // the caller lasts for one text.
  g->setClip(0, 0, s.screenWidth, s.screenHeight);
  s.fontColour = 1;
}

void Pravo::drawText(int32_t n, Graphics* g, int32_t x, int32_t y, int32_t anchor) {
  drawString(getText(n), g, 0, x, y, anchor);
}

void Pravo::drawStringAt(String* text, Graphics* g, int32_t x, int32_t y, int32_t anchor) {
  drawString(text, g, 0, x, y, anchor);
}

void Pravo::measureText(int32_t n) {
  st().measureOnly = 1;
  drawText(n, nullptr, 0, 0, 0);
}

void Pravo::breakLines(String* text, int32_t maxWidth, int32_t, bool allowBar) {
  Pravo_Statics& s = st();
  // lineTable holds the line count at 0 and line k's end index, exclusive, at 1 + 2k.
  if (!s.lineTable) s.lineTable = newShortArray(2 * kMaxWrappedLines + 2);
  ShortArray* table = s.lineTable;
  int32_t count = 0;
  auto endLine = [&](int32_t e) {
    // Lines beyond the table's room are dropped.
    if (count >= kMaxWrappedLines) return;
    Array::setShort(table, 1 + 2 * count, e);
    ++count;
  };
  const int32_t n = isNullOrCollected(text) ? 0 : text->length();
  const int32_t ls = s.letterSpacing;
  const int32_t spaceWidth = glyphWidth(' ');
  int32_t lineW = 0;
  int32_t lastBreak = 0;
  int32_t prevBreak = 0;
  bool hasBreak = false;
  for (int32_t i = 0; i < n; ++i) {
    const char16_t c = charAt(text, i);
    if (c == u' ') {
      prevBreak = lastBreak;
      lastBreak = i;
      hasBreak = true;
      lineW += spaceWidth;
      // When a space is second to last and the last character would overflow, the line ends after
      // the previous space.
      if (i == n - 2 && glyphWidth(charAt(text, n - 1)) + lineW > maxWidth) {
        endLine(prevBreak + 1);
        lastBreak = prevBreak;
        lineW = 0;
      }
      // Overflow at a space: a run of spaces is skipped and the line ends at the first character
      // after them.
      if (lineW > maxWidth) {
        hasBreak = false;
        int32_t q = lastBreak;
        int32_t k = 0;
        while (q < n && charAt(text, q) == u' ') {
          ++q;
          ++k;
        }
        if (k == 1 && i == n - 2) {
          endLine(prevBreak + 1);
          lastBreak = prevBreak;
        } else {
          lastBreak = q - 1;
          // The scan never goes back here, so it always ends.
          i = std::max(i, lastBreak);
          endLine(q);
        }
        lineW = 0;
      }
    } else if (c == u'|') {
      // Without allowBar, the scan stops at the first bar.
      if (!allowBar) break;
      const bool lineHadText = lineW > 0;
      lineW += glyphWidth('|');
      lastBreak = i;
      hasBreak = true;
      if (lineW > maxWidth && lineHadText) {
        hasBreak = false;
        endLine(i);
        lineW = 0;
        --i;  // the bar starts the next line
      }
    } else if (c == u'\n') {
      endLine(i);
      lineW = 0;
    } else {
      lineW += glyphWidth(c) + ls;
      // Overflow after a break point ends the line just after it and rescans from there; with no
      // break point a long word is never split.
      if (lineW > maxWidth && hasBreak) {
        hasBreak = false;
        endLine(lastBreak + 1);
        lineW = 0;
        i = lastBreak;  // the scan goes on at lastBreak + 1
      }
    }
  }
  // Leftover text becomes the last line; a text ending right at a break adds no empty line.
  if (lineW != 0) endLine(n);
  Array::setShort(table, 0, count);
}

String* Pravo::normaliseText(String* text) {
  if (isNullOrCollected(text)) return text;
  const int32_t n = text->length();
  StringBuffer* out = newStringBuffer(n + 8);
  if (!out) return text;
  for (int32_t i = 0; i < n; ++i) {
    const char16_t c = charAt(text, i);
    switch (c) {
      // A bar is appended after each of these five characters, giving breakLines a break point;
      // character 8 becomes a bar and a line feed a space.
      case 0xFF0C:
      case 0xFF01:
      case 0xFF1F:
      case 0xFF1B:
      case 0xFF1A:
        out->appendChar(c);
        out->appendChar(u'|');
        break;
      case 8:
        out->appendChar(u'|');
        break;
      case u'\n':
        out->appendChar(u' ');
        break;
      default:
        out->appendChar(c);
        break;
    }
  }
  String* result = out->toString();
  if (!result) return text;
  Pravo_Statics& s = st();
  String* code = objectAt<String>(s.languageCodes, s.language);
  // For the language whose code equals constant 74, a text longer than five with no bar or space
  // gets constant 75 at its middle; length 11 inserts at 5.
  if (sameText(code, constant(74)) && result->indexOfChar('|', 0) < 0 && result->indexOfChar(' ', 0) < 0 &&
      result->length() > 5) {
    StringBuffer* b = newStringBufferFromString(result);
    if (b) {
      b->insertString(result->length() >> 1, constant(75));
      result = b->toString();
    }
  }
  return result;
}

String* Pravo::stripBars(String* text) {
  // Returns the same object when there is no bar.
  if (isNullOrCollected(text) || text->indexOfChar('|', 0) < 0) return text;
  const int32_t n = text->length();
  StringBuffer* out = newStringBuffer(n);
  if (!out) return text;
  for (int32_t i = 0; i < n; ++i) {
    const char16_t c = charAt(text, i);
    if (c != u'|') out->appendChar(c);
  }
  return out->toString();
}

String* Pravo::formatText(String* text, int32_t width, int32_t maxLines, bool normalise) {
  Pravo_Statics& s = st();
  if (normalise) text = normaliseText(text);
  // normalise also lets breakLines treat bars as break points.
  breakLines(text, width, 0, normalise);
  String* result = constant(1);
  if (isNullOrCollected(text)) return result;
  StringBuffer* out = newStringBufferFromString(result);
  if (!out) return result;
  const int32_t n = text->length();
  const int32_t lines = Array::getShort(s.lineTable, 0);
  int32_t start = 0;
  int32_t counted = 0;
  for (int32_t k = 0; k < lines; ++k) {
    const int32_t end = Array::getShort(s.lineTable, 1 + 2 * k);
    if (start != 0) {
      ++counted;
      String* sofar = out->toString();
      sofar = sofar ? sofar->trim() : nullptr;
      out->setLength(0);
      out->appendString(sofar);
      if (counted >= maxLines) break;
      out->appendString(constant(55));
    }
    if (start <= end && end <= n) {
      String* part = text->substring(start, end);
      if (part) out->appendString(part);
    }
    start = end;
    // A line ending at a line feed starts the next line after it.
    if (charAt(text, end) == u'\n') ++start;
  }
  String* formatted = out->toString();
  return formatted ? formatted : result;
}

void Pravo::rewrapTexts() {
  Pravo_Statics& s = st();
  const int32_t sw = s.screenWidth;
  const int32_t b = s.textBase;
  const int32_t f0 = s.listFirstText[0];
  const int32_t f1 = s.listFirstText[1];
  const int32_t m0 = lengthOf(s.listKeys[0]);
  const int32_t m1 = lengthOf(s.listKeys[1]);
  int32_t listWidth = sw - 3 * w(5);
  if (sw > s.screenHeight) listWidth -= w(5) / 2;
  // Matches paintListPage's text column: list width less the first icon and two 1% margins.
  const int32_t lw = listWidth - widthOf(firstListIcon()) - 2 * (sw / 100);
  for (int32_t i = 0; i < lengthOf(s.texts); ++i) {
    String* text = objectAt<String>(s.texts, i);
    if (!text) continue;
    const bool label = i == b + 3 || i == b + 5 || i == b + 9;
    // Only texts up to textBase, the list item range from f0 up to f1 + m1, and the three labels
    // are rewrapped.
    if (!label && i >= b + 1 && (i < f0 || i >= f1 + m1)) continue;
    int32_t width = sw;
    int32_t lines = 3;
    // List items use the column width only when their list has more than one key; labels get two
    // lines; text textBase gets half the code page picture's width when that picture exists.
    if ((m0 > 1 && f0 <= i && i < f0 + m0) || (m1 > 1 && f1 <= i && i < f1 + m1)) {
      width = lw;
    } else if (label) {
      width = sw - 2 * w(12) - 8;
      lines = 2;
    } else if (i == b) {
      if (Image* codePage = pageImage(s.kind8Page)) width = widthOf(codePage) / 2;
    }
    // Bars are stripped after wrapping, so they only ever act as break points.
    setObject(s.texts, i, stripBars(formatText(text, width, lines, true)));
  }
}
