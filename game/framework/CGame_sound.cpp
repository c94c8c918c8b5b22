// The sound requests of CGame: effects, music and its once-a-frame
// sequencing, and the sound pack. They run on the game thread; the sound
// module (PlayerSound) queues what they ask for and its thread plays it.
#include "core/array.h"
#include "core/constants.h"
#include "core/statics.h"
#include "game/framework/CGame.h"
#include "game/framework/PlayerSound.h"
#include "game/framework/SoundCommand.h"

using namespace soundsupport;

namespace {

CGame_ScreenStatics& sound() { return getStaticClass()->CGame.screens; }

bool singleChannel() { return config().soundSingleChannel != 0; }

// Save bytes 53 and 54 mute effects and music when the options are saved.
bool optionOn(bool inMemory, int32_t saveByte) {
  CGame_Statics& g = getStaticClass()->CGame;
  if (g.frame.soundOptionsUnsaved) return inMemory;
  ByteArray* save = g.tables.saveData;
  return !(save && saveByte < save->length && Array::getByte(save, saveByte) != 0);
}
bool effectsOn() { return optionOn(sound().soundOn, 53); }
bool musicOn() { return optionOn(sound().musicOn, 54); }

// Entry i of one of DLevel's music tables; -1 outside it.
int32_t musicTable(IntArray* table, int32_t i) {
  return table && i >= 0 && i < table->length ? intAt(table, i) : -1;
}
int32_t levelMusic() {
  return musicTable(getStaticClass()->DLevel.levelMusic, getStaticClass()->CGame.loading.currentLevel);
}

bool channelPlaying(int32_t c) {
  bool playing = PlayerSound::isSoundPlaying(c);
  return catchException() ? false : playing;
}

}  // namespace

// ---- Effects ------------------------------------------------------------------

void CGame::playSound(int32_t, int32_t id, int32_t loops, bool stopPrevious) {
  printLine(constantWithNumber(123, id));
  catchException();
  if (singleChannel() && channelPlaying(PlayerSound::kMusicChannel) && id != 21) return;
  if (!effectsOn() || id < 0) return;
  if (!singleChannel()) {
    if (loops < 0) loops = 0;
    if (stopPrevious && config().soundEnabled) {
      PlayerSound::stopSound(PlayerSound::kEffectChannel);
      if (catchException()) return;
    }
    PlayerSound::unloadSound(id);
    if (catchException()) return;
    PlayerSound::loadSoundData(id);
    if (catchException()) return;
    PlayerSound::queuePlay(PlayerSound::kEffectChannel, id, loops, 100, 0);
  } else {
    PlayerSound::stopAllSounds();
    catchException();
    PlayerSound::unloadSound(id);
    if (catchException()) return;
    PlayerSound::loadSoundData(id);
    if (catchException()) return;
    PlayerSound::queuePlay(PlayerSound::kMusicChannel, id, 1, 100, 0);
  }
  catchException();
}

void CGame::playSoundOnce(int32_t id) { playSound(1, id, 1, false); }
void CGame::playSoundRestart(int32_t id) { playSound(1, id, 1, true); }
void CGame::playSound24() { playSound(1, 24, 1, false); }

void CGame::playAlternateSound() {
  CGame_ScreenStatics& s = sound();
  playSound(0, s.alternateHitSound ? 26 : 27, 1, true);
  s.alternateHitSound = !s.alternateHitSound;
}

void CGame::stopAllSounds() {
  PlayerSound::stopAllSounds();
  catchException();
}

// ---- Music ----------------------------------------------------------------------

void CGame::playMusic(int32_t id, int32_t repeats, bool restart) {
  CGame_ScreenStatics& s = sound();
  if (!musicOn() || id < 0 || id == s.currentMusic) return;
  s.pendingMusic = id;
  s.musicRepeats = !singleChannel() && id == 11 ? repeats : 1;
  s.musicStopFirst = restart;
  s.musicSwitchNow = restart;
}

