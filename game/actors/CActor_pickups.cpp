// Objects that give the hero items and ammunition or start a hacking
// minigame: the collectable item (type 46), the item-9 and item-4 pick-ups
// and the item-4 place of use (58, 77), the supply object (73), which by its
// animation is ammunition, a weapon, a puzzle piece or a timed terminal, and
// the minigame terminal (85). Notices are banners (screen element 14); the
// pick-up sound is sound 17.
#include <algorithm>

#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/actor_access.h"
#include "game/actors/objects_common.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"

using namespace actors;
using namespace objects;

namespace {

// Caps item counts. addAmmo and the item-8 pick-up clamp to it, so a count of 95 plus 10 gives 99.
constexpr int32_t kMaxCount = 99;
// Caps the shared puzzle-piece tally, so a seventh piece still leaves 6.
constexpr int32_t kMaxPuzzlePieces = 6;
// Frames a type-73 object with anim 3 counts down from entering state 0. updateTimedTerminal fails
// the mission when stateTimer runs out.
constexpr int32_t kTerminalFrames = 200;
constexpr int32_t kHintFireOnly = 3;  // a hint popup that only the fire key closes
constexpr int32_t kOperating = 98;    // the hero's operating animation
constexpr int32_t kOperatingLow = 184;
constexpr int32_t kStand = 54;
constexpr int32_t kCodeLock = 2;
constexpr int32_t kMissionFailed = 5;
constexpr int32_t kFailTimeOut = 70;
constexpr int32_t kFailMusic = 8;

CGame_Statics::InGame& ingame() { return gameStatics().ingame; }

// The hero takes the count and range of a weapon's ammunition.
void addAmmo(int32_t item, int32_t count, int32_t range) {
  // The count is clamped, but the range is overwritten rather than added. An item at 95 that gets
  // 10 more ends at 99, whatever its old range.
  setItemValue(item, kCountColumn, std::min(kMaxCount, itemValue(item, kCountColumn) + count));
  setItemValue(item, kRangeColumn, range);
}

}  // namespace

// An actor counts as collected when it touches the hero, or when it sits in state 0 with
// stateTimer 0, without touching.
bool CActor::isCollectedByHero() { return (state == 0 && stateTimer == 0) || touchesHero(this); }

// ---- Type 46, the collectable item ------------------------------------------------

void CActor::updateCollectable() {
  // While stepPopUp reports true, the pick-up logic waits, but the object still moves with
  // collision below.
  if (!stepPopUp()) {
    if (state == 0 && isCollectedByHero()) {
      notice(84);
      pickUpSound();
      // Only the first collectable of a level, with collectionState 0, opens a hint popup that
      // only fire closes. It then waits in state 2; later ones retire at once. itemsCollected
      // counts both cases.
      if (ingame().collectionState != 0) {
        state = 1;
        deactivate();
        done = 1;
      } else {
        gameStatics().screens.hintPopupTimer = kHintFireOnly;
        ingame().collectionState = 1;
        setAnim(1);
        state = 2;
      }
      ++ingame().itemsCollected;
    } else if (state == 2 && gameStatics().screens.hintPopupTimer == 0) {
      state = 1;
      deactivate();
      done = 1;
    }
  }
  moveWithCollision();
}

// ---- Types 58 and 77, the item-9 and item-4 objects ----------------------------------

void CActor::updateItem9Pickup() {
  // Only the waiting look (state 0, anim 2) reacts. Any other combination leaves the object as it
  // is.
  if (stepPopUp() || state != 0 || anim != 2) return;
  // If the hero already holds item 9, the object retires to anim 3 without a notice or a touch.
  if (itemValue(9, kCountColumn) == 0) {
    if (!isCollectedByHero()) return;
    if (hasFlag(kFlagVisible)) {
      notice(85);
      pickUpSound();
    }
    // The link column records which actor gave the item.
    setItemValue(9, kLinkColumn, actorId);
    setItemValue(9, kCountColumn, 1);
  }
  setAnim(3);
  state = 1;
  done = 1;
}

