/*
 * Checks the static block that the game classes share. Each class section must hold its expected
 * number of collector roots, with the sections in block order. The static initialisers must leave
 * the expected start values and tables, and those tables must survive a collection. Small CGame
 * helpers are covered too: short and int lookup, debug flags, the profiler list and the screen
 * element list. GameStaticsTest supplies statics(), scrubStack(), collect() and isLive(), which
 * these tests use to trigger a collection and query its result.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/array.h"
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/framework/CGame.h"
#include "game/framework/array_literals.h"
#include "game/hero/CHero.h"
#include "tests/game/framework/game_statics_fixture.h"

namespace {

// The reference statics whose fields lie inside [begin, begin + size).
template <class S>
int32_t rootsInside(StaticClass* block, const S& part) {
  // Counting works on raw addresses. A root entry is a field's address, and it counts when it
  // falls within the sizeof(S) bytes of the section. So the count only makes sense because each
  // class's statics form one contiguous struct.
  auto begin = reinterpret_cast<const char*>(&part);
  int32_t n = 0;
  for (int32_t i = 0; i < block->gcRoots.count; ++i) {
    auto field = reinterpret_cast<const char*>(block->gcRoots.entries[i]);
    if (field >= begin && field < begin + sizeof(S)) ++n;
  }
  return n;
}

std::vector<int32_t> ints(Object* array) {
  auto* a = static_cast<IntArray*>(array);
  // A null array yields an empty vector, so a missing table fails the comparison instead of being
  // dereferenced.
  return a ? std::vector<int32_t>(a->elements(), a->elements() + a->length) : std::vector<int32_t>{};
}

std::vector<int32_t> bytes(Object* array) {
  auto* a = static_cast<ByteArray*>(array);
  std::vector<int32_t> out;
  // Widens each byte to int32_t so mismatches print as numbers; the a && guard makes a null array
  // give an empty vector.
  for (int32_t i = 0; a && i < a->length; ++i) out.push_back(a->elements()[i]);
  return out;
}

using GameStatics = GameStaticsTest;

TEST_F(GameStatics, GameClassesTakeTheirReferenceStaticsInBlockOrder) {
  StaticClass* b = statics();
  struct Expect {
    const char* name;
    int32_t count;
    int32_t got;
    const void* at;  // the class's place in the block
  } table[] = {
      {"PlayerSound", 20, rootsInside(b, b->PlayerSound), &b->PlayerSound},
      {"Pravo", 59, rootsInside(b, b->Pravo), &b->Pravo},
      {"VtLibPlayer", 17, rootsInside(b, b->VtLibPlayer), &b->VtLibPlayer},
      {"VtLibConfiguration", 0, rootsInside(b, b->VtLibConfiguration), &b->VtLibConfiguration},
      {"DLevel", 6, rootsInside(b, b->DLevel), &b->DLevel},
      {"CTouch", 4, rootsInside(b, b->CTouch), &b->CTouch},
      {"CDebug", 0, rootsInside(b, b->CDebug), &b->CDebug},
      {"CActor", 19, rootsInside(b, b->CActor), &b->CActor},
      {"CHero", 2, rootsInside(b, b->CHero), &b->CHero},
      {"CEnemy", 0, rootsInside(b, b->CEnemy), &b->CEnemy},
      {"ASpriteEx", 2, rootsInside(b, b->ASpriteEx), &b->ASpriteEx},
      {"ASprite", 21, rootsInside(b, b->ASprite), &b->ASprite},
      {"VantoNFD", 2, rootsInside(b, b->VantoNFD), &b->VantoNFD},
      {"javax_microedition_lcdui_Font", 3, rootsInside(b, b->javax_microedition_lcdui_Font),
       &b->javax_microedition_lcdui_Font},
      {"CGame", 132, rootsInside(b, b->CGame), &b->CGame},
      {"javax_microedition_lcdui_Display", 1, rootsInside(b, b->javax_microedition_lcdui_Display),
       &b->javax_microedition_lcdui_Display},
  };
  // The root table must open with the first field of the first section, and its length must match
  // kGcRootCount.
  EXPECT_EQ(b->gcRoots.entries[0], b->PlayerSound.packData.slot());
  EXPECT_EQ(b->gcRoots.count, kGcRootCount);
  const void* previous = nullptr;
  for (const Expect& e : table) {
    EXPECT_EQ(e.got, e.count) << e.name;
    // The addresses must strictly ascend, which proves the table lists the sections in their block
    // order. The first row compares against nullptr.
    EXPECT_LT(previous, e.at) << e.name << " is out of block order";
    previous = e.at;
  }
}

TEST_F(GameStatics, ConfigurationValues) {
  const VtLibConfiguration_Statics& c = statics()->VtLibConfiguration;
  EXPECT_EQ(c.screenWidth, 800);
  EXPECT_EQ(c.screenHeight, 480);
  EXPECT_EQ(c.framesPerSecond, 15);
  // The key codes are checked as negative values in this order: both soft keys, fire, then up,
  // down, left, right.
  EXPECT_EQ((std::vector<int32_t>{c.keyLeftSoft, c.keyRightSoft, c.keyFire, c.keyUp, c.keyDown, c.keyLeft, c.keyRight}),
            (std::vector<int32_t>{-6, -7, -5, -1, -2, -3, -4}));
  EXPECT_EQ(c.textIdShift, 10);
  EXPECT_EQ(c.soundSingleChannel, 0);
  EXPECT_EQ(c.soundPlayersAtLoad, 1);
  EXPECT_EQ(c.soundRealizeAtLoad, 0);
}

TEST_F(GameStatics, LevelTables) {
  const DLevel_Statics& d = statics()->DLevel;
  // levelMusic and alarmMusic hold 10 entries, while collectionMax, levelFlag and backgroundColors
  // hold 9.
  EXPECT_EQ(ints(d.levelMusic), (std::vector<int32_t>{4, 5, 4, 5, 4, 5, 5, 4, 1, 5}));
  EXPECT_EQ(ints(d.alarmMusic), (std::vector<int32_t>{0, 1, 0, 1, 0, 1, 1, 1, 1, 0}));
  EXPECT_EQ(ints(d.collectionMax), (std::vector<int32_t>{2, 2, 2, 2, 0, 1, 1, 1, 2}));
  EXPECT_EQ(ints(d.levelFlag), (std::vector<int32_t>{0, 0, 0, 0, 0, 1, 1, 0, 0}));
  ASSERT_EQ(ints(d.backgroundColors).size(), 9u);
  EXPECT_EQ(ints(d.backgroundColors)[4], 0x030B17);
  EXPECT_EQ(ints(d.colorTable).size(), 11u);
}

TEST_F(GameStatics, NeighbourInitialisersRunInTheirPlaces) {
  StaticClass* b = statics();
  EXPECT_EQ(b->CEnemy.bubblePriority, -1);
  EXPECT_EQ(b->CEnemy.bubbleText, -1);
  EXPECT_EQ(b->CEnemy.bubbleFrames, 0);
  EXPECT_EQ(b->CEnemy.bubbleSpeaker, -1);
  EXPECT_EQ(b->CActor.recordLength, 9);
  EXPECT_EQ(b->CActor.lastCheckpointId, -1);
  ASSERT_NE(b->CActor.doorPhases.get(), nullptr);
  // Row 3 of doorPhases is itself an int array. The sweepTable holds 8 entries.
  EXPECT_EQ(ints(b->CActor.doorPhases->elements()[3]), (std::vector<int32_t>{6, 10, 2}));
  EXPECT_EQ(ints(b->CActor.sweepTable), (std::vector<int32_t>{0, 6, 3, 6, 5, 6, 6, 6}));
  EXPECT_EQ(b->CHero.weaponDrawn, 0);
  EXPECT_EQ(b->CHero.cameraSnap, 1);
  ObjectArray* inventory = b->CHero.startInventory;
  ASSERT_NE(inventory, nullptr);
  ASSERT_EQ(inventory->length, 13);
  EXPECT_EQ(bytes(inventory->elements()[0]), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(bytes(inventory->elements()[6]), (std::vector<int32_t>{1, 10, 8, 1}));
  EXPECT_EQ(bytes(inventory->elements()[12]), (std::vector<int32_t>{1, 10}));
  EXPECT_EQ(b->CTouch.dialogBoxSide, 1);
  EXPECT_EQ(b->CTouch.stickKey, -1);
  EXPECT_EQ(b->CTouch.stickHeldKey, -1);
  ASSERT_NE(b->CTouch.keyZones.get(), nullptr);
  EXPECT_EQ(b->CTouch.keyZones->length, 14);
}

TEST_F(GameStatics, TablesSurviveACollection) {
  IntArray* music = statics()->DLevel.levelMusic;
  ObjectArray* inventory = statics()->CHero.startInventory;
  Object* row = inventory->elements()[6];
  // Only raw pointers are kept in locals; isLive then reports whether the collection kept each
  // object, including row 6, which only the inventory array refers to.
  scrubStack();
  collect();
  EXPECT_TRUE(isLive(music));
  EXPECT_TRUE(isLive(inventory));
  EXPECT_TRUE(isLive(row));
}


TEST_F(GameStatics, DistanceTables) {
  std::vector<int32_t> near = ints(statics()->CGame.tables.distanceTable);
  ASSERT_EQ(near.size(), 91u);
  // The entries are 16.16 fixed point and match sqrt(1 + (1 + i/10)^2). For example, i = 1 gives
  // sqrt 2.21 ≈ 1.48661, and 1.48661 × 65536 ≈ 97426. Likewise i = 90 gives sqrt 101 ≈ 10.04988,
  // which becomes 658629.
  EXPECT_EQ(near[0], 92682);   // sqrt 2
  EXPECT_EQ(near[1], 97426);
  EXPECT_EQ(near[2], 102371);
  EXPECT_EQ(near[89], 652108);
  EXPECT_EQ(near[90], 658629);  // sqrt 101
  EXPECT_EQ(ints(statics()->CGame.tables.distanceTableFar),
            (std::vector<int32_t>{327, 327, 82, 36, 20, 13, 9, 7, 5, 4, 3}));
}

TEST_F(GameStatics, EveryRankTripleAscends) {
  ShortArray* t = statics()->CGame.tables.rankThresholds;
  ASSERT_NE(t, nullptr);
  // 195 = 13 slots × 5 difficulties × 3 thresholds, and the triple for (slot, d) starts at 3 × (5
  // × slot + d).
  ASSERT_EQ(t->length, 195);
  for (int32_t slot = 0; slot < 13; ++slot) {
    for (int32_t d = 0; d < 5; ++d) {
      const int16_t* triple = t->elements() + 3 * (5 * slot + d);
      EXPECT_LT(triple[0], triple[1]) << "slot " << slot << " difficulty " << d;
      EXPECT_LT(triple[1], triple[2]) << "slot " << slot << " difficulty " << d;
    }
  }
  // Slot 5, difficulty 3: 3 × (25 + 3) + 2 = 86, the last threshold of that triple.
  EXPECT_EQ(t->elements()[3 * (5 * 5 + 3) + 2], 13500);
}

TEST_F(GameStatics, GameTablesAndStartValues) {
  StaticClass* b = statics();
  const CGame_TableStatics& t = b->CGame.tables;
  // A 66 ms period is 1000 / 15 truncated, matching the configured 15 frames per second.
  EXPECT_EQ(b->CGame.frame.framePeriod, 66);
  EXPECT_EQ(b->CGame.frame.screenWidth, 800);
  EXPECT_EQ(b->CGame.frame.gameState, 0);
  EXPECT_TRUE(b->CGame.frame.stateChanged.load());
  EXPECT_EQ(b->CGame.frame.debugMask, 0);
  ASSERT_NE(b->CGame.frame.random.get(), nullptr);
  EXPECT_EQ(ints(t.secondViewColors)[0], static_cast<int32_t>(0xFF405070u));
  EXPECT_LT(ints(t.levelColorsTranslucent)[12], 0);
  ASSERT_NE(t.tileSprites.get(), nullptr);
  EXPECT_EQ(ints(t.tileSprites->elements()[7]), (std::vector<int32_t>{104, 100, -1, 95, -1}));
  EXPECT_EQ(ints(t.mapPassLayers->elements()[1]), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(t.focusX, 400);
  EXPECT_EQ(t.focusY, 210);
  ASSERT_NE(t.elements.get(), nullptr);
  EXPECT_EQ(t.elements->length, 40);
  EXPECT_EQ(ints(t.elements->elements()[39]).size(), 9u);
  // The two fields share one array object; a copy would fail this pointer comparison.
  EXPECT_EQ(t.collectionCaps.get(), b->DLevel.collectionMax.get());
  EXPECT_EQ(ints(t.alarmAllowance), (std::vector<int32_t>{1, 1, 1, 0, 1, 0, 0, 0, 0, 1, 0, 2, 2}));
  EXPECT_EQ(b->CGame.screens.currentMenu, -1);
  EXPECT_EQ(b->CGame.screens.musicBeforeHide, -1);
  EXPECT_TRUE(b->CGame.screens.soundOn);
  EXPECT_EQ(t.saveData->length, 210);
  // The data buffer's part of the initialiser ran too.
  EXPECT_NE(b->CGame.data.entryFiles.get(), nullptr);
}

// Every reference static that the game's static initialiser fills, and the
// ones the frame loop and the second view keep beside them, has its entry in
// the root table: a collection keeps what it refers to.
TEST_F(GameStatics, EveryTableOfTheGamesInitialiserIsACollectorRoot) {
  StaticClass* b = statics();
  CGame_Statics& g = b->CGame;
  CGame_TableStatics& t = g.tables;
  std::vector<std::pair<const char*, Object**>> fields = {
      {"distanceTable", t.distanceTable.slot()},       {"distanceTableFar", t.distanceTableFar.slot()},
      {"sinTable", t.sinTable.slot()},                 {"tanTable", t.tanTable.slot()},
      {"matrix2x2", t.matrix2x2.slot()},               {"keptSprites", t.keptSprites.slot()},
      {"bootSprites", t.bootSprites.slot()},           {"titleSprites", t.titleSprites.slot()},
      {"levelKeepSprites", t.levelKeepSprites.slot()}, {"levelSpriteList", t.levelSpriteList.slot()},
      {"saveData", t.saveData.slot()},                 {"stats", t.stats.slot()},
      {"rankThresholds", t.rankThresholds.slot()},     {"alarmAllowance", t.alarmAllowance.slot()},
      {"viewRect", t.viewRect.slot()},                 {"mapPassLayers", t.mapPassLayers.slot()},
      {"tileSprites", t.tileSprites.slot()},           {"secondViewColors", t.secondViewColors.slot()},
      {"rgbTile", t.rgbTile.slot()},                   {"collisionColors", t.collisionColors.slot()},
      {"elements", t.elements.slot()},                 {"menuStack", t.menuStack.slot()},
      {"pulse", t.pulse.slot()},                       {"boxMetrics", t.boxMetrics.slot()},
      {"levelColorsA", t.levelColorsA.slot()},         {"levelColorsB", t.levelColorsB.slot()},
      {"levelColorsTranslucent", t.levelColorsTranslucent.slot()},
      {"resultWeights", t.resultWeights.slot()},       {"collectionCaps", t.collectionCaps.slot()},
      {"resultScratch", t.resultScratch.slot()},       {"dataName", g.data.dataName.slot()},
      {"entryFiles", g.data.entryFiles.slot()},        {"textEncoding", g.text.textEncoding.slot()},
      {"random", g.frame.random.slot()},               {"backBuffer", g.frame.backBuffer.slot()},
      {"profilerNames", g.frame.profilerNames.slot()}, {"profilerValues", g.frame.profilerValues.slot()},
      {"secondViewImage", g.screens.secondViewImage.slot()},
      {"secondViewGraphics", g.screens.secondViewGraphics.slot()},
      {"secondViewPixels", g.screens.secondViewPixels.slot()},
  };
  // Each of the text-name refs is a root of its own, so each one is added as a separate entry.
  for (StaticRef<String>& name : t.textNames) fields.push_back({"textNames", name.slot()});
  // A set makes each membership check a lookup instead of a scan of the root table.
  std::set<Object**> roots(b->gcRoots.entries, b->gcRoots.entries + b->gcRoots.count);
  for (auto& [name, slot] : fields) EXPECT_TRUE(roots.count(slot)) << "CGame." << name << " is not a root";

  // What the initialiser made outlives a collection that nothing else roots.
  std::vector<std::pair<const char*, Object*>> made;
  for (auto& [name, slot] : fields) {
    // Only fields the initialiser actually filled are kept; null slots have nothing to outlive a
    // collection.
    if (*slot) made.push_back({name, *slot});
  }
  scrubStack();
  collect();
  for (auto& [name, obj] : made) EXPECT_TRUE(isLive(obj)) << "CGame." << name;
}

TEST_F(GameStatics, ContainsComparesSignedShorts) {
  ShortArray* shorts = shortArrayOf({-1, 300, 7});
  EXPECT_TRUE(CGame::containsShort(-1, shorts));
  // 0xFFFF as an int is 65535, not the stored short -1, so the lookup is a signed comparison.
  EXPECT_FALSE(CGame::containsShort(0xFFFF, shorts));
  EXPECT_TRUE(CGame::containsShort(300, shorts));
  EXPECT_FALSE(CGame::containsShort(8, shorts));
  // A null array holds nothing rather than failing.
  EXPECT_FALSE(CGame::containsShort(7, nullptr));
  IntArray* values = intArrayOf({5, -9});
  EXPECT_TRUE(CGame::containsInt(-9, values));
  EXPECT_FALSE(CGame::containsInt(9, values));
}

TEST_F(GameStatics, DebugMaskZeroSwitchesEveryFeatureOff) {
  for (int32_t bit : {2, 4, 8, 16, 32, 64}) EXPECT_FALSE(CGame::isDebugFlag(bit)) << bit;
  statics()->CGame.frame.debugMask = 16;
  // Mask 16 answers true for 16 | 2, so a query passes when it shares a set bit with the mask.
  EXPECT_TRUE(CGame::isDebugFlag(16 | 2));
}

TEST_F(GameStatics, ProfilerListHoldsFifteenLines) {
  // Each value carries 1 in its high 32 bits and i in its low bits. Only the low 32 bits appear in
  // the list.
  for (int32_t i = 0; i < 20; ++i) CGame::addProfilerTime(nullptr, (int64_t{1} << 32) + i);
  EXPECT_EQ(statics()->CGame.frame.profilerCount, 15);
  // Index 14 holds 14, not 19, so once 15 lines are held, the later calls add nothing.
  EXPECT_EQ(ints(statics()->CGame.frame.profilerValues)[14], 14);
}

TEST_F(GameStatics, ScreenElementList) {
  CGame::addElement(8, 1, 2, 3, 4, 5, 6, 1, 0);
  CGame::addElement(9, 0, 0, 0, 0, 0, 0, 1, 1);
  CGame::addElement(21, 0, 0, 0, 0, 0, 0, 1, 1);  // refused
  CGame::addElement(18, 0, 40, 0, 0, 0, 0, 1, 1);  // refused
  ObjectArray* elements = statics()->CGame.tables.elements;
  EXPECT_EQ(ints(elements->elements()[0]), (std::vector<int32_t>{8, 1, 2, 3, 4, 5, 6, 1, 0}));
  EXPECT_EQ(ints(elements->elements()[1])[0], 9);
  EXPECT_EQ(ints(elements->elements()[2])[7], 0);
  // A second type 9 frees the first before it takes a slot.
  CGame::addElement(9, 7, 0, 0, 0, 0, 0, 1, 1);
  EXPECT_EQ(ints(elements->elements()[1])[1], 7);
  // A full list overwrites its last entry.
  for (int32_t i = 0; i < 45; ++i) CGame::addElement(3, i, 0, 0, 0, 0, 0, 1, 0);
  // 45 more entries overflow the 40-slot list, so each extra call rewrites slot 39, ending with i
  // = 44.
  EXPECT_EQ(ints(elements->elements()[39])[1], 44);
  CGame::removeElement(0);
  // Removal clears value 7 of the entry; index 40 is beyond the list and changes nothing.
  EXPECT_EQ(ints(elements->elements()[0])[7], 0);
  CGame::removeElement(40);  // outside the list: nothing
}

}  // namespace
