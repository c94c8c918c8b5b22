// Night six, the meeting, played through by its runs: the hint and the
// doorman's line in the lobby, the checkpoint, the camera region of the
// bar, the conversation at the corner table (a choice of two, single
// answers, a choice of three, portraits on both boxes), the scene of the
// informant leaving by the service door with its sign, the door's sign
// and the notice that follow, the corridor's red light, the results and
// the next night's briefing. The careless run gives the wrong name: the
// bodyguard's line raises the alarm, his shot, the hero-down screen and
// the retry from the checkpoint.
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/demo_last_nights_run.h"

namespace {

class DemoNightMeeting : public DemoLastNightsRun {
 protected:
  static constexpr int32_t kLevel = 5;
  static constexpr int32_t kFeet = 9 * demo::kTile - 1;
  // The hero comes in at column 7; the hint about conversations (its level
  // text, the title) opens at 9.
  static constexpr int kStartColumn = 7;
  static constexpr int kHintColumn = 9;
  static constexpr int16_t kHintTitleText = 13;
  // The meeting's actors, by id (the level's records).
  enum {
    kHintTrigger = 1,
    kHint,
    kSign,
    kName,
    kCheckpoint,
    kInformant,
    kTable,
    kJukebox,
    kSong,
    kCue,
    kGreeting,
    kNames,
    kHurry,
    kArchive,
    kWrongName,
    kDrowned,
    kScene,
    kShot,
    kDoor,
    kDoorOpener,
    kDoorArrow,
    kNoticeTrigger,
    kNotice,
    kRedLight,
    kExit,
    kDoorman,
    kGoodbye,
    kAlarmShot,
    kArrowShower,
    kPage,
    kArchiveOn,
  };
  // Screen element types.
  enum { kTextBox = 4, kMessageBox = 5, kGaugeBar = 6, kMessageBar = 8, kBanner = 14, kHintPopup = 16,
         kSpriteFrame = 18, kTranslucent = 20 };

  // A key held until the condition holds (at most limit frames), whatever
  // opens on the way; whether it came to hold.
  template <class Until>
  bool walkUntil(int32_t keyCode, Until until, int limit) {
    game->keyPressed(keyCode);
    for (int i = 0; i < limit && !until(); ++i) frame();
    game->keyReleased(keyCode);
    return until();
  }

  void look(bool frames, const std::string& name) {
    if (frames) checkFrame(name);
  }

  CGame_Statics::Conversation& talk() const { return g().conversation; }
  bool talking() const { return g().screens.conversationActive; }
  int32_t hintKind() const { return g().screens.hintPopupTimer; }
  bool sceneRunning() const { return g().screens.cinematicTrack >= 0 && g().screens.cinematicFrame >= 0; }
  int32_t answerCount() const { return talk().conversationData[4]; }

  // The screen elements the game posted: free slots are forgotten before a
  // frame, so that a type found after it was posted in it.
  ObjectArray* elements() const { return g().tables.elements.get(); }
  void forgetFreeElements() {
    for (int32_t i = 0; i < elements()->length; ++i) {
      auto* e = static_cast<IntArray*>(elements()->elements()[i]);
      if (e->elements()[7] == 0) e->elements()[0] = 0;
    }
  }
  bool posted(int32_t type) const {
    for (int32_t i = 0; i < elements()->length; ++i) {
      if (static_cast<IntArray*>(elements()->elements()[i])->elements()[0] == type) return true;
    }
    return false;
  }
  // One frame, then whether it posted an element of the type.
  bool framePosts(int32_t type) {
    forgetFreeElements();
    frame();
    return posted(type);
  }

  // The line box read on by taps on it (each tap shows the page whole or
  // goes on) until the record's line is over; whether it is.
  bool readLine() {
    const int32_t record = talk().conversationActor;
    for (int i = 0; i < 12 && talking() && talk().conversationActor == record && talk().conversationBox != 2; ++i) {
      tap(400, 100);
      runFrames(2);
    }
    return !talking() || talk().conversationActor != record || talk().conversationBox == 2;
  }
  // The line shown whole (its reveal run out) without a tap.
  void waitForWholeLine() {
    for (int i = 0; i < 80 && talking() && talk().conversationBox == 1; ++i) frame();
  }
  // An answer of a choice tapped (its row of the answer box).
  void tapAnswer(int32_t k) {
    ASSERT_EQ(talk().conversationBox, 2);
    ASSERT_GT(answerCount(), k);
    IntArray* rects = g().frame.touch->getDialogOptionRects();
    ASSERT_NE(rects, nullptr);
    const int32_t* r = rects->elements() + 4 * k;
    tap(r[0] + r[2] / 2, r[1] + r[3] / 2);
    runFrames(2);
  }
  // A single answer read and given by taps on the answer box.
  void tapSingleAnswer() {
    ASSERT_EQ(talk().conversationBox, 2);
    ASSERT_EQ(answerCount(), 1);
    const int32_t record = talk().conversationActor;
    for (int i = 0; i < 8 && talking() && talk().conversationActor == record; ++i) {
      tap(300, 400);
      runFrames(2);
    }
    ASSERT_TRUE(!talking() || talk().conversationActor != record) << "the answer was never given";
  }

