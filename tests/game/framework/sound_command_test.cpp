// The command rings shared by the two sound managers.
#include <gtest/gtest.h>

#include <vector>

#include "core/array.h"
#include "game/framework/SoundCommand.h"
#include "tests/support/log_capture.h"
#include "tests/support/runtime_fixture.h"

namespace {

// The first three fields of an entry as dequeue copies them out. The defaulted equality lets a
// whole drained channel be compared with an expected vector in one assertion.
struct Entry {
  int32_t command, sound, priority;
  bool operator==(const Entry&) const = default;
};

class SoundCommandTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // Both channels share one flat array of kRingSize entries of kFields ints each, while head and
    // count hold one int per channel. The layout test below pins these at 7 entries of 5 ints.
    queue = newIntArray(2 * SoundCommand::kRingSize * SoundCommand::kFields);
    head = newIntArray(2);
    count = newIntArray(2);
  }
  // A new view is built on every call, so all ring state lives in the three arrays and each call
  // sees the changes of the calls before it. The name given here prefixes the log line that a
  // refused command writes.
  SoundCommandRings rings() const { return SoundCommandRings(queue, head, count, "Test"); }

  // The live and cancelled entries of channel c from the head, taken off.
  std::vector<Entry> drain(int32_t c) const {
    std::vector<Entry> out;
    int32_t e[SoundCommand::kFields];
    while (rings().dequeue(c, e) > 0) out.push_back({e[0], e[1], e[2]});
    return out;
  }

  IntArray* queue = nullptr;
  IntArray* head = nullptr;
  IntArray* count = nullptr;
};

TEST_F(SoundCommandTest, TheLayoutIsSevenEntriesOfFiveIntsPerChannel) {
  EXPECT_EQ(SoundCommand::queueSlot(0, 0), 0);
  // The slot is (channel * 7 + entry) * 5, so entry 6 of channel 0 starts at 30, and entry 3 of
  // channel 1 starts at (7 + 3) * 5 = 50.
  EXPECT_EQ(SoundCommand::queueSlot(0, 6), 30);
  EXPECT_EQ(SoundCommand::queueSlot(1, 0), 35);
  EXPECT_EQ(SoundCommand::queueSlot(1, 3), 50);
  EXPECT_EQ(SoundCommand::mod7(-1), 6);
  EXPECT_EQ(SoundCommand::mod7(13), 6);
  // The five ints after the channel fill the entry's five fields in order, here at slots 35 to 39
  // of channel 1. Only that channel's count changes.
  rings().enqueue(1, SoundCommand::kPlay, 9, 2, 80, 3);
  EXPECT_EQ(queue->elements()[35], SoundCommand::kPlay);
  EXPECT_EQ(queue->elements()[36], 9);
  EXPECT_EQ(queue->elements()[37], 2);
  EXPECT_EQ(queue->elements()[38], 80);
  EXPECT_EQ(queue->elements()[39], 3);
  EXPECT_EQ(count->elements()[1], 1);
  EXPECT_EQ(count->elements()[0], 0);
}

