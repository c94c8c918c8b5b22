// Key input: key codes become game keys in three event masks; once a frame
// the game thread latches them into the per-frame masks that every query
// reads.
//
// The event masks are written by the first thread (key events) and by the
// touch update on the game thread, and latched on the game thread: every
// change is an atomic read-modify-write and the latch takes the pressed and
// released masks with one exchange each, so no press is lost between the
// latch's copy and its reset.
#include <atomic>
#include <iterator>

#include "core/classlib/java_lang_Integer.h"
#include "core/classlib/java_lang_System.h"
#include "core/classlib/java_util_Hashtable.h"
#include "core/statics.h"
#include "game/framework/CGame.h"
#include "game/screens/CTouch.h"

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;
constexpr int32_t kHighestGameKey = 23;
constexpr int32_t kRepeatDelay = 4;     // frames added to the repeat frame by a press
constexpr int32_t kRepeatPeriod = 6;    // frames between repeats
constexpr int64_t kDoublePressMs = 200;

CGame_KeyStatics& keys() { return getStaticClass()->CGame.keys; }

// Bit k of a mask; no bit for a key outside 0..31.
uint32_t keyBit(int32_t k) { return k >= 0 && k < 32 ? 1u << k : 0u; }

bool test(const std::atomic<uint32_t>& mask, int32_t k) { return (mask.load(kRelaxed) & keyBit(k)) != 0; }

// Key code -> game key, in the order the maps are filled.
struct KeyMapping {
  int32_t keyCode;
  int32_t gameKey;
};
constexpr KeyMapping kKeypad[] = {{'0', 6},  {'1', 7},  {'2', 1},  {'3', 9},  {'4', 3},  {'5', 5},  {'6', 4},
                                  {'7', 13}, {'8', 2},  {'9', 15}, {'#', 17}, {'*', 16}, {-6, 18}, {-7, 19}};
constexpr KeyMapping kNavigation[] = {{-5, 5}, {-1, 1}, {-2, 2}, {-3, 3}, {-4, 4}};

void fill(java_util_Hashtable* map, const KeyMapping* entries, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    java_lang_Integer* code = newInstance<java_lang_Integer>(entries[i].keyCode);
    java_lang_Integer* key = newInstance<java_lang_Integer>(entries[i].gameKey);
    map->put(code, key);
  }
}

}  // namespace

void CGame::keyPressed(int32_t keyCode) {
  uint32_t bit = keyBit(lookupGameKey(keyCode));
  keys().keyEventsHeld.fetch_or(bit, kRelaxed);
  keys().keyEventsPressed.fetch_or(bit, kRelaxed);
}

void CGame::keyReleased(int32_t keyCode) {
  uint32_t bit = keyBit(lookupGameKey(keyCode));
  keys().keyEventsReleased.fetch_or(bit, kRelaxed);
  keys().keyEventsHeld.fetch_and(~bit, kRelaxed);
}

void CGame::pointerPressed(int32_t x, int32_t y) {
  CTouch* touch = getStaticClass()->CGame.frame.touch;
  if (touch) touch->pointerPressed(x, y);
}

void CGame::pointerReleased(int32_t x, int32_t y) {
  CTouch* touch = getStaticClass()->CGame.frame.touch;
  if (touch) touch->pointerReleased(x, y);
}

void CGame::pointerDragged(int32_t x, int32_t y) {
  CTouch* touch = getStaticClass()->CGame.frame.touch;
  if (touch) touch->pointerDragged(x, y);
}

int32_t CGame::lookupGameKey(int32_t keyCode) {
  java_util_Hashtable* keypad = keys().keyMapKeypad;
  if (!keypad) return 0;
  java_lang_Integer* code = newInstance<java_lang_Integer>(keyCode);
  if (!code) return 0;
  Object* found = keypad->get(code);
  java_util_Hashtable* navigation = keys().keyMapNavigation;
  if (!found && navigation) found = navigation->get(code);
  return found ? static_cast<java_lang_Integer*>(found)->intValue() : 0;
}