void CActor::updateItem4Object() {
  if (stepPopUp()) return;
  // Anims 3 and 4, or a set param(2), make this the place of use. Each frame it clears the hero's
  // gadget context and the always-active flag, then sets both again only while the hero touches it
  // or stateTimer is 0.
  if (anim == 3 || anim == 4 || param(2) >= 0) {
    CHero* h = hero();
    if (h) h->gadgetContext = 0;
    clearFlag(kFlagAlwaysActive);
    if (touchesHero(this) || stateTimer == 0) {
      setFlag(kFlagAlwaysActive);
      if (h) h->gadgetContext = 4;
    }
    return;
  }
  // As a pick-up it acts only in anim 0 or 1 and state 0.
  if ((anim != 0 && anim != 1) || state != 0) return;
  if (itemValue(4, kCountColumn) == 0) {
    if (!isCollectedByHero()) return;
    if (hasFlag(kFlagVisible)) {
      notice(80);
      pickUpSound();
    }
    setItemValue(4, kLinkColumn, actorId);
    setItemValue(4, kCountColumn, 1);
  }
  setAnim(2);
  state = 1;
  done = 1;
}

// ---- Type 73, supplies and the timed terminal ----------------------------------------

void CActor::enterSupplyState(int32_t s) {
  // Only entering state 0 sets the timer: 200 frames for the timed terminal (anim 3), 1 otherwise.
  if (s == 0) stateTimer = anim == 3 ? kTerminalFrames : 1;
}

void CActor::updateSupplyOrTerminal() {
  if (stepPopUp()) return;
  // State 2 follows a started minigame. Once the minigame ends, level music resumes and anim 4
  // shows, with done making this happen once.
  if (state == 2) {
    if (ingame().minigame == 0 && !done) {
      CGame::playLevelMusic();
      done = 1;
      setAnim(4);
    }
    return;
  }
  // Supplies act only in state 0 and in state 3, the state of one already placed on its carrier.
  if (state != 0 && state != 3) return;
  switch (anim) {
    case 3:
      updateTimedTerminal();
      break;
    case 5:
      // Anim 5 is the weapon pick-up. The hero must touch it, and param(0) and param(1) name the
      // projectile actors the hero's weapon 2 will fire.
      if (!touchesHero(this)) break;
      if (CHero* h = hero()) {
        h->weapon = 2;
        if (param(0) != -1) h->shotProjectile = actorAt(param(0));
        if (param(1) != -1) h->shotProjectile2 = actorAt(param(1));
      }
      setItemValue(2, kCountColumn, itemValue(2, kCountColumn) + 10);
      setItemValue(2, kRangeColumn, 800);
      setAnim(2);
      setState(1);
      finish();
      notice(75);
      pickUpSound();
      break;
    case 0:
    case 1:
    case 8:
    case 9:
    case 10:
      // A supply with a carrier (param(0)) jumps to the carrier once, 20 px higher for anim 1. It
      // then switches to state 3, so later frames no longer move it.
      if (state == 0 && param(0) != -1) {
        if (CActor* carrier = actorAt(param(0))) setPosition(carrier->x, anim == 1 ? carrier->y - 20 : carrier->y);
        setState(3);
      }
      if (isCollectedByHero()) collectSupply();
      break;
    default:
      break;
  }
}

