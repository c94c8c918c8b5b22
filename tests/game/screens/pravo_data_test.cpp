// The promotion screen's data file: catalogue, text layout, loading steps,
// font, images, recolouring and release.
#include <gtest/gtest.h>

#include "core/array.h"
#include "tests/game/screens/pravo_fixture.h"

namespace {

using namespace promotest;
using Image = javax_microedition_lcdui_Image;

Image* imageIn(ObjectArray* a, int32_t i) {
  // Null for a null array or an index outside it.
  return a && i >= 0 && i < a->length ? static_cast<Image*>(a->elements()[i]) : nullptr;
}

// The RGB565 pixel of an image.
uint16_t pixelOf(Image* image, int32_t x, int32_t y) {
  ShortArray* pixels = image->getShortPixels();
  // Pixel rows are padded to an even width: a 5-pixel image has a pitch of 6, a 20-pixel one a
  // pitch of 20.
  int32_t pitch = (image->getWidth() + 1) & ~1;
  return static_cast<uint16_t>(pixels->elements()[y * pitch + x]);
}

class PravoData : public PravoTest {};
NF_MOVING_HEAP_SUITE(PravoData);

TEST_P(PravoData, CatalogueSizesPagesStepsAndTextIndexes) {
  // Per case: catalogue pages, the extra-page flag, then the expected text base, page total,
  // extra-page step and drop-index step; an extra-page step of -2 means the flag is off.
  struct Case {
    int32_t pages;
    uint16_t flag;
    int32_t base, totalPages, extraStep, dropStep;
  } cases[] = {{0, 0, 4, 4, -2, 9}, {1, 0, 4, 5, -2, 9}, {5, 0, 8, 9, -2, 9}, {5, 1, 8, 10, 9, 10}};
  // The page total is the key count plus 4, one more with the flag: 5 keys give 9, or 10 with it;
  // the text base is 4 for 0 or 1 keys and 8 for 5.
  for (const Case& c : cases) {
    PromoFile f = standardFile();
    f.catalogue.pageKeys.clear();
    for (int32_t i = 0; i < c.pages; ++i) f.catalogue.pageKeys.push_back("K" + std::to_string(i));
    f.catalogue.extraPage = c.flag;
    start(f.build(), standardProps());
    EXPECT_EQ(pravo().textBase, c.base) << c.pages;
    EXPECT_EQ(pravo().totalPages, c.totalPages) << c.pages;
    EXPECT_EQ(pravo().extraPageStep, c.extraStep) << c.pages;
    EXPECT_EQ(pravo().dropIndexStep, c.dropStep) << c.pages;
    // Lists of three keys: first item texts B + 14 and L0 + 1.
    EXPECT_EQ(pravo().listFirstText[0], c.base + 14);
    EXPECT_EQ(pravo().listLastText[0], c.base + 16);
    EXPECT_EQ(pravo().listFirstText[1], c.base + 17);
    EXPECT_EQ(pravo().listLastText[1], c.base + 19);
    // The index is dropped once the catalogue is read.
    EXPECT_EQ(pravo().offsetTable.get(), nullptr);
    Pravo::enter(newStringFromCString("x"), 0);
    // Loading takes four steps past the page total, e.g. 9 + 4 = 13.
    EXPECT_EQ(pravo().loadStepCount, c.totalPages + 4);
    restart();
  }
}

TEST_P(PravoData, ListOfOneKeyRecordsNoFirstText) {
  // A one-key list records no first text (0), and its only key takes the last text b + 14; list 1
  // then starts at b + 15.
  PromoFile f = standardFile();
  f.catalogue.lists[0] = {"AL"};
  f.catalogue.lists[1] = {"B1", "BL"};
  start(f.build(), standardProps());
  const int32_t b = pravo().textBase;
  EXPECT_EQ(pravo().listFirstText[0], 0);
  EXPECT_EQ(pravo().listLastText[0], b + 14);
  EXPECT_EQ(pravo().listFirstText[1], b + 15);
  EXPECT_EQ(pravo().listLastText[1], b + 16);
  // For a one-key list, item 0's text is its last text.
  EXPECT_EQ(Pravo::listItemText(0, 0), b + 14);
  EXPECT_EQ(Pravo::listItemText(1, 0), b + 15);
  enterAndLoad();
  // Its only row shows images[11]; the list page shows images[10].
  EXPECT_EQ(imageIn(pravo().listIcons[0], 0), imageIn(pravo().images, 11));
  EXPECT_EQ(imageIn(pravo().pageImages, pravo().list0Page), imageIn(pravo().images, 10));
}

TEST_P(PravoData, LoadingStepsFillTextsFontAndImages) {
  startStandard();
  ASSERT_TRUE(pravo().enabled);
  // With language 1, entering starts loading at step -1, and each update runs one step and returns
  // false.
  Pravo::enter(newStringFromCString("Loading"), 1);
  EXPECT_EQ(pravo().state, Pravo::kStateLoading);
  EXPECT_EQ(pravo().loadStep, -1);
  for (int32_t step = -1; step < pravo().loadStepCount; ++step) {
    EXPECT_FALSE(Pravo::update(0));
    EXPECT_EQ(pravo().state, Pravo::kStateLoading) << step;
    // The offset table is in memory after step 0 and gone by the end of loading.
    if (step == 0) {
      EXPECT_NE(pravo().offsetTable.get(), nullptr);
    }
  }
  EXPECT_EQ(pravo().offsetTable.get(), nullptr);  // dropped at step 9
  EXPECT_FALSE(Pravo::update(0));
  EXPECT_EQ(pravo().state, Pravo::kStateBrowsing);
  EXPECT_EQ(pravo().currentPage, 0);

  // The second language's block.
  EXPECT_EQ(text(Pravo::getText(0)), "d0");
  EXPECT_EQ(text(Pravo::getText(39)), "d39");
  // Index 40 lies past the block's 40 texts and reads as the string "null".
  EXPECT_EQ(text(Pravo::getText(40)), "null");
  // The 8x13 font: 13 high, so no letter spacing.
  EXPECT_EQ(pravo().lineHeight, 13);
  EXPECT_EQ(pravo().letterSpacing, 0);
  // Every glyph of the cell font is 8 pixels wide.
  EXPECT_EQ(Pravo::getGlyphMetric('A', pravo().metricWidth), 8);
  EXPECT_EQ(Pravo::getGlyphMetric('B', pravo().metricX), 16);  // cell 34: row 2, column 2
  EXPECT_EQ(Pravo::getGlyphMetric('B', pravo().metricY), 26);
  // Images by entry.
  EXPECT_EQ(imageIn(pravo().images, 5)->getWidth(), 20);
  EXPECT_EQ(imageIn(pravo().images, 10)->getWidth(), 100);
  // Link pages use a 200-wide image, and the kind-5 page a 150-wide one.
  for (int32_t p = 0; p < 3; ++p) EXPECT_EQ(imageIn(pravo().pageImages, p)->getWidth(), 200);
  EXPECT_EQ(imageIn(pravo().pageImages, pravo().kind5Page)->getWidth(), 150);
  // The second language's kind-5 image (0xAA0001).
  ASSERT_NE(pravo().kind5Image.get(), nullptr);
  EXPECT_EQ(pixelOf(pravo().kind5Image, 0, 0), rgb565(0xAA0001));
  // List 0: two icons from its entry, the last one images[11].
  EXPECT_EQ(imageIn(pravo().listIcons[0], 0)->getWidth(), 20);
  // The icon of list 0's last row is the same object as images[11].
  EXPECT_EQ(imageIn(pravo().listIcons[0], 2), imageIn(pravo().images, 11));
  EXPECT_EQ(imageIn(pravo().pageImages, pravo().list1Page), imageIn(pravo().images, 10));
  EXPECT_EQ(imageIn(pravo().pageImages, pravo().kind8Page)->getWidth(), 180);
  // The overlay is read only for the languages of constants 57 and 58: "DE".
  ASSERT_NE(pravo().kind8Overlay.get(), nullptr);
  EXPECT_EQ(pravo().kind8Overlay->getWidth(), 40);
}

TEST_P(PravoData, FontSheetComesInThreeColoursAndGlyphHeightSetsSpacing) {
  PromoFile f = standardFile();
  // A 12-pixel glyph height gives a letter spacing of -1, where 13 gives 0.
  f.glyphHeight = 12;
  start(f.build(), standardProps());
  enterAndLoad(0);
  EXPECT_EQ(pravo().lineHeight, 12);
  EXPECT_EQ(pravo().letterSpacing, -1);
  EXPECT_EQ(pravo().kind8Overlay.get(), nullptr);  // "EN" has none
  ObjectArray* fonts = pravo().fontImages;
  ASSERT_NE(fonts, nullptr);
  // The sheets have alpha: compared in the high 4 bits of a channel.
  const uint32_t expected[] = {0xFFF0F0F0, 0xFF00B0E0, 0xFFF00000};
  for (int32_t k = 0; k < 3; ++k) {
    Image* sheet = imageIn(fonts, k);
    ASSERT_NE(sheet, nullptr);
    // Each sheet is 16 cells of 8 pixels across.
    EXPECT_EQ(sheet->getWidth(), 16 * 8);
    IntArray* argb = newIntArray(2);
    // Reads the two pixels at (2, 5) and (3, 5) into argb[0] and argb[1], with a scan length of 2.
    sheet->getRGB(argb, 0, 2, 2, 5, 2, 1);
    // Only the high nibble of each channel is compared, and the first pixel must be fully opaque.
    EXPECT_EQ(static_cast<uint32_t>(argb->elements()[1]) & 0xFFF0F0F0, expected[k]) << k;
    EXPECT_EQ(static_cast<uint32_t>(argb->elements()[0]) >> 24, 0xFFu) << k;
  }
}

TEST_P(PravoData, LargeGlyphRecordsReadTwoByteCoordinates) {
  using namespace testdata;
  PromoFile f = standardFile();
  // Version L2 turns on large glyph records and sets a metric height of 5.
  f.catalogue.version = "L2";
  start(f.build(), standardProps());
  EXPECT_EQ(pravo().largeGlyphs, 2);
  EXPECT_EQ(pravo().metricHeight, 5);
  // Load a large font by hand through the font step.
  PromoFont font = promoCellFont(32, 60, 8, 13);
  font.large = true;
  font.glyphs.push_back({'Z', 700, 300, 9, 13});
  // The font entry is placed third, after the catalogue and an empty entry, where load step 2
  // reads it.
  Bytes data = promoDataFile({promoCatalogue(f.catalogue), {}, promoFontEntry(font)});
  writeDataFile(data);
  ASSERT_TRUE(Pravo::openDataFile());
  Pravo::loadStep(2);
  // 700 and 300 do not fit in a byte, so they come back right only when coordinates are read as
  // two bytes.
  EXPECT_EQ(Pravo::getGlyphMetric('Z', pravo().metricX), 700);
  EXPECT_EQ(Pravo::getGlyphMetric('Z', pravo().metricY), 300);
  EXPECT_EQ(Pravo::getGlyphMetric('Z', pravo().metricWidth), 9);
  EXPECT_EQ(Pravo::getGlyphMetric('A', pravo().metricX), 8);
  // Codes beyond the table measure 0.
  EXPECT_EQ(Pravo::getGlyphMetric(500, pravo().metricWidth), 0);
  EXPECT_EQ(Pravo::getGlyphMetric(-1, pravo().metricWidth), 0);
}

TEST_P(PravoData, MissingOrUnreadableDataFileLeavesTheModuleOff) {
  using namespace testdata;
  Bytes truncated;
  // Claims five entries but holds one offset.
  putLE16(truncated, 5);
  putLE32(truncated, 0);
  Bytes noEntries;
  // One entry with no end offset.
  putLE16(noEntries, 1);
  putLE32(noEntries, 0);
  struct Case {
    const char* name;
    std::optional<Bytes> data;
  } cases[] = {{"no file", std::nullopt}, {"index cut short", truncated}, {"no entries", noEntries},
               {"empty file", Bytes{}}};
  // Without a main link only the data file can offer pages.
  Props props = standardProps();
  // Drops the main-link property, so only the data file could make a page available.
  props.erase(props.begin() + 2);
  for (const Case& c : cases) {
    start(c.data, props);
    EXPECT_FALSE(pravo().enabled) << c.name;
    EXPECT_FALSE(Pravo::isAvailable()) << c.name;
    EXPECT_EQ(Pravo::countAvailablePages(), 0) << c.name;
    EXPECT_EQ(Pravo::firstAvailablePage(), -1) << c.name;
    // With nothing to show, update ends the screen at once.
    EXPECT_TRUE(Pravo::update(0)) << c.name;
    restart();
  }
}

TEST_P(PravoData, EntriesOutsideTheFileOrBackwardsReadAsAbsent) {
  using namespace testdata;
  Bytes data;
  putLE16(data, 5);
  // An index of five offsets relative to the data after it; entry i spans offset i to offset i +
  // 1, so entry 0 is the bytes 1 to 4.
  for (uint32_t offset : {0u, 4u, 2u, 0xFFFFFFF0u, 0xFFFFFFFFu}) putLE32(data, offset);
  data.insert(data.end(), {1, 2, 3, 4, 5, 6});
  writeDataFile(data);
  ASSERT_TRUE(Pravo::openDataFile());
  ByteArray* first = Pravo::readDataEntry(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->length, 4);
  EXPECT_EQ(first->elements()[3], 4);
  EXPECT_EQ(Pravo::readDataEntry(1), nullptr);   // ends before it starts
  EXPECT_EQ(Pravo::readDataEntry(2), nullptr);   // beyond the file
  EXPECT_EQ(Pravo::readDataEntry(3), nullptr);   // beyond the file
  EXPECT_EQ(Pravo::readDataEntry(4), nullptr);   // past the last entry
  EXPECT_EQ(Pravo::readDataEntry(-1), nullptr);
}

TEST_P(PravoData, EntryReadersStopAtTheEntrysEnd) {
  using namespace testdata;
  Bytes entry;
  // An entry that claims 60000 strings but holds one whole string and a length-9 string with a
  // single byte.
  putLE16(entry, 60000);  // a string array count the entry cannot hold
  putPromoString(entry, "ab");
  putLE16(entry, 9);  // a string cut short
  entry.push_back('c');
  ByteArray* bytes = newByteArray(static_cast<int32_t>(entry.size()));
  for (size_t i = 0; i < entry.size(); ++i) bytes->elements()[i] = static_cast<int8_t>(entry[i]);
  pravo().readCursor = 0;
  // Reading stops at the entry's end: one string comes back, and the cursor rests at the end.
  ObjectArray* strings = Pravo::readStringArray(bytes);
  ASSERT_NE(strings, nullptr);
  ASSERT_EQ(strings->length, 1);
  EXPECT_EQ(text(static_cast<String*>(strings->elements()[0])), "ab");
  EXPECT_EQ(pravo().readCursor, bytes->length);
  // Past the end, a 16-bit read gives 0, an image read gives null and a byte-array read gives an
  // empty array.
  EXPECT_EQ(Pravo::readU16(bytes), 0);
  EXPECT_EQ(Pravo::readImage(bytes), nullptr);
  ByteArray* none = Pravo::readByteArray(bytes);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->length, 0);
}

