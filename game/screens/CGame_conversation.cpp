// Conversations: a line box at the top (portrait and a line revealed a few
// characters a frame, three rows a page) and an answer box at the bottom
// (one reply, or two or three answers to choose from). Each step of a
// conversation is a level object of type 120 whose parameters name the line,
// the answers and where each answer leads.
#include <algorithm>

#include "core/constants.h"
#include "core/string.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/actors/CActor.h"
#include "game/screens/menu_support.h"

using namespace menus;

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

constexpr int32_t kRecordType = 120;
constexpr int32_t kLineWidth = 360;
constexpr int32_t kAnswerWidth = 280;
constexpr int32_t kPageRows = 3;
constexpr int32_t kRevealStep = 3;
constexpr int32_t kNoTarget = 0xFFFF;
constexpr int32_t kKeyUp = 1;
constexpr int32_t kKeyDown = 2;
constexpr int32_t kKeyFire = 5;
constexpr int32_t kKeyRightSoft = 19;
constexpr int32_t kAlarmSound = 14;
constexpr int32_t kPromptSlot = 14;
constexpr int32_t kPromptAnim = 76;
constexpr int32_t kLabelSeparator = 81;
// A skip pages through records within one frame; a chain of records that
// leads back into itself would never end it, so a skip ends the
// conversation after this many steps.
constexpr int32_t kSkipStepLimit = 4096;

CGame_Statics::Conversation& conv() { return game().conversation; }
bool& active() { return screens().conversationActive; }
ASpriteEx* font() { return game().spriteSlots.textFont; }

int32_t textOf(int32_t word) { return word >> 16; }
int32_t targetOf(int32_t word) { return word & 0xFFFF; }

// The record of an actor id: a type-120 object, else null.
CActor* recordAt(int32_t id) {
  CActor* a = CActor::actorAt(id);
  return a && a->actorType == kRecordType ? a : nullptr;
}

void endConversation() { active() = false; }

// The selected answer (or the answer taken at once) leads to its target:
// a record's line next, a command to any other object, or the end.
void follow(int32_t target) {
  if (target == kNoTarget) {
    endConversation();
    return;
  }
  conv().conversationActor = target;
  if (recordAt(target)) {
    conv().conversationBox = 0;
    return;
  }
  if (CActor* other = CActor::actorAt(target)) other->onCommand(0, nullptr);
  endConversation();
}

int32_t pageEnd(String* text, int32_t width, int32_t firstRow) {
  ASpriteEx* f = font();
  return f && text ? f->getPageEndIndex(text, width, firstRow, kPageRows) : 0;
}

int32_t lineCount(String* text, int32_t width) {
  ASpriteEx* f = font();
  return f && text ? f->getPageLines(text, width) : 0;
}

// Another page after firstRow (already moved on by a page)? Carries a
// highlight open at the page's end into palette.
bool anotherPage(String* text, int32_t width, int32_t firstRow, uint8_t& palette) {
  const int32_t rows = lineCount(text, width);
  if (rows <= kPageRows || firstRow / kPageRows > (rows + 2) / kPageRows - 1) return false;
  if (ASpriteEx* f = font()) {
    if (f->highlight) {
      f->highlight = false;
      palette = 1;
    }
    f->currentPalette = 0;
  }
  return true;
}

bool skipRequested() {
  CGame_Statics::Conversation& c = conv();
  if (!c.conversationSkippable || c.conversationSkipping || !CGame::isKeyPressed(kKeyRightSoft)) return false;
  c.conversationSkipping = 1;
  return true;
}

void startLine() {
  CGame_Statics::Conversation& c = conv();
  CActor* r = CActor::actorAt(c.conversationActor);
  if (!r) {
    endConversation();
    return;
  }
  c.linePortrait = CGame::speakerPortrait(r->param(0));
  c.conversationData[0] = r->param(2) << 16 | (r->param(3) & 0xFFFF);
  if (r->param(10) == 1) c.conversationSkippable = 1;
  if (ASpriteEx* f = font()) f->currentPalette = 0;
  c.linePalette = 0;
  c.conversationBox = 1;
  c.lineFirstRow = 0;
  c.lineReveal = 1;
}

void openAnswers() {
  CGame_Statics::Conversation& c = conv();
  CActor* r = CActor::actorAt(c.conversationActor);
  if (ASpriteEx* f = font()) f->currentPalette = 0;
  c.answerPalette = 0;
  c.conversationBox = 2;
  c.answerFirstRow = 0;
  c.answerReveal = 1;
  c.answerPortrait = CGame::speakerPortrait(r ? r->param(1) : -1);
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t text = r ? r->param(4 + 2 * k) : -1;
    const int32_t target = r ? r->param(5 + 2 * k) : -1;
    c.conversationData[1 + k] = text << 16 | (target & 0xFFFF);
  }
  c.conversationData[4] = 1 + (c.conversationData[2] != -1) + (c.conversationData[3] != -1);
  c.conversationOption = 0;
  const int32_t first = c.conversationData[1];
  if ((textOf(first) & 0xFFFF) == kNoTarget && targetOf(first) != kNoTarget) {
    c.conversationData[4] = 0;
    follow(targetOf(first));
  }
}

