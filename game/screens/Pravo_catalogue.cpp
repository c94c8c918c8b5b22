// Pravo: the catalogue (languages, pages, lists), the links the application
// properties give them, the direct link and the main page's extra text.
#include <algorithm>

#include "core/classlib/java_lang_System.h"
#include "core/string_buffer.h"
#include "device/midlet/javax_microedition_midlet_MIDlet.h"
#include "game/screens/Pravo.h"
#include "game/screens/Pravo_internal.h"

using namespace pravo;

namespace {

// Marks a link page: kind 4 and a sequence number.
constexpr int32_t kLinkPageFlag = 1;
// Present, not constant 19, neither constant 20 nor 21.
constexpr int32_t kAllChecks = 7;

// Looks up the application property named by constant n. Gives null when no MIDlet is set or the
// value is null or collected, so callers only have to test for null.
String* property(int32_t n) {
  javax_microedition_midlet_MIDlet* midlet = st().midlet;
  if (!midlet) return nullptr;
  String* v = midlet->getAppProperty(constant(n));
  return isNullOrCollected(v) ? nullptr : v;
}

// Flags 1, 2 and 4 together: the value must be non-empty after trimming, and its upper-case form
// must not be constant 19, 20 or 21.
bool isValid(String* value) { return Pravo::checkPropertyValue(value, kAllChecks); }

// A null a gives b unchanged, even when b is null. An empty or null b gives a, so no empty
// concatenation is built.
String* concat(String* a, String* b) {
  if (!a) return b;
  if (!hasText(b)) return a;
  return a->concat(b);
}

bool contains(String* text, String* part) { return text && part && text->indexOfString(part) >= 0; }

// The text with the first occurrence of part replaced by replacement.
String* replaceFirst(String* text, String* part, String* replacement) {
  // With null text or an empty part, at is -1 and text comes back unchanged. Example: text "a?b",
  // part "?", replacement "x" gives before "a", after "b" and the result "axb".
  int32_t at = text && hasText(part) ? text->indexOfString(part) : -1;
  if (at < 0) return text;
  String* before = text->substring(0, at);
  String* after = text->substringFrom(at + part->length());
  return concat(concat(before, replacement), after);
}

// The main link as the kind-5 page, the lists' last rows and the kind-8
// page use it: constant 28 appended in language mode.
String* mainTemplate() {
  Pravo_Statics& s = st();
  // Language mode builds a new string; otherwise the stored main link itself is returned.
  return s.languageMode ? concat(s.mainLink, constant(28)) : s.mainLink.get();
}

// A null array becomes a fresh zero-length one, so later loops and lengthOf see an empty catalogue
// instead of null.
ObjectArray* orEmpty(ObjectArray* a) { return a ? a : newObjectArray(nullptr, 0); }

void readCatalogueEntry() {
  Pravo_Statics& s = st();
  // Entry 0 is read in this order: a u16 (discarded), a name, language codes, page keys, three key
  // lists, one u16 per hasExtraPage slot (1 means true), then a version text. The cursor is reset
  // before the first read.
  ByteArray* entry = Pravo::readDataEntry(0);
  s.readCursor = 0;
  if (entry) {
    Pravo::readU16(entry);
    Pravo::readString(entry);  // a name, not used
    s.languageCodes = Pravo::readStringArray(entry);
    ObjectArray* pageKeys = Pravo::readStringArray(entry);
    // readCatalogue takes the keys from here before it replaces pageLinks with the array sized to
    // totalPages.
    s.pageLinks = pageKeys;  // kept here until the page arrays exist
    for (int32_t l = 0; l < 3; ++l) s.listKeys[l] = Pravo::readStringArray(entry);
    // hasExtraPage must already exist; readCatalogue allocates one slot when it is null.
    for (int32_t i = 0; i < lengthOf(s.hasExtraPage); ++i) setFlag(s.hasExtraPage, i, Pravo::readU16(entry) == 1);
    s.versionText = Pravo::readString(entry);
  }
  // Whether or not entry 0 was found, these arrays end non-null.
  s.languageCodes = orEmpty(s.languageCodes);
  s.pageLinks = orEmpty(s.pageLinks);
  for (int32_t l = 0; l < 3; ++l) s.listKeys[l] = orEmpty(s.listKeys[l]);
  // When the version text equals constant 34, the glyph metric selectors are switched to these
  // indexes.
  if (sameText(s.versionText, constant(34))) {
    s.largeGlyphs = 2;
    s.metricX = 0;
    s.metricY = 2;
    s.metricWidth = 4;
    s.metricHeight = 5;
  }
}

void layOutTextIndexes() {
  Pravo_Statics& s = st();
  // Example: 3 link pages, list 0 with 4 keys and list 1 with 1 key give base 6, list 0 texts 20
  // to 23, list 1 first 0 and last 24. A list with at most one key gets first 0 and a last one
  // past the previous list's last.
  const int32_t base = std::max(s.linkPageCount - 1, 0) + 4;
  const int32_t m0 = lengthOf(s.listKeys[0]);
  const int32_t m1 = lengthOf(s.listKeys[1]);
  s.textBase = base;
  s.listFirstText[0] = m0 > 1 ? base + 14 : 0;
  s.listLastText[0] = m0 > 1 ? base + 13 + m0 : base + 14;
  s.listFirstText[1] = m1 > 1 ? s.listLastText[0] + 1 : 0;
  s.listLastText[1] = m1 > 1 ? s.listLastText[0] + m1 : s.listLastText[0] + 1;
}

// pageAvailable and pageLinks must already be sized to totalPages.
void makePage(int32_t page, String* link) {
  Pravo_Statics& s = st();
  setFlag(s.pageAvailable, page, true);
  setObject(s.pageLinks, page, link);
}

}  // namespace

