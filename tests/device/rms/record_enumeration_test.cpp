/*
 * Tests the record enumeration that a record store hands out. The fixture lays a store named Save
 * whose list holds ids 1, 2 and 3, and opens it through the install folder's vendor and suite. The
 * tests walk it forward and back through its interface view, and show that it reads the store's
 * live id list instead of a copy. They also pin its vtable slots and the offset of its interface
 * sub-object. A failing call returns null or 0 and leaves a pending exception, which takeException
 * reads back as a class id and a message.
 */
#include "device/rms/javax_microedition_rms_RecordEnumerationImpl.h"

#include <gtest/gtest.h>

#include "device/rms/javax_microedition_rms_RecordStore.h"
#include "tests/core/classlib/vtable_slot.h"
#include "tests/device/rms/rms_test_support.h"

namespace {

using Enumeration = javax_microedition_rms_RecordEnumerationImpl;
using testdata::RecordStoreWriter;

// Each test starts from the base fixture's set-up, plus message text #1 and the three-record store
// laid below.
class RecordEnumerationTest : public RecordStoreTest {
 protected:
  void SetUp() override {
    RecordStoreTest::SetUp();
    // #1 begins the messages of an enumeration's bad positions.
    putText(1, u"id ");
    // Lays the ids 1, 2 and 3 in list order, with one, two and one bytes, so each walk below knows
    // which contents to expect.
    lay(RecordStoreWriter(u"Save").add(1, {10}).add(2, {20, 21}).add(3, {30}));
  }
  // The store opened by its own name (#1 is not empty here, so through the
  // install folder's vendor and suite).
  static RecordStore* store() {
    return RecordStore::openRecordStoreOfSuite(wide(u"Save"), wide(u"Vantorel"), wide(u"Nightfold"));
  }
  // The interface the callers use.
  static javax_microedition_rms_RecordEnumeration* over(RecordStore* s) {
    Enumeration* e = s->enumerateRecords(nullptr, nullptr, true);
    // queryInterface gives the interface sub-object, not the object's start, so the cast is only
    // valid on its result.
    return static_cast<javax_microedition_rms_RecordEnumeration*>(
        e->queryInterface(cid::javax_microedition_rms_RecordEnumeration));
  }
  // The pending exception an out-of-range index leaves: InvalidRecordIDException with text #1 and
  // the index. For example, index 3 gives "id 3".
  static std::pair<int32_t, std::string> badPosition(int32_t index) {
    return {cid::javax_microedition_rms_InvalidRecordIDException, "id " + std::to_string(index)};
  }
};

NF_MOVING_HEAP_SUITE(RecordEnumerationTest);

TEST_P(RecordEnumerationTest, WalksTheIdsInListOrderAndThrowsPastTheEnds) {
  RecordStore* s = store();
  ASSERT_NE(s, nullptr);
  javax_microedition_rms_RecordEnumeration* e = over(s);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->numRecords(), 3);
  EXPECT_FALSE(e->hasPreviousElement());
  std::vector<int32_t> ids;
  while (e->hasNextElement()) ids.push_back(e->nextRecordId());
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(takeException().first, 0);

  // At index 3: no next record, no current id.
  EXPECT_EQ(e->nextRecord(), nullptr);
  EXPECT_EQ(takeException(), badPosition(3));
  EXPECT_EQ(e->previousRecordId(), 0);
  EXPECT_EQ(takeException(), badPosition(3));
  EXPECT_TRUE(e->hasPreviousElement());

  // Walking back from a valid index starts with the record at that index.
  auto* impl = static_cast<Enumeration*>(e);
  // Tracing from index 2: previousRecordId gives id 3 and moves to 1, the next previousRecord
  // gives record 2 and moves to 0, and the one after gives record 1 and leaves -1.
  impl->index = 2;
  EXPECT_EQ(e->previousRecordId(), 3);
  EXPECT_EQ(contentOf(e->previousRecord()), (Bytes{20, 21}));
  EXPECT_EQ(contentOf(e->previousRecord()), (Bytes{10}));
  EXPECT_EQ(impl->index, -1);
  EXPECT_EQ(e->previousRecord(), nullptr);
  EXPECT_EQ(takeException(), badPosition(-1));

