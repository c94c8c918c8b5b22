// ASpriteEx as a font: the character table, measuring, single texts with
// anchors and markup, and word-wrapped pages with columns and a reveal limit.
#include <algorithm>

#include "core/array.h"
#include "core/constants.h"
#include "core/statics.h"
#include "core/string.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/framework/ASpriteEx.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

constexpr char16_t kLineBreak = u'|';
constexpr char16_t kHighlightOn = u'{';
constexpr char16_t kHighlightOff = u'}';
constexpr char16_t kSpace = u' ';
constexpr int32_t kMaxLines = 200;
constexpr int32_t kColumnSeparator = 97;  // string constant
constexpr int32_t kLeftColumnX = 25;
constexpr int32_t kRightColumnX = 775;

ASpriteEx_Statics& fontStatics() { return getStaticClass()->ASpriteEx; }

inline bool isMarkup(char16_t c) { return c == kLineBreak || c == kHighlightOn || c == kHighlightOff; }

// The text's range [start, end) of the shared text bounds, inside the text.
void textRange(String* s, int32_t* start, int32_t* end) {
  const ASpriteEx_Statics& f = fontStatics();
  int32_t length = s->length();
  *end = f.textEnd < 0 ? length : std::min(f.textEnd, length);
  *start = f.textStart < 0 ? 0 : std::min(f.textStart, *end);
}

// Where the line breaks of a page fall. Line l covers [starts[l], ends[l]);
// the character at ends[l] is the break itself (a space or '|'), except
// after a word broken by force, which loses nothing.
struct PageLines {
  int32_t ends[kMaxLines];
  int32_t starts[kMaxLines];
  // The number of lines recorded so far. During wrapping it is the index of the line being filled.
  int32_t lines;
  // The widest width in pixels that the wrapping recorded.
  int32_t widest;
};

}  // namespace

// ---- Character table ------------------------------------------------------------

void ASpriteEx::initCharMap(IntArray* data) {
  ASpriteEx_Statics& f = fontStatics();
  // The table is cleared first, so an empty, short or failed load leaves no old table behind.
  f.charMapBuckets = nullptr;
  f.charMapSize = 0;
  if (!data || data->length < 1) return;
  // Layout: data[0] is the bucket count n, then n (char, frame) pairs that head each bucket, then
  // runs of (bucket, count, count pairs).
  int32_t n = data->elements()[0];
  if (n <= 0) return;  // every character draws frame 1
  // n is cut to the pairs that fit after data[0]. For example, a length of 7 allows (7 - 1) / 2 =
  // 3 buckets.
  n = std::min(n, (data->length - 1) / 2);
  if (n <= 0) return;
  ObjectArray* buckets = newObjectArray(nullptr, n);
  if (!buckets) return;
  f.charMapBuckets = buckets;
  f.charMapSize = n;
  for (int32_t b = 0; b < n; ++b) {
    IntArray* pair = newIntArray(2);
    if (!pair) return;
    pair->elements()[0] = data->elements()[1 + 2 * b];
    pair->elements()[1] = data->elements()[2 + 2 * b];
    f.charMapBuckets->elements()[b] = pair;
  }
  int32_t i = 1 + 2 * n;
  while (i + 1 < data->length) {
    int32_t b = data->elements()[i];
    int32_t count = data->elements()[i + 1];
    // A count larger than the pairs left in the data ends the parsing. The runs read before it are
    // kept.
    if (count < 0 || count > (data->length - i - 2) / 2) break;
    if (b >= 0 && b < n) {
      // A run replaces the bucket with its head pair plus the run's pairs, so a later run for the
      // same bucket drops an earlier one.
      IntArray* bucket = newIntArray(2 + 2 * count);
      if (!bucket) return;
      auto* old = static_cast<IntArray*>(f.charMapBuckets->elements()[b]);
      bucket->elements()[0] = old->elements()[0];
      bucket->elements()[1] = old->elements()[1];
      std::copy_n(data->elements() + i + 2, 2 * count, bucket->elements() + 2);
      f.charMapBuckets->elements()[b] = bucket;
    }
    // A run whose bucket is out of range is still stepped over.
    i += 2 + 2 * count;
  }
}