  // Through the lobby: the name over the archway, the jukebox's gauge, the
  // hint (opened by the trigger, closed with a tap), the doorman's line
  // (the conversation ends with it), the checkpoint and into the bar,
  // where the camera region holds.
  void lobby(bool frames) {
    CHero* h = hero();
    EXPECT_EQ(h->x, demo::column(kStartColumn));
    EXPECT_EQ(actor(kCue)->done, 1) << "the sound cue played";
    EXPECT_TRUE(framePosts(kGaugeBar)) << "the jukebox's song";
    EXPECT_EQ(actor(kName)->activity, 1);
    EXPECT_EQ(actor(kHint)->flags & 0x02, 0x02) << "the hint waits for its trigger";
    runFrames(6);
    look(frames, "meeting_01_lobby");

    // The hint: the trigger enables it as the hero passes (walking with the
    // keys: lifting the stylus off the stick would close it at once); the
    // level stands still while it is open; a tap closes it.
    ASSERT_TRUE(walkUntil('6', [&] { return hintKind() != 0; }, 60)) << "the hint never opened";
    EXPECT_EQ(hintKind(), 1) << "a tutorial hint";
    noteHint();
    expectHint(kHintTitleText, kHintColumn);
    EXPECT_EQ(actor(kHint)->state, 1);
    for (int i = 0; i < 12 && g().screens.hintTimer < 120; ++i) frame();
    const int32_t x = h->x;
    EXPECT_TRUE(framePosts(kHintPopup));
    runFrames(10);
    EXPECT_EQ(h->x, x) << "the level stood still under the hint";
    EXPECT_EQ(hintKind(), 1);
    look(frames, "meeting_02_hint");
    tap(400, 240);
    runFrames(2);
    EXPECT_EQ(hintKind(), 0) << "the hint closed";
    EXPECT_EQ(actor(kHint)->activity, 4);
    EXPECT_EQ(actor(kHint)->flags & 0x08, 0) << "and hidden";

    // The doorman: one line, and the conversation is over.
    ASSERT_TRUE(stickUntil(70, 0, [&] { return talking(); }, 60)) << "the doorman never spoke";
    EXPECT_EQ(talk().conversationActor, kDoorman);
    runFrames(2);
    EXPECT_EQ(talk().linePortrait, 20 << 16 | 2) << "the doorman's portrait";
    waitForWholeLine();
    look(frames, "meeting_03_doorman");
    ASSERT_TRUE(readLine());
    EXPECT_FALSE(talking()) << "the line ends the conversation";
    EXPECT_EQ(talk().conversationBox, 1) << "no answer box";
    EXPECT_EQ(actor(kDoorman)->activity, 4);
    EXPECT_EQ(g().ingame.alertMeter, 0);

    // In the lobby the region of the map's first block holds the view at
    // the map's start.
    EXPECT_TRUE(g().levelObjects.regionBoundsSet) << "the region of the map's first block";
    EXPECT_EQ(g().camera.cameraMaxX, -240);
    EXPECT_EQ(g().camera.cameraX, 0);

    // The checkpoint just inside the bar and its banner.
    ASSERT_TRUE(stickUntil(70, 0, [&] { return actor(kCheckpoint)->done == 1; }, 120)) << "the checkpoint";
    EXPECT_TRUE(posted(kBanner));

    // Into the bar: the region over the whole map holds and the camera
    // follows the hero.
    ASSERT_TRUE(stickUntil(70, 0, [&] { return h->x >= 640; }, 60));
    runFrames(2);
    EXPECT_TRUE(g().levelObjects.regionBoundsSet) << "the camera region";
    EXPECT_EQ(g().camera.cameraMinX, 0);
    EXPECT_EQ(g().camera.cameraMaxX, 880);
    EXPECT_NEAR(h->x - g().camera.cameraX, 400, 20) << "the hero in the middle of the view";
    EXPECT_TRUE(framePosts(kSpriteFrame)) << "the informant, drawn through an element";
    look(frames, "meeting_04_in_the_bar");
  }

