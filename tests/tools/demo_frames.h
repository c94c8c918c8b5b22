#pragma once
// The demo runs' frame comparison: the back buffer against the reference
// pictures in tests/tools/frames/. A differing frame is written beside the
// test program and its path printed; `make frames` rewrites the references
// (NIGHTFOLD_REWRITE_FRAMES=1) when a change of the pictures is intended.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/actors/CActor.h"
#include "game/actors/CEnemy.h"
#include "game/hero/CHero.h"
#include "game/screens/CTouch.h"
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

// A 24-bit colour as the 16-bit back buffer shows it (read back by backPixels).
inline uint32_t shown(uint32_t rgb) {
  const uint32_t r = (rgb >> 19 & 0x1F) * 255 / 31;
  const uint32_t g = (rgb >> 10 & 0x3F) * 255 / 63;
  const uint32_t b = (rgb >> 3 & 0x1F) * 255 / 31;
  return r << 16 | g << 8 | b;
}

}  // namespace demo_frames

class DemoFrameTest : public DemoArchiveTest {
 protected:
  // A hint opens before the danger it explains: when it opens no guard is
  // after the hero and the alert meter is down.
  void expectHintBeforeTheDanger(int32_t text) {
    SCOPED_TRACE("hint " + std::to_string(text));
    const CGame_Statics& g = getStaticClass()->CGame;
    const CActor_Statics& a = getStaticClass()->CActor;
    EXPECT_EQ(g.ingame.alertMeter, 0) << "a hint opened after the hero was noticed";
    for (int32_t i = 0; a.actors && i < a.actorCount; ++i) {
      auto* o = static_cast<CActor*>(a.actors->elements()[i]);
      if (!o || o->actorType != CActor::kEnemyType) continue;
      EXPECT_NE(static_cast<CEnemy*>(o)->target, static_cast<CActor*>(a.hero.get())) << "a hint opened with guard " << i << " after the hero";
    }
  }

  // The hint's words read over whatever the level shows under its
  // translucent band: once the band is open, every pixel of its letters
  // (the text font's colour) borders only letter pixels or the font's dark
  // edge, never the scene. Runs the frames the band takes to open.
  void expectHintWordsReadable() {
    const CGame_Statics& g = getStaticClass()->CGame;
    for (int i = 0; i < 12 && g.screens.hintTimer < 120; ++i) frame();
    frame();  // the first frame drawn at the band's full height
    const std::vector<uint32_t> px = backPixels();
    ASSERT_EQ(px.size(), static_cast<size_t>(demo::kViewWidth * demo::kViewHeight));
    const uint32_t letter = demo_frames::shown(demo::kTextColour);
    const uint32_t edge = demo_frames::shown(demo::kTextEdge);
    auto at = [&](int32_t x, int32_t y) { return px[static_cast<size_t>(y * demo::kViewWidth + x)]; };
    int32_t letters = 0;
    int32_t bare = 0;
    // The title's rows above the illustration's window, the body's below
    // it, inside the band; the fire prompt's corner left out.
    for (auto [top, bottom] : {std::pair{108, 150}, std::pair{290, 372}}) {
      for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = 1; x < 740; ++x) {
          if (at(x, y) != letter) continue;
          ++letters;
          const uint32_t around[4] = {at(x - 1, y), at(x + 1, y), at(x, y - 1), at(x, y + 1)};
          bool touches = false;
          for (uint32_t c : around) touches = touches || (c != letter && c != edge);
          bare += touches;
        }
      }
    }
    EXPECT_GT(letters, 0) << "no words on the hint";
    EXPECT_EQ(bare, 0) << "pixels of the hint's words touch the scene under its band (of " << letters << ")";
  }

  // ---- The stylus -------------------------------------------------------------
  // The stylus on a point of the 800x480 view: the canvas point that the
  // touch layer turns into it (the view turned on a portrait canvas).
  std::array<int32_t, 2> canvasPoint(int32_t x, int32_t y) const {
    const std::array<int32_t, 2> same = CTouch::toScreenPoint(x, y);
    if (same[0] == x && same[1] == y) return {x, y};
    return {demo::kViewHeight - 1 - y, x};
  }
  void stylusDown(int32_t x, int32_t y) {
    const std::array<int32_t, 2> p = canvasPoint(x, y);
    game->pointerPressed(p[0], p[1]);
  }
  void stylusUp(int32_t x, int32_t y) {
    const std::array<int32_t, 2> p = canvasPoint(x, y);
    game->pointerReleased(p[0], p[1]);
  }
  // Where a player walking with the keys rests the stylus (a mouse button
  // held over the playfield): no region of play, of a conversation, of a
  // minigame or of the hero-down screen lies there, only the whole-view
  // taps of a hint, the results and the mission failed.
  static constexpr int32_t kRestX = 670;
  static constexpr int32_t kRestY = 260;
  // The runs' check of every hint and every night's results that open
  // under a stylus put down in play: lifted there, it leaves them as they
  // are (its lift belongs to the screen before); the hint stays open, the
  // results go on counting. Two frames are run.
  void expectLiftLeavesHintOrResults(int32_t x, int32_t y) {
    const CGame_Statics& g = getStaticClass()->CGame;
    const bool hint = g.screens.hintPopupTimer != 0;
    const bool results = g.frame.gameState == 7 && g.frame.gameSubState == 6;
    const int32_t count = g.menus.menuSelection;
    stylusUp(x, y);
    runFrames(2);
    if (hint) {
      EXPECT_NE(g.screens.hintPopupTimer, 0) << "the stylus held from play, lifted, closed the hint";
    }
    if (results) {
      EXPECT_EQ(g.frame.gameSubState, 6) << "the stylus held from play, lifted, left the results";
      EXPECT_EQ(g.menus.menuSelection, std::min(count + 2, 216)) << "the stylus held from play, lifted, passed the count";
    }
  }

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