int32_t ASpriteEx::getCharFrame(int32_t c) {
  const ASpriteEx_Statics& f = fontStatics();
  if (!f.charMapBuckets || f.charMapSize <= 0 || c < 0) return 1;
  // The bucket is c modulo the table size; with 10 buckets, c = 65 looks in bucket 5. The head
  // pair is checked first, then the run's pairs. Any character not found draws frame 1.
  auto* bucket = static_cast<IntArray*>(f.charMapBuckets->elements()[c % f.charMapSize]);
  if (!bucket || bucket->length < 2) return 1;
  const int32_t* e = bucket->elements();
  if (e[0] == c) return e[1];
  for (int32_t i = 2; i + 1 < bucket->length; i += 2) {
    if (e[i] == c) return e[i + 1];
  }
  return 1;
}

// ---- Metrics --------------------------------------------------------------------------

int32_t ASpriteEx::lineHeight() { return getFrameHeight(0); }
// Frame 0 sets the font's line height and the width of a space.
int32_t ASpriteEx::spaceWidth() { return getFrameWidth(0); }

int32_t ASpriteEx::baselineOffset() {
  // The third entry of fmodules, or 0 when there is none. drawString moves y up by it.
  return fmodules && fmodules->length > 2 ? fmodules->elements()[2] : 0;
}

int32_t ASpriteEx::advanceOf(int32_t c) {
  // A glyph's advance is charSpacing plus its frame width plus the frame's rect x. A space uses
  // frame 0, and markup takes no width.
  if (c == kSpace) return charSpacing + spaceWidth();
  if (isMarkup(static_cast<char16_t>(c))) return 0;
  int32_t frame = getCharFrame(c);
  return charSpacing + getFrameWidth(frame) + getFrameRectX(frame);
}

// The result goes to the shared textWidth and textHeight, within the shared text bounds. Each '|'
// adds lineHeight + lineSpacing. With height 20, spacing 4 and two breaks, that is 20 + 24 + 24 =
// 68. The width is the widest segment.
void ASpriteEx::measureText(String* s) {
  ASpriteEx_Statics& f = fontStatics();
  f.textWidth = 0;
  f.textHeight = lineHeight();
  if (!s) return;
  int32_t start;
  int32_t end;
  textRange(s, &start, &end);
  int32_t w = 0;
  for (int32_t i = start; i < end; ++i) {
    char16_t c = s->units[i];
    if (c == kLineBreak) {
      f.textWidth = std::max(f.textWidth, w);
      f.textHeight += lineHeight() + lineSpacing;
      w = 0;
    } else {
      w += advanceOf(c);
    }
  }
  f.textWidth = std::max(f.textWidth, w);
}

// ---- Single texts --------------------------------------------------------------------

void ASpriteEx::drawString(Graphics* g, String* s, int32_t x, int32_t y, int32_t maxEnd, int32_t anchor) {
  if (!s) return;
  ASpriteEx_Statics& f = fontStatics();
  y -= baselineOffset();
  // Measuring is needed only when the text is not anchored at its top-left corner.
  if (anchor & (Graphics::HCENTER | Graphics::VCENTER | Graphics::RIGHT | Graphics::BOTTOM)) {
    measureText(s);
    if (anchor & Graphics::RIGHT) {
      x -= f.textWidth;
    } else if (anchor & Graphics::HCENTER) {
      x -= f.textWidth >> 1;
    }
    if (anchor & Graphics::BOTTOM) {
      y -= f.textHeight;
    } else if (anchor & Graphics::VCENTER) {
      y -= f.textHeight >> 1;
    }
  }
  // The clamp stays in force after the call.
  if (maxEnd > 0 && f.textEnd > maxEnd) f.textEnd = maxEnd;
  int32_t start;
  int32_t end;
  textRange(s, &start, &end);
  int32_t penX = x;
  for (int32_t i = start; i < end; ++i) {
    char16_t c = s->units[i];  // re-read: painting may move the text
    switch (c) {
      case kSpace:
        penX += advanceOf(c);
        break;
      case kLineBreak:
        penX = x;
        y += lineHeight() + lineSpacing;
        break;
      case kHighlightOn:
        // The highlight palette stays in effect after the call. drawPage restores currentPalette
        // once its lines are drawn.
        currentPalette = 1;
        highlight = true;
        break;
      case kHighlightOff:
        currentPalette = 0;
        highlight = false;
        break;
      default:
        paintFrame(g, getCharFrame(c), penX, y, 0, 0, 0);
        penX += advanceOf(c);
    }
  }
}

void ASpriteEx::drawStringAt(Graphics* g, String* s, int32_t x, int32_t y, int32_t anchor) {
  drawString(g, s, x, y, -1, anchor);
}

// ---- Pages ---------------------------------------------------------------------------