void Pravo::readCatalogue() {
  Pravo_Statics& s = st();
  // Without the data file, the module is disabled and no page arrays are built.
  if (!openDataFile()) {
    s.enabled = 0;
    return;
  }
  if (!s.hasExtraPage) s.hasExtraPage = newBoolArray(1);
  readCatalogueEntry();
  s.offsetCount = 0;
  s.offsetTable = nullptr;
  java_lang_System::gc();

  // The page count comes from the key list read into pageLinks, so the entry must be read before
  // the page arrays are sized.
  ObjectArray* pageKeys = s.pageLinks;
  const int32_t p = lengthOf(pageKeys);
  const bool extra = flagAt(s.hasExtraPage, 0);
  s.linkPageCount = p;
  layOutTextIndexes();
  // Link pages come first (0 to p-1), then the kind-5, list 0, list 1 and kind-8 pages; the kind-9
  // page at p+4 fits only when the extra page adds a slot. Example: p=3 without the extra page
  // gives 7 pages.
  s.totalPages = p + 4 + (extra ? 1 : 0);
  s.extraPageStep = extra ? 9 : -2;
  s.dropIndexStep = extra ? 10 : 9;
  s.pageLinks = newObjectArray(nullptr, s.totalPages);
  s.pageKinds = newIntArray(s.totalPages);
  s.pageAvailable = newBoolArray(s.totalPages);
  s.kind5Page = p;
  s.list0Page = p + 1;
  s.list1Page = p + 2;
  s.kind8Page = p + 3;
  s.kind9Page = p + 4;
  s.listRowCounts = newIntArray(2);
  s.linkSequence = 0;

  String* templ = property(37);
  s.linkTemplate = templ ? templ->trim() : nullptr;
  s.languageMode = contains(s.linkTemplate, constant(38)) ? 1 : 0;
  for (int32_t i = 0; i < p; ++i) {
    // A page whose link fails isValid stays unavailable and leaves linkSequence unchanged, so
    // sequence numbers count only the pages that were built.
    buildItemLink(i, objectAt<String>(pageKeys, i), kLinkPageFlag, 39, s.linkTemplate);
  }
  String* main = property(40);
  main = main ? main->trim() : nullptr;
  // A failing main link falls back to constant 1, the value extractLinkField returns when it finds
  // nothing.
  s.mainLink = isValid(main) ? main : constant(1);
  s.extraText = property(41);

  if (!extra) {
    if (isValid(s.mainLink)) buildItemLink(s.kind5Page, constant(42), 0, 29, mainTemplate());
    buildItemList(0, s.listKeys[0], s.listLastText[0], 44);
    buildItemList(1, s.listKeys[1], s.listLastText[1], 45);
    if (isValid(extractLinkField(property(29), constant(24), s.mainLink)) && isValid(s.mainLink)) {
      makePage(s.kind8Page, s.languageMode ? concat(s.mainLink, constant(46)) : s.mainLink.get());
    }
  } else {
    // With the extra page, buildItemList only allocates the list arrays and returns, so both list
    // pages stay unavailable.
    for (int32_t l = 0; l < 2; ++l) buildItemList(l, s.listKeys[l], s.listLastText[l], 44 + l);
    if (isValid(s.mainLink)) makePage(s.kind9Page, s.mainLink);
  }
  s.availablePageCount = countAvailablePages();
  // The screen is enabled only when at least one page was built.
  s.enabled = s.availablePageCount > 0 ? 1 : 0;
}