TEST_P(PravoData, RecolouringPatchesThePaletteAndItsChecksum) {
  // A 2x1 paletted PNG with pixel 0 black and pixel 1 white.
  Bytes png = testdata::palettePng(2, 1, {0, 1}, {0x000000, 0xFFFFFF}, {});
  auto decode = [&](int32_t index, int32_t rgb) {
    // The PNG is copied 3 bytes in, so the decode has to read it from offset 3 with the PNG's own
    // length.
    ByteArray* bytes = newByteArray(static_cast<int32_t>(png.size()) + 3);
    for (size_t i = 0; i < png.size(); ++i) bytes->elements()[i + 3] = static_cast<int8_t>(png[i]);
    return Pravo::recolourPng(bytes, 3, static_cast<int32_t>(png.size()), index, rgb);
  };
  // Palette entry 1 becomes red, while pixel 0 stays black.
  Image* red = decode(1, 0xFF0000);
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(pixelOf(red, 0, 0), rgb565(0x000000));
  EXPECT_EQ(pixelOf(red, 1, 0), rgb565(0xFF0000));  // a bad checksum would leave it black
  // An entry beyond the palette, or a file without a palette: unchanged.
  Image* same = decode(7, 0xFF0000);
  EXPECT_EQ(pixelOf(same, 1, 0), rgb565(0xFFFFFF));
  // decode captures png by reference, so it now decodes this truecolour image, whose white pixel
  // stays white.
  png = testdata::rgbPng(2, 1, {0x123456, 0xFFFFFF});
  Image* plain = decode(1, 0xFF0000);
  EXPECT_EQ(pixelOf(plain, 1, 0), rgb565(0xFFFFFF));
}

