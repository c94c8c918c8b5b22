/*
 * Implements the table and its enumerator. Every public method but size and isEmpty takes the
 * table's monitor and refuses null arguments, then goes through find, which walks one bucket
 * chain. put links new entries at a chain head and, once count has reached threshold, calls rehash
 * and starts over. The enumerator keeps the bucket array it was made with and walks it from the
 * last index down, handing out keys or values.
 */
#include "core/classlib/java_util_Hashtable.h"

#include <climits>

#include "core/array.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/string.h"
#include "core/string_buffer.h"
#include "core/threads.h"

namespace {

// A Hashtable whose constructor refused a negative capacity has no bucket array; its capacity of 0
// makes find, contains and clear skip the buckets, while put's rehash gives it one bucket.
int32_t capacityOf(ObjectArray* buckets) { return buckets ? buckets->length : 0; }

// This is computed in 64 bits so capacity * 75 cannot overflow: 11 gives 8, 23 gives 17 and 1
// gives 0.
int32_t thresholdFor(int32_t capacity) { return static_cast<int32_t>(static_cast<int64_t>(capacity) * 75 / 100); }

// Masking the sign bit keeps the index in 0 to capacity - 1 for negative hashes: hash -1 masks to
// 2147483647, which with 11 buckets lands in bucket 1.
int32_t bucketOf(int32_t hash, int32_t capacity) { return (hash & 0x7FFFFFFF) % capacity; }

// Bucket i's head, read from the array's current storage.
java_util_HashtableEntry* headOf(ObjectArray* buckets, int32_t i) {
  return static_cast<java_util_HashtableEntry*>(buckets->elements()[i]);
}

// Whether obj is there; otherwise NullPointerException is left pending.
bool present(Object* obj) {
  if (obj) return true;
  throwNew<java_lang_NullPointerException>();
  return false;
}

}  // namespace

// ---- Construction ---------------------------------------------------------

void java_util_Hashtable::initFields() {
  table = nullptr;
  count = 0;
  threshold = 0;
  registerReferenceFields(this, {&table});
}

void java_util_Hashtable::construct() { construct(kDefaultCapacity); }

void java_util_Hashtable::construct(int32_t initialCapacity) {
  initFields();
  Object::construct();
  if (initialCapacity < 0) {
    throwNew<java_lang_IllegalArgumentException>();
    return;
  }
  // Capacity 1 keeps bucketOf from dividing by zero; its threshold is 0, so the first put grows
  // the table to 3 buckets.
  if (initialCapacity == 0) initialCapacity = 1;
  table = newObjectArray(nullptr, initialCapacity);
  threshold = thresholdFor(initialCapacity);
}

// ---- Lookup ---------------------------------------------------------------

java_util_HashtableEntry* java_util_Hashtable::find(Object* key, int32_t hash, java_util_HashtableEntry** previous) {
  java_util_HashtableEntry* before = nullptr;
  java_util_HashtableEntry* match = nullptr;
  if (int32_t capacity = capacityOf(table)) {
    for (match = headOf(table, bucketOf(hash, capacity)); match; before = match, match = match->next) {
      // The stored hash is compared first, so equals runs only on entries whose key hashed the
      // same, and it is the stored key's equals that receives the lookup key.
      if (match->hash == hash && match->key->equals(key)) break;
    }
  }
  // When there is no match, before holds the chain's last entry (null for an empty bucket); remove
  // reads it only after a match.
  if (previous) *previous = before;
  return match;
}

int32_t java_util_Hashtable::size() { return count; }

bool java_util_Hashtable::isEmpty() { return count == 0; }

bool java_util_Hashtable::containsKey(Object* key) {
  Synchronized sync(this);
  // present answers false for a null key, so hashCode is never called on null.
  return present(key) && find(key, key->hashCode(), nullptr);
}

Object* java_util_Hashtable::get(Object* key) {
  Synchronized sync(this);
  if (!present(key)) return nullptr;
  java_util_HashtableEntry* e = find(key, key->hashCode(), nullptr);
  // put refuses null values, so null here means either no such key or a pending exception.
  return e ? e->value : nullptr;
}

bool java_util_Hashtable::contains(Object* value) {
  Synchronized sync(this);
  if (!present(value)) return false;
  // equals may run class code: each bucket head is read afresh.
  for (int32_t i = capacityOf(table); i-- > 0;) {
    for (java_util_HashtableEntry* e = headOf(table, i); e; e = e->next) {
      if (e->value->equals(value)) return true;
    }
  }
  return false;
}

// ---- Changes --------------------------------------------------------------

Object* java_util_Hashtable::put(Object* key, Object* value) {
  // The Synchronized object lives for one pass, so continue releases the monitor and the next pass
  // takes it again.
  for (;;) {
    Synchronized sync(this);
    if (!present(value) || !present(key)) return nullptr;
    int32_t hash = key->hashCode();
    // An existing key keeps its entry and its stored hash; only the value is swapped, and count
    // stays the same.
    if (java_util_HashtableEntry* e = find(key, hash, nullptr)) {
      Object* old = e->value;
      e->value = value;
      return old;
    }
    // A full table grows first; the put then starts over, monitor and
    // bucket included. A table that cannot grow takes the key as it is.
    if (count >= threshold && rehash()) continue;
    int32_t capacity = capacityOf(table);
    // This is reached only when there is no bucket array and rehash could not make one; the pair
    // is then dropped.
    if (capacity == 0) return nullptr;
    auto* e = newInstance<java_util_HashtableEntry>(hash, key, value);
    if (!e) return nullptr;
    int32_t i = bucketOf(hash, capacity);
    // The entry goes in front of the current head, so the newest key in a bucket is found and
    // enumerated first.
    e->next = headOf(table, i);
    table->elements()[i] = e;
    ++count;
    return nullptr;
  }
}

