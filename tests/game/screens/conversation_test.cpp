// Conversations: revealing and paging a line, the answers and where they
// lead, skipping, and the two boxes on screen. Records are level objects of
// type 120; the level's texts are words of ten 'a's, three to a 360-pixel
// row of the test font.
#include <gtest/gtest.h>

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

}  // namespace