void stepLine() {
  CGame_Statics::Conversation& c = conv();
  if (skipRequested()) return;
  String* text = CGame::getLevelString(textOf(c.conversationData[0]));
  const bool fire = CGame::isKeyPressed(kKeyFire);
  const int32_t end = pageEnd(text, kLineWidth, c.lineFirstRow);
  if (!fire && !c.conversationSkipping) {
    if (c.lineReveal < end) c.lineReveal += kRevealStep;
    return;
  }
  if (c.lineReveal < end) {
    c.lineReveal = end;
    return;
  }
  c.lineFirstRow += kPageRows;
  if (anotherPage(text, kLineWidth, c.lineFirstRow, c.linePalette)) return;
  c.lineFirstRow -= kPageRows;
  switch (static_cast<int16_t>(c.conversationData[0] & 0xFFFF)) {
    case 1:
      endConversation();
      break;
    case 2:
      endConversation();
      CGame::raiseAlarm();
      CGame::playSound(0, kAlarmSound, 1, false);
      break;
    case 0:
      openAnswers();
      break;
    default:
      // A line of any other kind has nowhere to lead: it ends the
      // conversation as a plain line does (kept on screen, it could only be
      // left by a skip, with the pause menu shut meanwhile).
      endConversation();
      break;
  }
}

void stepAnswers() {
  CGame_Statics::Conversation& c = conv();
  if (skipRequested()) return;
  const int32_t count = c.conversationData[4];
  if (count <= 0) {
    endConversation();
    return;
  }
  if (CGame::isKeyPressed(kKeyUp)) {
    c.conversationOption = (count + c.conversationOption - 1) % count;
    return;
  }
  if (CGame::isKeyPressed(kKeyDown)) {
    c.conversationOption = (c.conversationOption + 1) % count;
    return;
  }
  String* text = CGame::getLevelString(textOf(c.conversationData[1]));
  const bool fire = CGame::isKeyPressed(kKeyFire);
  const int32_t end = pageEnd(text, kAnswerWidth, c.answerFirstRow);
  if (!fire && !c.conversationSkipping) {
    if (c.answerReveal < end) c.answerReveal += kRevealStep;
    return;
  }
  const bool whole = c.answerReveal >= end;
  if (!whole) c.answerReveal = end;
  if (count == 1) {
    if (!whole) return;
    c.answerFirstRow += kPageRows;
    if (anotherPage(text, kAnswerWidth, c.answerFirstRow, c.answerPalette)) return;
    c.answerFirstRow -= kPageRows;
  }
  const int32_t option = std::clamp(c.conversationOption, 0, std::min(count, 3) - 1);
  follow(targetOf(c.conversationData[1 + option]));
}

// The answer part of an answer's text: the rest after the label (which ends
// with string constant 81), trimmed; the label is the part before it.
void splitAnswer(String* text, String*& label, String*& answer) {
  label = nullptr;
  answer = text ? text->trim() : nullptr;
  String* sep = getStringConstant(kLabelSeparator);
  if (!text || !sep || sep->length() == 0) return;
  const int32_t at = text->indexOfString(sep);
  if (at < 0) return;
  label = text->substring(0, at + sep->length());
  answer = text->substringFrom(at + sep->length())->trim();
}

void playPortrait(Graphics* g, int32_t portrait, int32_t x, int32_t y, int32_t flags) {
  const int32_t slot = portrait >> 16;
  if (slot == 0) return;
  if (ASpriteEx* s = sprite(slot)) ASpriteEx::paintAnimUnlessPaused(s, g, portrait & 0xFFFF, false, x, y, flags, 0, 0);
}

void playPrompt(Graphics* g, int32_t x, int32_t y) {
  if (ASpriteEx* s = sprite(kPromptSlot); s && kPromptAnim < s->animCount()) {
    ASpriteEx::paintAnimUnlessPaused(s, g, kPromptAnim, true, x, y, 0, 0, 0);
  }
}

}  // namespace

void CGame::startConversation(int32_t actorId) {
  CGame_Statics::Conversation& c = conv();
  active() = true;
  c.conversationBox = 0;
  c.conversationActor = actorId;
  std::fill(std::begin(c.conversationData), std::end(c.conversationData), 0);
  c.linePortrait = 0;
  c.answerPortrait = 0;
  c.conversationOption = 0;
  c.conversationSkippable = 0;
  c.conversationSkipping = 0;
  c.skipSteps = 0;
  setIntEntry(game().tables.pulse, 0, 94);
  setIntEntry(game().tables.pulse, 1, 1);
  if (CActor* r = CActor::actorAt(actorId)) r->deactivate();
}

