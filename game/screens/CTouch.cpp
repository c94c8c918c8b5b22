// The touch layer's mechanism: the recorded point, key zones, menu zones,
// buttons, the stick and the per-frame update. The regions of each screen
// are laid out in CTouch_layouts.cpp.
//
// Every key event goes to the canvas from the game thread during the
// update. Sending a key may allocate (the canvas looks the key code up), so
// the zone, button and key-zone tables are read through their arrays at
// each use, never through a pointer kept across a key event.
#include "game/screens/CTouch.h"

#include <climits>
#include <thread>

#include "core/array.h"
#include "core/statics.h"
#include "game/framework/CGame.h"
#include "game/framework/array_literals.h"
#include "game/screens/CTouch_game.h"

using touchgame::intAt;
using touchgame::rowAt;
using touchgame::setIntAt;

namespace {

// Fields written by the stylus thread are stored with release and read with acquire. Relaxed order
// is used only where the serial protocol or single ownership already orders the access.
constexpr auto kAcquire = std::memory_order_acquire;
constexpr auto kRelaxed = std::memory_order_relaxed;
constexpr auto kRelease = std::memory_order_release;

// Key zone fields.
constexpr int32_t kX = 0, kY = 1, kW = 2, kH = 3, kKey = 4, kState = 5, kMode = 6;
// Button fields.
constexpr int32_t kBId = 0, kBX = 1, kBY = 2, kBW = 3, kBH = 4, kBFlags = 5;

// Used by the portrait rotation: x maps to 479 - x.
constexpr int32_t kViewHeight = 480;
// tan 30 and tan 60 degrees in 16.16.
constexpr int64_t kTan30 = 37838;
constexpr int64_t kTan60 = 113512;

// These statics are shared by every CTouch instance and by the static routines below.
CTouch_Statics& touchStatics() { return getStaticClass()->CTouch; }

IntArray* keyZoneRow(int32_t i) { return rowAt<IntArray>(touchStatics().keyZones, i); }

void setKeyZoneField(int32_t i, int32_t k, int32_t v) { setIntAt(keyZoneRow(i), k, v); }

// A missing array, missing storage or an index out of range reads as not pending; setPending
// ignores the same cases.
bool pending(BoolArray* flags, int32_t i) {
  return flags && flags->storage && i >= 0 && i < flags->length && flags->elements()[i] != 0;
}

void setPending(BoolArray* flags, int32_t i, bool on) {
  if (flags && flags->storage && i >= 0 && i < flags->length) flags->elements()[i] = on ? 1 : 0;
}

// Key code of each key zone row.
constexpr int32_t kRowKeys[CTouch::kKeyZoneCount] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '#', '*',
                                                     CTouch::kLeftSoftKey, CTouch::kRightSoftKey};

}  // namespace

// ---- Construction -------------------------------------------------------------

void CTouch::initFields() {
  // Every field gets its empty value before construct allocates the arrays. The three reference
  // fields are registered with the runtime.
  lastState = -1;
  lastMenu = -1;
  changed = 1;
  releasePending = nullptr;
  coolDown = 0;
  dirty = 0;
  zoneCount = 0;
  zones = nullptr;
  buttons = nullptr;
  buttonCount = 0;
  buttonPointerState = kNoPoint;
  touchedButton = -1;
  buttonTouched = 0;
  stickX = kNoPoint;
  stickY = kNoPoint;
  leftSoftKey = 0;
  rightSoftKey = 0;
  leftSoftKeyAtTop = 0;
  zonesListSize = -1;
  screenType = -1;
  pointerX.store(kNoPoint, kRelaxed);
  pointerY.store(kNoPoint, kRelaxed);
  prevPointerX.store(kNoPoint, kRelaxed);
  prevPointerY.store(kNoPoint, kRelaxed);
  pointerState.store(kNoState, kRelaxed);
  pointerSerial.store(0, kRelaxed);
  pointerContact.store(0, kRelaxed);
  pointerDown.store(false, kRelaxed);
  seenX = kNoPoint;
  seenY = kNoPoint;
  seenState = kNoState;
  seenSerial = 0;
  releaseSerial = 0;
  seenContact = 0;
  seenDown = false;
  droppedContact = 0;
  contactDropped = 0;
  // Equal queued and delivered counters mean the promotion ring is empty.
  promotionEvents.fill(PromotionEvent{kNoState, kNoPoint, kNoPoint});
  promotionQueued.store(0, kRelaxed);
  promotionDelivered.store(0, kRelaxed);
  registerReferenceFields(this, {&releasePending, &zones, &buttons});
}