int32_t ASpriteEx::drawPage(Graphics* g, String* s, int32_t x, int32_t y, int32_t width, int32_t first,
                            int32_t count, int32_t reveal, int32_t anchor, int32_t mode) {
  // The first pass splits the text into lines at '|'. It also breaks at the last space when a
  // glyph passes the width, or mid-word when the word alone is too wide.
  if (!s) return 0;
  ASpriteEx_Statics& f = fontStatics();
  PageLines p{};
  int32_t w = 0;
  int32_t spaceW = 0;
  bool lastWrapWidest = false;
  bool lineHasBreak = false;  // a candidate break was recorded for the current line
  int32_t carried = 0;        // the space's glyph width carried into a wrapped line
  const int32_t length = s->length();
  p.starts[0] = 0;
  // The loop stops one line short of the table, so the end of the text
  // always gets a line of its own.
  for (int32_t i = 0; i < length && p.lines < kMaxLines - 1; ++i) {
    char16_t c = s->units[i];
    if (c == kSpace) {
      lastWrapWidest = false;
      p.widest = std::max(p.widest, w);
      // A space records a candidate break at its own index. spaceW keeps the line's width before
      // the space.
      p.ends[p.lines] = i;
      lineHasBreak = true;
      spaceW = w;
      w += advanceOf(c);
    } else if (c == kLineBreak) {
      lastWrapWidest = false;
      p.widest = std::max(p.widest, w);
      spaceW = 0;
      w = 0;
      p.ends[p.lines] = i;
      p.lines += 1;
      p.starts[p.lines] = i + 1;
      lineHasBreak = false;
      carried = 0;
    } else if (c == kHighlightOn || c == kHighlightOff) {
      // no width
    } else {
      int32_t advance = advanceOf(c);
      w += advance;
      if (w <= width) continue;
      if (lineHasBreak) {
        // The line ends at its last space; what follows it (with the
        // space's glyph) moves down.
        w = w - charSpacing - spaceW;
        carried = spaceWidth();
        spaceW = 0;
        p.starts[p.lines + 1] = p.ends[p.lines] + 1;
        p.lines += 1;
        lineHasBreak = false;
        if (w > p.widest) {
          p.widest = w;
          lastWrapWidest = true;
        }
      } else if (w - carried > width && w - advance - carried > 0) {
        // A word wider than the width: broken before this character.
        p.widest = std::max(p.widest, w - advance);
        p.ends[p.lines] = i;
        p.lines += 1;
        // The new line starts at the glyph itself, so the forced break loses no character.
        p.starts[p.lines] = i;
        w = advance;
        carried = 0;
        spaceW = 0;
        lastWrapWidest = false;
      } else {
        // Only the carried space (or a single glyph) passes the width: the
        // line stays as it is, a little wide.
        p.widest = std::max(p.widest, w);
        lastWrapWidest = false;
      }
    }
  }
  if (lastWrapWidest && p.lines > 1) p.lines -= 1;
  p.widest = std::max(p.widest, w);
  // The last line always runs to the end of the text.
  p.ends[p.lines] = length;
  p.lines += 1;

  const int32_t lines = p.lines;
  const int32_t step = lineHeight() + lineSpacing;
  const int32_t n = (mode == 2 || mode == 3) ? count : lines;
  // Three lines of height 20 with spacing 4 give 3 * 24 - 4 = 68. In mode 2 the height of count
  // lines is used only for the vertical anchoring.
  const int32_t height = step * n - lineSpacing;
  switch (mode) {
    case 1:
      return height;
    case 3:
      return lines;
    case 4:
      return p.widest;
    case 5: {
      // This is done in 64 bits so first + count cannot overflow. For 5 lines with first 2 and
      // count 2, the result is ends[3]; with no line the result is 0.
      int64_t last = std::min<int64_t>(lines, static_cast<int64_t>(first) + count) - 1;
      return last < 0 ? 0 : p.ends[last];
    }
    default:
      break;
  }

  if (anchor & Graphics::VCENTER) {
    y -= height / 2;
  } else if (anchor & Graphics::BOTTOM) {
    y -= height;
  }
  // Mode 0 draws every line. The other drawing modes draw from first for count lines, placing each
  // line relative to first.
  if (mode == 0) {
    first = 0;
    count = lines;
  }
  String* separator = getStringConstant(kColumnSeparator);
  // An empty separator counts as none, so such a line is not split.
  if (separator && separator->length() == 0) separator = nullptr;
  int32_t savedPalette = currentPalette;
  int64_t stop = std::min<int64_t>(lines, static_cast<int64_t>(first) + count);
  for (int32_t l = std::max(first, 0); l < stop; ++l) {
    int32_t ly = y + (l - first) * step;
    // Each line is drawn through drawString by narrowing the shared text bounds to the line.
    f.textStart = p.starts[l];
    f.textEnd = p.ends[l];
    int32_t k = separator ? s->indexOfStringFrom(separator, f.textStart) : -1;
    // A separator counts only when it falls inside this line. The part before it goes left-aligned
    // at x 25, the part after it right-aligned at x 775.
    if (k >= 0 && k < f.textEnd) {
      f.textEnd = k;
      drawString(g, s, kLeftColumnX, ly, -1, Graphics::TOP | Graphics::LEFT);
      f.textStart = k + 1;
      f.textEnd = p.ends[l];
      drawString(g, s, kRightColumnX, ly, -1, Graphics::TOP | Graphics::RIGHT);
    } else {
      // A line is drawn whole when reveal is 0 or less or the line ends before reveal; otherwise
      // it is clipped to reveal. With reveal 30, line [20, 40) draws 20..29, and line [50, 60)
      // draws nothing.
      int32_t maxEnd = (reveal <= 0 || p.ends[l] < reveal) ? -1 : reveal;
      // The vertical anchor has already moved y, so each line is drawn top-anchored.
      drawString(g, s, x, ly, maxEnd, (anchor & (Graphics::HCENTER | Graphics::LEFT | Graphics::RIGHT)) | Graphics::TOP);
    }
  }
  currentPalette = savedPalette;
  // The bounds go back to -1 so later drawString and measureText calls see whole texts again.
  f.textStart = -1;
  f.textEnd = -1;
  return mode == 2 ? lines : height;
}

