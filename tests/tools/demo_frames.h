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

#include "core/string.h"
#include "game/actors/CActor.h"
#include "game/actors/CEnemy.h"
#include "game/hero/CHero.h"
#include "game/screens/CTouch.h"
#include "tests/support/png_writers.h"
#include "tests/tools/demo_fixture.h"
#include "tools/demo_nights.h"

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

  // ---- The results' rows --------------------------------------------------------
  // The play clock at the night's end as the time row shows it: its whole
  // seconds, the minutes and seconds drawn, and the points drawn for it
  // (8,000 less 10 a second, never below 0).
  struct ShownTime {
    int32_t seconds = 0;
    const char* clock = "00:00";
    const char* score = "8,000";
  };
  // What a night's run knows of the night it played, row by row of the
  // results: what it did to the guards, the alarms and lamps it left, the
  // fight prompts, the retries, the play clock and the ledger pages it took.
  struct ResultsCounts {
    int32_t standing = 0;         // 0: guards still standing at the night's end
    int32_t knockedOut = 0;       // 1: guards put down, neither finished off nor shot
    int32_t finishedOff = 0;      // 2: guards finished with a fight's last blow
    int32_t shotOrBlownUp = 0;    // 3: guards shot, or caught in a blast
    int32_t extraAlarms = 0;      // 4: alarms raised beyond what the night allows
    int32_t lampsSweeping = 0;    // 5: sweeping lamps left whole
    int32_t promptsAnswered = 0;  // 6: fight prompts answered in time
    int32_t promptsMissed = 0;    // 7: fight prompts missed
    int32_t retries = 0;          // 8: starts again after going down or failing
    ShownTime time{};             // 9: the runs' frames leave the clock where it was put
    int32_t pagesFound = 0;       // 10: ledger pages taken, of the night's pages
  };
  // The night's results, counted to the whole table, read row by row as the
  // player sees them: each row's label (the text the painter draws for it)
  // says what the row counts, its value (what the painter reads) is the
  // run's count, and the row drawn on the screen shows that label and that
  // value; the time row also its points. Runs one frame of the complete
  // table.
  void expectResultsRows(const ResultsCounts& c) {
    CGame_Statics& g = getStaticClass()->CGame;
    for (int i = 0; i < 300 && g.frame.gameSubState == 6 && g.menus.menuSelection < 216; ++i) frame();
    ASSERT_EQ(g.frame.gameSubState, 6) << "not on the results";
    ASSERT_GE(g.menus.menuSelection, 216) << "the results never counted to the end";
    frame();
    ASSERT_EQ(g.frame.gameSubState, 6) << "the results were left";
    const int32_t level = g.loading.currentLevel;
    SCOPED_TRACE("the results of night " + std::to_string(level + 1));

    const CActor_Statics& a = getStaticClass()->CActor;
    int32_t pages = 0;
    for (int32_t i = 0; i < a.actorCount; ++i) {
      const auto* o = static_cast<const CActor*>(a.actors->elements()[i]);
      pages += o && o->actorType == demo::type::kCollectable;
    }
    struct Row {
      const char* label;
      int32_t value;
      std::string shown;
    };
    auto counted = [](const char* label, int32_t n) { return Row{label, n, std::to_string(n)}; };
    const std::array<Row, 11> rows{{
        counted("Guards left standing", c.standing),
        counted("Guards knocked out", c.knockedOut),
        counted("Guards finished off", c.finishedOff),
        counted("Guards shot or blown up", c.shotOrBlownUp),
        counted("Alarms over the allowance", c.extraAlarms),
        counted("Lamps left sweeping", c.lampsSweeping),
        counted("Fight prompts answered", c.promptsAnswered),
        counted("Fight prompts missed", c.promptsMissed),
        counted("Retries", c.retries),
        Row{"Time", c.time.seconds, c.time.clock},
        Row{"Ledger pages", pages, std::to_string(c.pagesFound) + "/" + std::to_string(pages)},
    }};
    EXPECT_EQ(g.ingame.itemsCollected, c.pagesFound) << "the ledger pages row: pages found";

    // What the player sees: each row drawn again, over its own stripe,
    // with the label and value expected, in the font the results draw with.
    ASpriteEx* font = g.spriteSlots.titleFont;
    ASSERT_NE(font, nullptr);
    javax_microedition_lcdui_Image* expected = javax_microedition_lcdui_Image::createMutableImage(demo::kViewWidth, demo::kViewHeight);
    ASSERT_NE(expected, nullptr);
    javax_microedition_lcdui_Graphics* eg = expected->getGraphics();
    ASSERT_NE(eg, nullptr);
    for (int32_t i = 0; i < 11; ++i) {
      const Row& r = rows[static_cast<size_t>(i)];
      SCOPED_TRACE(std::string("row ") + std::to_string(i) + " \"" + r.label + "\"");
      EXPECT_EQ(narrow(CGame::lookupString(263 + i)), r.label) << "the row's label";
      auto* stat = static_cast<IntArray*>(g.tables.stats->elements()[i]);
      EXPECT_EQ(stat->elements()[0], r.value) << "the row's count";

      // The stripe as drawn (its colour and its top line taken from the
      // screen), then the label at the left and the value ending at x 400.
      // The pixels are looked up after the texts are made (the data heap
      // may move them on an allocation).
      const bool timeRow = i == 9;
      String* label = newStringFromCString(r.label);
      String* value = newStringFromCString(r.shown.c_str());
      String* score = timeRow ? newStringFromCString(c.time.score) : nullptr;
      lcdui::PixelSurface want{};
      lcdui::PixelSurface seen{};
      ASSERT_TRUE(expected->surface(&want));
      ASSERT_TRUE(back->surface(&seen));
      const int32_t top = 56 + 30 * i;
      const int32_t line = 64 + 30 * i;
      for (int32_t y = top; y < top + 26; ++y) {
        const uint16_t fill = seen.pixels[790 + (y == top ? top : top + 13) * seen.pitch];
        for (int32_t x = 0; x < demo::kViewWidth; ++x) want.pixels[x + y * want.pitch] = fill;
      }
      font->drawString(eg, label, 20, line, -1,
                       javax_microedition_lcdui_Graphics::LEFT | javax_microedition_lcdui_Graphics::TOP);
      font->drawString(eg, value, 400, line, -1,
                       javax_microedition_lcdui_Graphics::RIGHT | javax_microedition_lcdui_Graphics::TOP);
      if (score) {
        font->drawString(eg, score, 785, line, -1,
                         javax_microedition_lcdui_Graphics::RIGHT | javax_microedition_lcdui_Graphics::TOP);
      }
      ASSERT_TRUE(expected->surface(&want));
      ASSERT_TRUE(back->surface(&seen));
      int32_t differing = 0;
      for (int32_t y = top; y < top + 26; ++y) {
        for (int32_t x = 5; x <= (timeRow ? 789 : 400); ++x) {
          differing += want.pixels[x + y * want.pitch] != seen.pixels[x + y * seen.pitch];
        }
      }
      EXPECT_EQ(differing, 0) << "pixels of the row on the screen differ from \"" << r.label << "\" with \"" << r.shown
                              << "\"" << (timeRow ? std::string(" and \"") + c.time.score + "\"" : std::string());
    }
  }
};