void CGame::playLevelMusic() { playMusic(levelMusic(), -1, true); }
void CGame::playMusicLooped(int32_t id) { playMusic(id, -1, true); }
void CGame::playMusicRepeat(int32_t id, int32_t n) { playMusic(id, n, true); }

void CGame::stopMusic() {
  CGame_ScreenStatics& s = sound();
  if (s.currentMusic < 0) return;
  if (config().soundEnabled) {
    PlayerSound::stopSound(PlayerSound::kMusicChannel);
    // A failed stop leaves the music current.
    if (catchException()) return;
  }
  s.currentMusic = -1;
}

bool CGame::isAlarmMusic(int32_t id) {
  IntArray* alarm = getStaticClass()->DLevel.alarmMusic;
  bool listed = false;
  for (int32_t i = alarm ? alarm->length - 1 : -1; i >= 0 && !listed; --i) listed = intAt(alarm, i) == id;
  return listed && id != levelMusic();
}

void CGame::updateMusic() {
  CGame_ScreenStatics& s = sound();
  if (getStaticClass()->CGame.frame.paused) {
    stopMusic();
    return;
  }
  if (!s.musicSwitchNow && channelPlaying(PlayerSound::kMusicChannel)) return;
  int32_t previous = s.currentMusic;
  s.musicSwitchNow = false;
  if (s.musicStopFirst) {
    s.musicStopFirst = false;
    stopMusic();
  }
  // The current music ended by itself: it plays again while repeats are left.
  bool ended = s.currentMusic >= 0 && s.currentMusic <= 11;
  bool repeat = false;
  if (ended) {
    if (s.musicRepeats == -1) {
      repeat = true;
    } else if (s.musicRepeats > 1) {
      s.musicRepeats -= 1;
      repeat = true;
    }
    s.pendingMusic = repeat ? s.currentMusic : -1;
  }
  // An alarm theme that ended with the alarm over gives way to the level's
  // own theme.
  if (ended && isAlarmMusic(previous) && !s.alarmOn) {
    playLevelMusic();
    return;
  }
  if (s.pendingMusic == -1 || (s.pendingMusic == s.currentMusic && !repeat)) return;
  int32_t pending = s.pendingMusic;
  s.currentMusic = pending;
  s.pendingMusic = -1;
  PlayerSound::unloadSound(pending);
  if (catchException()) return;
  PlayerSound::loadSoundData(pending);
  if (catchException()) return;
  PlayerSound::queuePlay(PlayerSound::kMusicChannel, pending, 1, 100, 0);
  catchException();
}

// ---- The sound pack -----------------------------------------------------------------

void CGame::loadSoundPack() {
  PlayerSound_Statics& ps = getStaticClass()->PlayerSound;
  ps.packData = newObjectArray(nullptr, PlayerSound::kSoundCount);
  if (!config().soundEnabled) return;
  // An Exception (a missing pack, an entry that cannot be read or made into
  // a Player) ends the loading there; the sounds read so far stay.
  packOpen(getStringConstant(0), nullptr, 0);
  bool longAtLoad = config().soundLongPlayersAtLoad != 0;
  for (int32_t i = 0; i < PlayerSound::kSoundCount && !catchException(); ++i) {
    ByteArray* entry = packReadEntry(i);
    if (hasPendingException()) break;
    if (longAtLoad && i >= PlayerSound::kFirstLongSound) {
      PlayerSound::loadSound(entry, ps.longKind, i);
    } else {
      setObjectAt(ps.packData, i, entry);
    }
  }
  catchException();
  packClose();
}

bool CGame::loadSoundsStep() {
  CGame_ScreenStatics& s = sound();
  switch (s.soundLoadStep) {
    case 1:
      packReadAll(getStringConstant(122));
      if (hasPendingException()) return false;
      PlayerSound::init(PlayerSound::kSoundCount);
      s.soundLoadStep = 2;
      return false;
    case 2:
      loadSoundPack();
      if (hasPendingException()) return false;
      s.soundLoadStep = 3;
      return false;
    default:
      return true;
  }
}
