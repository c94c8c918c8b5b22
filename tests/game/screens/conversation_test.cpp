// Conversations: revealing and paging a line, the answers and where they
// lead, skipping, and the two boxes on screen. Records are level objects of
// type 120; the level's texts are words of ten 'a's, three to a 360-pixel
// row of the test font.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/string.h"
#include "game/actors/CActor.h"
#include "tests/game/actors/actor_fixture.h"

namespace {

using actorfix::record;

constexpr int16_t kRecord = 120;

// A text of n words.
std::string words(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::string(10, 'a');
  return s;
}

// Params: line speaker, answer speaker, line text, kind, three answers
// (text, target), skippable.
std::vector<int16_t> conversation(int16_t text, int16_t kind, std::vector<std::pair<int16_t, int16_t>> answers = {},
                                  int16_t skippable = 0) {
  std::vector<int16_t> p = {0, 1, text, kind, -1, -1, -1, -1, -1, -1, skippable};
  for (size_t k = 0; k < answers.size(); ++k) {
    p[4 + 2 * k] = answers[k].first;
    p[5 + 2 * k] = answers[k].second;
  }
  return p;
}

class Conversation : public ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    testdata::FontLayout layout;
    layout.glyphs = {{u'a', 10, 0, 12}, {u'b', 10, 0, 12}};
    ASpriteEx* font = load(testdata::buildFont(layout));
    const std::vector<int32_t> map = testdata::fontCharMap(layout, 3);
    IntArray* mapArray = newIntArray(static_cast<int32_t>(map.size()));
    std::copy(map.begin(), map.end(), mapArray->elements());
    ASpriteEx::initCharMap(mapArray);
    statics()->CGame.spriteSlots.textFont = font;
    statics()->CGame.spriteSlots.menuFont = font;
    putConstant(81, ":");
    // Level 0's texts (slot 1): 0 three rows, 1 four rows, 2 one row.
    CGame_Statics::Text& t = statics()->CGame.text;
    t.textCounts = newIntArray(14);
    t.textCache = newObjectArray(nullptr, 14);
    ObjectArray* level = newObjectArray(nullptr, 8);
    t.textCache->elements()[1] = level;
    const std::string texts[] = {words(9), words(12), words(1), "b: " + words(1), "b: " + words(2),
                                 words(8) + " {" + words(2) + "}"};
    for (size_t i = 0; i < std::size(texts); ++i) level->elements()[i] = newStringFromCString(texts[i].c_str());
    statics()->CGame.loading.currentLevel = 0;
  }

  CGame_Statics::Conversation& c() { return statics()->CGame.conversation; }
  bool active() { return statics()->CGame.screens.conversationActive; }
  void press(std::initializer_list<int32_t> keys) {
    uint32_t mask = 0;
    for (int32_t k : keys) mask |= 1u << k;
    statics()->CGame.keys.keysPressed = mask;
    statics()->CGame.keys.keysHeld = mask;
  }
  // One play frame of the conversation: steps again at once while a skip runs.
  void step(std::initializer_list<int32_t> keys = {}) {
    press(keys);
    for (int32_t i = 0; i < 100000 && CGame::updateDialog(); ++i) {
    }
    press({});
  }
};

TEST_F(Conversation, AShortLineEndsAfterTwoEarlyPressesOrOneOnAWholePage) {
  startLevel({record(kRecord, 100, 100, 0x08, -1, 0, conversation(0, 1))});
  CGame::startConversation(0);
  EXPECT_TRUE(active());
  EXPECT_TRUE(actor(0)->hasFlag(0x02));  // the record is deactivated
  step();
  ASSERT_EQ(c().conversationBox, 1);
  EXPECT_EQ(c().lineReveal, 1);
  step();
  EXPECT_EQ(c().lineReveal, 4);
  step({5});  // completes the page
  EXPECT_TRUE(active());
  const int32_t whole = c().lineReveal;
  EXPECT_EQ(whole, 9 * 11 - 1);
  step({5});
  EXPECT_FALSE(active());

  CGame::startConversation(0);
  for (int32_t i = 0; i < 60; ++i) step();
  EXPECT_EQ(c().lineReveal, whole + 2);  // grows by 3 past the end at most once
  step({5});
  EXPECT_FALSE(active());
}