bool Pravo::isAvailable() { return st().enabled && countAvailablePages() > 0; }

int32_t Pravo::countAvailablePages() {
  Pravo_Statics& s = st();
  int32_t n = 0;
  for (int32_t i = 0; i < lengthOf(s.pageAvailable); ++i) n += flagAt(s.pageAvailable, i) ? 1 : 0;
  return n;
}

// Gives -1 when no page is available.
int32_t Pravo::firstAvailablePage() {
  Pravo_Statics& s = st();
  for (int32_t i = 0; i < lengthOf(s.pageAvailable); ++i) {
    if (flagAt(s.pageAvailable, i)) return i;
  }
  return -1;
}

// Bit 1 requires a non-empty value, bit 2 rejects constant 19, and bit 4 rejects constants 20 and
// 21, compared on the trimmed, upper-cased text. A null value passes only when bit 1 is clear, so
// flags 6 accept null.
bool Pravo::checkPropertyValue(String* value, int32_t flags) {
  if (isNullOrCollected(value)) return (flags & 1) == 0;
  String* trimmed = value->trim();
  if ((flags & 1) && (!trimmed || trimmed->length() == 0)) return false;
  String* upper = trimmed ? trimmed->toUpperCase() : nullptr;
  if ((flags & 2) && sameText(upper, constant(19))) return false;
  if ((flags & 4) && (sameText(upper, constant(20)) || sameText(upper, constant(21)))) return false;
  return true;
}

// value holds entries of a key, constant 22, then a field ending at constant 23 or at the end. A
// missing key, an empty template, or a field that is empty, equals constant 21 or upper-cases to
// constant 20 gives constant 1. A field equal to constant 19, or any field for key constant 24,
// comes back as is. Otherwise the template is returned with its first constant 25 replaced by the
// field.
String* Pravo::extractLinkField(String* value, String* key, String* templ) {
  String* empty = constant(1);
  if (isNullOrCollected(value) || isNullOrCollected(key) || isNullOrCollected(templ)) return empty;
  String* separator = constant(22);
  int32_t at = value->indexOfString(concat(key, separator));
  String* trimmedTemplate = templ->trim();
  if (at < 0 || !hasText(trimmedTemplate)) return empty;
  // The start skips the key plus one character, so the separator is taken as one character long.
  // The clamp keeps it inside the value.
  int32_t from = std::min(at + key->length() + 1, value->length());
  int32_t to = hasText(constant(23)) ? value->indexOfStringFrom(constant(23), from) : -1;
  if (to < 0) to = value->length();
  String* field = value->substring(from, to);
  field = field ? field->trim() : nullptr;
  if (!hasText(field) || sameText(field, constant(21))) return empty;
  String* upper = field->toUpperCase();
  if (sameText(upper, constant(20))) return empty;
  if (sameText(upper, constant(19))) return field;
  if (sameText(key, constant(24))) return field;
  if (contains(trimmedTemplate, constant(25))) return replaceFirst(trimmedTemplate, constant(25), field);
  return trimmedTemplate;
}

