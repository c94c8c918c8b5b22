// The sound module and CGame's sound requests, with the sound thread's turns
// run by the test over the recording (headless) audio backend.
#include <functional>
#include <string>

#include "core/constants.h"
#include "core/exceptions.h"
#include "tests/game/framework/player_sound_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using platform::headless_audio::advance;
using platform::headless_audio::captures;

// Three archives are loaded in turn: the full pack of 31 clips, a pack cut after entry 14, and an
// archive with no sounds.bin at all.
TEST_F(PlayerSoundTest, TheSoundPackFillsThePackDataAndMakesTheLongSoundsPlayers) {
  struct Case {
    const char* name;
    int32_t entries;  // -1: no pack in the archive
  } cases[] = {{"whole pack", kSounds}, {"pack ending at entry 14", 14}, {"no pack", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<testdata::Bytes> clips = allClips();
    // The -1 case empties the list and the 14 case keeps clips 0 to 13, so a sound is in the pack
    // exactly when its index is below c.entries.
    clips.resize(c.entries < 0 ? 0 : static_cast<size_t>(c.entries));
    if (c.entries < 0) {
      // An archive with some other entry, so the loader finds no sound pack. The checks below
      // still expect no pending exception and a packData of kSounds empty slots.
      folders.installArchive(testdata::ArchiveWriter().add(u"other.bin", {1, 2, 3}).build());
    } else {
      installPack(clips);
    }
    // Cleared together with the pack name so that this pass loads from the archive just installed.
    getStaticClass()->javax_microedition_io_ResourceInputStream.archiveFile = nullptr;  // the new archive's index
    getStaticClass()->CGame.pack.packName = nullptr;
    PlayerSound::init(kSounds);
    CGame::loadSoundPack();
    EXPECT_EQ(currentThreadState()->pendingException, nullptr);
    ASSERT_NE(ps().packData.get(), nullptr);
    // The table is sized by init's count, not by the pack, so it has 31 slots even when the pack
    // is short or missing.
    EXPECT_EQ(ps().packData->length, kSounds);
    for (int32_t i = 0; i < kSounds; ++i) {
      SCOPED_TRACE(i);
      bool inPack = i < c.entries;
      Object* packed = soundsupport::objectAt(ps().packData, i);
      // Short sounds keep their bytes in packData. Long sounds instead get soundData and a Player.
      // With 14 entries, only the sounds below 14 on either side of kFirstLongSound are present.
      EXPECT_EQ(packed != nullptr, inPack && i < PlayerSound::kFirstLongSound);
      // The long sounds get their Players now (not realized), and are loaded.
      EXPECT_EQ(soundPlayer(i) != nullptr, inPack && i >= PlayerSound::kFirstLongSound);
      EXPECT_EQ(soundsupport::objectAt(ps().soundData, i) != nullptr, inPack && i >= PlayerSound::kFirstLongSound);
      if (soundPlayer(i)) {
        EXPECT_EQ(playerState(soundPlayer(i)), media::kUnrealized);
      }
    }
    // Making the Players at load opens no stream, because they stay unrealized.
    EXPECT_TRUE(captures().empty());
  }
}

TEST_F(PlayerSoundTest, OfTwoEffectRequestsInOneFrameOnlyTheSecondPlays) {
  loadSounds();
  CGame::playSound(0, 3, 1, false);
  CGame::playSound(0, 4, 1, false);
  // Both commands are still in the ring, so the count is 2. Draining the ring skips the cancelled
  // one, which is why sound 3 never opens a stream.
  EXPECT_EQ(queued(1), 2);  // the first is cancelled and keeps its place
  PlayerSound::processQueue();
  EXPECT_EQ(queued(1), 0);
  EXPECT_EQ(streams(3), 0);
  EXPECT_EQ(starts(4), 1);
  EXPECT_EQ(PlayerSound::currentSound(1), 4);
  EXPECT_EQ(state(1), PlayerSound::kPlaying);
  EXPECT_TRUE(PlayerSound::isSoundPlaying(1));
  EXPECT_FALSE(PlayerSound::isSoundPlaying(0));
  // Playing past the 100 ms clip ends it, so the channel no longer reports a sound.
  advance(kClipMs);
  EXPECT_FALSE(PlayerSound::isSoundPlaying(1));
}

// Each case must leave channel 1's ring empty and, after a turn, the channel released without a
// pending exception.
TEST_F(PlayerSoundTest, RequestsThatAreNotQueued) {
  struct Case {
    const char* name;
    std::function<void()> request;
  } cases[] = {
      {"volume 0", [] { PlayerSound::queuePlay(1, 5, 1, 0, 0); }},
      {"a negative sound", [] { PlayerSound::queuePlay(1, -1, 1, 100, 0); }},
      {"a sound past the last", [] { CGame::playSound(0, kSounds, 1, false); }},
      {"a clip under 20 bytes", [] { CGame::playSound(0, 6, 1, false); }},
      {"effects switched off", [] {
         requests().soundOn = false;
         CGame::playSound(0, 5, 1, false);
       }},
      {"effects muted in the saved options", [] {
         getStaticClass()->CGame.frame.soundOptionsUnsaved = false;
         // Once the options count as saved, byte 53 of the save data set to 1 mutes the effects.
         Array::setByte(getStaticClass()->CGame.tables.saveData, 53, 1);
         CGame::playSound(0, 5, 1, false);
       }},
      {"sound off in the configuration", [] {
         getStaticClass()->VtLibConfiguration.soundEnabled = 0;
         CGame::playSound(0, 5, 1, false);
       }},
  };
  std::vector<testdata::Bytes> clips = allClips();
  // Clip 6 is cut to 19 bytes so that it falls under the 20-byte limit of its case.
  clips[6].resize(19);
  installPack(clips);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cases change these flags, so every pass restores them and runs init and the pack load again
    // before its request.
    config().soundEnabled = 1;
    requests().soundOn = true;
    getStaticClass()->CGame.frame.soundOptionsUnsaved = true;
    PlayerSound::init(kSounds);
    CGame::loadSoundPack();
    c.request();
    EXPECT_EQ(queued(1), 0);
    PlayerSound::processQueue();
    EXPECT_EQ(state(1), PlayerSound::kReleased);
    EXPECT_EQ(currentThreadState()->pendingException, nullptr);
  }
  // Across all the cases, neither sound 5 nor the cut clip 6 was ever started.
  EXPECT_EQ(starts(5), 0);
  EXPECT_EQ(starts(6), 0);
}