void CGame::latchKeys() {
  CGame_KeyStatics& k = keys();
  k.keysPressed.store(k.keyEventsPressed.exchange(0, kRelaxed), kRelaxed);
  k.keysReleased.store(k.keyEventsReleased.exchange(0, kRelaxed), kRelaxed);
  k.keysHeld.store(k.keyEventsHeld.load(kRelaxed), kRelaxed);
  if (k.inputLockTime > 0) {
    if (k.inputLockTime != kInputLocked) k.inputLockTime -= getStaticClass()->CGame.frame.frameTime;
    clearKeys();
  }
}

bool CGame::isKeyPressed(int32_t k) { return test(keys().keysPressed, k); }
bool CGame::isKeyReleased(int32_t k) { return test(keys().keysReleased, k); }
bool CGame::isKeyHeld(int32_t k) { return test(keys().keysHeld, k); }
bool CGame::isKeyDown(int32_t k) { return isKeyPressed(k) || isKeyHeld(k); }
bool CGame::isKeyPressed2(int32_t k) { return isKeyPressed(k); }
bool CGame::isKeyReleased2(int32_t k) { return isKeyReleased(k); }
bool CGame::isKeyHeld2(int32_t k) { return isKeyHeld(k); }

int32_t CGame::highestPressedKey() {
  uint32_t pressed = keys().keysPressed.load(kRelaxed);
  for (int32_t k = kHighestGameKey; k >= 0; --k) {
    if (pressed & (1u << k)) return k;
  }
  return -1;
}

bool CGame::anyKeyPressed() {
  int32_t k = highestPressedKey();
  return k >= 1 && k <= 19;
}

bool CGame::isKeyRepeat(int32_t k) {
  int32_t frame = getStaticClass()->CGame.frame.frameCount;
  CGame_KeyStatics& s = keys();
  if (isKeyPressed(k)) {
    s.keyRepeatFrame = frame + kRepeatDelay;
    return true;
  }
  if (isKeyHeld(k) && frame - s.keyRepeatFrame >= kRepeatPeriod) {
    s.keyRepeatFrame = frame;
    return true;
  }
  return false;
}

bool CGame::isKeyHeldEvery(int32_t k, int32_t n) {
  int32_t frame = getStaticClass()->CGame.frame.frameCount;
  CGame_KeyStatics& s = keys();
  if (isKeyHeld(k) && frame - s.keyRepeatFrame > n) {
    s.keyRepeatFrame = frame;
    return true;
  }
  return false;
}

bool CGame::isDoublePress(int32_t k) {
  if (!isKeyPressed(k)) return false;
  int64_t now = java_lang_System::currentTimeMillis();
  CGame_KeyStatics& s = keys();
  if (k == s.doublePressKey && now - s.doublePressTime <= kDoublePressMs) {
    s.doublePressKey = -1;
    s.doublePressTime = 0;
    return true;
  }
  s.doublePressKey = k;
  s.doublePressTime = now;
  return false;
}

void CGame::clearKeys() {
  CGame_KeyStatics& k = keys();
  k.keyEventsHeld.store(0, kRelaxed);
  k.keyEventsPressed.store(0, kRelaxed);
  k.keyEventsReleased.store(0, kRelaxed);
  k.keysPressed.store(0, kRelaxed);
  k.keysReleased.store(0, kRelaxed);
  k.keysHeld.store(0, kRelaxed);
}

void CGame::clearKeys2() { clearKeys(); }

void CGame::createKeyMaps() {
  CGame_KeyStatics& k = keys();
  k.keyMapNavigation = newInstance<java_util_Hashtable>();
  k.keyMapKeypad = newInstance<java_util_Hashtable>();
}

void CGame::initKeyMaps() {
  createKeyMaps();
  java_util_Hashtable* keypad = keys().keyMapKeypad;
  java_util_Hashtable* navigation = keys().keyMapNavigation;
  if (keypad) fill(keypad, kKeypad, static_cast<int32_t>(std::size(kKeypad)));
  if (navigation) fill(navigation, kNavigation, static_cast<int32_t>(std::size(kNavigation)));
}
