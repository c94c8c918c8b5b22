#pragma once
// The demo game data: a small, original game archive ("data.bar") made
// entirely here. Pictures and sprites are drawn by code, the fonts are the
// platform's built-in bitmap font turned into sprite fonts, the sounds are
// synthesised and the texts are the English tables of demo_texts.cpp.
//
// Layout of the demo (the numbers the game code names):
//   sprite slots   106; 0..29 shared (file "sp0"), 30..105 level slots
//                  (file "lsp0"); slot 2 the loading animation, 3 the logo,
//                  5 the title font, 6 the menu and text font, 8 the HUD,
//                  10 and 11 the briefing's two walking characters, 14 the
//                  key prompt; every level uses 30 (hero), 31 (guards),
//                  32 (doors and pick-ups), and its map layers draw from
//                  the tile slots of demo_nights.h (93 and 94 for level 0)
//   texts          slot 0 the general texts; each level's in text slot
//                  levelTextSlot(level) + 1 (below)
//   levels         nine, one night each (demo_nights.h): level n on map n
//                  (40 x 12 tiles of 40 px, 3 layers)

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/data_writers.h"

namespace demo {

using testdata::Bytes;
using Resource = std::pair<std::u16string, Bytes>;

constexpr int32_t kConstantCount = 235;
constexpr int32_t kSlotCount = 106;
constexpr int32_t kLevelSpriteBase = 30;
constexpr int32_t kLevelCount = 9;
constexpr int32_t kSoundCount = 31;
constexpr int32_t kCharMapBuckets = 64;
constexpr int32_t kTypeCount = 120;
constexpr int32_t kViewWidth = 800;
constexpr int32_t kViewHeight = 480;
constexpr int32_t kTile = 40;
constexpr int32_t kMapColumns = 40;
constexpr int32_t kMapRows = 12;

// The string constants: entry i is constant i (kConstantCount entries).
std::vector<std::u16string> constants();
// The constant's text as an archive name.
std::u16string constantName(int32_t index);

// "app.jad": the application's properties.
std::vector<std::pair<std::string, std::string>> appProperties();

// The game numbers its levels' texts by a slot of their own: levels 0..2
// take slots 0..2, levels 3..7 slots 5..9, level 8 slot 12. The place,
// summary and briefing texts are general texts at a base id plus this slot;
// the level's text pack is text slot (this slot + 1).
constexpr int32_t levelTextSlot(int32_t level) { return level == 8 ? 12 : level < 3 ? level : level + 2; }

// Texts, slot by slot: slot 0 the general texts (index = text id), then each
// level's. An id the game never shows holds an empty text.
std::vector<std::string> generalTexts();
std::vector<std::string> levelTexts(int32_t level);
std::vector<std::string> stringTable();

// The menu file's records: 4 bytes per menu, 8 per item.
struct MenuTables {
  Bytes menus;
  Bytes items;
};
MenuTables menuTables();

// Sprite files by slot (an empty entry: the slot has no sprite); the palette
// masks of each slot for every level (boot, title and level 0 load them).
std::vector<Bytes> sharedSprites();
std::vector<Bytes> levelSprites();
std::vector<int32_t> spriteMasks(int32_t level);

// The sprite font of the bitmap font at a scale, and the character map both
// fonts share (the same glyphs in the same order). With an edge colour
// (ARGB, 0 none) every glyph is ringed with it one pixel wide, outside its
// cell, so the letters read over light and dark pictures alike (a hint's
// words over the level seen through its translucent band).
Bytes bitmapFontSprite(int32_t scale, uint32_t colour, uint32_t highlight, uint32_t edge = 0);
// The text and menu font's letters and their edge (RGB).
constexpr uint32_t kTextColour = 0xE8E8E8;
constexpr uint32_t kTextEdge = 0x101418;
std::vector<int32_t> fontCharMap();
// The characters the fonts have glyphs for, in frame order from frame 2.
std::u16string fontCharacters();

// Pictures (PNG files).
Bytes titlePicture();
Bytes splashPicture();

// The sound pack's 31 clips: 0..11 short WAVE tones, 12..30 the long
// sounds (music as MIDI, one Ogg clip, the rest WAVE).
std::vector<Bytes> sounds();

// Boot tables, map and level data of the demo.
Bytes bootTables();
Bytes levelMap(int32_t level);
Bytes levelData(int32_t level);
// The promotion screen's data file (demo_promo.cpp): three link pages, the
// catalogue page, two lists and the bonus-code page; the descriptor
// properties that give them their links and the string constants it reads.
Bytes promotionData();
std::vector<std::pair<std::string, std::string>> promoProperties();
std::vector<std::pair<int32_t, std::string>> promoConstants();

// Every resource of the archive, in archive order, and the archive itself.
std::vector<Resource> resources();
Bytes archive();

}  // namespace demo