TEST_F(Conversation, TheRevealGoesOnFromWherePageOneEnded) {
  startLevel({record(kRecord, 100, 100, 0x08, -1, 0, conversation(1, 1))});
  CGame::startConversation(0);
  step();
  step({5});
  const int32_t firstPageEnd = c().lineReveal;
  step({5});
  EXPECT_TRUE(active());
  EXPECT_EQ(c().lineFirstRow, 3);
  EXPECT_EQ(c().lineReveal, firstPageEnd);
  step();
  EXPECT_EQ(c().lineReveal, firstPageEnd + 3);
  step({5});
  step({5});
  EXPECT_FALSE(active());
  EXPECT_EQ(c().lineFirstRow, 3);  // the last page stays shown
}

TEST_F(Conversation, AHighlightBrokenAcrossPagesGoesOnHighlightedOnTheNextPage) {
  startLevel({record(kRecord, 100, 100, 0x08, -1, 0, conversation(5, 1))});
  CGame::startConversation(0);
  step();
  step({5});
  CGame::paintDialog(g);  // page one ends inside the highlight
  ASSERT_TRUE(statics()->CGame.spriteSlots.textFont->highlight);
  step({5});
  EXPECT_EQ(c().lineFirstRow, 3);
  EXPECT_EQ(c().linePalette, 1);
  EXPECT_FALSE(statics()->CGame.spriteSlots.textFont->highlight);
}

TEST_F(Conversation, AnswersWrapAroundAndLeadToARecordOrACommand) {
  startLevel({record(kRecord, 100, 100, 0x08, -1, 0, conversation(2, 0, {{3, 1}, {4, 2}})),
              record(kRecord, 100, 100, 0x08, -1, 0, conversation(2, 1)),
              record(3, 100, 100)});
  CGame::startConversation(0);
  step();
  step({5});
  step({5});
  ASSERT_EQ(c().conversationBox, 2);
  EXPECT_EQ(c().conversationData[4], 2);
  EXPECT_EQ(c().conversationOption, 0);
  step({1});
  EXPECT_EQ(c().conversationOption, 1);
  step({2});
  EXPECT_EQ(c().conversationOption, 0);
  step({5});  // two answers: taken at once
  EXPECT_EQ(c().conversationActor, 1);
  EXPECT_EQ(c().conversationBox, 0);
  step();
  EXPECT_EQ(c().conversationBox, 1);

  // The second answer: a command to an object that is no record ends it.
  CGame::startConversation(0);
  step();
  step({5});
  step({5});
  step({1});
  step({5});
  EXPECT_EQ(c().conversationActor, 2);
  EXPECT_FALSE(active());
}

TEST_F(Conversation, AnAnswerWithoutTextIsTakenAtOnce) {
  startLevel({record(kRecord, 100, 100, 0x08, -1, 0, conversation(2, 0, {{-1, 1}})),
              record(kRecord, 100, 100, 0x08, -1, 0, conversation(2, 1))});
  CGame::startConversation(0);
  step();
  step({5});
  step({5});
  EXPECT_EQ(c().conversationData[4], 0);
  EXPECT_EQ(c().conversationActor, 1);
  EXPECT_EQ(c().conversationBox, 0);
}

TEST_F(Conversation, ASkipFinishesWithinTheFrameAndStillRaisesTheAlarm) {
  startLevel({record(kRecord, 100, 100, 0x08, -1, 0, conversation(1, 0, {{3, 1}, {4, 2}}, 1)),
              record(kRecord, 100, 100, 0x08, -1, 0, conversation(0, 2)),
              record(kRecord, 100, 100, 0x08, -1, 0, conversation(0, 1))});
  statics()->CGame.screens.alarmOn = false;
  CGame::startConversation(0);
  step();
  step({19});
  EXPECT_FALSE(active());
  EXPECT_EQ(c().conversationActor, 1);  // the first answer
  EXPECT_TRUE(statics()->CGame.screens.alarmOn);
}