// A link page gets kind 4 and, in language mode, constant 27 and the sequence number appended.
// Below 10, constant 21 goes first. Example: sequence 3 appends constant 27, constant 21 and "3";
// sequence 12 appends constant 27 and "12".
void Pravo::buildItemLink(int32_t page, String* key, int32_t flags, int32_t propertyKey, String* templ) {
  Pravo_Statics& s = st();
  String* link = extractLinkField(property(propertyKey), key, templ);
  if (!isValid(link)) return;
  if (flags & kLinkPageFlag) {
    setInt(s.pageKinds, page, kKindLink);
    ++s.linkSequence;
    if (s.languageMode) {
      link = concat(link, constant(27));
      if (s.linkSequence < 10) link = concat(link, constant(21));
      link = concat(link, String::valueOfInt(s.linkSequence));
    }
  }
  makePage(page, link);
}

void Pravo::buildItemList(int32_t list, ObjectArray* keys, int32_t lastText, int32_t propertyKey) {
  Pravo_Statics& s = st();
  // Masking keeps the index at 0 or 1 for the two-slot arrays.
  list &= 1;
  const int32_t n = lengthOf(keys);
  s.listLinks[list] = newObjectArray(nullptr, n);
  s.listItemIndex[list] = newIntArray(n);
  s.listTextIndex[list] = newIntArray(n);
  if (flagAt(s.hasExtraPage, 0)) return;
  String* value = property(propertyKey);
  int32_t rows = 0;
  // Rows are packed: listLinks holds only valid links, and listItemIndex maps each row back to its
  // key index. The last key uses property 29 with the main template, a key equal to constant 31
  // uses the main link, and the others use propertyKey with the link template.
  for (int32_t i = 0; i < n; ++i) {
    String* key = objectAt<String>(keys, i);
    String* link = nullptr;
    if (i == n - 1) {
      if (hasText(s.mainLink)) link = extractLinkField(property(29), key, mainTemplate());
    } else if (sameText(key, constant(31))) {
      link = s.mainLink;
    } else {
      link = extractLinkField(value, key, s.linkTemplate);
    }
    if (isValid(link)) {
      setObject(s.listLinks[list], rows, link);
      setInt(s.listItemIndex[list], rows, i);
      ++rows;
    }
    // Set for every key, valid or not, so the last key gets lastText. Example: n=4 and lastText 23
    // give 20, 21, 22, 23.
    setInt(s.listTextIndex[list], i, lastText + 1 + i - n);
  }
  if (rows > 0) {
    setFlag(s.pageAvailable, list == 0 ? s.list0Page : s.list1Page, true);
    setInt(s.listRowCounts, list, rows);
  }
}

int32_t Pravo::listItemText(int32_t list, int32_t item) {
  Pravo_Statics& s = st();
  list &= 1;
  // Uses the same formula as listTextIndex in buildItemList.
  return s.listLastText[list] + 1 + item - lengthOf(s.listKeys[list]);
}

// Works only when the language codes include constant 52. When property 29 holds tag constant 53,
// the tag must appear again one character later, within the value. Example: a tag of length 2 at 0
// needs a value longer than 5. A failed check returns false without trying property 54.
bool Pravo::findDirectLink() {
  Pravo_Statics& s = st();
  s.directLinkFound = 0;
  bool offered = false;
  for (int32_t i = 0; i < lengthOf(s.languageCodes); ++i) {
    if (sameText(objectAt<String>(s.languageCodes, i), constant(52))) offered = true;
  }
  if (!offered) return false;
  String* v = property(29);
  String* tag = constant(53);
  int32_t at = v && hasText(tag) ? v->indexOfString(tag) : -1;
  if (at >= 0) {
    const int32_t m = tag->length();
    if (at + 2 * m + 1 >= v->length()) return false;
    if (!sameText(v->substring(at + m + 1, at + 2 * m + 1), tag)) return false;
    String* link = s.mainLink;
    if (s.languageMode) link = replaceFirst(concat(link, constant(28)), constant(25), tag);
    s.directLink = link;
    if (!hasText(link)) return false;
    s.directLinkFound = 1;
    return true;
  }
  // Any value the descriptor gives the property offers the direct link (a
  // missing property reads as the missing-property text); whether it is a
  // web link at all is decided where it is opened.
  String* link = property(54);
  s.directLink = link;
  String* trimmed = link ? link->trim() : nullptr;
  if (!trimmed || sameText(trimmed->toUpperCase(), constant(20))) return false;
  s.directLinkFound = 1;
  return true;
}