// Allocates one pending-release flag per key zone row and flat int arrays for the zones and
// buttons. It also stores the owner as the canvas that every key goes to.
void CTouch::construct(CGame* owner) {
  initFields();
  Object::construct();
  releasePending = newBoolArray(kKeyZoneCount);
  zones = newIntArray(kMaxZones * kZoneInts);
  buttons = newIntArray(kMaxButtons * kButtonInts);
  touchStatics().canvas = owner;
}

// Creates the instance once; a later owner passed here is ignored.
CTouch* CTouch::getInstance(CGame* owner) {
  CTouch_Statics& s = touchStatics();
  if (!s.instance) s.instance = newInstance<CTouch>(owner);
  return s.instance;
}

void CTouch::staticInit() {
  CTouch_Statics& s = touchStatics();
  s.dialogBoxSide = 1;
  s.minigameSeen = 0;
  // Twelve keys, three per quadrant, from shallow to steep; getJoystickKey indexes them as base +
  // sector.
  s.stickKeys = intArrayOf({'6', '9', '8', '8', '7', '4', '4', '1', '2', '2', '3', '6'});
  s.stickOn = 0;
  s.stickKey = -1;
  s.stickHeldKey = -1;
  s.stickTapMode = -1;
  const int32_t sizes[] = {kKeyZoneCount, kKeyZoneInts};
  s.keyZones = newMultiArray("[[I", sizes, 2);
  for (int32_t i = 0; i < kKeyZoneCount; ++i) {
    // Each row starts with no rectangle, its own key code from kRowKeys, switched off and in hold
    // mode.
    if (IntArray* row = keyZoneRow(i)) Array::fillInts(row, {-1, -1, -1, -1, kRowKeys[i], kZoneOff, kModeHold});
  }
}

void CTouch::clearKeyState() { CGame::clearKeys(); }

// ---- The shared pointer record ------------------------------------------------

bool CTouch::claimPointer(const uint32_t* expected) {
  // Sequence lock: an odd serial means a write is in progress. The loop waits for an even serial
  // and moves it to odd. When expected is given, it gives up if the serial has moved since that
  // copy, so a newer stylus event is never overwritten.
  for (;;) {
    uint32_t s = pointerSerial.load(kRelaxed);
    if (expected && s != *expected) return false;
    if (s & 1u) {
      // The other thread is writing a few fields: wait for it.
      std::this_thread::yield();
      continue;
    }
    if (pointerSerial.compare_exchange_weak(s, s + 1, kAcquire, kRelaxed)) return true;
  }
}

// Moves the serial from odd back to even and publishes the fields written since the claim.
void CTouch::publishPointer() { pointerSerial.fetch_add(1, kRelease); }

CTouch::Pointer CTouch::readPointer() const {
  for (;;) {
    // A reader retries while a write is in progress or when the serial changes during its copy.
    uint32_t before = pointerSerial.load(kAcquire);
    if (before & 1u) {
      std::this_thread::yield();
      continue;
    }
    // The fields are stored with release and read with acquire: a read that
    // sees a writer's value also sees its odd serial (or a later one) below,
    // so a torn copy is never returned. No standalone fence is needed.
    Pointer p{pointerX.load(kAcquire), pointerY.load(kAcquire), pointerState.load(kAcquire), before,
              pointerContact.load(kAcquire), pointerDown.load(kAcquire)};
    if (pointerSerial.load(kRelaxed) == before) return p;
  }
}