TEST_F(Conversation, ASkipThroughRecordsThatLeadBackIntoThemselvesEnds) {
  startLevel({record(kRecord, 100, 100, 0x08, -1, 0, conversation(2, 0, {{3, 0}}, 1)),
              record(kRecord, 100, 100, 0x08, -1, 0, conversation(2, 7, {}, 1))});
  CGame::startConversation(0);
  step();
  step({19});
  EXPECT_FALSE(active());
  // A line kind the conversation cannot go on from ends a skip too.
  CGame::startConversation(1);
  step();
  step({19});
  EXPECT_FALSE(active());
}

TEST_F(Conversation, TheBoxesAreDrawnTopAndBottom) {
  startLevel({record(kRecord, 100, 100, 0x08, -1, 0, conversation(2, 0, {{3, 1}}))});
  CGame::startConversation(0);
  step();
  clear();
  CGame::paintDialog(g);
  EXPECT_NE(pixel(400, 20), 0);   // the line box's band
  EXPECT_EQ(pixel(400, 95), 0xFFFF);  // its white edge
  EXPECT_EQ(pixel(400, 480 - 160), 0xFFFF);  // the answer box's top edge
  EXPECT_EQ(pixel(400, 200), 0);
}

// The answer box with two or three answers: its height follows the answers
// (160 at least), the selected one is framed in a pulsing green, the answer
// speaker's portrait shows only with a single answer, the line's portrait
// stands mirrored at the left, and the box not being read is dimmed.
class ConversationPaint : public Conversation {
 protected:
  void SetUp() override {
    Conversation::SetUp();
    // Slot 20: animation 5 (speaker 1, the answers) blue, 6 (speaker 0, the
    // line) green, both played once.
    installSprite(20, actorfix::spriteOf({{{}, 1}, {{}, 2}, {{}, 3}},
                                         {{{0, 1}}, {{0, 1}}, {{0, 1}}, {{0, 1}}, {{0, 1}}, {{2, 1}}, {{1, 1}}}));
    auto* level = static_cast<ObjectArray*>(statics()->CGame.text.textCache->elements()[1]);
    level->elements()[6] = newStringFromCString(("b: " + words(20)).c_str());  // four rows
  }
  // To the answer box of record 0.
  void toAnswers() {
    CGame::startConversation(0);
    step();
    step({5});
    step({5});
    ASSERT_EQ(c().conversationBox, 2);
  }
  // The answer box's height as the painter works it out from the answers.
  int32_t boxHeight(std::initializer_list<int32_t> texts) {
    ASpriteEx* font = statics()->CGame.spriteSlots.textFont;
    font->setLineSpacing(7);
    int32_t h = 7;
    for (int32_t t : texts) {
      String* text = CGame::getLevelString(t);
      String* answer = text->substringFrom(text->indexOfChar(':', 0) + 1)->trim();
      h += font->getPageHeight(answer, 600) + 7;
    }
    return std::max(h, 160);
  }
  static constexpr uint16_t kBlue = 0x001F;
  static constexpr uint16_t kGreen = 0x07E0;
};

