#pragma once
// The nights' end-to-end runs: a night entered from its briefing, played
// with key presses as a player gives them on the fake clock, and left
// through its results to the next night's briefing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "core/string.h"
#include "game/actors/CEnemy.h"
#include "game/hero/CHero.h"
#include "tests/tools/demo_frames.h"
#include "tools/demo_nights.h"

class DemoNightRun : public DemoFrameTest {
 protected:
  CGame_Statics& g() const { return getStaticClass()->CGame; }
  int32_t state() const { return g().frame.gameState; }
  int32_t subState() const { return g().frame.gameSubState; }
  bool playing() const { return state() == 7 && subState() == 1; }
  // A text of the game's as plain ASCII (the demo's texts are), empty for
  // none; and the text of an id as the game's text packs hold it.
  static std::string asText(String* s) {
    std::string out;
    for (int32_t i = 0; s && i < s->length(); ++i) out.push_back(static_cast<char>(s->units[i]));
    return out;
  }
  static std::string gameText(int32_t id) { return asText(CGame::lookupString(id)); }
  // The level's actor of the id (its record's place in the level data).
  CActor* actor(int32_t id) const { return static_cast<CActor*>(getStaticClass()->CActor.actors->elements()[id]); }
  CHero* hero() const { return static_cast<CHero*>(actor(0)); }

  // A key pressed in one frame and released in the next.
  void press(int32_t keyCode) {
    game->keyPressed(keyCode);
    frame();
    game->keyReleased(keyCode);
    frame();
  }
  // A key held for n frames.
  void hold(int32_t keyCode, int n) {
    game->keyPressed(keyCode);
    runFrames(n);
    game->keyReleased(keyCode);
  }
  // A key held until the condition holds (at most limit frames); whether it
  // came to hold. A message that waits for the action key (the first ledger
  // page found) is closed with it, as a player does, and the key is held on.
  // The stylus rests on the playfield meanwhile (kRestX, kRestY): lifted
  // when a hint opens or the night's results show, it leaves them open.
  template <class Until>
  bool holdUntil(int32_t keyCode, Until until, int limit = 300) {
    CGame_Statics& g = getStaticClass()->CGame;
    bool resting = false;
    auto rest = [&] {
      // Only in play: a stylus put down while a hint shows (the next one
      // may open as one closes) is that hint's own press.
      resting = playing() && g.screens.hintPopupTimer == 0;
      if (resting) stylusDown(kRestX, kRestY);
    };
    rest();
    game->keyPressed(keyCode);
    for (int i = 0; i < limit && !until(); ++i) {
      frame();
      if (g.screens.hintPopupTimer != 0 && keyCode != '5') {
        noteHint();
        game->keyReleased(keyCode);
        if (resting) expectLiftLeavesHintOrResults(kRestX, kRestY);
        press('5');
        game->keyPressed(keyCode);
        rest();
      }
    }
    game->keyReleased(keyCode);
    if (resting && subState() == 6) {
      expectLiftLeavesHintOrResults(kRestX, kRestY);
    } else if (resting) {
      stylusUp(kRestX, kRestY);
    }
    return until();
  }
  // The tutorial hints the runs met: the hint's text id and the hero's x
  // when it opened.
  struct HintSeen {
    int32_t text;
    int32_t x;
  };
  std::vector<HintSeen> hintsSeen;
  // Whether each hint is checked as it opens, to open before the danger it
  // explains and to show its words readably (the band opens meanwhile). A
  // night whose run stages fights before some of its hints, or is timed
  // around one, opts out.
  bool hintChecks = true;
  // A tutorial hint just opened: noted and checked.
  void noteHint() {
    const int32_t text = openHintText();
    if (text < 0) return;
    hintsSeen.push_back({text, hero()->x});
    if (!hintChecks) return;
    expectHintBeforeTheDanger(text);
    expectHintWordsReadable();
  }
  // A hint that is open noted and closed with a tap, as a player does.
  void closeHint() {
    if (g().screens.hintPopupTimer == 0) return;
    noteHint();
    for (int k = 0; k < 4 && g().screens.hintPopupTimer != 0; ++k) tap(400, 240);
  }