// Without init there is no command ring, so each request, turn and query returns quietly, opens no
// stream and reports no current sound (-1).
TEST_F(PlayerSoundTest, RequestsBeforeInitDoNothing) {
  CGame::playSound(0, 5, 1, true);
  CGame::playMusic(4, -1, true);
  CGame::updateMusic();
  PlayerSound::processQueue();
  PlayerSound::stopAllSounds();
  EXPECT_FALSE(PlayerSound::isSoundPlaying(0));
  EXPECT_EQ(PlayerSound::currentSound(0), -1);
  EXPECT_EQ(ps().commandQueue.get(), nullptr);
  EXPECT_EQ(currentThreadState()->pendingException, nullptr);
  EXPECT_TRUE(captures().empty());
}

TEST_F(PlayerSoundTest, TheSameEffectAgainKeepsItsPlayerAndRestartsOnlyWithStopPrevious) {
  loadSounds();
  CGame::playSound(0, 5, 1, false);
  PlayerSound::processQueue();
  Object* first = channelPlayer(1);
  EXPECT_EQ(playerState(first), media::kStarted);
  // 40 ms into the 100 ms clip, so it is still playing at the next request.
  advance(40);

  // Without stopPrevious the Player still playing just goes on.
  CGame::playSound(0, 5, 1, false);
  PlayerSound::processQueue();
  EXPECT_EQ(channelPlayer(1), first);
  // A short sound gets a new Player for each request, yet the busy channel keeps the one already
  // playing.
  EXPECT_NE(soundPlayer(5), first);  // the request made a fresh Player, which the channel does not take
  ASSERT_EQ(streams(5), 1);
  EXPECT_EQ(starts(5), 1);
  EXPECT_EQ(captures()[0].resets, 0);

  // With stopPrevious it starts again from the beginning.
  CGame::playSound(0, 5, 1, true);
  PlayerSound::processQueue();
  EXPECT_EQ(channelPlayer(1), first);
  EXPECT_EQ(starts(5), 2);
  EXPECT_EQ(captures()[0].resets, 1);
  advance(kClipMs);
  testdata::Bytes clip = clipOf(5);
  testdata::Bytes pcm(clip.begin() + 44, clip.end());
  // Expected output is the first 40/100 of the PCM that played before the reset, then the whole
  // PCM. The 44 bytes skipped are the WAVE header ahead of the samples.
  testdata::Bytes expected(pcm.begin(), pcm.begin() + static_cast<long>(pcm.size() * 40 / kClipMs));
  expected.insert(expected.end(), pcm.begin(), pcm.end());
  EXPECT_EQ(captures()[0].played, expected);
}

