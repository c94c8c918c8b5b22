/*
 * Decodes an Ogg Vorbis clip for the WAVE player's life cycle. readFileHeader writes the clip to a
 * numbered temporary file and opens the Tremor decoder on it through stdio callbacks. parseHeader
 * turns the stream's info into a 16-bit PCM format and a duration, and readSoundFilePcmData then
 * decodes the whole stream into one buffer, clears the decoder and removes the file. parseHeader
 * must come first, since it is what opens the decoder. Two atomic counters are shared by every
 * player: one counts players not yet closed, the other numbers the files.
 */
#include "device/media/SoundPlayerOGG.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "platform/filesystem.h"

namespace {

// Size of each ov_read request and the step by which the decode buffer grows.
constexpr int32_t kReadBytes = 4096;

// Raised in construct and lowered in close only when the player was not already CLOSED, so one
// player is counted down once.
std::atomic<int32_t> g_oggPlayerCount{0};
// Numbers the temporary files; never goes down, so no two players (on any
// thread) ever write the same file.
std::atomic<int32_t> g_oggFileNumber{0};

// The decoder reads the temporary file through stdio; the player closes the
// file itself once the decoder is cleared (the decoder's close is a no-op,
// so no way out closes it twice).
size_t readFile(void* ptr, size_t size, size_t n, void* file) { return std::fread(ptr, size, n, static_cast<FILE*>(file)); }
int seekFile(void* file, ogg_int64_t offset, int whence) {
  return fseeko(static_cast<FILE*>(file), static_cast<off_t>(offset), whence);
}
int keepFile(void*) { return 0; }
long tellFile(void* file) { return ftello(static_cast<FILE*>(file)); }
// Members in ov_callbacks order: read, seek, close, tell.
constexpr ov_callbacks kFileCallbacks = {readFile, seekFile, keepFile, tellFile};

// The file an open decoder reads.
FILE* fileOf(OggVorbis_File* vf) { return static_cast<FILE*>(vf->datasource); }

}  // namespace

int32_t SoundPlayerOGG::playerCount() { return g_oggPlayerCount.load(); }

void SoundPlayerOGG::initFields() {
  // Decoder state starts zeroed; clearDecoder zeroes it again after every ov_clear.
  std::memset(&m_vorbisInfo, 0, sizeof m_vorbisInfo);
  std::memset(&m_oggFile, 0, sizeof m_oggFile);
  m_tempFileName = nullptr;
  SoundPlayerWAVE::initFields();
}

void SoundPlayerOGG::construct(const uint8_t* clip, int32_t length) {
  initFields();
  SoundPlayerWAVE::construct(clip, length);
  m_tempFileName = nullptr;
  g_oggPlayerCount.fetch_add(1);
}

// ov_clear runs before fclose so the decoder has let go of the file first; the memset then makes
// fileOf return null, so a later clearDecoder(fileOf(...)) closes nothing twice.
void SoundPlayerOGG::clearDecoder(FILE* file) {
  ov_clear(&m_oggFile);
  std::memset(&m_oggFile, 0, sizeof m_oggFile);
  if (file) std::fclose(file);
}

void SoundPlayerOGG::dropTempFile() {
  // Without a name there is no file, so a second call does nothing.
  if (!m_tempFileName) return;
  platform::removeLogical(m_tempFileName);
  std::free(m_tempFileName);
  m_tempFileName = nullptr;
}

bool SoundPlayerOGG::readFileHeader(uint8_t*) {
  if (!m_pSoundFileData) return false;
  // A file left by an earlier call is removed before a new one is made.
  dropTempFile();
  char name[64];
  // fetch_add gives the previous value, so the first file is sound1.ogg and the next sound2.ogg,
  // whichever thread asks.
  std::snprintf(name, sizeof name, "\\temp\\sound%d.%s", g_oggFileNumber.fetch_add(1) + 1, "ogg");
  m_tempFileName = strdup(name);
  if (!m_tempFileName) return false;
  bool written = false;
  if (FILE* out = platform::fopenLogical(m_tempFileName, "wb")) {
    // The write counts only if every byte went out and fclose succeeded; fclose runs even after a
    // short write so the handle is not left open.
    written = std::fwrite(m_pSoundFileData, 1, static_cast<size_t>(m_soundFileLength), out) ==
              static_cast<size_t>(m_soundFileLength);
    written = std::fclose(out) == 0 && written;
  }
  FILE* in = written ? platform::fopenLogical(m_tempFileName, "rb") : nullptr;
  // If ov_open_callbacks fails the file stays the caller's, so clearDecoder(in) below is what
  // closes it.
  if (in && ov_open_callbacks(in, &m_oggFile, nullptr, 0, kFileCallbacks) == 0) {
    vorbis_info* info = ov_info(&m_oggFile, -1);
    if (info) {
      // The info is copied, so m_vorbisInfo outlives the decoder once it is cleared.
      m_vorbisInfo = *info;
      return true;
    }
  }
  // Reached for a missing or unwritten file, a refused stream or no info; in may be null, and
  // clearDecoder then closes nothing.
  clearDecoder(in);
  dropTempFile();
  return false;
}