  // Frames of an attack sequence on the guard. In every frame in which the
  // hero's sequence holds him, the guard faces as the hero does (the blows
  // and the throws are drawn for that pair of facings).
  void sequenceFrames(CEnemy* guard, int n) {
    for (int i = 0; i < n; ++i) {
      frame();
      const CHero* h = hero();
      if (h->sequenceRunning && h->sequenceEnemy == guard) {
        ++heldFrames;
        EXPECT_EQ(guard->facingLeft, h->facingLeft)
            << "frame " << frames << ": the held guard faces away from the hero (hero anim " << h->anim
            << ", guard anim " << guard->anim << ")";
      }
    }
  }
  // A key pressed in one frame and released in the next, in a sequence on the guard.
  void pressInSequence(CEnemy* guard, int32_t keyCode) {
    game->keyPressed(keyCode);
    sequenceFrames(guard, 1);
    game->keyReleased(keyCode);
    sequenceFrames(guard, 1);
  }
  // The guard at hand taken down from behind, fire answering every prompt.
  void takeDownWithFire(CEnemy* guard) {
    for (int i = 0; i < 40 && guard->state != CEnemy::kStateNeutralised; ++i) {
      pressInSequence(guard, '5');
      sequenceFrames(guard, 3);
    }
  }
  // Frames in which a sequence of the runs so far held its guard.
  int heldFrames = 0;

  // A tap: down for two frames, then up.
  void tap(int32_t x, int32_t y) {
    stylusDown(x, y);
    runFrames(2);
    stylusUp(x, y);
    frame();
  }
  // The act button of the play screen, and the on-screen stick held off
  // its centre by (dx, dy) until the condition holds (at most limit frames).
  void tapActButton() { tap(655, 407); }
  template <class Until>
  bool stickUntil(int32_t dx, int32_t dy, Until until, int limit = 300) {
    const int32_t x = CTouch::kStickCentreX + dx;
    const int32_t y = CTouch::kStickCentreY + dy;
    stylusDown(x, y);
    bool down = true;
    for (int i = 0; i < limit && !until(); ++i) {
      frame();
      if (g().screens.hintPopupTimer != 0) {
        // A hint: lifting the stylus from the stick leaves it open; a tap
        // made on it closes it; then back on the stick, unless the next
        // hint has opened meanwhile.
        noteHint();
        if (down) expectLiftLeavesHintOrResults(x, y);
        for (int k = 0; k < 4 && g().screens.hintPopupTimer != 0; ++k) tap(400, 240);
        down = g().screens.hintPopupTimer == 0;
        if (down) stylusDown(x, y);
      }
    }
    if (down && subState() == 6) {
      expectLiftLeavesHintOrResults(x, y);
    } else if (down) {
      stylusUp(x, y);
      frame();
    }
    return until();
  }

  // The game started and led to the level's briefing, its loading done.
  bool startAtLevel(int32_t level) {
    if (!startGame()) return false;
    runToLevel(level);
    return g().screens.loadDone && g().loading.currentLevel == level;
  }
  // From the briefing (loading done) into play: any key.
  bool enterPlay() {
    frame();
    press('5');
    return playing();
  }
  // From the level's end through the counted results to the next night's
  // briefing, its loading done; the frame of the complete results is the
  // results' reference when a name is given. The results' rows are read
  // against what the night's run counted.
  bool resultsToNextNight(const ResultsCounts& counts, const std::string& resultsFrame = "") {
    for (int i = 0; i < 300 && subState() == 6 && g().menus.menuSelection < 216; ++i) frame();
    if (g().menus.menuSelection < 216) return false;
    expectPagesAgree();
    frame();
    while (g().frame.frameCount % 10 >= 5) frame();  // the prompt blinks: a frame that shows it
    if (!resultsFrame.empty()) checkFrame(resultsFrame);
    expectResultsRows(counts);
    if (subState() != 6) return false;
    const int32_t level = g().loading.currentLevel;
    press('5');
    for (int i = 0; i < 400 && !(state() == 6 && g().screens.loadDone); ++i) frame();
    return state() == 6 && g().screens.loadDone && g().loading.currentLevel == level + 1;
  }

