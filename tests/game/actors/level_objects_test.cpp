// The framework's view of the level objects: the per-type tables and the
// object block are read from the data buffer, and the cursor is left just
// after them.
#include <gtest/gtest.h>

#include <cstring>

#include "core/array.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/exceptions.h"
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/hero/CHero.h"
#include "game/framework/CGame.h"
#include "tests/game/framework/game_statics_fixture.h"
#include "tests/support/actor_writers.h"

namespace {

using testdata::ActorBlock;
using testdata::ActorRecord;
using testdata::Bytes;

// Each test writes a byte image into the game data buffer, calls one loader, then reads the
// loader's results back from the statics.
class LevelObjects : public GameStaticsTest {
 protected:
  // The bytes become the data buffer's content, cursor at 0.
  void load(const Bytes& bytes) {
    CGame_Statics::DataBuffer& d = statics()->CGame.data;
    ByteArray* array = newByteArray(static_cast<int32_t>(bytes.size()));
    // The copy is skipped for an empty image because passing a null pointer from an empty vector
    // to memcpy is undefined, even for zero bytes.
    if (!bytes.empty()) std::memcpy(array->elements(), bytes.data(), bytes.size());
    d.dataBytes = array;
    d.dataLength = array->length;
    // The cursor is reset on every load, so a test can load a second image and read it from the
    // start.
    d.dataPos = 0;
  }
  int32_t cursor() const { return statics()->CGame.data.dataPos; }
  // Each element is widened to int32, so a signed byte such as -1 compares equal to -1. A null
  // array gives an empty vector.
  static std::vector<int32_t> bytesOf(ByteArray* a) {
    std::vector<int32_t> out;
    for (int32_t i = 0; a && i < a->length; ++i) out.push_back(a->elements()[i]);
    return out;
  }
  static std::vector<int32_t> intsOf(IntArray* a) {
    std::vector<int32_t> out;
    for (int32_t i = 0; a && i < a->length; ++i) out.push_back(a->elements()[i]);
    return out;
  }
  // Reports whether the pending exception is an end-of-data exception, then catches whatever is
  // pending so that it cannot carry over into the next read or assertion.
  static bool takeEof() {
    java_lang_Throwable* e = getPendingException();
    bool eof = e && e->classId == cid::java_io_EOFException;
    static constexpr uint32_t kAny[] = {cid::java_lang_Throwable, 0, 100, 0};
    catchPending(1, kAny);
    return eof;
  }
};

// The count comes first, then the three tables in a fixed order. Reading the flags table back as
// {1, 0, -1} shows its bytes are read as signed values.
TEST_F(LevelObjects, TypeTablesAreReadInTheirOrder) {
  Bytes bytes;
  testdata::putTypeTables(bytes, {{1, 2, 3}, {10, 30, 100}, {1, 0, -1}});
  // The extra byte stands for the next section. The loader must leave it unread, which the cursor
  // check at the end confirms.
  bytes.push_back(0x77);  // what follows
  load(bytes);
  CActor::loadTypeTables();
  ASSERT_EQ(getPendingException(), nullptr);
  const CActor_Statics& s = statics()->CActor;
  EXPECT_EQ(s.typeCount, 3);
  EXPECT_EQ(bytesOf(s.typeTable1), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(bytesOf(s.typeLayer), (std::vector<int32_t>{10, 30, 100}));
  EXPECT_EQ(bytesOf(s.typeFlags), (std::vector<int32_t>{1, 0, -1}));
  EXPECT_EQ(cursor(), 10);
}

// Removing the last two bytes makes the final table read run past the end of the data, so the
// loader raises end-of-data.
TEST_F(LevelObjects, TypeTablesCutShortRaiseEndOfData) {
  Bytes bytes;
  testdata::putTypeTables(bytes, {{1, 2, 3}, {10, 30, 100}, {1, 0, -1}});
  bytes.resize(bytes.size() - 2);
  load(bytes);
  CActor::loadTypeTables();
  EXPECT_TRUE(takeEof());
  // A negative count gives empty tables.
  load(Bytes{0xFF});
  CActor::loadTypeTables();
  EXPECT_EQ(getPendingException(), nullptr);
  EXPECT_EQ(statics()->CActor.typeCount, 0);
  EXPECT_EQ(statics()->CActor.typeLayer->length, 0);
}

// Each record becomes one actor at the index of its record, and the record's type decides the
// class. Here type 7 builds a hero, 9 an enemy and 33 a plain actor.
TEST_F(LevelObjects, TheActorSectionMakesOneActorPerRecord) {
  ActorBlock block;
  ActorRecord hero;
  hero.type = 7;
  hero.fixed = {1, 4, 0, 100, 200, -10, -40, 10, 0};
  hero.params = {5, -6};
  ActorRecord guard;
  guard.type = 9;
  guard.params = {1, 2, 3, 4, 5, 6, 7, 8};
  ActorRecord plain;
  plain.type = 33;
  plain.fixed = {8, -1, 3, -5, 7, 1, 2, 3, 4};
  block.records = {hero, guard, plain};
  block.secondCount = 3;
  block.trailer = 0x1234;
  Bytes bytes;
  testdata::putActorBlock(bytes, block);
  size_t end = bytes.size();
  // These bytes belong to the section after the object block. The cursor must stop exactly at the
  // end of the block, before them.
  bytes.insert(bytes.end(), {0x02, 0x00});  // the paths follow
  load(bytes);
  CActor::loadActors();
  EXPECT_EQ(getPendingException(), nullptr);
  EXPECT_EQ(cursor(), static_cast<int32_t>(end));
  const CActor_Statics& s = statics()->CActor;
  EXPECT_EQ(s.actorCount, 3);
  EXPECT_EQ(s.recordCount, 3);
  ASSERT_NE(s.actors.get(), nullptr);
  const uint16_t classes[] = {cid::CHero, cid::CEnemy, cid::CActor};
  // The snapshot length depends on the class: 30 for the hero, 26 for an enemy and 25 for a plain
  // actor.
  const int32_t snapshots[] = {30, 26, 25};
  for (int32_t i = 0; i < 3; ++i) {
    auto* a = static_cast<CActor*>(s.actors->elements()[i]);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->classId, classes[i]);
    EXPECT_EQ(a->actorId, i);
    EXPECT_EQ(a->actorType, block.records[static_cast<size_t>(i)].type);
    ASSERT_NE(a->snapshot, nullptr);
    EXPECT_EQ(a->snapshot->length, snapshots[i]);
    // Construction defaults.
    EXPECT_EQ(a->mapping, -1);
    EXPECT_EQ(a->tileCollision, 1);
    EXPECT_EQ(a->path, -1);
    EXPECT_EQ(a->pathNode, -1);
    EXPECT_EQ(a->pathAction, -1);
    EXPECT_EQ(a->cineTrack, 0);
    for (IntArray* r : {a->zone, a->zoneRel, a->attackBox, a->boxRel, a->box}) {
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->length, 4);
    }
  }
  // The hero static must be the same object as actor 0, not a copy.
  EXPECT_EQ(s.hero.get(), s.actors->elements()[0]);
  auto* first = static_cast<CActor*>(s.actors->elements()[0]);
  EXPECT_EQ(intsOf(first->params), (std::vector<int32_t>{5, -6}));
  // The fixed part of each record is kept verbatim as nine shorts, negative values included.
  auto* record = static_cast<ShortArray*>(s.actorRecords->elements()[2]);
  ASSERT_EQ(record->length, 9);
  EXPECT_EQ(std::vector<int16_t>(record->elements(), record->elements() + 9),
            (std::vector<int16_t>{8, -1, 3, -5, 7, 1, 2, 3, 4}));
  // All eight lists are allocated with 70 slots, no matter how few actors the level has.
  for (ObjectArray* list : {s.updateList.get(), s.interactiveList.get(), s.layerList100.get(), s.layerList90.get(),
                            s.layerList70.get(), s.layerList50.get(), s.layerList30.get(), s.layerList10.get()}) {
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->length, 70);
  }
}

