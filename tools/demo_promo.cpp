// The demo's promotion catalogue: three invented games on link pages, a
// catalogue page, two lists and a bonus-code page, in English, with its
// descriptor properties and string constants. Pictures are drawn here; the
// font sheet is the platform's bitmap font at twice its size.
#include <string>

#include "platform/bitmap_font.h"
#include "tests/support/png_writers.h"
#include "tests/support/promo_writers.h"
#include "tools/demo_canvas.h"
#include "tools/demo_content.h"

namespace demo {

namespace {

using Rgb = Canvas<uint32_t>;

Bytes png(const Rgb& c) { return testdata::rgbPng(c.w, c.h, c.px); }

// The font sheet: characters 32..126 in cells of 12 x 24, 20 to a row,
// drawn in palette entry 1 (white) on entry 0 (transparent).
constexpr int kScale = 2;
constexpr int kCellWidth = platform::kBitmapFontAdvance * kScale;
constexpr int kCellHeight = platform::kBitmapFontHeight * kScale;
constexpr int kPerRow = 20;

testdata::PromoFont fontSheet() {
  constexpr int kFirst = 32;
  constexpr int kCount = 95;
  const int rows = (kCount + kPerRow - 1) / kPerRow;
  Canvas<uint8_t> sheet(kPerRow * kCellWidth, rows * kCellHeight);
  testdata::PromoFont font;
  font.highest = 130;
  for (int k = 0; k < kCount; ++k) {
    const int x = k % kPerRow * kCellWidth;
    const int y = k / kPerRow * kCellHeight;
    sheet.text(x, y, std::u16string(1, static_cast<char16_t>(kFirst + k)), kScale, 1);
    font.glyphs.push_back({static_cast<uint16_t>(kFirst + k), static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                           static_cast<uint8_t>(kCellWidth), static_cast<uint8_t>(kCellHeight)});
  }
  font.sheet = testdata::palettePng(sheet.w, sheet.h, sheet.px, {0x000000, 0xFFFFFF}, {0, 255});
  return font;
}

// A left or right page arrow, normal or pressed.
Bytes arrow(bool right, bool pressed) {
  Rgb c(28, 44, 0xFFFFFF);
  const uint32_t fill = pressed ? 0x00B4EF : 0x2A3B4C;
  for (int y = 0; y < 44; ++y) {
    const int half = y < 22 ? y : 43 - y;
    const int reach = half * 26 / 22;
    for (int x = 0; x <= reach; ++x) c.dot(right ? x : 27 - x, y, fill);
  }
  return png(c);
}

Bytes badge(int w, int h, uint32_t background, std::u16string_view label, uint32_t ink) {
  Rgb c(w, h, background);
  c.text((w - Rgb::textWidth(label, 1)) / 2, (h - platform::kBitmapFontHeight) / 2, label, 1, ink);
  return png(c);
}

// A game's picture: sky, ground and the name across it.
Bytes gamePicture(std::u16string_view name, uint32_t sky, uint32_t ground, uint32_t sun) {
  Rgb c(320, 100, sky);
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (y > 70 + (x % 80 < 40 ? x % 40 : 40 - x % 40) / 3) c.dot(x, y, ground);
    }
  }
  c.disc(262, 28, 16, sun);
  c.text((320 - Rgb::textWidth(name, 3)) / 2, 26, name, 3, 0xFFFFFF);
  return png(c);
}

// The bonus-code page: a ticket whose window shows the page's gradient.
Bytes ticket() {
  constexpr int kW = 260;
  constexpr int kH = 120;
  Rgb c(kW, kH, 0xFF512E5F);
  c.rect(40, 30, kW - 80, kH - 60, 0x00000000);
  for (int y = 0; y < kH; y += 12) c.disc(0, y + 6, 4, 0x00000000), c.disc(kW - 1, y + 6, 4, 0x00000000);
  return testdata::rgbaPng(c.w, c.h, c.px);
}

// The catalogue page: a shelf of boxes.
Bytes shelf() {
  Rgb c(240, 150, 0xF4EEE0);
  const uint32_t boxes[] = {0xC0392B, 0x2980B9, 0x27AE60, 0x8E44AD, 0xD35400};
  for (int i = 0; i < 5; ++i) c.rect(14 + i * 45, 30 + (i % 2) * 10, 36, 90 - (i % 2) * 10, boxes[i]);
  c.rect(0, 122, 240, 8, 0x6E4B2A);
  c.text(60, 134, u"ALL GAMES", 1, 0x333333);
  return png(c);
}

}  // namespace

