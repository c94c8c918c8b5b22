#pragma once
// The demo runs' frame comparison: the back buffer against the reference
// pictures in tests/tools/frames/. A differing frame is written beside the
// test program and its path printed; `make frames` rewrites the references
// (NIGHTFOLD_REWRITE_FRAMES=1) when a change of the pictures is intended.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/actors/CActor.h"
#include "tests/support/png_writers.h"
#include "tests/tools/demo_fixture.h"

#ifndef NF_SOURCE_DIR
#error "NF_SOURCE_DIR names the source tree (where the reference frames live)"
#endif
#ifndef NF_FRAMES_OUT_DIR
#error "NF_FRAMES_OUT_DIR names where differing frames are written"
#endif

namespace demo_frames {

namespace fs = std::filesystem;

inline fs::path referenceDir() { return fs::path(NF_SOURCE_DIR) / "tests" / "tools" / "frames"; }

inline bool rewriting() {
  const char* v = std::getenv("NIGHTFOLD_REWRITE_FRAMES");
  return v && *v && std::string(v) != "0";
}

// A PNG file as 0xRRGGBB pixels; false when it cannot be read.
inline bool readPng(const fs::path& path, int32_t& w, int32_t& h, std::vector<uint32_t>& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
  w = static_cast<int32_t>(image.width);
  h = static_cast<int32_t>(image.height);
  out.clear();
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) out.push_back(uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
  return true;
}

}  // namespace demo_frames

class DemoFrameTest : public DemoArchiveTest {
 protected:
  // The text id of the tutorial hint open now (the one its indicator, a
  // type-121 object of kind 6, opened), -1 when none is.
  int32_t openHintText() const {
    const CGame_Statics& g = getStaticClass()->CGame;
    const CActor_Statics& a = getStaticClass()->CActor;
    if (g.screens.hintPopupTimer != 1 || !a.actors) return -1;
    for (int32_t i = 0; i < a.actorCount; ++i) {
      auto* o = static_cast<CActor*>(a.actors->elements()[i]);
      if (!o || o->actorType != 121 || !o->params || o->params->length < 2) continue;
      if (o->params->elements()[0] == 6 && o->state == 1 && o->activity != 4) return o->params->elements()[1];
    }
    return -1;
  }
  // Pixels of the hero-down screen's red title band (rows 9 to 32 of the
  // view) in the middle of the bar above the playfield, between the HUD's
  // clock and health on the left and its weapon on the right: in play
  // nothing there is that red, so any such pixel is the band left over.
  int32_t heroDownBandPixels() const {
    const std::vector<uint32_t> px = backPixels();
    int32_t count = 0;
    for (int32_t y = 10; y < 32 && !px.empty(); ++y) {
      for (int32_t x = 250; x < 590; ++x) {
        const uint32_t c = px[static_cast<size_t>(y * demo::kViewWidth + x)];
        count += (c >> 16 & 0xFF) >= 0x40 && (c >> 8 & 0xFF) <= 0x20 && (c & 0xFF) <= 0x20;
      }
    }
    return count;
  }
  // Compares the back buffer with the reference frame of the name.
  void checkFrame(const std::string& name) {
    const std::vector<uint32_t> actual = backPixels();
    ASSERT_EQ(actual.size(), static_cast<size_t>(demo::kViewWidth * demo::kViewHeight)) << name;
    const std::filesystem::path reference = demo_frames::referenceDir() / (name + ".png");
    if (demo_frames::rewriting()) {
      testdata::writeFile(reference, testdata::rgbPng(demo::kViewWidth, demo::kViewHeight, actual));
      std::printf("rewrote %s\n", reference.c_str());
      return;
    }
    int32_t w = 0;
    int32_t h = 0;
    std::vector<uint32_t> expected;
    const bool read = demo_frames::readPng(reference, w, h, expected);
    size_t differing = 0;
    if (read && w == demo::kViewWidth && h == demo::kViewHeight) {
      for (size_t i = 0; i < actual.size(); ++i) differing += actual[i] != expected[i];
    }
    if (read && differing == 0 && w == demo::kViewWidth) return;
    const std::filesystem::path out = std::filesystem::path(NF_FRAMES_OUT_DIR) / (name + ".png");
    testdata::writeFile(out, testdata::rgbPng(demo::kViewWidth, demo::kViewHeight, actual));
    ADD_FAILURE() << "frame " << name << " (frame " << frames << ") "
                  << (read ? std::to_string(differing) + " pixels differ from " : "has no reference ")
                  << reference << "; this run's frame is " << out
                  << " (make frames rewrites the references)";
  }
};
