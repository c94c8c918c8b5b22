// Night six, the meeting: a back-street bar, the Blue Lantern, where an
// informant waits at the corner table. In the lobby a hint tells how a
// conversation is held and the doorman says a line; a checkpoint just
// past the bar's archway. At the table the informant talks: the first
// choice has two answers, the second three. The right name makes him
// leave by the service door, which a short scene shows (the camera goes
// with him and comes back, the hero waits, a sign says where he went); the
// door stays open behind him, a sign points at it and a notice tells where
// it leads, and the corridor's red alarm light pulses as the hero goes
// through to the night's end. The wrong name brings the informant's
// bodyguard in: his last line raises the alarm, and the alarm in the bar
// is his shot.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/level_writers.h"
#include "tests/support/map_writers.h"
#include "tools/demo_nights.h"
#include "tools/demo_sprite_builder.h"

namespace demo {

namespace {

// Level sprites of the meeting's objects.
constexpr int32_t kInformantSlot = 56;  // the informant (drawn through a screen element)
constexpr int32_t kJukeboxSlot = 57;    // the jukebox
constexpr int32_t kTableSlot = 58;      // the corner table

// Object types of the meeting besides the shared ones.
constexpr int16_t kSceneType = 4;         // a zone that starts its scene and carries its camera
constexpr int16_t kFurnitureType = 8;     // background furniture
constexpr int16_t kBehindType = 13;       // an object drawn behind the others
constexpr int16_t kElementType = 39;      // an object drawn through a screen element
constexpr int16_t kSoundCueType = 119;
constexpr int16_t kConversationType = 120;
constexpr int16_t kFloatingTextType = 122;

// Zone kinds (the zone's animation).
constexpr int16_t kCheckpointZone = 1;
constexpr int16_t kEndZone = 4;
constexpr int16_t kDeadlyZone = 5;
constexpr int16_t kPulseZone = 11;

// Indicator kinds.
constexpr int16_t kArrow = 0;
constexpr int16_t kNotice = 2;
constexpr int16_t kSign = 3;
constexpr int16_t kGauge = 4;
constexpr int16_t kHint = 6;

// Conversation speakers: the portraits the conversation boxes show.
constexpr int16_t kInformant = 0;
constexpr int16_t kHeroSpeaker = 1;
constexpr int16_t kBodyguard = 3;
constexpr int16_t kDoorman = 9;

// Tiles. Background: 0 wallpaper, 1 window, 2 bottle shelf, 3 wall lamp,
// 4 the corridor's bare wall, 5 the archway. Foreground: 0 the bar's
// boards, 1 brick, 2 the counter.
enum : uint16_t { kPaper = 0, kWindow, kShelf, kLamp, kBare, kArch };
enum : uint16_t { kBoards = 0, kBrick, kCounter };
constexpr uint16_t kSolid = 1;  // collision: a cell one cannot pass

// The Blue Lantern, row by row. Background: '.' wallpaper, 'w' window, 'b'
// bottle shelf, 'l' lamp, 'c' the corridor, 'a' the archway; foreground
// and collision: '#' brick, '=' boards, 'k' the counter under the shelf.
// The lobby is columns 1 to 12 (the hero comes in at 7, clear of the
// on-screen stick; the hint at 9, the doorman at 10), the archway 13, the bar 14 to 28 (the
// corner table at 20, the informant at 21), the corridor 29 to 38 with the
// service door at 33.
const char* const kBar[kMapRows] = {
    "########################################",
    "#............a...............#ccccccccc#",
    "#..l....l....a..l...l........#ccccccccc#",
    "#............a...............#ccccccccc#",
    "#....w....w..a....w....bbbbb.#ccccccccc#",
    "#............a.........bbbbb.#ccccccccc#",
    "#............a.........bbbbb.cccccccccc#",
    "#............a...............cccccccccc#",
    "#............a.........kkkkk.cccccccccc#",
    "========================================",
    "########################################",
    "########################################",
};

Bytes meetingMap();

// The meeting's actors, by id.
enum : int16_t {
  kHeroId = 0,
  kHintTriggerId,
  kHintId,
  kSignId,
  kNameId,
  kCheckpointId,
  kInformantId,
  kTableId,
  kJukeboxId,
  kSongId,
  kCueId,
  kGreetingId,    // the first line: two answers
  kNamesId,       // three answers
  kHurryId,       // one answer
  kArchiveId,     // the right name: the scene starts
  kWrongNameId,   // the wrong name: the bodyguard
  kDrownedId,     // one answer back to the archive
  kSceneId,
  kShotId,        // the bodyguard's shot: a deadly zone the answer sets off
  kDoorId,
  kDoorOpenerId,
  kDoorArrowId,
  kNoticeTriggerId,
  kNoticeId,
  kRedLightId,
  kExitId,
  kDoormanId,      // the lobby's line: the conversation ends with it
  kGoodbyeId,      // the bodyguard's last line: it raises the alarm
  kAlarmShotId,    // the alarm in the bar: the bodyguard's shot
  kArrowShowerId,  // shows the door's sign once the informant is gone
  kPageId,         // the ledger page in the lobby, behind the hero where he starts
  kArchiveOnId,    // the right name's second line: its answer starts the scene
  kActorCount
};

// The level texts by number (the conversation's lines and answers, the
// hint, the sign and the notice).
enum : int16_t {
  kGreetingText = 0,
  kNoOneText,
  kTwoMenText,
  kNamesText,
  kAccountantText,
  kHarbourText,
  kSenderText,
  kHurryText,
  kTellMeText,
  kArchiveText,
  kWrongNameText,
  kDrownedText,
  kThenText,
  kHintTitleText,
  kSignText,
  kNameText,
  kNoticeText,
  kArrowText,
  kHintBodyText,  // the hint's title + 5
  kDoormanText,
  kWaitText,
  kGoodbyeText,
  kArchiveOnText,
  kTextCount
};
static_assert(kHintBodyText == kHintTitleText + 5, "a hint's body follows its title by five");

// The id of a level text as the screens that take whole text ids name it
// (the hint, the signs, the floating name): the level's text slot above
// the number.
int16_t wholeTextId(int16_t text) { return levelTextId(5, text); }

// A conversation record: the speaker of the line, the speaker of the
// answers, the line and up to three answers with the record each leads to;
// the line's kind is 0 (answers follow), or 1 (the conversation ends with
// the line) and 2 (it ends and the alarm is raised) without answers.
constexpr int16_t kAnswersFollow = 0;
constexpr int16_t kLastLine = 1;
constexpr int16_t kAlarmLine = 2;
std::vector<int16_t> conversation(int16_t speaker, int16_t answerer, int16_t line,
                                  std::vector<std::pair<int16_t, int16_t>> answers, int16_t kind = kAnswersFollow) {
  std::vector<int16_t> p{speaker, answerer, line, kind};
  answers.resize(3, {-1, -1});
  for (const auto& [text, target] : answers) {
    p.push_back(text);
    p.push_back(target);
  }
  p.push_back(0);  // not skippable
  return p;
}

// A key of a scene's track: its frame, the animation it starts, the
// position and the flags (0x01 facing left, 0x02 hidden, 0x04 leaves the
// scene, 0x10 keeps its position).
std::array<uint8_t, 8> sceneKey(uint8_t time, uint8_t anim, int16_t x, int16_t y, uint8_t flags) {
  return {time, anim, 0xFF, static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(x),
          static_cast<uint8_t>(y >> 8), static_cast<uint8_t>(y), flags};
}

constexpr int16_t kFeet = 9 * kTile - 1;  // feet on the floor
constexpr int kStartColumn = 7;
constexpr int kHintColumn = 9;

Bytes meetingLevel() {
  testdata::LevelData l;
  const std::array<int16_t, 4> standing{-20, -80, 20, 0};
  auto at = [](int16_t flags, int32_t slot, int16_t anim, int16_t x, int16_t y, std::array<int16_t, 4> zone) {
    return std::array<int16_t, 9>{flags, static_cast<int16_t>(slot), anim, x, y, zone[0], zone[1], zone[2], zone[3]};
  };
  const int16_t tableX = column(21);
  const int16_t doorX = column(33);
  std::vector<testdata::ActorRecord> r(kActorCount);
  r[kHeroId] = actorRecord(type::kHero, at(8, kHeroSlot, 54, column(kStartColumn), kFeet, standing),
                           std::vector<int16_t>(8, 0));

  // The lobby. A step on, the hint about conversations opens (it waits,
  // disabled, for the trigger's command); then the doorman's line.
  r[kHintId] = actorRecord(kIndicatorType, at(2, -1, 0, column(kHintColumn), 5 * kTile, {-20, -20, 20, 20}),
                           {kHint, wholeTextId(kHintTitleText), 0, 0, 0, 0, -1});
  r[kHintTriggerId] = actorRecord(type::kTrigger, at(0, -1, 0, column(kHintColumn), kFeet, {-20, -120, 20, 0}),
                                  {kHeroId, 1, kHeroId, 0, 0, kHintId, 0, -1, 0, 0});
  // The bar's name over the archway, as long as the night lasts.
  r[kNameId] = actorRecord(kFloatingTextType, at(8, -1, 0, column(16), 3 * kTile, {0, 0, 160, 24}),
                           {wholeTextId(kNameText), 30000});
  r[kDoormanId] = actorRecord(kConversationType, at(0, -1, 0, column(10), kFeet, {-20, -80, 20, 0}),
                              conversation(kDoorman, kHeroSpeaker, kDoormanText, {}, kLastLine));
  // The checkpoint just inside the bar: a restart from it shows the hero
  // clear of the on-screen stick while the bar settles under the whole
  // map's view (centred on half his x).
  r[kCheckpointId] = actorRecord(type::kZone, at(0, -1, kCheckpointZone, column(14), kFeet, {-20, -120, 20, 0}), {});
  // The informant at the corner table, facing the way the hero comes; the
  // jukebox by the archway, its song's gauge over it; the sound cue starts
  // the bar's music when the bar comes into view.
  r[kInformantId] = actorRecord(kElementType, at(9, kInformantSlot, 0, tableX, kFeet, standing), {});
  r[kTableId] = actorRecord(kFurnitureType, at(8, kTableSlot, 0, column(20), kFeet, {-40, -40, 40, 0}), {});
  r[kJukeboxId] = actorRecord(kBehindType, at(8, kJukeboxSlot, 0, column(16), kFeet, {-20, -80, 20, 0}), {});
  r[kSongId] = actorRecord(kIndicatorType, at(8, -1, 0, column(16) - 20, kFeet - 90, {-20, -20, 20, 20}),
                           {kGauge, -1, 400, 0, 0, 0, -1});
  r[kCueId] = actorRecord(kSoundCueType, at(0, -1, 0, column(16), kFeet, {-20, -80, 20, 0}), {31, 0});

  // The conversation: the first record is the one the hero walks into;
  // the others are reached only by answers (disabled, they never start
  // one of their own).
  r[kGreetingId] = actorRecord(kConversationType, at(1, -1, 0, column(18), kFeet, {-20, -80, 20, 0}),
                               conversation(kInformant, kHeroSpeaker, kGreetingText,
                                            {{kNoOneText, kNamesId}, {kTwoMenText, kHurryId}}));
  auto record = [&](std::vector<int16_t> params) {
    return actorRecord(kConversationType, at(2, -1, 0, column(1), 2 * kTile, {0, 0, 1, 1}), std::move(params));
  };
  r[kNamesId] = record(conversation(kInformant, kHeroSpeaker, kNamesText,
                                    {{kAccountantText, kArchiveId}, {kHarbourText, kDrownedId}, {kSenderText, kWrongNameId}}));
  r[kHurryId] = record(conversation(kInformant, kHeroSpeaker, kHurryText, {{kTellMeText, kNamesId}}));
  r[kDrownedId] = record(conversation(kInformant, kHeroSpeaker, kDrownedText, {{kThenText, kArchiveId}}));
  // Answers without a text of their own are taken as soon as the line is
  // read: the informant's next line follows, or the scene starts.
  r[kArchiveId] = record(conversation(kInformant, kHeroSpeaker, kArchiveText, {{-1, kArchiveOnId}}));
  r[kArchiveOnId] = record(conversation(kInformant, kHeroSpeaker, kArchiveOnText, {{-1, kSceneId}}));
  r[kWrongNameId] = record(conversation(kBodyguard, kHeroSpeaker, kWrongNameText, {{kWaitText, kGoodbyeId}}));
  r[kGoodbyeId] = record(conversation(kBodyguard, kHeroSpeaker, kGoodbyeText, {}, kAlarmLine));
  // The alarm in the bar (alert meter above 0, condition 2) sets off the
  // bodyguard's shot: a deadly zone applies its effect on any command.
  r[kShotId] = actorRecord(type::kZone, at(2, -1, kDeadlyZone, column(1), 2 * kTile, {0, 0, 1, 1}), {});
  r[kAlarmShotId] = actorRecord(type::kTrigger, at(0, -1, 0, column(20), kFeet, {-900, -400, 900, 100}),
                                {kHeroId, 2, kHeroId, 0, 0, kShotId, 0, -1, 0, 0});

  // The scene: the zone over the table starts it when the answer enables
  // it; the skip key is offered (parameter 1).
  r[kSceneId] = actorRecord(kSceneType, at(2, -1, 1, column(18), kFeet, {-80, -120, 80, 0}), {0, 1});

  // Once the informant has gone through it (condition 3: he is finished)
  // the service door opens, a sign marks it for 60 frames (its text goes to
  // the top of the view) and the sign over the door shows; the notice and
  // the red light wait for the hero at the corridor's start.
  r[kDoorId] = actorRecord(type::kDoor, at(8, kPropsSlot, 4, doorX, kFeet, {-40, -120, 40, 0}), {});
  r[kDoorOpenerId] = actorRecord(type::kTrigger, at(0, -1, 0, column(20), kFeet, {-900, -400, 900, 100}),
                                 {kInformantId, 3, kInformantId, 3, 0, kDoorId, 0, kSignId, 2, 0});
  r[kSignId] = actorRecord(kIndicatorType, at(2, -1, 0, doorX + 36, kFeet - 60, {-20, -20, 20, 20}),
                           {kSign, wholeTextId(kSignText), 60, 0, 0, 0, -1});
  r[kArrowShowerId] = actorRecord(type::kTrigger, at(0, -1, 0, column(20), kFeet, {-900, -400, 900, 100}),
                                  {kInformantId, 3, kHeroId, 0, 0, kDoorArrowId, 0, -1, 0, 0});
  r[kDoorArrowId] = actorRecord(kIndicatorType, at(2, -1, 0, doorX, kFeet - 3 * kTile, {-20, -20, 20, 20}),
                                {kArrow, wholeTextId(kArrowText), 0, 0, 0, 0, -1});
  r[kNoticeTriggerId] = actorRecord(type::kTrigger, at(0, -1, 0, column(30), kFeet, {-20, -120, 20, 0}),
                                    {kHeroId, 1, kHeroId, 0, 0, kNoticeId, 0, kRedLightId, 0, 0});
  r[kNoticeId] = actorRecord(kIndicatorType, at(2, -1, 0, column(30), 5 * kTile, {-20, -20, 20, 20}),
                             {kNotice, wholeTextId(kNoticeText), 0, 0, kDoorId, 8, -1});
  r[kRedLightId] = actorRecord(type::kZone, at(2, -1, kPulseZone, column(34), kFeet, {-200, -320, 200, 0}), {});
  r[kExitId] = actorRecord(type::kZone, at(0, -1, kEndZone, column(37), kFeet, {-40, -120, 40, 0}), {});
  r[kPageId] = ledgerPage(column(kStartColumn - 1), kFeet);
  placeViewRegions(r);
  l.actors.records = r;

  // The scene, 140 frames. The zone carries the camera (its animation 1:
  // no camera regions, the whole level) from the table to the door, waits
  // there and comes back to the hero (animation 0: the regions again);
  // the informant walks to the door and is gone through it at frame 81;
  // the hero stays where he is.
  const int16_t camY = 300;
  testdata::CinematicData scene;
  scene.id = 140;
  scene.tracks = {
      {kSceneId,
       {sceneKey(0, 1, tableX, camY, 0), sceneKey(60, 1, doorX, camY, 0), sceneKey(110, 1, doorX, camY, 0),
        sceneKey(139, 0, column(18), camY, 0)}},
      {kInformantId,
       {sceneKey(0, 1, tableX, kFeet, 0), sceneKey(80, 1, static_cast<int16_t>(doorX - 10), kFeet, 0),
        sceneKey(81, 0, static_cast<int16_t>(doorX - 10), kFeet, 0x02 | 0x04)}},
      {kHeroId, {sceneKey(0, 0, 0, 0, 0x10)}},
  };
  l.cinematics = {scene};
  return testdata::levelData(l);
}

// ---- Pictures ------------------------------------------------------------------------------

std::vector<uint32_t> meetingPalette() {
  std::vector<uint32_t> p = standardPalette();
  p[kCoat] = 0xFF5A2634u;      // the wine-red wallpaper
  p[kCoatDark] = 0xFF381822u;  // its shade
  p[kDark] = 0xFF121A2Cu;      // the night outside, the corridor's dark
  p[kGrey] = 0xFF7A5C40u;      // wood
  p[kAccent] = 0xFFD8A040u;    // brass, the lamps' glow
  p[kSkin] = 0xFFC89070u;
  return p;
}

TileSet meetingTiles(bool foreground) {
  TileSet t;
  t.palette = meetingPalette();
  std::vector<Indexed> pictures;
  if (!foreground) {
    Indexed paper(40, 40, kCoat);
    for (int x = 4; x < 40; x += 10) paper.rect(x, 0, 2, 40, kCoatDark);
    paper.rect(0, 36, 40, 4, kGrey);
    Indexed window = paper;
    window.rect(6, 4, 28, 30, kGrey);
    window.rect(8, 6, 24, 26, kDark);
    window.rect(19, 6, 2, 26, kGrey);
    window.rect(12, 12, 2, 2, kLight);
    Indexed shelf(40, 40, kCoatDark);
    shelf.rect(0, 30, 40, 4, kGrey);
    for (int x = 3; x < 40; x += 7) {
      shelf.rect(x, 14, 4, 16, x % 2 ? kAccent : kDark);
      shelf.rect(x + 1, 9, 2, 5, kInk);
    }
    Indexed lamp = paper;
    lamp.rect(16, 8, 8, 4, kAccent);
    lamp.disc(20, 16, 5, kLight);
    Indexed bare(40, 40, kDark);
    bare.rect(0, 19, 40, 1, kInk);
    bare.rect(0, 39, 40, 1, kInk);
    bare.rect(10, 0, 1, 19, kInk);
    bare.rect(30, 20, 1, 19, kInk);
    Indexed arch(40, 40, kGrey);
    arch.rect(4, 0, 32, 40, kCoatDark);
    arch.rect(8, 0, 24, 40, kInk);
    pictures = {paper, window, shelf, lamp, bare, arch};
  } else {
    Indexed boards(40, 40, kGrey);
    boards.rect(0, 0, 40, 3, kAccent);
    for (int x = 0; x < 40; x += 13) boards.rect(x, 3, 1, 37, kCoatDark);
    boards.rect(0, 20, 40, 1, kCoatDark);
    Indexed brick(40, 40, kCoatDark);
    for (int y = 0; y < 40; y += 10) {
      brick.rect(0, y, 40, 1, kInk);
      brick.rect((y / 10) % 2 ? 10 : 30, y, 1, 10, kInk);
    }
    Indexed counter(40, 40);
    counter.rect(0, 0, 40, 5, kAccent);
    counter.rect(0, 5, 40, 35, kGrey);
    counter.rect(0, 5, 40, 1, kInk);
    for (int x = 6; x < 40; x += 14) counter.rect(x, 12, 6, 22, kCoatDark);
    pictures = {boards, brick, counter};
  }
  t.tiles = std::move(pictures);
  return t;
}

Bytes meetingMap() {
  const uint16_t back = tileBase(meetingNight(), false);
  const uint16_t front = tileBase(meetingNight(), true);
  auto b = [&](uint16_t tile) { return static_cast<uint16_t>(back + tile); };
  auto f = [&](uint16_t tile) { return static_cast<uint16_t>(front + tile); };
  return mapFromRows(kBar, b(kPaper),
                     {{'w', b(kWindow), {}, {}},
                      {'b', b(kShelf), {}, {}},
                      {'l', b(kLamp), {}, {}},
                      {'c', b(kBare), {}, {}},
                      {'a', b(kArch), {}, {}},
                      {'k', {}, f(kCounter), {}},
                      {'#', {}, f(kBrick), kSolid},
                      {'=', {}, f(kBoards), kSolid}})
      .build();
}

// A man in a long coat and a hat: standing (step 0) or in a stride.
Indexed coatedMan(int step) {
  Indexed c(40, 84);
  c.rect(8, 0, 24, 4, kInk);     // the hat's brim
  c.rect(12, -6 + 6, 16, 2, kInk);
  c.rect(13, 2, 14, 6, kInk);    // its crown
  c.rect(14, 8, 12, 12, kSkin);  // the face
  c.rect(22, 12, 2, 2, kInk);
  c.rect(10, 20, 20, 40, kGrey);  // the coat
  c.rect(19, 20, 2, 40, kCoatDark);
  c.rect(6 + step, 24, 5, 28, kGrey);  // an arm
  const int spread = step ? 6 : 2;
  c.rect(18 - spread, 60, 5, 22, kInk);  // the legs
  c.rect(18 + spread, 60, 5, 22, kInk);
  c.rect(16 - spread, 82, 8, 2, kInk);
  c.rect(17 + spread, 82, 8, 2, kInk);
  return c;
}

Bytes informantSprite() {
  SpriteBuilder b;
  b.palette = meetingPalette();
  b.withBoxes();
  const std::array<int, 4> box{-12, -84, 12, 0};
  const int still = b.frame(coatedMan(0), -20, -84, box);
  const int stride = b.frame(coatedMan(4), -20, -84, box);
  Indexed smoking = coatedMan(0);
  smoking.rect(28, 14, 8, 2, kWhite);  // a cigarette's glow
  smoking.rect(36, 14, 2, 2, kAccent);
  const int puff = b.frame(smoking, -20, -84, box);
  b.anim({{still, 12}, {puff, 8}});
  b.anim({{still, 3}, {stride, 3}});
  return b.build();
}

// The jukebox: its lights run round (three frames).
Bytes jukeboxSprite() {
  SpriteBuilder b;
  b.palette = meetingPalette();
  b.withBoxes();
  const std::array<int, 4> box{-20, -80, 20, 0};
  std::vector<std::pair<int, int>> lights;
  for (int k = 0; k < 3; ++k) {
    Indexed c(40, 80, kGrey);
    c.rect(2, 0, 36, 30, kAccent);
    c.rect(6, 4, 28, 22, kCoatDark);
    c.rect(8, 36, 24, 30, kDark);
    for (int y = 0; y < 3; ++y) c.rect(10, 40 + 8 * y, 20, 3, y == k ? kLight : kCoat);
    c.rect(0, 74, 40, 6, kInk);
    lights.push_back({b.frame(c, -20, -80, box), 4});
  }
  b.anim(lights);
  return b.build();
}

// The corner table with its lamp; drawn through mapping 0, one that
// changes nothing.
Bytes tableSprite() {
  SpriteBuilder b;
  b.palette = meetingPalette();
  b.withBoxes();
  Indexed c(80, 70);
  c.rect(0, 30, 80, 6, kGrey);
  c.rect(0, 36, 80, 2, kInk);
  c.rect(36, 38, 8, 30, kGrey);
  c.rect(24, 66, 32, 4, kInk);
  c.rect(30, 22, 4, 8, kInk);  // a glass and the lamp
  c.rect(54, 14, 4, 16, kAccent);
  c.disc(56, 10, 6, kLight);
  b.anim({{b.frame(c, -40, -70, std::array<int, 4>{-40, -40, 40, 0}), 1}});
  b.file.mappings.assign(1, {});
  return b.build();
}

std::vector<std::pair<int32_t, Bytes>> meetingSprites() {
  return {{kInformantSlot, informantSprite()}, {kJukeboxSlot, jukeboxSprite()}, {kTableSlot, tableSprite()}};
}

std::vector<std::string> meetingTexts() {
  std::vector<std::string> t(kTextCount);
  t[kGreetingText] = "You came. Did anyone follow you up the stairs?";
  t[kNoOneText] = "{Me} No one. I came over the roofs.";
  t[kTwoMenText] = "{Me} Two men in grey. I lost them at the market.";
  t[kNamesText] = "Good. The ledger names three men. Which one do you want?";
  t[kAccountantText] = "{Me} The accountant.";
  t[kHarbourText] = "{Me} The harbour master.";
  t[kSenderText] = "{Me} The man who sent you.";
  t[kHurryText] = "Then be quick. They will not look for long.";
  t[kTellMeText] = "{Me} Tell me what you know.";
  // A line's box holds three rows: a longer reply is two lines, one record
  // leading to the next.
  t[kArchiveText] = "The accountant keeps the ledger in the archive.";
  t[kArchiveOnText] = "I leave by the service door and leave it open. Watch.";
  t[kWrongNameText] = "Wrong name, friend.";
  t[kWaitText] = "{Me} Wait. I meant the accountant.";
  t[kGoodbyeText] = "Too late. You were never here.";
  t[kDoormanText] = "We are closed. Your man waits at the corner table, and mind his friend.";
  t[kDrownedText] = "The harbour master drowned on Sunday. Choose again.";
  t[kThenText] = "{Me} Then the accountant.";
  t[kHintTitleText] = "Talking";
  t[kSignText] = "He is gone. The door stays open.";
  t[kNameText] = "THE BLUE LANTERN";
  t[kNoticeText] = "The service door is open: the archive lies beyond it.";
  t[kArrowText] = "Service door";
  t[kHintBodyText] = "Walk up to the informant. Tap the upper box or press Act to read on;|"
                     "tap an answer to give it, or choose it with up and down and press Act.";
  return t;
}

}  // namespace

const Night& meetingNight() {
  static const Night night{"the meeting", meetingMap, meetingLevel, [] { return meetingTiles(false); },
                           [] { return meetingTiles(true); }, meetingSprites,
                           "The Meeting",
                           "Meet the informant at the|Blue Lantern and choose|your answers well.",
                           "A back-street bar, the Blue Lantern, after closing.|"
                           "An informant waits at the corner table.|"
                           "He knows who keeps the ledger, and he talks|"
                           "to those who answer well. Choose carefully:|"
                           "his bodyguard is never far away.",
                           meetingTexts};
  return night;
}

}  // namespace demo
