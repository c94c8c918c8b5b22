// The demo archive read back through the game's own readers: the archive
// index and the constant pool at start-up, packs, text packs, sprites and
// fonts, pictures, the boot tables, the map and the level; the sound pack's
// clips by their headers.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/array.h"
#include "core/constants.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/threads.h"
#include "device/io/device_io_setup.h"
#include "game/actors/CActor.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/framework/PlayerSound.h"
#include "game/framework/game_framework_setup.h"
#include "platform/tick.h"
#include "tests/support/data_writers.h"
#include "tests/support/runtime_fixture.h"
#include "tests/tools/demo_fixture.h"
#include "tools/demo_content.h"

namespace {

using demo::Bytes;

// ---- What the tool writes, before any reader -----------------------------------

TEST(DemoContent, ConstantsHoldTheRolesTheGameNames) {
  const std::vector<std::u16string> pool = demo::constants();
  ASSERT_EQ(pool.size(), 235u);
  EXPECT_EQ(pool[0], u"sounds.bin");
  EXPECT_EQ(pool[1], u"");
  EXPECT_EQ(pool[2], u"audio/x-wav");
  EXPECT_EQ(pool[4], u"audio/midi");
  EXPECT_EQ(pool[6], u"audio/ogg");
  EXPECT_EQ(pool[8], u"VolumeControl");
  EXPECT_EQ(pool[97], u"\t");
  EXPECT_EQ(pool[169], u"_");
  EXPECT_EQ(pool[228], u"true");
  EXPECT_EQ(pool[229], u"false");
  // File names: short ASCII, none an archive of its own.
  for (int i = 106; i <= 122; ++i) {
    const std::u16string& name = pool[static_cast<size_t>(i)];
    EXPECT_FALSE(name.empty()) << i;
    EXPECT_LE(name.size(), 16u) << i;
    for (char16_t c : name) EXPECT_LT(c, 0x80) << i;
    EXPECT_FALSE(name.size() >= 4 && name.compare(name.size() - 4, 4, u".bar") == 0) << i;
  }
}

TEST(DemoContent, EveryResourceNameIsUniqueAndEveryNamedFileIsThere) {
  std::set<std::u16string> names;
  for (const auto& [name, bytes] : demo::resources()) {
    EXPECT_TRUE(names.insert(name).second) << std::string(name.begin(), name.end());
    EXPECT_FALSE(bytes.empty()) << std::string(name.begin(), name.end());
  }
  for (int c : {0, 9, 106, 107, 108, 109, 111, 112, 114, 116, 117, 122}) {
    EXPECT_TRUE(names.count(demo::constantName(c))) << c;
  }
  for (const char16_t* n : {u"constants.bin", u"app.jad", u"sp0", u"lsp0", u"map0", u"level0", u"texts.bin",
                            u"charmap.bin", u"promo.bin", u"sounds.bin"}) {
    EXPECT_TRUE(names.count(n)) << std::string(n, n + std::char_traits<char16_t>::length(n));
  }
  // Data files are read whole into the game's 340,000-byte buffer: a longer
  // one is cut (the sprites at its end would never load).
  for (const auto& [name, bytes] : demo::resources()) {
    const bool readWhole = name == u"sp0" || name == u"lsp0" || name.rfind(u"map", 0) == 0 || name.rfind(u"level", 0) == 0;
    if (readWhole) {
      EXPECT_LE(bytes.size(), 340000u) << std::string(name.begin(), name.end());
    }
  }
}

// Every menu the screens name, with items inside the item table, and every
// text a menu shows: the items' texts, their soft-key labels, the lock hint
// of an item that can be locked, the question rows, the title's prompt.
TEST(DemoContent, EveryMenuAndEveryTextItShowsIsThere) {
  const demo::MenuTables t = demo::menuTables();
  const std::vector<std::string> texts = demo::generalTexts();
  auto shown = [&](int32_t id) { return id >= 0 && static_cast<size_t>(id) < texts.size() && !texts[id].empty(); };
  ASSERT_EQ(t.menus.size(), 30u * 4);
  const size_t items = t.items.size() / 8;
  for (size_t m = 0; m < 30; ++m) {
    const int32_t layout = t.menus[4 * m + 1];
    const size_t first = t.menus[4 * m + 2];
    const size_t count = t.menus[4 * m + 3];
    ASSERT_GE(count, 1u) << "menu " << m;
    ASSERT_LE(first + count, items) << "menu " << m;
    EXPECT_LT(first, 128u) << "menu " << m << ": the first item's index is a signed byte";
    if (layout == 6) continue;  // actions show nothing
    for (size_t i = first; i < first + count; ++i) {
      const uint8_t* it = &t.items[8 * i];
      const int32_t text = it[0] | it[1] << 8;
      // A question's second item only names its row; its text is never shown.
      EXPECT_TRUE((layout == 7 && i > first) || shown(text)) << "menu " << m << " item " << i;
      EXPECT_TRUE(layout != 0 || text < 256) << "menu " << m << " item " << i;
      for (int32_t code : {it[3] >> 4, it[3] & 0xF}) {
        EXPECT_TRUE(code == 11 || shown(code <= 1 ? 183 : 182 + code)) << "menu " << m << " code " << code;
      }
      const int8_t visibility = static_cast<int8_t>(it[4]);
      EXPECT_TRUE((visibility != 3 && visibility != 4) || shown(text + 54)) << "lock hint of item " << i;
      const int8_t target = static_cast<int8_t>(it[5]);
      EXPECT_TRUE((target >= 0 && target < 30) || target == 30 || target == 31) << "item " << i;
    }
  }
  for (int32_t id : {184, 185, 186, 193, 194, 195, 201, 202, 203, 204, 205, 208, 211, 212, 213, 214, 224, 237, 289}) {
    EXPECT_TRUE(shown(id)) << "text " << id;
  }
}

// Music sits at ids 0..11 (the sequencer repeats only those), effects
// from 12 on; the pack has WAVE, MIDI and one Ogg clip.
TEST(DemoContent, TheSoundPackHoldsTunesBelowTwelveAndEffectsAbove) {
  const std::vector<Bytes> clips = demo::sounds();
  ASSERT_EQ(clips.size(), 31u);
  auto starts = [](const Bytes& b, const char* tag) { return b.size() > 4 && std::equal(tag, tag + 4, b.begin()); };
  int ogg = 0;
  for (size_t i = 0; i < clips.size(); ++i) {
    if (i < PlayerSound::kFirstLongSound) {
      EXPECT_TRUE(starts(clips[i], "MThd")) << "music " << i << " is a tune";
    } else {
      EXPECT_TRUE(starts(clips[i], "RIFF") || starts(clips[i], "OggS")) << "effect " << i;
    }
    ogg += starts(clips[i], "OggS");
  }
  EXPECT_EQ(ogg, 1);
}

// ---- Through the game's readers ------------------------------------------------------

class DemoReadBack : public DemoArchiveTest {};

TEST_F(DemoReadBack, StartUpReadsTheWholeConstantPoolFromTheArchive) {
  ASSERT_TRUE(startGame());
  ObjectArray* pool = getStaticClass()->constantPool;
  ASSERT_NE(pool, nullptr);
  const std::vector<std::u16string> expected = demo::constants();
  ASSERT_EQ(pool->length, static_cast<int32_t>(expected.size()));
  for (int32_t i = 0; i < pool->length; ++i) {
    EXPECT_EQ(narrow(static_cast<String*>(pool->elements()[i])), std::string(expected[i].begin(), expected[i].end()))
        << i;
  }
}

TEST_F(DemoReadBack, BootAndTitleLoadEverySpriteFontTextAndPicture) {
  ASSERT_TRUE(startGame());
  CGame_Statics& g = getStaticClass()->CGame;
  runFrames(8);  // boot
  ASSERT_EQ(g.frame.gameState, 1);
  EXPECT_EQ(g.spriteSlots.spriteSlotCount, demo::kSlotCount);
  EXPECT_EQ(g.spriteSlots.levelSpriteBase, demo::kLevelSpriteBase);
  ASSERT_NE(g.tables.sinTable.get(), nullptr);
  EXPECT_EQ(g.tables.sinTable->elements()[90], 256);
  EXPECT_EQ(g.tables.sinTable->elements()[30], 128);
  EXPECT_EQ(g.tables.tanTable->elements()[45], 65536);
  ASSERT_NE(slot(3), nullptr);  // the logo
  EXPECT_TRUE(g.screens.loadWithSplash);

  runFrames(5);
  platform::advanceFakeTick(CGame::kLogoHoldMillis);
  runFrames(2);
  ASSERT_EQ(g.frame.gameState, 12);
  for (int s : {2, 4, 5, 6, 7, 10, 11}) EXPECT_NE(slot(s), nullptr) << s;
  ASSERT_NE(g.spriteSlots.textFont.get(), nullptr);
  ASSERT_NE(g.screens.titleImage.get(), nullptr);
  EXPECT_EQ(g.screens.titleImage->getWidth(), 800);
  EXPECT_EQ(g.screens.titleImage->getHeight(), 480);
  ASSERT_NE(g.screens.splashImage.get(), nullptr);
  ASSERT_NE(g.loading.menuRecords.get(), nullptr);
  EXPECT_EQ(g.loading.menuRecords->length, 4 * 30);

  // Texts: the splash and title lines, the level's texts in slot 1.
  EXPECT_EQ(narrow(CGame::getString(0)), demo::generalTexts()[0]);
  EXPECT_EQ(narrow(CGame::getString(291)), "Loading...");
  // The prompts name what works for a player with a mouse or a finger: the
  // title (186), a loaded level and the results (260) go on at a tap
  // anywhere; the splash (2) and the title's loading line (291) take no
  // input and ask for none. No key is named that a desktop has not.
  for (int32_t id : {2, 186, 260, 291}) {
    const std::string text = narrow(CGame::getString(id));
    SCOPED_TRACE(text);
    EXPECT_EQ(text.find("Press"), std::string::npos) << id;
    EXPECT_EQ(text.find_first_of("0123456789"), std::string::npos) << id;
    EXPECT_EQ(text.find("Tap") != std::string::npos, id == 186 || id == 260) << id;
  }

  // Every character of every text has a glyph of its own in the fonts'
  // character map (frame 1 is the unknown character's box).
  std::vector<std::string> all = demo::generalTexts();
  for (const std::string& t : demo::levelTexts(0)) all.push_back(t);
  for (const std::string& t : all) {
    for (unsigned char c : t) {
      if (c == ' ' || c == '|' || c == '{' || c == '}' || c == '\t') continue;
      EXPECT_GE(ASpriteEx::getCharFrame(c), 2) << "'" << c << "' in " << t;
    }
  }
}

TEST_F(DemoReadBack, LevelZeroLoadsItsMapSpritesAndObjects) {
  ASSERT_TRUE(startGame());
  CGame_Statics& g = getStaticClass()->CGame;
  runToLevelZero();
  ASSERT_TRUE(g.screens.loadDone);
  EXPECT_EQ(g.map.mapLayerCount, 3);
  EXPECT_EQ(g.map.mapColumns->elements()[0], demo::kMapColumns);
  EXPECT_EQ(g.map.mapRows->elements()[0], demo::kMapRows);
  EXPECT_EQ(g.map.mapWidths->elements()[1], demo::kMapColumns * demo::kTile);
  EXPECT_EQ(g.spriteSlots.levelSpriteListCount, 5);
  for (int s : {30, 31, 32, 93, 94}) EXPECT_NE(slot(s), nullptr) << s;
  EXPECT_EQ(narrow(CGame::getString(1 * CGame::kTextsPerSlot + 0)), demo::levelTexts(0)[0]);
  // The level data read to its end: the objects (the hero, the guard, the
  // key card, the door, its trigger, the level's end, two ledger pages and
  // two hints, each a trigger and its indicator, and the three camera
  // regions of the view), then the guard's path of four nodes and no
  // cinematics.
  const CActor_Statics& a = getStaticClass()->CActor;
  ASSERT_EQ(a.actorCount, 15);
  const std::vector<int32_t> types = {7, 9, 58, 89, 71, 5, 46, 46, 71, 121, 71, 121, 6, 6, 6};
  for (int32_t i = 0; i < a.actorCount; ++i) {
    EXPECT_EQ(static_cast<CActor*>(a.actors->elements()[i])->actorType, types[static_cast<size_t>(i)]) << i;
  }
  ASSERT_NE(g.loading.paths.get(), nullptr);
  ASSERT_EQ(g.loading.paths->length, 1);
  EXPECT_EQ(static_cast<ByteArray*>(g.loading.paths->elements()[0])->length, 8 * 4 + 1);
  ASSERT_NE(g.loading.cinematicIds.get(), nullptr);
  EXPECT_EQ(g.loading.cinematicIds->length, 0);
}

// Every night plays a tune: the level-music and alarm-music tables the
// game starts with name MIDI clips of the pack, and so do the menus' (11),
// the minigame's (7), a failure's (8) and a night's end (9).
TEST_F(DemoReadBack, EveryMusicTheGameNamesIsATuneOfThePack) {
  ASSERT_TRUE(startGame());
  const std::vector<Bytes> clips = demo::sounds();
  const DLevel_Statics& d = getStaticClass()->DLevel;
  std::vector<std::pair<std::string, int32_t>> named = {{"menus", 11}, {"minigame", 7}, {"failure", 8}, {"end", 9}};
  for (int32_t level = 0; level < 9; ++level) {
    named.emplace_back("level " + std::to_string(level), d.levelMusic->elements()[level]);
    named.emplace_back("alarm of level " + std::to_string(level), d.alarmMusic->elements()[level]);
  }
  for (const auto& [what, id] : named) {
    ASSERT_GE(id, 0) << what;
    ASSERT_LT(id, static_cast<int32_t>(clips.size())) << what;
    const Bytes& clip = clips[static_cast<size_t>(id)];
    EXPECT_TRUE(clip.size() > 4 && std::equal(clip.begin(), clip.begin() + 4, "MThd")) << what << ": sound " << id;
  }
}

TEST_F(DemoReadBack, TheSoundPackReadsIntoPlayersForEveryLongSound) {
  ASSERT_TRUE(startGame());
  StaticClass* b = getStaticClass();
  b->VtLibConfiguration.soundEnabled = 1;
  b->VtLibConfiguration.soundLongPlayersAtLoad = 1;
  b->CGame.pack.packSource = CGame::kPackSourceResource;
  PlayerSound::init(demo::kSoundCount);
  CGame::loadSoundPack();
  EXPECT_EQ(currentThreadState()->pendingException, nullptr);
  PlayerSound_Statics& ps = b->PlayerSound;
  for (int32_t i = 0; i < demo::kSoundCount; ++i) {
    if (i < PlayerSound::kFirstLongSound) {
      EXPECT_NE(ps.packData->elements()[i], nullptr) << i;
    } else {
      // WAVE, MIDI and the Ogg clip each made into a Player.
      EXPECT_NE(ps.soundPlayer->elements()[i], nullptr) << i;
    }
  }
  PlayerSound::stopThread();
}

}  // namespace