  // After reset, two nextRecord calls leave the index at 2, so the current id is the list's third,
  // 3.
  e->reset();
  EXPECT_EQ(contentOf(e->nextRecord()), (Bytes{10}));
  EXPECT_EQ(contentOf(e->nextRecord()), (Bytes{20, 21}));
  EXPECT_EQ(impl->currentRecordId(), 3);
  EXPECT_EQ(takeException().first, 0);
}

TEST_P(RecordEnumerationTest, SeesTheStoresLiveListAndIgnoresItsOptions) {
  RecordStore* s = store();
  ASSERT_NE(s, nullptr);
  javax_microedition_rms_RecordEnumeration* e = over(s);
  ASSERT_NE(e, nullptr);
  // The enumeration shares the store's list: after this delete it holds {2, 3}, its index 0 now
  // names 2, and a record added next (id 4) shows up at its end.
  s->deleteRecord(1);
  EXPECT_EQ(e->numRecords(), 2);
  EXPECT_EQ(e->nextRecordId(), 2);
  EXPECT_EQ(s->addRecord(bytesOf({40}), 0, 1), 4);
  EXPECT_EQ(e->nextRecordId(), 3);
  EXPECT_EQ(contentOf(e->nextRecord()), (Bytes{40}));
  EXPECT_FALSE(e->hasNextElement());

  // keepUpdated is ignored, and rebuild and destroy change neither the list nor the index, so the
  // walk stays at its end.
  e->keepUpdated(true);
  EXPECT_FALSE(e->isKeptUpdated());
  e->rebuild();
  e->destroy();
  EXPECT_EQ(e->numRecords(), 3);
  EXPECT_FALSE(e->hasNextElement());
  EXPECT_EQ(takeException().first, 0);
}

TEST_P(RecordEnumerationTest, OwnSlotsFollowTheInterfaceOrder) {
  // The implementation's own slots run 6 to 17 in the interface's order, while the interface
  // type's own table puts destroy at 11.
  EXPECT_EQ(slotOf(&Enumeration::numRecords), 6);
  EXPECT_EQ(slotOf(&Enumeration::nextRecord), 7);
  EXPECT_EQ(slotOf(&Enumeration::nextRecordId), 8);
  EXPECT_EQ(slotOf(&Enumeration::previousRecord), 9);
  EXPECT_EQ(slotOf(&Enumeration::previousRecordId), 10);
  EXPECT_EQ(slotOf(&Enumeration::hasNextElement), 11);
  EXPECT_EQ(slotOf(&Enumeration::hasPreviousElement), 12);
  EXPECT_EQ(slotOf(&Enumeration::reset), 13);
  EXPECT_EQ(slotOf(&Enumeration::rebuild), 14);
  EXPECT_EQ(slotOf(&Enumeration::keepUpdated), 15);
  EXPECT_EQ(slotOf(&Enumeration::isKeptUpdated), 16);
  EXPECT_EQ(slotOf(&Enumeration::destroy), 17);
  EXPECT_EQ(slotOf(&javax_microedition_rms_RecordEnumeration::destroy), 11);

  RecordStore* s = store();
  ASSERT_NE(s, nullptr);
  Enumeration* e = s->enumerateRecords(nullptr, nullptr, false);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->classId, cid::javax_microedition_rms_RecordEnumerationImpl);
  EXPECT_EQ(e->store, s);
  // The interface sub-object sits right after the header.
  auto* sub = static_cast<char*>(e->queryInterface(cid::javax_microedition_rms_RecordEnumeration));
  // The interface view starts 16 bytes into the object, and an interface the class does not list
  // yields null.
  EXPECT_EQ(sub - reinterpret_cast<char*>(e), 16);
  EXPECT_EQ(e->queryInterface(cid::java_util_Enumeration), nullptr);
}

}  // namespace