// The update works only on this copy. While a contact is dropped, its moves and lift are hidden
// until a new press raises the contact count.
void CTouch::takePointer() {
  Pointer p = readPointer();
  seenX = p.x;
  seenY = p.y;
  seenState = p.state;
  seenSerial = p.serial;
  seenContact = p.contact;
  seenDown = p.down;
  if (!contactDropped) return;
  if (p.contact != droppedContact) {
    contactDropped = 0;  // the stylus was put down again
    return;
  }
  seenState = kNoState;
  seenX = kNoPoint;
  seenY = kNoPoint;
}

void CTouch::consumeTouch() {
  seenState = kNoState;
  seenX = kNoPoint;
  seenY = kNoPoint;
  coolDown = -1;
  // A stylus event that landed since the copy was taken is newer than the
  // touch consumed here: it stays for the next update.
  if (!claimPointer(&seenSerial)) return;
  pointerState.store(kNoState, kRelease);
  pointerX.store(kNoPoint, kRelease);
  pointerY.store(kNoPoint, kRelease);
  prevPointerX.store(kNoPoint, kRelease);
  prevPointerY.store(kNoPoint, kRelease);
  publishPointer();
  // The claim and the publish each added 1, so adding 2 keeps the copy matching the record: 6
  // becomes 8. A later claim that expects this serial can then still succeed.
  seenSerial += 2;
}

void CTouch::dropTouch() {
  consumeTouch();
  // A stylus still down when the copy was taken goes on with moves and a
  // lift (some may have landed since): none of them is this screen's.
  if (!seenDown) return;
  // The contact number identifies the press to hide in takePointer until the next press.
  droppedContact = seenContact;
  contactDropped = 1;
}

// ---- Stylus callbacks -------------------------------------------------------------

std::array<int32_t, 2> CTouch::toScreenPoint(int32_t x, int32_t y) {
  // The canvas's size is fixed for the run, so the first thread may ask it.
  CGame* canvas = touchStatics().canvas;
  // In portrait, (x, y) becomes (y, 479 - x): (0, 100) becomes (100, 479).
  bool portrait = canvas && canvas->getHeight() > canvas->getWidth();
  if (!portrait) return {x, y};
  return {y, kViewHeight - 1 - x};
}

int32_t CTouch::record(int32_t screenX, int32_t screenY, int32_t kind) {
  std::array<int32_t, 2> p = toScreenPoint(screenX, screenY);
  // The stylus thread waits on any claim, including one by the game thread, and never gives up.
  claimPointer(nullptr);
  prevPointerX.store(pointerX.load(kRelaxed), kRelease);
  prevPointerY.store(pointerY.load(kRelaxed), kRelease);
  pointerX.store(p[0], kRelease);
  pointerY.store(p[1], kRelease);
  pointerState.store(kind, kRelease);
  // Each press starts a new contact number. Press and drag leave the pointer down; a release lifts
  // it.
  if (kind == kPressed) pointerContact.store(pointerContact.load(kRelaxed) + 1, kRelease);
  pointerDown.store(kind != kReleased, kRelease);
  publishPointer();
  queuePromotionEvent(kind, p[0], p[1]);
  return 0;
}

// ---- The promotion screen's events --------------------------------------------------

void CTouch::queuePromotionEvent(int32_t kind, int32_t x, int32_t y) {
  // Queued minus delivered, in unsigned arithmetic, is the number waiting, and it stays correct
  // across wraparound. Ordinary events stop kPromotionControlSlots short of full, leaving room for
  // pause and resume.
  const uint32_t queued = promotionQueued.load(kRelaxed);
  const uint32_t waiting = queued - promotionDelivered.load(kAcquire);
  const bool control = kind == kPromotionPause || kind == kPromotionResume;
  if (waiting >= (control ? kPromotionSlots : kPromotionSlots - kPromotionControlSlots)) return;
  promotionEvents[queued % kPromotionSlots] = PromotionEvent{kind, x, y};
  promotionQueued.store(queued + 1, kRelease);
}