  // At the table: the conversation, the long way round (the second answer
  // of the first choice, its single answer, the second name, its single
  // answer), taking the right name at last; the scene that follows.
  void meeting(bool frames) {
    CHero* h = hero();
    ASSERT_TRUE(stickUntil(70, 0, [&] { return talking(); }, 80)) << "the conversation never started";
    EXPECT_EQ(talk().conversationActor, kGreeting);
    EXPECT_EQ(actor(kGreeting)->activity, 4);
    const int32_t x = h->x;
    runFrames(3);
    EXPECT_EQ(talk().conversationBox, 1);
    EXPECT_EQ(talk().linePortrait, 20 << 16 | 6) << "the informant's portrait";
    waitForWholeLine();
    EXPECT_EQ(h->x, x) << "the level stands still during the conversation";
    look(frames, "meeting_05_first_line");

    // A choice of two: the second answer, tapped.
    ASSERT_TRUE(readLine());
    ASSERT_EQ(talk().conversationBox, 2);
    EXPECT_EQ(answerCount(), 2);
    EXPECT_EQ(talk().answerPortrait, 20 << 16 | 5) << "the hero's portrait";
    runFrames(4);
    look(frames, "meeting_06_two_answers");
    tapAnswer(1);
    ASSERT_EQ(talk().conversationActor, kHurry) << "the second answer leads on";

    // A single answer, with the hero's portrait in the answer box.
    ASSERT_TRUE(readLine());
    EXPECT_EQ(answerCount(), 1);
    for (int i = 0; i < 40 && talk().answerReveal < 20; ++i) frame();
    look(frames, "meeting_07_one_answer");
    tapSingleAnswer();
    ASSERT_EQ(talk().conversationActor, kNames);

    // A choice of three: down twice with the keys moves to the third and
    // round to the first; the second is tapped.
    ASSERT_TRUE(readLine());
    ASSERT_EQ(talk().conversationBox, 2);
    EXPECT_EQ(answerCount(), 3);
    press('8');
    press('8');
    EXPECT_EQ(talk().conversationOption, 2);
    press('8');
    EXPECT_EQ(talk().conversationOption, 0);
    press('8');
    runFrames(4);
    EXPECT_EQ(talk().conversationOption, 1);
    look(frames, "meeting_08_three_answers");
    tapAnswer(1);
    ASSERT_EQ(talk().conversationActor, kDrowned) << "the second name";
    ASSERT_TRUE(readLine());
    tapSingleAnswer();
    ASSERT_EQ(talk().conversationActor, kArchive) << "the right name at last";

    // The last two lines: the first's answer without text leads on to the
    // second, whose answer without text starts the scene.
    EXPECT_FALSE(sceneRunning());
    ASSERT_TRUE(readLine());
    ASSERT_EQ(talk().conversationActor, kArchiveOn) << "the informant goes on";
    EXPECT_TRUE(talking());
    EXPECT_EQ(answerCount(), 0) << "no answer box between the two lines";
    EXPECT_FALSE(sceneRunning());
    ASSERT_TRUE(readLine());
    EXPECT_FALSE(talking()) << "the conversation ends with the line";
    ASSERT_TRUE(sceneRunning()) << "the answer's target starts the scene";
    EXPECT_EQ(g().ingame.cinematicStarter, kScene);
    EXPECT_TRUE(g().screens.cinematicHoldsHero);
    scene(frames);
  }