  // The ledger pages of the night whose results are shown, as both screens
  // count them: the results' pages row (found / in the night) and the
  // records page's row of the night (the most found, as the results kept
  // it / the game's count for the night) both agree with the pages the
  // night really holds, its level's collectables.
  void expectPagesAgree() {
    const int32_t level = g().loading.currentLevel;
    SCOPED_TRACE("the ledger pages of night " + std::to_string(level + 1));
    CActor_Statics& a = getStaticClass()->CActor;
    int32_t held = 0;
    for (int32_t i = 0; i < a.actorCount; ++i) {
      const CActor* o = actor(i);
      held += o && o->actorType == demo::type::kCollectable;
    }
    const int32_t found = g().ingame.itemsCollected;
    auto* row = static_cast<IntArray*>(g().tables.stats->elements()[10]);
    EXPECT_EQ(row->elements()[0], held) << "the results count pages the night does not hold";
    EXPECT_LE(found, held);
    IntArray* perLevel = getStaticClass()->DLevel.collectionMax;
    ASSERT_LT(level, perLevel->length);
    EXPECT_EQ(perLevel->elements()[level], held) << "the records page counts pages the night does not hold";
    const int32_t column = g().menus.unlimitedItems ? 4 : g().menus.difficulty;
    const int32_t kept = g().tables.saveData->elements()[55 + 9 * column + level];
    EXPECT_GE(kept, std::min(found, held)) << "the records page lost the pages found";
    EXPECT_LE(kept, held);
  }

  // The share of the playfield's pixels drawn over the level's plain
  // background colour (the scenery a night shows).
  double sceneryShare() const {
    const std::vector<uint32_t> px = backPixels();
    const int32_t background = getStaticClass()->DLevel.backgroundColors->elements()[g().loading.currentLevel];
    // The back buffer keeps 5-6-5 colours: compare at that precision.
    auto reduce = [](uint32_t c) { return (c >> 19 & 0x1F) << 11 | (c >> 10 & 0x3F) << 5 | (c >> 3 & 0x1F); };
    size_t drawn = 0;
    size_t all = 0;
    for (int32_t y = 60; y < demo::kViewHeight; ++y) {
      for (int32_t x = 0; x < demo::kViewWidth; ++x) {
        ++all;
        drawn += reduce(px[static_cast<size_t>(y * demo::kViewWidth + x)]) != reduce(static_cast<uint32_t>(background));
      }
    }
    return all ? static_cast<double>(drawn) / static_cast<double>(all) : 0.0;
  }

  // Night one, the rooftop, as its run plays it: east along the roof to
  // behind the guard (the key card taken on the way), the takedown from
  // behind (fire at every prompt), then east through the door to the
  // level's end.
  void finishRooftop() {
    auto* guard = static_cast<CEnemy*>(actor(1));
    ASSERT_TRUE(holdUntil('6', [&] { return guard->x - hero()->x <= 36; }, 200));
    takeDownWithFire(guard);
    ASSERT_EQ(guard->state, CEnemy::kStateNeutralised);
    runFrames(10);
    ASSERT_TRUE(holdUntil('6', [&] { return subState() == 6; }, 200));
  }
  // The rooftop's results after finishRooftop: its one guard struck down at
  // a blow as the hero comes up behind him (no fight, so no prompts), the
  // page on the way taken, the one behind the start left.
  static ResultsCounts rooftopCounts() { return {.finishedOff = 1, .pagesFound = 1}; }
  // The office's hints, by their level text (the title; the body is five
  // on): the cupboard, the vent, the terminal, the lift.
  enum OfficeHint { kCupboardHintText = 0, kVentHintText, kTerminalHintText, kLiftHintText };
  // The hint of the night's level text opened, with hints on, at the
  // column where its zone lies (within a step): on the way here, or
  // earlier in the run (a hint opens once).
  void expectHint(int32_t text, int column) {
    SCOPED_TRACE(text);
    EXPECT_EQ(g().tables.saveData->elements()[51], 0) << "hints on";
    const int32_t id = demo::levelTextId(g().loading.currentLevel, static_cast<int16_t>(text));
    const auto seen = std::find_if(hintsSeen.begin(), hintsSeen.end(), [&](const HintSeen& s) { return s.text == id; });
    ASSERT_NE(seen, hintsSeen.end()) << "the hint never opened";
    EXPECT_NEAR(seen->x, demo::column(column), 40);
  }
  // The office's actors, by id.
  enum OfficeActor {
    kFile = 1,
    kLockPick,
    kKeyCard,
    kCupboard,
    kVentIn,
    kVentOut,
    kTerminal,
    kDoor,
    kOpener,
    kLift,
    kExit,
    kShutter,
    kShutterOpener,
    kSecurityDoor,
    kSecurityOpener,
    kWatchman,
    kCheckpoint
  };