// Runs on the consumer's side; each event is copied and handed on in queue order.
void CTouch::deliverPromotionEvents(CTouch* touch) {
  if (!touch) return;
  uint32_t delivered = touch->promotionDelivered.load(kRelaxed);
  const uint32_t queued = touch->promotionQueued.load(kAcquire);
  for (; delivered != queued; ++delivered) {
    const PromotionEvent e = touch->promotionEvents[delivered % kPromotionSlots];
    // The slot is free for the writer once the copy is taken.
    touch->promotionDelivered.store(delivered + 1, kRelease);
    touchgame::promotionEvent(e.kind, e.x, e.y);
  }
}

int32_t CTouch::pointerPressed(int32_t x, int32_t y) { return record(x, y, kPressed); }
int32_t CTouch::pointerReleased(int32_t x, int32_t y) { return record(x, y, kReleased); }
int32_t CTouch::pointerDragged(int32_t x, int32_t y) { return record(x, y, kDragged); }

// ---- Keys to the canvas ---------------------------------------------------------------

void CTouch::pressKey(int32_t keyCode) {
  // Key codes reach the canvas synchronously; with no canvas, nothing is sent.
  if (CGame* canvas = touchStatics().canvas) canvas->keyPressed(keyCode);
}

void CTouch::releaseKey(int32_t keyCode) {
  if (CGame* canvas = touchStatics().canvas) canvas->keyReleased(keyCode);
}

// The release is queued only through a key zone row with this key code. A code that no row holds
// gets no automatic release.
void CTouch::tapKey(int32_t keyCode) {
  pressKey(keyCode);
  queueKeyRelease(keyCode);
}

// ---- Key zones ---------------------------------------------------------------------------

int32_t CTouch::keyZoneField(int32_t i, int32_t k) { return intAt(keyZoneRow(i), k); }

void CTouch::setKeyZone(int32_t i, int32_t x, int32_t y, int32_t w, int32_t h, int32_t mode) {
  IntArray* row = keyZoneRow(i);
  if (!row || row->length < kKeyZoneInts) return;
  // The row keeps its key code, and the new rectangle comes up idle, which enables it.
  int32_t key = intAt(row, kKey);
  Array::fillInts(row, {x, y, w, h, key, kZoneIdle, mode});
}

void CTouch::setKeyZoneFlag(int32_t i, int32_t x, int32_t y, int32_t w, int32_t h, bool tap) {
  setKeyZone(i, x, y, w, h, tap ? kModeTapOnRelease : kModeHold);
}

void CTouch::setKeyZoneTap(int32_t i, int32_t x, int32_t y, int32_t w, int32_t h) {
  setKeyZone(i, x, y, w, h, kModeTapOnRelease);
}

void CTouch::disableKeyZone(int32_t i) { setKeyZoneField(i, kState, kZoneOff); }

void CTouch::disableAllKeyZones() {
  for (int32_t i = 0; i < kKeyZoneCount; ++i) disableKeyZone(i);
}

void CTouch::disableDigitKeyZones() {
  // Clears rows 0 through kRowStar, which kRowKeys fills with the digits, '#' and '*'; the
  // soft-key rows stay as they are.
  for (int32_t i = 0; i <= kRowStar; ++i) disableKeyZone(i);
}

bool CTouch::isKeyZoneActive(int32_t i) { return keyZoneField(i, kState) > kZoneOff; }
bool CTouch::isKeyZoneEnabled(int32_t i) { return keyZoneField(i, kState) != kZoneOff; }
bool CTouch::isKeyZonePressed(int32_t i) { return keyZoneField(i, kState) == kZoneHeld; }