// Sound 15 is a long sound with a Player made at load, and sound 5 is a short one. They alternate,
// each play with stopPrevious.
TEST_F(PlayerSoundTest, ShortEffectsGetAFreshPlayerAndLongOnesReuseThePlayerMadeAtLoad) {
  loadSounds();
  Object* madeAtLoad = soundPlayer(15);
  ASSERT_NE(madeAtLoad, nullptr);
  std::vector<Object*> short5;
  for (int32_t id : {15, 5, 15, 5}) {
    CGame::playSound(0, id, 1, true);
    PlayerSound::processQueue();
    EXPECT_EQ(PlayerSound::currentSound(1), id);
    if (id == 15) {
      EXPECT_EQ(channelPlayer(1), madeAtLoad);
    } else {
      short5.push_back(channelPlayer(1));
    }
  }
  ASSERT_EQ(short5.size(), 2u);
  EXPECT_NE(short5[0], short5[1]);
  EXPECT_EQ(soundPlayer(15), madeAtLoad);
  // One stream for 15 means its Player was reused both times. Sound 5 opened a stream per play.
  EXPECT_EQ(streams(15), 1);
  EXPECT_EQ(streams(5), 2);
}

TEST_F(PlayerSoundTest, OnlyMusic11HonoursItsRepeats) {
  struct Case {
    int32_t music;
    int32_t repeats;
    int32_t plays;
  } cases[] = {{11, 3, 3}, {4, 3, 1}, {11, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.music);
    platform::headless_audio::clearCaptures();
    // Cleared so that playMusic is not ignored as a request for the music already current.
    requests().currentMusic = -1;
    loadSounds();
    CGame::playMusic(c.music, c.repeats, true);
    // Twenty 66 ms frames give 1320 ms, room for three 100 ms plays of music 11 with frames to
    // spare.
    frames(20);  // the clip lasts two frames
    EXPECT_EQ(starts(c.music), c.plays);
    EXPECT_EQ(requests().currentMusic, c.music);
    EXPECT_EQ(requests().pendingMusic, -1);
    EXPECT_FALSE(PlayerSound::isSoundPlaying(0));
  }
}

TEST_F(PlayerSoundTest, PlayMusicOfTheCurrentMusicDoesNothingEvenWithRestart) {
  loadSounds();
  CGame::playMusic(4, -1, true);
  frame();
  ASSERT_EQ(requests().currentMusic, 4);
  CGame::playMusic(4, -1, true);
  // A request for the current music leaves nothing pending and no switch flags set.
  EXPECT_EQ(requests().pendingMusic, -1);
  EXPECT_FALSE(requests().musicSwitchNow);
  EXPECT_FALSE(requests().musicStopFirst);
  frame();
  EXPECT_EQ(starts(4), 1);
  // The single stream was neither restarted nor reset.
  EXPECT_EQ(captures()[0].resets, 0);
}

TEST_F(PlayerSoundTest, AnAlarmThemeEndingWithTheAlarmOffGivesWayToTheLevelTheme) {
  // On level 0 the level theme is 4 and the alarm theme is 0.
  getStaticClass()->CGame.loading.currentLevel = 0;  // level theme 4, alarm theme 0
  EXPECT_TRUE(CGame::isAlarmMusic(0));
  EXPECT_FALSE(CGame::isAlarmMusic(4));
  struct Case {
    bool alarmOnAtTheEnd;
    int32_t music;
    int32_t levelThemePlays;
  } cases[] = {{false, 4, 2}, {true, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alarmOnAtTheEnd);
    platform::headless_audio::clearCaptures();
    requests().currentMusic = -1;
    requests().alarmOn = false;
    loadSounds();
    CGame::playMusic(4, -1, true);
    frame();
    requests().alarmOn = true;
    CGame::playMusic(0, -1, true);
    frame();
    EXPECT_EQ(requests().currentMusic, 0);
    EXPECT_EQ(starts(0), 1);
    requests().alarmOn = c.alarmOnAtTheEnd;
    // About 396 ms, well past the 100 ms alarm clip. With the alarm off the level theme starts a
    // second time. With it on, music 0 stays current and is not started again.
    frames(6);
    EXPECT_EQ(requests().currentMusic, c.music);
    EXPECT_EQ(starts(4), c.levelThemePlays);
    EXPECT_EQ(starts(0), 1);
  }
  // On level 8 the alarm theme is the level's own theme.
  getStaticClass()->CGame.loading.currentLevel = 8;
  EXPECT_FALSE(CGame::isAlarmMusic(1));
}