TEST_F(SoundCommandTest, ANewCommandCancelsQueuedOnesOfItsKindUnlessAMoreUrgentPlayOrPrepare) {
  struct Case {
    const char* name;
    int32_t command;
    int32_t queuedPriority;
    int32_t newPriority;
    bool stays;
  } cases[] = {
      {"play of the same priority", SoundCommand::kPlay, 0, 0, false},
      {"play of a less urgent priority", SoundCommand::kPlay, 5, 1, false},
      {"play of a more urgent priority", SoundCommand::kPlay, 1, 5, true},
      {"prepare of a more urgent priority", SoundCommand::kPrepare, 1, 5, true},
      {"stop whatever the priority", SoundCommand::kStop, 1, 5, false},
      {"pause whatever the priority", SoundCommand::kPause, 1, 5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rings().enqueue(0, c.command, 1, c.queuedPriority, 100, 1);
    rings().enqueue(0, SoundCommand::kResume, 2, 0, 100, 1);  // another kind: never touched
    rings().enqueue(0, c.command, 3, c.newPriority, 100, 1);
    // A queued play or prepare survives only when its priority number is below the new one's (1
    // against 5). Equal numbers, or a higher queued number, get it cancelled. A stop or pause
    // cancels its queued kind whatever the numbers.
    std::vector<Entry> expected = {{c.stays ? c.command : SoundCommand::kCancelled, 1, c.queuedPriority},
                                   {SoundCommand::kResume, 2, 0},
                                   {c.command, 3, c.newPriority}};
    EXPECT_EQ(drain(0), expected);
  }
}

TEST_F(SoundCommandTest, AFullRingDropsCancelledEntriesOrRefusesTheCommand) {
  // Six live plays and a stop fill the ring.
  rings().enqueue(0, SoundCommand::kStop, 0, 0, 0, 0);
  for (int32_t k = 0; k < 6; ++k) ASSERT_TRUE(rings().enqueue(0, SoundCommand::kPlay, 10 + k, k, 100, 1));
  ASSERT_EQ(rings().count(0), 7);
  // A second stop cancels the first, whose place makes room.
  EXPECT_TRUE(rings().enqueue(0, SoundCommand::kStop, 1, 0, 0, 0));
  EXPECT_EQ(rings().count(0), 7);
  EXPECT_EQ(rings().peek(0, SoundCommand::kSound), 10);
  // Every entry live: refused, logged, the ring as it was.
  LogCapture log;
  // With no cancelled entry to drop, enqueue returns false and the ring's seven entries come out
  // unchanged, in their old order.
  EXPECT_FALSE(rings().enqueue(0, SoundCommand::kPlay, 99, 9, 100, 1));
  EXPECT_TRUE(log.contains("Test::enqueue(): channel 0 is full, command 3 for sound 99 refused")) << log.text();
  std::vector<Entry> expected;
  for (int32_t k = 0; k < 6; ++k) expected.push_back({SoundCommand::kPlay, 10 + k, k});
  expected.push_back({SoundCommand::kStop, 1, 0});
  EXPECT_EQ(drain(0), expected);
}

TEST_F(SoundCommandTest, TheRingWrapsAndAnEmptyRingStaysAsItIs) {
  for (int32_t round = 0; round < 3; ++round) {
    // Fifteen entries over three rounds pass the seven-slot ring twice, so later rounds start and
    // end mid-ring; the head ends at 15 mod 7 = 1.
    for (int32_t k = 0; k < 5; ++k) rings().enqueue(1, SoundCommand::kPlay, round * 10 + k, k, 100, 1);
    std::vector<Entry> got = drain(1);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got.front().sound, round * 10);
    EXPECT_EQ(got.back().sound, round * 10 + 4);
  }
  EXPECT_EQ(head->elements()[1], 15 % 7);
  // The buffer is pre-filled with 7 so that any copy into it would show.
  int32_t out[SoundCommand::kFields] = {7, 7, 7, 7, 7};
  EXPECT_EQ(rings().dequeue(1, out), 0);
  EXPECT_EQ(count->elements()[1], 0);
  EXPECT_EQ(head->elements()[1], 15 % 7);
  EXPECT_EQ(out[0], 7);  // nothing copied
}

TEST_F(SoundCommandTest, ChannelsTheArraysDoNotHoldAreLeftAlone) {
  // Only channels 0 and 1 fit the two-int head and count arrays. Channels 2 and -1 are refused,
  // and count and peek report 0 for them.
  EXPECT_FALSE(rings().enqueue(2, SoundCommand::kPlay, 1, 0, 100, 1));
  EXPECT_FALSE(rings().enqueue(-1, SoundCommand::kPlay, 1, 0, 100, 1));
  EXPECT_EQ(rings().count(2), 0);
  EXPECT_EQ(rings().peek(2, SoundCommand::kSound), 0);
  // A null queue array refuses the command.
  EXPECT_FALSE(SoundCommandRings(nullptr, head, count, "Test").enqueue(0, SoundCommand::kPlay, 1, 0, 100, 1));
}

}  // namespace