  // The scene: the camera goes with the informant to the door, which opens
  // as he goes through, and comes back; the hero waits; the skip key is
  // offered; the sign at the top says where he went (the scene hides the
  // HUD); then the sign over the door.
  void scene(bool frames) {
    CHero* h = hero();
    const int32_t x = h->x;
    CActor* door = actor(kDoor);
    CActor* informant = actor(kInformant);
    CActor* sign = actor(kSign);
    EXPECT_EQ(g().ingame.cinematicSkip, 1) << "the skip key";
    bool sawDoor = false;
    bool sawSign = false;
    int32_t furthest = 0;
    for (int i = 0; i < 200 && sceneRunning(); ++i) {
      forgetFreeElements();
      frame();
      furthest = std::max(furthest, g().camera.cameraX);
      if (!sawDoor && door->anim == 7) {
        sawDoor = true;
        EXPECT_EQ(informant->activity, 4) << "the informant went through first";
        EXPECT_EQ(informant->flags & 0x08, 0);
        look(frames, "meeting_09_scene_at_the_door");
      }
      if (!sawSign && sign->stateTimer >= 16) {
        sawSign = true;
        EXPECT_TRUE(posted(kMessageBar)) << "the sign at the top";
        look(frames, "meeting_10_scene_sign");
      }
      if (sceneRunning()) {
        EXPECT_EQ(h->x, x) << "the hero waits in the scene";
      }
    }
    EXPECT_FALSE(sceneRunning()) << "the scene never finished";
    EXPECT_TRUE(sawDoor) << "the door never opened";
    EXPECT_TRUE(sawSign) << "the sign never showed";
    EXPECT_EQ(furthest, 799) << "the camera went to the door";
    EXPECT_EQ(actor(kScene)->done, 1);
    EXPECT_FALSE(g().screens.cinematicHoldsHero);
    EXPECT_EQ(actor(kDoorOpener)->activity, 4);
    EXPECT_EQ(actor(kDoorArrow)->flags & 0x0A, 0x08) << "the door's sign shows";
    runFrames(4);
    EXPECT_LT(g().camera.cameraX, 700) << "the camera is back with the hero";
    // The door's sign shows as soon as the door comes into the view ahead
    // of the hero walking to it.
    forgetFreeElements();
    ASSERT_TRUE(stickUntil(70, 0, [&] {
      const bool shown = posted(kTextBox);
      forgetFreeElements();
      return shown;
    }, 40)) << "the door's sign";
    EXPECT_LT(h->x, actor(kDoor)->x - 240) << "the door's sign shows only close to the door";
  }