void Pravo::openDirectLinkPage() {
  Pravo_Statics& s = st();
  // The mode is set even when no link is found; update then reports the screen as done at once.
  s.directLinkMode = 1;
  if (findDirectLink()) {
    s.pendingLink = s.directLink.get();
    s.state = kStateDirectLink;
  }
}

String* Pravo::addLanguageParameter(String* link) {
  Pravo_Statics& s = st();
  // s.language indexes languageCodes. Without constant 59 in the link, the tag and code are
  // appended. Otherwise the two characters after the tag are replaced by the code.
  if (!s.languageMode || !link) return link;
  String* tag = constant(59);
  String* code = objectAt<String>(s.languageCodes, s.language);
  int32_t at = hasText(tag) ? link->indexOfString(tag) : -1;
  if (at < 0) return concat(concat(link, tag), code);
  String* rest = link->substringFrom(std::min(at + tag->length() + 2, link->length()));
  return concat(concat(concat(link->substring(0, at), tag), code), rest);
}

// The text is upper-cased. A newline or a backslash-n starts a new line, except before any output,
// so leading breaks are skipped. A character outside 32 to 122 (other than 130), a third line, or
// an over-wide run with no earlier space drops the whole text. Otherwise, on overflow, the last
// space becomes constant 55 and the width restarts from after it.
void Pravo::prepareExtraText() {
  Pravo_Statics& s = st();
  String* text = s.extraText;
  if (!hasText(text)) {
    s.extraText = nullptr;
    return;
  }
  String* upper = text->toUpperCase();
  StringBuffer* out = newStringBuffer(upper->length() + 4);
  if (!out) return;
  String* separator = constant(55);
  int32_t lines = 1;
  int32_t width = 0;
  int32_t spaceAt = 0;
  int32_t widthAtSpace = 0;
  bool dropped = false;
  const int32_t n = upper->length();
  for (int32_t i = 0; i < n && !dropped; ++i) {
    const char16_t c = charAt(upper, i);
    const bool escape = c == u'\\' && (charAt(upper, i + 1) == u'n' || charAt(upper, i + 1) == u'N');
    if (c == u'\n' || escape) {
      if (out->length() > 0) {
        if (++lines > 2) dropped = true;
        out->appendChar(u'\n');
      }
      width = 0;
      if (escape) ++i;
      continue;
    }
    if (!((c >= 32 && c <= 122) || c == 130)) {
      dropped = true;
      break;
    }
    out->appendChar(c);
    width += glyphWidth(c);
    if (c == u' ') {
      spaceAt = out->length() - 1;
      widthAtSpace = width;
    }
    if (width >= s.screenWidth) {
      if (lines >= 3) {
        dropped = true;
      } else if (spaceAt == i) {
        out->appendString(separator);
        width = 0;
      } else if (spaceAt == 0) {
        dropped = true;
      } else {
        out->deleteCharAt(spaceAt);
        out->insertString(spaceAt, separator);
        width -= widthAtSpace;
        spaceAt = 0;
      }
      if (++lines > 2) dropped = true;
    }
  }
  String* result = dropped ? nullptr : out->toString();
  // The wrapped result must still pass isValid, or extraText becomes null.
  s.extraText = isValid(result) ? result : nullptr;
}