// In single-channel mode there is one channel for music and effects alike.
TEST_F(PlayerSoundTest, SingleChannelModeLetsOnlySound21Interrupt) {
  config().soundSingleChannel = 1;
  loadSounds();
  ASSERT_EQ(ps().channelCount, 1);
  CGame::playSound(0, 3, 1, false);
  PlayerSound::processQueue();
  EXPECT_EQ(starts(3), 1);
  CGame::playSound(0, 5, 1, true);
  PlayerSound::processQueue();
  // Sound 5, even with stopPrevious, is refused while sound 3 still plays.
  EXPECT_EQ(starts(5), 0);
  EXPECT_EQ(PlayerSound::currentSound(0), 3);
  CGame::playSound(0, 21, 1, false);
  PlayerSound::processQueue();
  EXPECT_EQ(starts(21), 1);
  EXPECT_EQ(PlayerSound::currentSound(0), 21);
  // The reset is on the stream of sound 3, the first capture.
  EXPECT_EQ(captures()[0].resets, 1);  // sound 3 was stopped
  // Once the channel is quiet any effect plays.
  advance(kClipMs);
  CGame::playSound(0, 5, 1, false);
  PlayerSound::processQueue();
  EXPECT_EQ(starts(5), 1);
}

TEST_F(PlayerSoundTest, ACommandThatFailsIsDroppedAndTheNextOneRuns) {
  // Constant 8 names the control looked up for volume. A name that does not resolve makes the play
  // command fail.
  putConstant(8, "NoSuchControl");  // the volume control lookup fails
  loadSounds();
  CGame::playSound(0, 3, 1, false);
  PlayerSound::processQueue();
  EXPECT_EQ(currentThreadState()->pendingException, nullptr);
  EXPECT_EQ(queued(1), 0);
  // The failed play leaves the channel prepared and clears no exception onto the thread. The next
  // request is played normally.
  EXPECT_EQ(state(1), PlayerSound::kPrepared);
  EXPECT_EQ(starts(3), 0);
  putConstant(8, "VolumeControl");
  CGame::playSound(0, 4, 1, false);
  PlayerSound::processQueue();
  EXPECT_EQ(starts(4), 1);
}

TEST_F(PlayerSoundTest, QueuedCommandsMoveTheChannelThroughItsStates) {
  loadSounds();
  struct Step {
    int32_t command;
    int32_t channelState;
    int32_t playerState;
  } steps[] = {
      {SoundCommand::kPrepare, PlayerSound::kPrepared, media::kRealized},
      {SoundCommand::kPlay, PlayerSound::kPlaying, media::kStarted},
      {SoundCommand::kPause, PlayerSound::kPaused, media::kPrefetched},
      {SoundCommand::kPause, PlayerSound::kPaused, media::kPrefetched},
      {SoundCommand::kResume, PlayerSound::kPlaying, media::kStarted},
      {SoundCommand::kStop, PlayerSound::kPrepared, media::kPrefetched},
      {SoundCommand::kRelease, PlayerSound::kReleased, media::kPrefetched},
  };
  // Every step targets sound 14's Player made at load, so its media state can be followed from
  // step to step.
  Object* player = soundPlayer(14);
  for (const auto& s : steps) {
    SCOPED_TRACE(s.command);
    PlayerSound::enqueue(1, s.command, 14, 0, 100, 1);
    PlayerSound::processQueue();
    EXPECT_EQ(state(1), s.channelState);
    EXPECT_EQ(playerState(player), s.playerState);  // a kept Player is never closed
  }
  // The release detaches the Player from the channel.
  EXPECT_EQ(channelPlayer(1), nullptr);
  // The play and the resume each started the clip once. The repeated pause and the stop added no
  // start.
  EXPECT_EQ(starts(14), 2);
}

TEST_F(PlayerSoundTest, AFullRingRefusesTheEighthCommand) {
  loadSounds();
  // Priorities 6 down to 0: each earlier play is more urgent and stays.
  for (int32_t k = 0; k < SoundCommand::kRingSize; ++k) PlayerSound::enqueue(1, SoundCommand::kPlay, 12 + k, k, 100, 1);
  ASSERT_EQ(queued(1), SoundCommand::kRingSize);
  LogCapture log;
  // With all kRingSize slots taken, this eighth command is dropped and logged rather than
  // replacing a queued one.
  PlayerSound::enqueue(1, SoundCommand::kPlay, 20, 7, 100, 1);
  EXPECT_EQ(queued(1), SoundCommand::kRingSize);
  EXPECT_TRUE(log.contains("PlayerSound::enqueue(): channel 1 is full")) << log.text();
  // The head of the ring is still the first play, sound 12.
  EXPECT_EQ(PlayerSound::queuePeek(1, SoundCommand::kSound), 12);
  // The first play wins the channel; the others are less urgent.
  PlayerSound::processQueue();
  EXPECT_EQ(queued(1), 0);
  EXPECT_EQ(PlayerSound::currentSound(1), 12);
  // The refused command for sound 20 never reached the device.
  EXPECT_EQ(starts(20), 0);
}

}  // namespace