bool CGame::updateDialog() {
  CGame_Statics::Conversation& c = conv();
  if (!active()) return false;
  switch (c.conversationBox) {
    case 0:
      startLine();
      break;
    case 1:
      stepLine();
      break;
    case 2:
      stepAnswers();
      break;
    default:
      endConversation();
      break;
  }
  if (c.conversationSkipping && ++c.skipSteps > kSkipStepLimit) endConversation();
  if (c.conversationSkipping || !active()) {
    if (ASpriteEx* f = font()) {
      f->highlight = false;
      f->currentPalette = 0;
    }
  }
  return c.conversationSkipping && active();
}

void CGame::paintDialog(Graphics* g) {
  CGame_Statics::Conversation& c = conv();
  ASpriteEx* f = font();
  if (!g || !f) return;
  g->setClip(0, 0, kViewWidth, kViewHeight);
  f->setLineSpacing(7);
  const int32_t count = std::clamp(c.conversationData[4], 0, 3);
  String* labels[3] = {};
  String* answers[3] = {};
  int32_t heights[3] = {};
  int32_t h = 160;
  if (count >= 2) {
    h = 7;
    for (int32_t k = 0; k < count; ++k) {
      splitAnswer(getLevelString(textOf(c.conversationData[1 + k])), labels[k], answers[k]);
      heights[k] = answers[k] ? f->getPageHeight(answers[k], 600) : 0;
      h += heights[k] + 7;
    }
    h = std::max(h, 160);
  }
  fillTranslucentRect(g, 0, kViewHeight - h, kViewWidth, h, static_cast<int32_t>(0xFF0B1B1Bu));
  g->setColor(0xFFFFFF);
  g->drawLine(0, kViewHeight - h, kViewWidth, kViewHeight - h);

  if (active() && c.answerPortrait != 0 && count >= 1) {
    if (count == 1) playPortrait(g, c.answerPortrait, 660, 480, 0);
    f->currentPalette = c.answerPalette;
    if (count == 1) {
      String* text = getLevelString(textOf(c.conversationData[1]));
      if (text) {
        f->drawPage(g, text, 10, 475 - (h + 10) / 2, kAnswerWidth, c.answerFirstRow, kPageRows, c.answerReveal,
                    Graphics::LEFT | Graphics::VCENTER, 0);
      }
      if (c.conversationBox == 2) playPrompt(g, 337, 460);
    } else {
      IntArray* pulse = game().tables.pulse;
      int32_t y = 492 - h;
      for (int32_t k = 0; k < count; ++k) {
        if (labels[k]) f->drawPage(g, labels[k], 30, y, 600, -1, -1, -1, Graphics::RIGHT | Graphics::TOP, 0);
        if (answers[k]) f->drawPage(g, answers[k], 35, y, 585, -1, -1, -1, Graphics::LEFT | Graphics::TOP, 0);
        if (k == c.conversationOption) {
          int32_t brightness = intEntry(pulse, 0);
          int32_t step = intEntry(pulse, 1);
          if (brightness < 56 || brightness >= 95) step = -step;
          brightness -= 6 * step;
          setIntEntry(pulse, 0, brightness);
          setIntEntry(pulse, 1, step);
          g->setColor((std::clamp(brightness, 0, 100) * 255 / 100) << 8);
          const int32_t w = answers[k] ? f->getPageWidth(answers[k], 585) : 0;
          const int32_t ah = answers[k] ? f->getPageHeight(answers[k], 585) : 0;
          g->drawRect(32, y - 3, w + 21, ah + 6);
        }
        y += (answers[k] ? f->getPageHeight(answers[k], 585) : 0) + 7;
      }
    }
    if (c.conversationBox == 1) {
      fillTranslucentRect(g, 0, kViewHeight - h, kViewWidth, kViewHeight, static_cast<int32_t>(0xAA000000u));
    }
  }

  if (c.linePortrait != 0) {
    fillBlendedRect(g, 0, 0, kViewWidth, 95, static_cast<int32_t>(0xFF091414u), static_cast<int32_t>(0xFF0E2222u));
    g->setColor(0xFFFFFF);
    g->drawLine(0, 95, kViewWidth, 95);
    playPortrait(g, c.linePortrait, 0, 95, ASpriteEx::kFlipX);
  }
  f->currentPalette = c.linePalette;
  if (c.conversationBox == 1 || c.conversationBox == 2) {
    if (String* text = getLevelString(textOf(c.conversationData[0]))) {
      f->drawPage(g, text, 110, 42, kLineWidth, c.lineFirstRow, kPageRows, c.lineReveal,
                  Graphics::LEFT | Graphics::VCENTER, 0);
    }
  }
  if (c.conversationBox == 1) {
    playPrompt(g, 747, 75);
  } else if (c.conversationBox == 2 && count == 1) {
    fillTranslucentRect(g, 0, 0, kViewWidth, 95, static_cast<int32_t>(0xAA000000u));
  }
  if (c.conversationSkippable) paintSoftKeys(182, 187, 1);
}