  // Night two, the office, as its run plays it, asserting the state of
  // each feature on the way and comparing its frames when frames is set:
  // east over the file, the lock pick and the key card; into the cupboard
  // and out; up through the vent past the archive wall; fire at the
  // terminal, which opens the glass door; into the lift and up; west along
  // the upper floor (officeUpperFloor goes on from there).
  void officeToUpperFloor(bool frames) {
    auto look = [&](const std::string& name) {
      if (frames) checkFrame(name);
    };
    CHero* h = hero();
    const int32_t ground = 9 * demo::kTile - 1;
    const int32_t upper = 4 * demo::kTile - 1;

    // The three pick-ups, each taken by walking over it.
    ASSERT_TRUE(holdUntil('6', [&] { return h->x >= demo::column(11); }));
    EXPECT_EQ(actor(kFile)->activity, 4);
    EXPECT_EQ(h->itemValue(8, 0), 1) << "the file";
    EXPECT_EQ(actor(kLockPick)->done, 1);
    EXPECT_EQ(h->itemValue(4, 0), 1) << "the lock pick";
    EXPECT_EQ(actor(kKeyCard)->done, 1);
    EXPECT_EQ(h->itemValue(9, 0), 1) << "the key card";
    look("office_01_items_taken");

    // The cupboard: up steps in (hidden, drawn behind it), up steps out.
    // Its hint opens as the hero comes up to it.
    ASSERT_TRUE(holdUntil('6', [&] { return h->x >= demo::column(13) - 4; }));
    expectHint(kCupboardHintText, 12);
    runFrames(3);
    EXPECT_FALSE(g().ingame.heroHidden);
    press('2');
    runFrames(4);
    EXPECT_TRUE(g().ingame.heroHidden) << "in the cupboard";
    EXPECT_EQ(h->paintLayerOverride, 1);
    look("office_02_hidden_in_the_cupboard");
    press('2');
    runFrames(4);
    EXPECT_FALSE(g().ingame.heroHidden) << "out of the cupboard";
    EXPECT_EQ(h->paintLayerOverride, 2);

    // The vent: its hint opens on the way from the cupboard to the grille;
    // the archive wall stops a walk; up at the grille takes the hero
    // through to the other grille beyond it.
    ASSERT_FALSE(holdUntil('6', [&] { return h->x >= demo::column(18); }, 40)) << "through the archive wall";
    expectHint(kVentHintText, 14);
    ASSERT_TRUE(holdUntil('4', [&] { return h->x <= demo::column(15) + 4; }));
    runFrames(3);
    press('2');
    for (int i = 0; i < 30 && h->x != actor(kVentOut)->x; ++i) frame();
    EXPECT_EQ(h->x, actor(kVentOut)->x) << "out of the vent";
    EXPECT_EQ(h->y, ground);
    runFrames(4);
    look("office_03_out_of_the_vent");

    // The terminal: fire works it; once it is done the glass door opens.
    ASSERT_TRUE(holdUntil('6', [&] { return h->x >= demo::column(24) - 10; }));
    expectHint(kTerminalHintText, 23);
    runFrames(3);
    EXPECT_EQ(actor(kDoor)->anim, 4);
    tapActButton();
    EXPECT_EQ(actor(kTerminal)->state, 1) << "the terminal is worked (the act button)";
    runFrames(8);
    look("office_04_working_the_terminal");
    bool sawOpen = false;
    for (int i = 0; i < 80 && !sawOpen; ++i) {
      frame();
      sawOpen = actor(kDoor)->anim == 7;
    }
    EXPECT_EQ(actor(kTerminal)->done, 1);
    ASSERT_TRUE(sawOpen) << "the glass door never opened";
    look("office_05_door_open");

    // The shutter rolls up as the hero comes near; the lift waits for him
    // beyond it, carries him up and lets him out.
    CActor* lift = actor(kLift);
    ASSERT_EQ(lift->y, ground);
    EXPECT_EQ(actor(kShutter)->anim, 0);
    ASSERT_TRUE(stickUntil(70, 0, [&] { return h->x >= demo::column(36) - 8; })) << "the stick east to the lift";
    expectHint(kLiftHintText, 34);
    EXPECT_EQ(actor(kShutter)->anim, 3) << "the shutter never rolled up";
    for (int i = 0; i < 40 && lift->y > (ground + upper) / 2; ++i) frame();
    EXPECT_EQ(h->anim, 107) << "riding the lift";
    EXPECT_LT(lift->y, ground);
    look("office_06_in_the_lift");
    for (int i = 0; i < 60 && h->anim == 107; ++i) frame();
    EXPECT_EQ(lift->y, upper);
    EXPECT_EQ(h->y, upper) << "out of the lift on the upper floor";
    EXPECT_EQ(h->onLift, 0);

    // A step west: the checkpoint.
    EXPECT_EQ(actor(kCheckpoint)->done, 0);
    ASSERT_TRUE(holdUntil('4', [&] { return actor(kCheckpoint)->done == 1; }, 20)) << "the checkpoint";
    EXPECT_EQ(actor(kSecurityDoor)->anim, 8);
  }