void CActor::collectSupply() {
  CHero* h = hero();
  const bool visible = hasFlag(kFlagVisible);
  const bool quiet = gameStatics().menus.unlimitedItems;
  int32_t text = -1;
  switch (anim) {
    case 0:
    case 9:
    case 10: {
      // Anims 0, 9 and 10 are the ammunition of items 1, 6 and 5.
      const int32_t item = anim == 0 ? 1 : anim == 9 ? 6 : 5;
      const bool hadSome = itemValue(item, kCountColumn) > 0;
      // The first ammunition of a weapon the hero lacks also selects that weapon.
      if (!hadSome && h) h->weapon = item;
      // With unlimited items no text is chosen, so the pick-up makes no notice and no sound.
      if (!quiet) {
        if (item == 1) text = hadSome ? 87 : 81;
        if (item == 6) text = hadSome ? 88 : 82;
        if (item == 5) text = hadSome ? 89 : 83;
      }
      // Item 6 gains 30, item 5 gains 8 with range 600, and item 1 gains 10 with range 800.
      addAmmo(item, item == 6 ? 30 : item == 5 ? 8 : 10, item == 5 ? 600 : 800);
      break;
    }
    case 8:
      setItemValue(8, kCountColumn, std::min(kMaxCount, itemValue(8, kCountColumn) + 1));
      text = 86;
      break;
    case 1: {
      int32_t& pieces = gameStatics().popups.puzzlePieces;
      pieces = std::min(kMaxPuzzlePieces, pieces + 1);
      text = 172;
      break;
    }
    default:
      // Any other anim returns before retiring, so the object stays in play.
      return;
  }
  // The notice and sound need both a visible object and a chosen text.
  if (visible && text != -1) {
    notice(text);
    pickUpSound();
  }
  setAnim(2);
  setState(1);
  finish();
}

void CActor::updateTimedTerminal() {
  // stateTimer falls by one each frame. While any remains, a hero in the operating anim who
  // touches the terminal starts the code-lock minigame instead.
  if (--stateTimer > 0) {
    CHero* h = hero();
    if (!h || h->anim != kOperating || !touchesHero(this)) return;
    h->queuedAnim = kStand;
    CGame::startMinigame(kCodeLock, 0);
    setState(2);
    if (param(0) != -1) {
      CActor* other = actorAt(param(0));
      ByteArray* save = gameStatics().tables.saveData;
      // Save byte 49 records whether the actor named by param(0) has param(0) equal to 1. It is
      // written only when the save data is longer than 49 bytes.
      if (save && save->length > 49) save->elements()[49] = other && other->param(0) == 1 ? 1 : 0;
    }
    return;
  }
  // The countdown reached 0: the mission fails with the time-out text and the fail music.
  stateTimer = 0;
  gameStatics().frame.gameSubState = kMissionFailed;
  ingame().failTextId = kFailTimeOut;
  CGame::playMusic(kFailMusic, 1, true);
}

// ---- Type 85, the minigame terminal -----------------------------------------------------

void CActor::enterMinigameTerminalState(int32_t s) {
  // State 1 starts a 30-frame countdown. State 2 returns the hero from operating: to anim 130
  // after the low operating anim, otherwise to standing.
  if (s == 1) {
    stateTimer = 30;
  } else if (s == 2) {
    if (CHero* h = hero()) h->queuedAnim = h->anim == kOperatingLow ? 130 : kStand;
  }
}

void CActor::updateMinigameTerminal() {
  if (state == 1) {
    // A positive param(0) names a minigame, with param(1) as its argument. It starts only once the
    // hero shows either operating anim.
    if (param(0) > 0) {
      CHero* h = hero();
      if (h && (h->anim == kOperatingLow || h->anim == kOperating)) {
        CGame::startMinigame(param(0), param(1));
        setState(2);
      }
      return;
    }
    // Without a minigame, element 6 shows the frames left out of 30. Like the launcher's and the
    // mash prompt's meters, it takes a maximum and a value. State 2 follows when they run out.
    CGame::addElement(6, x - cameraX(), y - cameraY(), 30, stateTimer, 0, 0, 1, 1);
    if (--stateTimer <= 0) setState(2);
  } else if (state == 2) {
    // While a minigame runs, the terminal keeps anim 0. Afterwards the level music returns once.
    if (ingame().minigame > 0) {
      setAnim(0);
    } else if (!done) {
      done = 1;
      CGame::playLevelMusic();
    }
  }
}