TEST_F(ConversationPaint, TwoAnswersFramedByAPulseWithoutTheAnswerPortrait) {
  startLevel({record(kRecord, 100, 100, 0x08, -1, 0, conversation(2, 0, {{3, 1}, {4, 2}}))});
  toAnswers();
  EXPECT_EQ(boxHeight({3, 4}), 160);
  std::vector<int32_t> pulse;
  for (int32_t i = 0; i < 16; ++i) {
    clear();
    CGame::paintDialog(g);
    pulse.push_back(statics()->CGame.tables.pulse->elements()[0]);
    if (i == 0) {
      // 94 - 6: green 88 % of 255, the frame's top left at (32, 492 - 160 - 3).
      EXPECT_EQ(pixel(32, 329), (224 >> 2) << 5);
      EXPECT_EQ(pixel(400, 320), 0xFFFF);  // the box's top edge
      EXPECT_NE(pixel(660, 470), kBlue);   // no answer portrait with a choice
      EXPECT_EQ(pixel(5, 85), kGreen);     // the line's portrait, mirrored
      EXPECT_NE(pixel(15, 85), kGreen);
    }
  }
  EXPECT_EQ(pulse, (std::vector<int32_t>{88, 82, 76, 70, 64, 58, 52, 58, 64, 70, 76, 82, 88, 94, 100, 94}));
  // The second answer selected: the frame moves below the first answer.
  step({1});
  ASSERT_EQ(c().conversationOption, 1);
  clear();
  CGame::paintDialog(g);
  ASpriteEx* font = statics()->CGame.spriteSlots.textFont;
  const int32_t first = font->getPageHeight(CGame::getLevelString(3)->substringFrom(2)->trim(), 585);
  EXPECT_EQ(pixel(32, 329 + first + 7) & 0xF81F, 0);
  EXPECT_NE(pixel(32, 329 + first + 7), 0);
  EXPECT_EQ(pixel(32, 329), 0x08C3);  // the box's colour where the first frame was
}

TEST_F(ConversationPaint, ThreeAnswersMakeTheBoxTallerThan160) {
  startLevel({record(kRecord, 100, 100, 0x08, -1, 0, conversation(2, 0, {{3, 1}, {6, 2}, {6, 3}}))});
  toAnswers();
  EXPECT_EQ(c().conversationData[4], 3);
  clear();
  CGame::paintDialog(g);
  const int32_t h = boxHeight({3, 6, 6});
  ASSERT_GT(h, 160);
  EXPECT_EQ(pixel(400, 480 - h), 0xFFFF);
  EXPECT_EQ(pixel(400, 480 - h - 1), 0);
  EXPECT_EQ(pixel(700, 480 - h + 2), 0x08C3);
}

TEST_F(ConversationPaint, OneAnswerShowsItsPortraitAndDimsTheLineBox) {
  startLevel({record(kRecord, 100, 100, 0x08, -1, 0, conversation(2, 0, {{3, 1}}))});
  CGame::startConversation(0);
  step();
  clear();
  CGame::paintDialog(g);
  const uint16_t band = pixel(400, 20);  // the line box read: not dimmed
  ASSERT_NE(band, 0);
  step({5});
  step({5});
  ASSERT_EQ(c().conversationBox, 2);
  clear();
  CGame::paintDialog(g);
  EXPECT_EQ(pixel(660, 470), kBlue);  // the answer speaker at (660, 480)
  EXPECT_LT(pixel(400, 20), band);    // the line box dimmed
  EXPECT_EQ(pixel(700, 475), 0x08C3);
}

// After an answer that leads to another record, the old answers stay in the
// box below the new line, dimmed.
TEST_F(ConversationPaint, TheAnswersAreDimmedWhileTheNextLineIsRead) {
  startLevel({record(kRecord, 100, 100, 0x08, -1, 0, conversation(2, 0, {{3, 1}, {4, 1}})),
              record(kRecord, 100, 100, 0x08, -1, 0, conversation(2, 1))});
  toAnswers();
  clear();
  CGame::paintDialog(g);
  EXPECT_EQ(pixel(700, 475), 0x08C3);
  step({5});
  step();
  ASSERT_EQ(c().conversationBox, 1);
  clear();
  CGame::paintDialog(g);
  EXPECT_LT(pixel(700, 475), 0x08C3);
  EXPECT_EQ(pixel(5, 85), kGreen);
}

}  // namespace