int32_t ASpriteEx::drawPageAt(Graphics* g, String* s, int32_t x, int32_t y, int32_t width, int32_t anchor) {
  return drawPage(g, s, x, y, width, -1, -1, -1, anchor, 0);
}

int32_t ASpriteEx::drawPageRange(Graphics* g, String* s, int32_t x, int32_t y, int32_t width, int32_t first,
                                 int32_t count, int32_t anchor, int32_t mode) {
  return drawPage(g, s, x, y, width, first, count, -1, anchor, mode);
}

int32_t ASpriteEx::drawPageCountLines(Graphics* g, String* s, int32_t x, int32_t y, int32_t width, int32_t first,
                                      int32_t count, int32_t reveal, int32_t anchor) {
  return drawPage(g, s, x, y, width, first, count, reveal, anchor, 2);
}

int32_t ASpriteEx::getPageHeight(String* s, int32_t width) {
  // With the measuring modes, drawPage returns before drawing, so no Graphics is needed.
  return drawPage(nullptr, s, 0, 0, width, -1, -1, -1, Graphics::TOP | Graphics::LEFT, 1);
}

int32_t ASpriteEx::getPageLines(String* s, int32_t width) {
  return drawPage(nullptr, s, 0, 0, width, -1, -1, -1, Graphics::TOP | Graphics::LEFT, 3);
}

int32_t ASpriteEx::getPageWidth(String* s, int32_t width) {
  return drawPage(nullptr, s, 0, 0, width, -1, -1, -1, Graphics::TOP | Graphics::LEFT, 4);
}

int32_t ASpriteEx::getPageEndIndex(String* s, int32_t width, int32_t first, int32_t count) {
  return drawPage(nullptr, s, 0, 0, width, first, count, -1, Graphics::TOP | Graphics::LEFT, 5);
}

int32_t ASpriteEx::drawLabelValue(Graphics* g, String* s, int32_t, int32_t y) {
  if (!s) return -1;
  String* separator = getStringConstant(kColumnSeparator);
  int32_t k = separator ? s->indexOfString(separator) : -1;
  // With no separator, the result is -1 and nothing is drawn. Otherwise the label goes at x 25,
  // and the value is wrapped to 650 px and centred on x 450; the value page's height is returned.
  // The x argument is unused.
  if (k < 0 || k >= s->length()) return k;
  drawString(g, s->substring(0, k), kLeftColumnX, y, -1, Graphics::VCENTER | Graphics::LEFT);
  return drawPage(g, s->substringFrom(k + 1), 450, y, 650, -1, -1, -1, Graphics::HCENTER | Graphics::VCENTER, 0);
}