TEST_P(PravoData, EnterWithALanguageBeyondTheTableKeepsTheRunState) {
  startStandard();
  enterAndLoad();
  ASSERT_EQ(pravo().state, Pravo::kStateBrowsing);
  const int32_t step = pravo().loadStep;
  String* message = pravo().loadingMessage;
  // Language 2 lies past the table and -1 before it; start changes neither the state, the load
  // step nor the message.
  Pravo::start(newStringFromCString("other"), 2);
  EXPECT_EQ(pravo().state, Pravo::kStateBrowsing);
  EXPECT_EQ(pravo().loadStep, step);
  EXPECT_EQ(pravo().loadingMessage.get(), message);
  Pravo::start(newStringFromCString("other"), -1);
  EXPECT_EQ(pravo().state, Pravo::kStateBrowsing);
}

TEST_P(PravoData, LeavingReleasesTheVisitButKeepsTheCatalogue) {
  startStandard();
  enterAndLoad();
  // Back moves to the exit state; the next update reports the screen done and releases the visit's
  // data.
  EXPECT_FALSE(Pravo::update(Pravo::kActionBack));
  EXPECT_EQ(pravo().state, Pravo::kStateExit);
  EXPECT_TRUE(Pravo::update(0));
  EXPECT_FALSE(pravo().active);
  EXPECT_EQ(pravo().images.get(), nullptr);
  EXPECT_EQ(pravo().texts.get(), nullptr);
  EXPECT_EQ(pravo().glyphTable.get(), nullptr);
  EXPECT_EQ(pravo().kind5Image.get(), nullptr);
  EXPECT_EQ(pravo().listIcons[0].get(), nullptr);
  // The catalogue survives the release, so the page count and links are unchanged.
  EXPECT_EQ(Pravo::countAvailablePages(), 7);
  EXPECT_EQ(link(0), "http://games.example.com/alpha/");
  // A later visit loads everything again.
  enterAndLoad();
  EXPECT_EQ(pravo().state, Pravo::kStateBrowsing);
  EXPECT_EQ(text(Pravo::getText(3)), "t3");
}

TEST_P(PravoData, TheVisitCreatesTheRecordStoreOnce) {
  startStandard();
  // Record store files appear in the install folder under names holding promo_seen.
  const auto store = folders.installFolder();
  auto storeFiles = [&] {
    int32_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(store)) {
      if (e.path().filename().string().find("promo_seen") != std::string::npos) ++n;
    }
    return n;
  };
  EXPECT_EQ(storeFiles(), 0);
  Pravo::enter(newStringFromCString("x"), 0);
  EXPECT_GT(storeFiles(), 0);
  const int32_t files = storeFiles();
  // A second visit finds the store and adds no files, and leaves no pending exception.
  Pravo::enter(newStringFromCString("x"), 0);
  EXPECT_EQ(storeFiles(), files);
  EXPECT_EQ(currentThreadState()->pendingException, nullptr);
}

}  // namespace