  // The office's upper floor, from the lift to the night's end: wait behind
  // the shut security door until the watchman walks west, away from it;
  // follow him through the door, which slides open for the key card, take
  // him down from behind, and go on west to the stairwell.
  // Frames until the office's watchman has just left the east end of his
  // beat, walking west.
  void waitForTheWatchmanWalkingWest() {
    auto* watchman = static_cast<CEnemy*>(actor(kWatchman));
    int32_t before = watchman->x;
    for (int i = 0; i < 400; ++i) {
      frame();
      const bool leaving = watchman->x < before && watchman->x > demo::column(26);
      before = watchman->x;
      if (leaving) break;
    }
    ASSERT_TRUE(watchman->facingLeft) << "the watchman never walked west";
  }

  void officeUpperFloor(bool frames) {
    auto look = [&](const std::string& name) {
      if (frames) checkFrame(name);
    };
    CHero* h = hero();
    const int32_t upper = 4 * demo::kTile - 1;
    CActor* security = actor(kSecurityDoor);
    auto* watchman = static_cast<CEnemy*>(actor(kWatchman));
    EXPECT_EQ(security->anim, 8);
    waitForTheWatchmanWalkingWest();
    ASSERT_FALSE(HasFatalFailure());
    bool sawSliding = false;
    ASSERT_TRUE(holdUntil('4', [&] {
      if (!sawSliding && security->anim == 9) {
        sawSliding = true;
        look("office_07_security_door_opening");
      }
      if (security->anim != 11) {
        EXPECT_GT(h->x, security->x) << "through the shut security door";
      }
      return h->x - watchman->x <= 36;
    }, 200)) << "the hero never came up behind the watchman";
    EXPECT_TRUE(sawSliding);
    EXPECT_EQ(security->anim, 11);
    EXPECT_EQ(watchman->alertMode, 0);
    takeDownWithFire(watchman);
    ASSERT_EQ(watchman->state, CEnemy::kStateNeutralised);
    EXPECT_EQ(g().ingame.alertMeter, 0);
    runFrames(10);
    look("office_08_watchman_down");
    ASSERT_TRUE(holdUntil('4', [&] { return subState() == 6; }, 200)) << "the stairwell";
    EXPECT_EQ(h->y, upper);
    EXPECT_EQ(g().ingame.alertMeter, 0);
  }

  // The office's results after finishOffice: the watchman, its one guard,
  // taken down in a fight of two prompts, both answered; no page taken.
  static ResultsCounts officeCounts() { return {.finishedOff = 1, .promptsAnswered = 2}; }

  void finishOffice(bool frames) {
    officeToUpperFloor(frames);
    if (HasFatalFailure()) return;
    officeUpperFloor(frames);
  }

  // The night of the level played to its level's end.
  void finishNight(int32_t level) {
    const demo::Night& night = demo::nightOfLevel(level);
    if (&night == &demo::rooftopNight()) return finishRooftop();
    if (&night == &demo::officeNight()) return finishOffice(false);
    FAIL() << "no run plays " << night.place;
  }
};