std::vector<std::pair<int32_t, std::string>> promoConstants() { return testdata::promoConstantTexts(); }

std::vector<std::pair<std::string, std::string>> promoProperties() {
  return {
      {"Promo-Template", "https://games.example.com/$ITEM$/?from=nightfold"},
      {"Promo-Pages", "HARB=harbour-run;SKY=skyline-courier;EMBER=ember-garden"},
      {"Promo-Main", "https://games.example.com/"},
      {"Promo-Main-Keys", "MAIN=catalogue;CODE=7;ALLA=all;ALLB=all"},
      {"Promo-List-A", "PUZ=tile-tumble;CARD=card-keeper"},
      {"Promo-List-B", "TRY1=pocket-golf"},
      {"Promo-Text", "New games every week"},
  };
}

Bytes promotionData() {
  using namespace testdata;
  PromoCatalogue catalogue;
  catalogue.name = "nightfold";
  catalogue.languages = {"EN"};
  catalogue.pageKeys = {"HARB", "SKY", "EMBER"};
  catalogue.lists[0] = {"PUZ", "CARD", "ALLA"};
  catalogue.lists[1] = {"TRY1", "HOME", "ALLB"};
  catalogue.version = "1";
  // Three link pages: the text base is 6; list items from 20.
  const std::vector<std::optional<std::string>> texts = {
      "Harbour Run: race the tide across the docks",  // 0..2 link page titles
      "Skyline Courier: parcels over the rooftops",
      "Ember Garden: a garden that glows at night",
      "More games",       // 3 the catalogue page
      "Top picks",        // 4 list 0
      "Free to try",      // 5 list 1
      "Code 7",           // 6 the code page
      std::nullopt,       // 7
      "Thanks for playing",  // 8 the extra page's body
      "Open",             // 9
      std::nullopt,       // 10
      "Open",             // 11
      std::nullopt,       // 12
      "Select",           // 13 command labels
      "Back",             // 14
      "Open",             // 15 the select button
      "Get it",           // 16 the button of the link pages
      std::nullopt,       // 17
      std::nullopt,       // 18
      std::nullopt,       // 19
      "Tile Tumble",      // 20..22 list 0 items
      "Card Keeper",
      "All games",
      "Pocket Golf",      // 23..25 list 1 items
      "Our home page",
      "All games",
  };
  std::vector<Bytes> images = {
      badge(8, 8, 0x000000, u"", 0), badge(8, 8, 0x000000, u"", 0), badge(8, 8, 0x000000, u"", 0),
      badge(8, 8, 0x000000, u"", 0),
      arrow(false, true),  arrow(false, false), arrow(true, true), arrow(true, false),
      badge(24, 24, 0x444444, u"<", 0xFFFFFF),   // 8 back
      badge(24, 24, 0x444444, u">", 0xFFFFFF),   // 9 select
      badge(220, 36, 0x1B2631, u"NIGHTFOLD GAMES", 0xF4D03F),  // 10 header logo
      badge(32, 32, 0x1B2631, u"+", 0xFFFFFF),   // 11 the last row
      badge(96, 44, 0x2C3E50, u"", 0),           // 12 soft key
      badge(96, 44, 0x00B4EF, u"", 0),           // 13 soft key pressed
  };
  return promoDataFile({
      promoCatalogue(catalogue),
      promoTextsEntry({promoTextBlock(texts)}),
      promoFontEntry(fontSheet()),
      promoImagesEntry(images),
      promoImagesEntry({gamePicture(u"HARBOUR RUN", 0x5DADE2, 0x1F618D, 0xF5B041),
                        gamePicture(u"SKYLINE", 0x34495E, 0x17202A, 0xF7DC6F),
                        gamePicture(u"EMBER", 0x0B0C10, 0x145A32, 0xE67E22)}),
      promoImagesEntry({shelf(), badge(48, 24, 0xE74C3C, u"NEW", 0xFFFFFF)}),
      promoImagesEntry({badge(32, 32, 0x8E44AD, u"T", 0xFFFFFF), badge(32, 32, 0x27AE60, u"C", 0xFFFFFF)}),
      promoImagesEntry({badge(32, 32, 0x2980B9, u"G", 0xFFFFFF), badge(32, 32, 0xD35400, u"H", 0xFFFFFF)}),
      promoImagesEntry({ticket()}),
  });
}

}  // namespace demo