bool CTouch::isInKeyZone(int32_t i, int32_t x, int32_t y) {
  // 64-bit edges keep x + w from overflowing. Both edges are inclusive, unlike menu zones and
  // buttons.
  int64_t zx = keyZoneField(i, kX), zy = keyZoneField(i, kY);
  return zx <= x && x <= zx + keyZoneField(i, kW) && zy <= y && y <= zy + keyZoneField(i, kH);
}

void CTouch::queueKeyRelease(int32_t keyCode) {
  for (int32_t i = 0; i < kKeyZoneCount; ++i) {
    if (keyZoneField(i, kKey) == keyCode) {
      setPending(releasePending, i, true);
      // The queued release remembers which touch caused it, so the next update can spend that
      // touch.
      releaseSerial = seenSerial;
      return;
    }
  }
}

void CTouch::processKeyZones(int32_t x, int32_t y) {
  if (seenState == kNoState) return;
  // The pause button in the top corner comes first: nothing of play lies
  // under it, but a screen whose fire zone covers the whole view (a hint)
  // would otherwise take a tap on the button as a tap on itself.
  const bool pauseFirst = leftSoftKeyAtTop && keyZoneField(kRowLeftSoft, kState) > kZoneOff;
  for (int32_t n = 0; n < kKeyZoneCount; ++n) {
    // With the pause first, the order becomes the left-soft row, then rows 0 up to the one before
    // it, then the rest unchanged.
    const int32_t i = !pauseFirst ? n : n == 0 ? kRowLeftSoft : n <= kRowLeftSoft ? n - 1 : n;
    int32_t state = keyZoneField(i, kState);
    if (state <= kZoneOff) continue;
    int32_t key = keyZoneField(i, kKey);
    bool inside = isInKeyZone(i, x, y);
    switch (keyZoneField(i, kMode)) {
      // In hold mode the key goes down on entering or pressing inside. It comes up on leaving, or
      // on a lift inside, which also consumes the touch.
      case kModeHold:
        if (!inside) {
          if (state == kZoneHeld) releaseKey(key);
          setKeyZoneField(i, kState, kZoneIdle);
        } else if (seenState == kReleased) {
          releaseKey(key);
          consumeTouch();
          setKeyZoneField(i, kState, kZoneIdle);
        } else if (seenState == kPressed || seenState == kDragged) {
          if (state != kZoneHeld) pressKey(key);
          setKeyZoneField(i, kState, kZoneHeld);
        }
        break;
      // In tap-on-release mode the zone shows held while touched, and the key is sent only by a
      // lift inside. Its release waits for the next update.
      case kModeTapOnRelease:
        if (!inside) {
          setKeyZoneField(i, kState, kZoneIdle);
        } else if (seenState == kReleased) {
          pressKey(key);
          consumeTouch();
          setKeyZoneField(i, kState, kZoneIdle);
          setPending(releasePending, i, true);
          releaseSerial = seenSerial;
        } else if (seenState == kPressed || seenState == kDragged) {
          setKeyZoneField(i, kState, kZoneHeld);
        }
        break;
      // In tap-on-press mode a press inside sends the key at once and queues its release; a drag
      // inside only marks the zone held.
      case kModeTapOnPress:
        if (!inside) {
          setKeyZoneField(i, kState, kZoneIdle);
        } else if (seenState == kPressed) {
          pressKey(key);
          consumeTouch();
          setPending(releasePending, i, true);
          releaseSerial = seenSerial;
          setKeyZoneField(i, kState, kZoneIdle);
        } else if (seenState == kDragged) {
          setKeyZoneField(i, kState, kZoneHeld);
        }
        break;
      default:
        break;
    }
  }
}

void CTouch::processKeyZonesAtPointer() { processKeyZones(seenX, seenY); }