bool SoundPlayerOGG::parseHeader() {
  if (!readFileHeader(nullptr)) return false;
  // Tremor decodes to 16-bit samples, two bytes per channel per frame: stereo at 44100 Hz gives
  // blockAlign 4 and 176400 bytes per second.
  auto channels = static_cast<uint16_t>(m_vorbisInfo.channels);
  auto rate = static_cast<uint32_t>(m_vorbisInfo.rate);
  m_waveFormat.formatTag = platform::kWaveFormatPcm;
  m_waveFormat.channels = channels;
  m_waveFormat.samplesPerSec = rate;
  m_waveFormat.bitsPerSample = 16;
  m_waveFormat.blockAlign = static_cast<uint16_t>(channels * 2);
  m_waveFormat.avgBytesPerSec = rate * m_waveFormat.blockAlign;
  m_waveFormat.extraSize = 0;
  // The decoder's total time is multiplied by 1000; the WAVE parser's duration is likewise in
  // microseconds.
  m_duration = static_cast<int64_t>(ov_time_total(&m_oggFile, -1)) * 1000;
  return true;
}

int32_t SoundPlayerOGG::readSoundFilePcmData(int8_t** ppData) {
  // The buffer starts at one read and grows one read at a time: a stream decoding to 10000 bytes
  // ends at capacity 12288 after two reallocs.
  int32_t capacity = kReadBytes;
  auto* decoded = static_cast<char*>(std::malloc(static_cast<size_t>(capacity)));
  if (!decoded) {
    debugLog("SoundPlayerOGG::readSoundFilePcmData(): decodedDataBuffer == NULL\n  tried to malloc %d bytes", kReadBytes);
    return -1;
  }
  int32_t total = 0;
  int32_t result = -1;
  char block[kReadBytes];
  int bitstream = 0;
  for (;;) {
    // ov_read gives the bytes decoded, 0 at the end and a negative code on error; both stop the
    // loop, keeping what was decoded before.
    long got = ov_read(&m_oggFile, block, kReadBytes, &bitstream);
    if (got <= 0) break;
    if (static_cast<int64_t>(total) + got > capacity) {
      // Stops before capacity plus a step could pass INT32_MAX; result stays -1, so everything
      // decoded is dropped.
      if (capacity > INT32_MAX - kReadBytes) {
        debugLog("SoundPlayerOGG::readSoundFilePcmData(): decodedDataBuffer == NULL\n  tried to realloc %d bytes", capacity);
        goto done;
      }
      int32_t grown = capacity + kReadBytes;
      auto* bigger = static_cast<char*>(std::realloc(decoded, static_cast<size_t>(grown)));
      // On a failed realloc decoded still owns the old block, which is freed at done.
      if (!bigger) {
        debugLog("SoundPlayerOGG::readSoundFilePcmData(): decodedDataBuffer == NULL\n  tried to realloc %d bytes", grown);
        goto done;
      }
      decoded = bigger;
      capacity = grown;
    }
    std::memcpy(decoded + total, block, static_cast<size_t>(got));
    total += static_cast<int32_t>(got);
  }
  // Set even for 0 bytes, in which case result stays -1 and no buffer is handed out.
  m_pcmDataLength = total;
  if (total > 0) {
    *ppData = static_cast<int8_t*>(std::calloc(static_cast<size_t>(total), 1));
    if (!*ppData) {
      debugLog("SoundPlayerOGG::readSoundFilePcmData(): *ppData == NULL\n  tried to calloc %d bytes", total);
      goto done;
    }
    // The caller gets a block exactly total bytes long, without the slack left by the growth
    // steps.
    std::memcpy(*ppData, decoded, static_cast<size_t>(total));
    result = total;
  }
// Every path, success or failure, ends here and leaves no decoder, open file or temporary file
// behind.
done:
  std::free(decoded);
  // fileOf reads the datasource before clearDecoder zeroes it.
  clearDecoder(fileOf(&m_oggFile));
  dropTempFile();
  return result;
}

void SoundPlayerOGG::close() {
  // Returning on CLOSED keeps the live-player count from dropping twice for one player.
  if (loadState() == media::kClosed) return;
  g_oggPlayerCount.fetch_sub(1);
  // Covers a player closed after readFileHeader wrote its file but before decoding removed it.
  dropTempFile();
  SoundPlayerWAVE::close();
}
