// The engine's sound-channel class: its statics after start-up, its object,
// and every operation inert (nothing initialises it).
#include <cstring>
#include <vector>

#include "core/classlib/java_lang_Thread.h"
#include "core/exceptions.h"
#include "game/framework/VtLibPlayer.h"
#include "tests/game/framework/player_sound_fixture.h"

namespace {

using VtLibPlayerTest = PlayerSoundTest;

// Start-up sets the numbers and flags shown and leaves every reference null, since nothing
// initialises this class.
TEST_F(VtLibPlayerTest, StartUpGivesTheStaticsTheirValues) {
  const VtLibPlayer_Statics& s = getStaticClass()->VtLibPlayer;
  EXPECT_EQ(s.defaultIndex, -1);
  EXPECT_EQ(s.channelCount, 2);
  // The seven ints are compared as a whole against the values start-up puts in them.
  EXPECT_EQ(std::vector<int32_t>(s.unusedInts, s.unusedInts + 7), (std::vector<int32_t>{40, 0, 0, 4, -1, -1, 0}));
  EXPECT_EQ(s.masterVolume, 0);
  EXPECT_FALSE(s.initialised);
  EXPECT_FALSE(s.updating);
  const Object* refs[] = {s.soundData,       s.soundType,    s.channelPlayer, s.channelSound, s.channelPriority,
                          s.channelState,    s.channelVolume, s.channelLoops, s.soundPlayer,  s.soundThread,
                          s.commandQueue,    s.queueHead,    s.queueCount,    s.scratchCommand};
  for (const Object* r : refs) EXPECT_EQ(r, nullptr);
}

TEST_F(VtLibPlayerTest, ItsObjectTakesTheDefaultIndex) {
  auto* p = newInstance<VtLibPlayer>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->classId, cid::VtLibPlayer);
  EXPECT_EQ(p->index, -1);
  EXPECT_EQ(p->reference, nullptr);
  // A new object starts with value7 at 1, flag set and values 9 to 11 at -1, while the other
  // numbered values are zero.
  EXPECT_EQ(p->value7, 1);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->value9, -1);
  EXPECT_EQ(p->value10, -1);
  EXPECT_EQ(p->value11, -1);
  EXPECT_EQ(p->value0 | p->value1 | p->value2 | p->value5 | p->value6, 0);
  // Nothing makes one by class id either.
  EXPECT_EQ(newObjectByClassId(cid::VtLibPlayer), nullptr);
}

TEST_F(VtLibPlayerTest, EveryOperationIsInert) {
  loadSounds();  // the game's own sound module is up; this class stays out of it
  getStaticClass()->CGame.frame.paused = true;  // stopAll would run the rings at once
  // The whole statics block is copied byte by byte so that any write by the calls below shows up
  // in the memcmp.
  std::vector<uint8_t> before(sizeof(VtLibPlayer_Statics));
  std::memcpy(before.data(), &getStaticClass()->VtLibPlayer, before.size());
  IntArray* out = newIntArray(6);
  // Channels -1 and 2 lie on either side of the two valid channels, so both in-range and
  // out-of-range calls are covered.
  for (int32_t c : {-1, 0, 1, 2}) {
    VtLibPlayer::enqueue(c, SoundCommand::kPlay, 14, 0, 100, 1);
    VtLibPlayer::queueCommand(c, SoundCommand::kPrepare);
    VtLibPlayer::queueStop(c);
    VtLibPlayer::dequeue(c, out);
    VtLibPlayer::prepareChannel(c, 14, 0);
    VtLibPlayer::playChannel(c, 14, 0, 1, 100);
    VtLibPlayer::pauseChannel(c);
    VtLibPlayer::resumeChannel(c);
    VtLibPlayer::stopChannel(c);
    VtLibPlayer::releaseChannel(c);
    EXPECT_EQ(VtLibPlayer::currentSound(c), -1);
    EXPECT_FALSE(VtLibPlayer::isChannelPlaying(c));
  }
  VtLibPlayer::updateChannels();
  VtLibPlayer::run();
  VtLibPlayer::ensureThread();
  VtLibPlayer::stopAll();
  EXPECT_EQ(std::memcmp(before.data(), &getStaticClass()->VtLibPlayer, before.size()), 0);
  // dequeue leaves the six output ints at zero.
  EXPECT_EQ(std::vector<int32_t>(out->elements(), out->elements() + 6), std::vector<int32_t>(6, 0));
  // No call reached the audio output, and none left an exception pending.
  EXPECT_TRUE(platform::headless_audio::captures().empty());
  EXPECT_EQ(currentThreadState()->pendingException, nullptr);
}

}  // namespace