// ---- Menu zones -----------------------------------------------------------------------------

int32_t CTouch::zoneField(int32_t i, int32_t k) const { return intAt(zones, i * kZoneInts + k); }

void CTouch::setZoneField(int32_t i, int32_t k, int32_t v) { setIntAt(zones, i * kZoneInts + k, v); }

void CTouch::addZone(int32_t x, int32_t y, int32_t w, int32_t h, int32_t keyCode) {
  // Zones past kMaxZones are ignored; clearZones forgets all of them without erasing the array.
  if (zoneCount >= kMaxZones) return;
  const int32_t values[kZoneInts] = {x, y, w, h, keyCode};
  for (int32_t k = 0; k < kZoneInts; ++k) setZoneField(zoneCount, k, values[k]);
  zoneCount += 1;
}

void CTouch::addZoneSeries(int32_t n, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                           int32_t keyCode) {
  for (int32_t i = 0; i < n; ++i) addZone(x + i * dx, y + i * dy, w, h, keyCode);
}

int32_t CTouch::hitMenuZone(int32_t x, int32_t y) {
  // The first zone containing the point wins, with half-open edges. Without a touch or zones the
  // result is -1.
  if (seenState == kNoState || zoneCount == 0) return -1;
  int32_t hit = -1;
  for (int32_t i = 0; i < zoneCount && hit < 0; ++i) {
    int64_t zx = zoneField(i, kX), zy = zoneField(i, kY);
    if (zx <= x && x < zx + zoneField(i, kW) && zy <= y && y < zy + zoneField(i, kH)) hit = i;
  }
  if (hit < 0) return -1;
  // A press or drag only highlights the row; a lift also taps the zone's key.
  if (seenState == kDragged || seenState == kPressed) {
    selectMenuRow(hit);
  } else if (seenState == kReleased) {
    selectMenuRow(hit);
    tapKey(zoneField(hit, kKey));
  }
  return hit;
}

void CTouch::selectMenuRow(int32_t row) { touchgame::selectMenuRow(row); }

void CTouch::clearZones() { zoneCount = 0; }

void CTouch::processZonesAtPointer() {
  processKeyZonesAtPointer();
  hitMenuZone(seenX, seenY);
}

// ---- Buttons ------------------------------------------------------------------------------------

int32_t CTouch::buttonField(int32_t i, int32_t k) const { return intAt(buttons, i * kButtonInts + k); }

void CTouch::setButtonField(int32_t i, int32_t k, int32_t v) { setIntAt(buttons, i * kButtonInts + k, v); }

void CTouch::setButton(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
  // Reuses the slot with the same id, otherwise the first slot without the used flag, otherwise a
  // new one. A button past kMaxButtons is dropped. Sorting afterwards keeps findButton's binary
  // search valid.
  int32_t slot = findButton(id);
  for (int32_t i = 0; slot < 0 && i < buttonCount; ++i) {
    if (!(buttonField(i, kBFlags) & kButtonUsed)) slot = i;
  }
  if (slot < 0) {
    if (buttonCount >= kMaxButtons) return;
    slot = buttonCount++;
  }
  const int32_t values[kButtonInts] = {id, x, y, w, h, kButtonUsed | kButtonEnabled};
  for (int32_t k = 0; k < kButtonInts; ++k) setButtonField(slot, k, values[k]);
  sortButtons();
}

void CTouch::sortButtons() {
  // A bubble sort by id that swaps whole records and repeats until a pass makes no exchange.
  for (bool exchanged = true; exchanged;) {
    exchanged = false;
    for (int32_t i = 0; i + 1 < buttonCount; ++i) {
      if (buttonField(i, kBId) <= buttonField(i + 1, kBId)) continue;
      for (int32_t k = 0; k < kButtonInts; ++k) {
        int32_t a = buttonField(i, k);
        setButtonField(i, k, buttonField(i + 1, k));
        setButtonField(i + 1, k, a);
      }
      exchanged = true;
    }
  }
}

