#pragma once
// SoundPlayerOGG: an Ogg Vorbis clip decoded whole to 16-bit PCM with
// Tremor at realize, then played exactly like a WAVE clip.
//
// The clip is written to a temporary file "\temp\sound%d.ogg" and decoded
// from there. Each player's file has a number of its own (an atomic counter
// that only grows), so players realized on several threads never share a
// file; the file is removed as soon as its decoder is cleared, and at the
// latest when the player closes.

#include <tremor/ivorbisfile.h>

#include <cstdint>
#include <cstdio>

#include "device/media/SoundPlayerWAVE.h"

class SoundPlayerOGG : public SoundPlayerWAVE {
 public:
  // Writes the clip to its temporary file and opens the decoder on it;
  // false when there is no clip or the decoder refuses the file (a file that
  // cannot be written counts as refused). header is not used.
  bool readFileHeader(uint8_t* header) override;
  // readFileHeader, then the 16-bit PCM format of the stream and its
  // duration.
  bool parseHeader() override;
  // Decodes the whole stream (4096-byte reads); the total, or -1.
  int32_t readSoundFilePcmData(int8_t** ppData) override;
  void close() override;

  void initFields();
  void construct(const uint8_t* clip, int32_t length);

  // Players constructed and not yet closed.
  static int32_t playerCount();

  vorbis_info m_vorbisInfo;
  OggVorbis_File m_oggFile;
  char* m_tempFileName;

 private:
  // Clears the decoder and closes its file (when given).
  void clearDecoder(FILE* file);
  // Removes the temporary file and frees its name.
  void dropTempFile();
};