bool java_util_Hashtable::rehash() {
  ObjectArray* old = table;
  int32_t oldCapacity = capacityOf(old);
  // The 64-bit sum is clamped, so 11 becomes 23 and 0 becomes 1 with no overflow near INT32_MAX.
  int64_t wanted = static_cast<int64_t>(oldCapacity) * 2 + 1;
  int32_t capacity = static_cast<int32_t>(wanted > INT32_MAX ? INT32_MAX : wanted);
  ObjectArray* fresh = newObjectArray(nullptr, capacity);
  if (!fresh || !fresh->storage) return false;
  threshold = thresholdFor(capacity);
  table = fresh;
  // Nothing below allocates or calls class code, so neither array moves.
  Object** from = old ? old->elements() : nullptr;
  Object** to = fresh->elements();
  // Entries are relinked rather than copied, and placed by their stored hash, so no hashCode runs.
  // Entries that land in the same new bucket end up in reverse visiting order.
  for (int32_t i = oldCapacity; i-- > 0;) {
    for (auto* e = static_cast<java_util_HashtableEntry*>(from[i]); e;) {
      // next is saved first because linking e into its new bucket overwrites e->next.
      java_util_HashtableEntry* next = e->next;
      int32_t j = bucketOf(e->hash, capacity);
      e->next = static_cast<java_util_HashtableEntry*>(to[j]);
      to[j] = e;
      e = next;
    }
  }
  return true;
}

Object* java_util_Hashtable::remove(Object* key) {
  Synchronized sync(this);
  if (!present(key)) return nullptr;
  int32_t hash = key->hashCode();
  java_util_HashtableEntry* previous;
  java_util_HashtableEntry* e = find(key, hash, &previous);
  if (!e) return nullptr;
  // With a predecessor, the match is unlinked from the middle of its chain; without one it is the
  // head, so the bucket slot takes its successor.
  if (previous) {
    previous->next = e->next;
  } else {
    table->elements()[bucketOf(hash, capacityOf(table))] = e->next;
  }
  --count;
  return e->value;
}

void java_util_Hashtable::clear() {
  Synchronized sync(this);
  // Slots are nulled but the array is kept, so capacity and threshold stay as grown.
  for (int32_t i = capacityOf(table); i-- > 0;) table->elements()[i] = nullptr;
  count = 0;
}

java_util_Hashtable_HashtableEnumerator* java_util_Hashtable::keys() {
  Synchronized sync(this);
  return newInstance<java_util_Hashtable_HashtableEnumerator>(this, true);
}

java_util_Hashtable_HashtableEnumerator* java_util_Hashtable::elements() {
  Synchronized sync(this);
  return newInstance<java_util_Hashtable_HashtableEnumerator>(this, false);
}

String* java_util_Hashtable::toString() {
  Synchronized sync(this);
  // n is fixed first, and both walks are made while this monitor is held, so the key walk and the
  // value walk visit the same entries in the same order and pair up.
  int32_t n = size();
  StringBuffer* text = newStringBuffer(16);
  java_util_Hashtable_HashtableEnumerator* keyWalk = keys();
  java_util_Hashtable_HashtableEnumerator* valueWalk = elements();
  if (!text || !keyWalk || !valueWalk) return nullptr;
  text->appendString(getStringConstant(193));
  for (int32_t i = 0; i < n; ++i) {
    Object* key = keyWalk->nextElement();
    Object* value = valueWalk->nextElement();
    StringBuffer* pair = newStringBuffer(16);
    if (!pair) return nullptr;
    pair->appendObject(key)->appendString(getStringConstant(22))->appendObject(value);
    text->appendString(pair->toString());
    // The separator goes between pairs only: with n = 2 it follows the first pair alone.
    if (i < n - 1) text->appendString(getStringConstant(194));
  }
  return text->appendString(getStringConstant(81))->toString();
}

// ---- Enumerator -----------------------------------------------------------

void java_util_Hashtable_HashtableEnumerator::initFields() {
  keys = 0;
  index = 0;
  table = nullptr;
  entry = nullptr;
  hashtable = nullptr;
  registerReferenceFields(this, {&table, &entry, &hashtable});
}

void java_util_Hashtable_HashtableEnumerator::construct(java_util_Hashtable* owner, bool handOutKeys) {
  initFields();
  Object::construct();
  keys = handOutKeys ? 1 : 0;
  table = owner->table;
  // index starts at the capacity and is decremented before use, so the first bucket read is
  // capacity - 1 and bucket 0 is read last.
  index = capacityOf(table);
  hashtable = owner;
}

void* java_util_Hashtable_HashtableEnumerator::queryInterface(int32_t interfaceId) {
  return interfaceId == cid::java_util_Enumeration ? static_cast<java_util_Enumeration*>(this) : nullptr;
}

bool java_util_Hashtable_HashtableEnumerator::findEntry() {
  // An entry left over from the previous call is handed out before any further bucket is read;
  // empty buckets are passed over.
  while (!entry) {
    // Once index reaches 0 every bucket has been read, and each later call answers false.
    if (index <= 0) return false;
    --index;
    entry = headOf(table, index);
  }
  return true;
}

bool java_util_Hashtable_HashtableEnumerator::hasMoreElements() { return findEntry(); }

Object* java_util_Hashtable_HashtableEnumerator::nextElement() {
  if (!findEntry()) {
    throwNew<java_util_NoSuchElementException>(getStringConstant(195));
    return nullptr;
  }
  java_util_HashtableEntry* e = entry;
  // Stepping to next before returning leaves entry null at a chain's end, so the next findEntry
  // moves on to the following bucket.
  entry = e->next;
  return keys ? e->key : e->value;
}
