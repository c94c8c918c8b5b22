// Realizes and plays a clip on the headless wave-out device. The first byte
// chooses what the rest is read as: 0 a WAVE clip, 1 an Ogg Vorbis clip
// (decoded through its temporary file), 2 a MIDI file's timing.
#include <cstdlib>
#include <string>

#include "device/media/javax_microedition_media_Manager.h"
#include "device/media/media_interfaces.h"
#include "platform/audio_headless.h"
#include "platform/backend.h"
#include "platform/media_graph_midi.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void setUpOnce() {
  static bool done = [] {
    // A temporary folder of this process's own: the clip files never meet
    // those of another run.
    std::string folder = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/nf-fuzz-media-XXXXXX";
    if (mkdtemp(folder.data())) setenv("TMPDIR", folder.c_str(), 1);
    platform::setAudioBackend(platform::Backend::Headless);
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setUpOnce();
  fuzzStartRuntime();
  if (size < 1) return 0;
  const uint8_t* clip = data + 1;
  auto length = static_cast<int32_t>(size - 1);
  switch (data[0] % 3) {
    case 2:
      platform::readMidiTiming(clip, size - 1);
      return 0;
    case 1:
    case 0: {
      Object* obj = javax_microedition_media_Manager::createPlayerFromBytes(length ? clip : nullptr, length,
                                                                           data[0] % 3 ? "audio/ogg" : "audio/x-wav");
      if (javax_microedition_media_Player* p = playerOf(obj)) {
        p->realize();
        p->start();
        platform::headless_audio::advance(3);
        p->stop();
        p->close();
      }
      platform::headless_audio::clearCaptures();
      fuzzCollect();
      return 0;
    }
  }
  return 0;
}
