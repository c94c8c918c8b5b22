/*
 * Keeps the installed graph factory, converts between 0..100 levels and volumes in 1/100 dB, and
 * finds the sound font file once.
 */
#include "platform/media_graph.h"

#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>

namespace platform {

MediaGraphFactory* synthMediaGraphFactory();

namespace {
std::atomic<MediaGraphFactory*> g_factory{nullptr};
}  // namespace

MediaGraphFactory* mediaGraphFactory() {
  // The acquire load pairs with the release store in setMediaGraphFactory. An empty slot falls
  // back to the synthesizer factory on every call.
  MediaGraphFactory* f = g_factory.load(std::memory_order_acquire);
  return f ? f : synthMediaGraphFactory();
}

void setMediaGraphFactory(MediaGraphFactory* factory) { g_factory.store(factory, std::memory_order_release); }

int32_t graphVolumeOfLevel(int32_t level) {
  if (level <= 0) return kVolumeSilence;
  if (level >= 100) return kVolumeFull;
  // Level 50 gives 2000 × log10(0.5) = -602.06, which rounds to -602. Level 1 gives -4000.
  int32_t v = static_cast<int32_t>(std::lround(2000.0 * std::log10(level / 100.0)));
  return v < kVolumeSilence ? kVolumeSilence : v;
}

int32_t levelOfGraphVolume(int32_t volume) {
  if (volume <= kVolumeSilence) return 0;
  if (volume >= kVolumeFull) return 100;
  long level = std::lround(100.0 * std::pow(10.0, volume / 2000.0));
  // A volume of -602 maps back to 50. A volume just above silence, such as -9999, rounds to 0 and
  // is raised to 1, so only silence reads as level 0.
  return level < 1 ? 1 : static_cast<int32_t>(level);
}

std::string_view soundFontPath() {
  // Computed on the first call by a static initializer and kept from then on, so a font that
  // appears later is not picked up.
  static const std::string path = [] {
    auto exists = [](const char* p) {
      struct stat st;
      return p && *p && stat(p, &st) == 0 && S_ISREG(st.st_mode);
    };
    const char* env = std::getenv("NIGHTFOLD_SOUNDFONT");
    if (exists(env)) return std::string(env);
    for (const char* candidate : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                                  "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
      if (exists(candidate)) return std::string(candidate);
    }
    return std::string();
  }();
  return path;
}

}  // namespace platform