// Binary search over buttonCount records; it needs ids in ascending order, which setButton keeps.
int32_t CTouch::findButton(int32_t id) const {
  int32_t low = 0, high = buttonCount - 1;
  while (low <= high) {
    int32_t mid = (low + high) / 2;
    int32_t v = buttonField(mid, kBId);
    if (v == id) return mid;
    if (v < id) {
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  return -1;
}

bool CTouch::hasButtonFlag(int32_t id, int32_t bits) const {
  int32_t i = findButton(id);
  return i >= 0 && (buttonField(i, kBFlags) & bits) != 0;
}

bool CTouch::isButtonPressed(int32_t id) const { return hasButtonFlag(id, kButtonLit); }

void CTouch::processButtons(int32_t x, int32_t y) {
  if (buttonCount == 0) return;
  buttonTouched = 0;
  // The point is kept for the stick even when no button is hit.
  stickX = x;
  stickY = y;
  auto contains = [&](int32_t i) {
    int32_t flags = buttonField(i, kBFlags);
    if ((flags & (kButtonUsed | kButtonEnabled)) != (kButtonUsed | kButtonEnabled)) return false;
    int64_t bx = buttonField(i, kBX), by = buttonField(i, kBY);
    return bx < x && x < bx + buttonField(i, kBW) && by < y && y < by + buttonField(i, kBH);
  };
  auto setLit = [&](int32_t i, bool lit) {
    int32_t flags = buttonField(i, kBFlags);
    setButtonField(i, kBFlags, lit ? flags | kButtonLit : flags & ~kButtonLit);
  };
  if (seenState == kNoState) {
    if (buttonPointerState != kNoState) {
      buttonPointerState = kNoState;
      for (int32_t i = 0; i < buttonCount; ++i) setLit(i, false);
    }
  } else if (seenState == kDragged || seenState == kPressed) {
    // Only the first used, enabled button that contains the point, in id order, is lit; edges are
    // exclusive.
    buttonPointerState = seenState;
    bool found = false;
    for (int32_t i = 0; i < buttonCount; ++i) {
      bool lit = !found && contains(i);
      found = found || lit;
      setLit(i, lit);
    }
  } else if (seenState == kReleased) {
    // The first button under the lift becomes touchedButton. All lights go out, and the touch is
    // consumed only when a button was hit.
    buttonPointerState = kReleased;
    int32_t hit = -1;
    for (int32_t i = 0; i < buttonCount && hit < 0; ++i) {
      if (contains(i)) hit = i;
    }
    if (hit >= 0) {
      touchedButton = buttonField(hit, kBId);
      buttonTouched = 1;
    }
    for (int32_t i = 0; i < buttonCount; ++i) setLit(i, false);
    if (hit >= 0) consumeTouch();
  }
}

void CTouch::clearButtons() {
  // Zeroing the flags marks every slot unused, so setButton starts filling again from slot 0.
  for (int32_t i = 0; i < kMaxButtons * kButtonInts; ++i) setIntAt(buttons, i, 0);
  buttonCount = 0;
}

// ---- The stick ------------------------------------------------------------------------------------

int32_t CTouch::getJoystickKey() const {
  // Offsets from the stick centre pick a quadrant base of 0, 3, 6 or 9 and a ratio. For dx = 10,
  // dy = 10, the ratio is 65536 in 16.16, between tan 30 and tan 60, giving entry 1. A point with
  // both components inside the dead zone gives kNoKey.
  int64_t dx = static_cast<int64_t>(stickX) - kStickCentreX;
  int64_t dy = static_cast<int64_t>(stickY) - kStickCentreY;
  int32_t base;
  int64_t num, den;
  if (dx >= 0 && dy >= 0) {
    base = 0, num = dy, den = dx;
  } else if (dx < 0 && dy >= 0) {
    base = 3, num = -dx, den = dy;
  } else if (dx < 0) {
    base = 6, num = -dy, den = -dx;
  } else {
    base = 9, num = dx, den = -dy;
  }
  if (num < kStickDeadZone && den < kStickDeadZone) return kNoKey;
  int32_t entry;
  if (den == 0) {
    // A zero denominator is straight along the quadrant's far axis, so it takes the steepest
    // sector.
    entry = base + 2;
  } else {
    int64_t r = (num << 16) / den;
    entry = r < kTan30 ? base : r < kTan60 ? base + 1 : base + 2;
  }
  return intAt(touchStatics().stickKeys, entry);
}

// While the stick button is lit, the held key follows the direction, and the old key is released
// before the new one is pressed. Once it is not lit, any key still down is released.
void CTouch::holdStick() {
  CTouch_Statics& s = touchStatics();
  if (isButtonPressed(kStickButton)) {
    int32_t key = getJoystickKey();
    s.stickKey = key;
    if (key == s.stickHeldKey) return;
    if (s.stickHeldKey != -1) releaseKey(s.stickHeldKey);
    if (key != kNoKey) {
      pressKey(key);
      s.stickHeldKey = key;
    } else {
      s.stickHeldKey = -1;
    }
    return;
  }
  if (s.stickKey != -1 && s.stickKey != kNoKey) releaseKey(s.stickKey);
  if (s.stickHeldKey != -1 && s.stickHeldKey != s.stickKey) releaseKey(s.stickHeldKey);
  s.stickKey = -1;
  s.stickHeldKey = -1;
}

// ---- The frame ----------------------------------------------------------------------------------------

void CTouch::update(CTouch* touch) {
  if (!touch) return;
  // Every step below works on this one copy of the pointer.
  touch->takePointer();
  // 1. Releases queued by the last update; the touch that queued them is
  // spent (a newer stylus event stays).
  for (int32_t i = 0; i < kKeyZoneCount; ++i) {
    if (!pending(touch->releasePending, i)) continue;
    touch->releaseKey(keyZoneField(i, kKey));
    setPending(touch->releasePending, i, false);
    // When no stylus event has landed since the release was queued, the touch that queued it is
    // cleared both here and in the shared record.
    if (touch->seenSerial == touch->releaseSerial) {
      touch->seenState = kNoState;
      if (touch->claimPointer(&touch->seenSerial)) {
        touch->pointerState.store(kNoState, kRelaxed);
        touch->publishPointer();
        touch->seenSerial += 2;
      }
    }
  }
  // 2. A change of screen.
  int32_t state = touchgame::gameState();
  int32_t menu = touchgame::currentMenu();
  // A new game state or menu counts as a new screen.
  bool changedNow = state != touch->lastState || menu != touch->lastMenu;
  touch->lastState = state;
  touch->lastMenu = menu;
  touch->changed = changedNow;
  // 3. A new screen starts without regions and without keys, and the
  // touch made for the screen before is dropped to its lift.
  if (changedNow) {
    touch->dropTouch();
    touch->zoneCount = 0;
    touch->clearButtons();
    touch->clearKeyState();
    touch->leftSoftKey = 0;
    touch->rightSoftKey = 0;
    disableAllKeyZones();
  } else if (touch->coolDown > INT_MIN) {
    // Counts down on each update without a screen change, stopping at INT_MIN.
    touch->coolDown -= 1;
  }
  // 4. The screen's regions and its touch step.
  switch (state) {
    case 3:
    case 6:
    case 7:
    case 8:
    case 13:
      // Regions are rebuilt only on a new screen or when something has set dirty.
      if (changedNow || touch->dirty) {
        touch->dirty = 0;
        touch->buildRegions(state);
      }
      if (touch->coolDown < 0) touch->runScreenStep(state);
      break;
    default:
      break;
  }
  // A button touch is visible only during the update that found it.
  touch->buttonTouched = 0;
}