  // To the corridor: the notice (closed with a tap) and the red light,
  // then through the door to the night's end.
  void corridor(bool frames) {
    CHero* h = hero();
    ASSERT_TRUE(stickUntil(70, 0, [&] { return h->x >= 1100; }, 120));
    runFrames(2);
    look(frames, "meeting_11_door_sign");
    ASSERT_TRUE(walkUntil('6', [&] { return hintKind() != 0; }, 120)) << "the notice never opened";
    EXPECT_EQ(hintKind(), 3) << "a notice, closed only by fire";
    EXPECT_TRUE(framePosts(kMessageBox));
    EXPECT_EQ(actor(kRedLight)->flags & 0x02, 0) << "the red light is on";
    runFrames(4);
    look(frames, "meeting_12_notice");
    tap(400, 240);
    runFrames(2);
    EXPECT_EQ(hintKind(), 0);
    EXPECT_EQ(actor(kNotice)->activity, 4);
    EXPECT_TRUE(framePosts(kTranslucent)) << "the red light's pulse";
    ASSERT_TRUE(stickUntil(70, 0, [&] { return h->x >= demo::column(34); }, 80));
    look(frames, "meeting_13_red_light");
    ASSERT_TRUE(stickUntil(70, 0, [&] { return subState() == 6; }, 80)) << "the night's end";
    EXPECT_EQ(h->y, kFeet);
    EXPECT_EQ(g().ingame.alertMeter, 0);
  }
};

TEST_F(DemoNightMeeting, MeetingPlayedThroughToItsResultsAndTheNextNight) {
  ASSERT_TRUE(startAtLevel(kLevel));
  runFrames(4);
  checkFrame("meeting_00_briefing");
  ASSERT_TRUE(enterPlay());
  lobby(true);
  ASSERT_FALSE(HasFatalFailure());
  meeting(true);
  ASSERT_FALSE(HasFatalFailure());
  corridor(true);
  ASSERT_FALSE(HasFatalFailure());
  // Talked through: no guard, lamp or fight; the page not taken.
  ASSERT_TRUE(resultsToNextNight({}, "meeting_14_results"));
  EXPECT_EQ(g().loading.currentLevel, kLevel + 1);
}

// The wrong name: the first answer, then the third name. The bodyguard
// speaks (his own portrait); his last line raises the alarm, and the alarm
// in the bar is his shot: the hero is down. The retry starts again at the
// checkpoint with the alarm over and the conversation to hold again; this
// time the right name is given and the night goes on.
TEST_F(DemoNightMeeting, TheWrongNameBringsTheBodyguardAndTheHeroTriesAgain) {
  ASSERT_TRUE(startAtLevel(kLevel));
  ASSERT_TRUE(enterPlay());
  lobby(false);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(stickUntil(70, 0, [&] { return talking(); }, 80));
  ASSERT_TRUE(readLine());
  // Act with the keys: the first answer is selected; fire gives it.
  EXPECT_EQ(talk().conversationOption, 0);
  press('5');
  runFrames(2);
  ASSERT_EQ(talk().conversationActor, kNames);
  ASSERT_TRUE(readLine());
  tapAnswer(2);
  ASSERT_EQ(talk().conversationActor, kWrongName);
  runFrames(3);
  EXPECT_EQ(talk().linePortrait, 22 << 16) << "the bodyguard's portrait";
  waitForWholeLine();
  checkFrame("meeting_15_the_bodyguard");
  ASSERT_TRUE(readLine());
  tapSingleAnswer();
  ASSERT_EQ(talk().conversationActor, kGoodbye);
  EXPECT_EQ(g().ingame.alertMeter, 0);
  ASSERT_TRUE(readLine());
  EXPECT_FALSE(talking()) << "the line ends the conversation";
  EXPECT_GT(g().ingame.alertMeter, 0) << "and raises the alarm";
  for (int i = 0; i < 20 && subState() != 3; ++i) frame();
  ASSERT_EQ(subState(), 3) << "the hero was never shot down";
  EXPECT_LE(hero()->hitPoints, 0);
  EXPECT_EQ(actor(kAlarmShot)->activity, 4);
  EXPECT_EQ(actor(kShot)->done, 1);

  // The hero-down screen takes keys from its 46th frame on: retry.
  for (int i = 0; i < 60 && g().menus.menuSelection < 50; ++i) frame();
  checkFrame("meeting_16_hero_down");
  press('5');
  for (int i = 0; i < 20 && !playing(); ++i) frame();
  ASSERT_TRUE(playing());
  CHero* h = hero();
  EXPECT_GT(h->hitPoints, 0);
  EXPECT_EQ(h->y, kFeet);
  EXPECT_NEAR(h->x, demo::column(14), 40) << "at the checkpoint";
  EXPECT_EQ(actor(kShot)->done, 0);
  EXPECT_EQ(actor(kAlarmShot)->activity, 1) << "the shot is armed again";
  EXPECT_EQ(g().ingame.alertMeter, 0) << "the alarm is over";
  EXPECT_EQ(actor(kGreeting)->activity, 1) << "the conversation can be held again";
  EXPECT_EQ(actor(kHint)->activity, 4) << "the hint closed before the checkpoint stays closed";
  EXPECT_FALSE(talking());
  runFrames(2);
  checkFrame("meeting_17_again_at_the_checkpoint");

  // The right name this time, straight away.
  ASSERT_TRUE(stickUntil(70, 0, [&] { return talking(); }, 120));
  ASSERT_TRUE(readLine());
  tapAnswer(0);
  ASSERT_EQ(talk().conversationActor, kNames);
  ASSERT_TRUE(readLine());
  tapAnswer(0);
  ASSERT_EQ(talk().conversationActor, kArchive);
  ASSERT_TRUE(readLine());
  ASSERT_EQ(talk().conversationActor, kArchiveOn);
  ASSERT_TRUE(readLine());
  ASSERT_TRUE(sceneRunning());

  // Seen before: the scene is skipped with the Skip soft key. The rest of
  // it plays within the frame: the informant is gone, the door opens, the
  // hero is his own again.
  runFrames(5);
  ASSERT_EQ(g().ingame.cinematicSkip, 1);
  tap(716, 452);
  frame();
  EXPECT_EQ(g().ingame.cinematicSkip, 2) << "the skip is asked";
  frame();
  EXPECT_FALSE(sceneRunning()) << "the scene was not skipped";
  EXPECT_EQ(actor(kInformant)->activity, 4);
  EXPECT_EQ(actor(kScene)->done, 1);
  EXPECT_FALSE(g().screens.cinematicHoldsHero);
  for (int i = 0; i < 20 && actor(kDoor)->anim != 7; ++i) frame();
  EXPECT_EQ(actor(kDoor)->anim, 7) << "the door opened";
  corridor(false);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(subState(), 6);
}

}  // namespace