TEST_F(LevelObjects, AnObjectBlockCutShortStopsAtTheRecord) {
  ActorBlock block;
  ActorRecord r;
  r.type = 3;
  r.params = {1, 2, 3};
  block.records = {r, r};
  Bytes bytes;
  testdata::putActorBlock(bytes, block);
  // The cuts are the last byte, the last four bytes, everything after byte 3, and the whole block.
  // A cut at 0 loads an empty buffer.
  for (size_t cut : {bytes.size() - 1, bytes.size() - 4, size_t{3}, size_t{0}}) {
    Bytes shorter(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(cut));
    load(shorter);
    CActor::loadActors();
    EXPECT_TRUE(takeEof()) << "cut at " << cut;
    // However early the data ends, the cursor never passes the cut.
    EXPECT_LE(cursor(), static_cast<int32_t>(cut));
  }
}

// The checkpoint restart sets state 7 and sub-state 1, whatever the state was before.
TEST_F(LevelObjects, RestartFromCheckpointReturnsToPlay) {
  statics()->CGame.frame.gameState = 9;
  statics()->CGame.frame.gameSubState = 4;
  CActor::restartFromCheckpoint();
  EXPECT_EQ(statics()->CGame.frame.gameState, 7);
  EXPECT_EQ(statics()->CGame.frame.gameSubState, 1);
}

// A newly built hero has 10 inventory rows, and the last row holds four ints.
TEST_F(LevelObjects, TheHeroHasAnInventoryAndSlotsKeepTheirPlaces) {
  CHero* hero = newInstance<CHero>();
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(hero->inventory, nullptr);
  EXPECT_EQ(hero->inventory->length, 10);
  EXPECT_EQ(static_cast<IntArray*>(hero->inventory->elements()[9])->length, 4);
  hero->hitPoints = 1;
  CActor* asActor = hero;
  EXPECT_TRUE(asActor->isAlive());
  // The call goes through the base class pointer and still updates the hero's anim field.
  asActor->setAnim(54);
  EXPECT_EQ(hero->anim, 54);
  // The inventory is one of the hero's reference fields.
  ObjectArray* inventory = hero->inventory;
  // After a collection, the inventory array must still be live and the hero's field must still
  // point to it.
  collect();
  EXPECT_TRUE(isLive(inventory));
  EXPECT_EQ(hero->inventory, inventory);
}

}  // namespace
