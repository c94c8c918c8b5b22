#pragma once
// java_util_Hashtable: a synchronized hash table with separate chaining.
// Keys are found through their own hashCode (slot 4) and equals (slot 1):
// bucket (hash & 0x7FFFFFFF) mod capacity, and an entry matches when its
// stored hash equals the key's and the stored key's equals of the key
// answers true. New entries go to the head of their chain.
//
// The table only grows: when a new key arrives with count >= threshold
// (capacity * 75 / 100) the capacity becomes capacity * 2 + 1 (11, 23, 47,
// ...) before the key is inserted. A null key or a null value leaves
// java_lang_NullPointerException pending; the table is then unchanged.
//
// Enumerations visit the buckets from the last to the first, each chain from
// its newest entry. They take no lock and read the bucket array they were
// made with, so a table grown afterwards is not seen.

#include <cstdint>

#include "core/classlib/java_util_Enumeration.h"
#include "core/object.h"

class ObjectArray;
class String;
class java_util_Hashtable;

// The entry layout, shared by the two entry classes.
template <uint16_t Id>
class HashtableEntryOf : public Object {
 public:
  static constexpr uint16_t kClassId = Id;

  void initFields() {
    hash = 0;
    key = nullptr;
    value = nullptr;
    next = nullptr;
    registerReferenceFields(this, {&key, &value, &next});
  }
  void construct(int32_t entryHash, Object* entryKey, Object* entryValue) {
    initFields();
    Object::construct();
    hash = entryHash;
    key = entryKey;
    value = entryValue;
  }

  int32_t hash;  // the key's hashCode at insertion
  Object* key;
  Object* value;  // never null
  HashtableEntryOf* next;
};

// The entries the table makes.
using java_util_HashtableEntry = HashtableEntryOf<cid::java_util_HashtableEntry>;
// The same layout under its own class id; the table never makes one.
using java_util_Hashtable_Entry = HashtableEntryOf<cid::java_util_Hashtable_Entry>;

class java_util_Hashtable_HashtableEnumerator : public Object, public java_util_Enumeration {
 public:
  static constexpr uint16_t kClassId = cid::java_util_Hashtable_HashtableEnumerator;

  void* queryInterface(int32_t interfaceId) override;  // slot 5: 57 gives the Enumeration
  bool hasMoreElements() override;
  // The next key (or value); past the end java_util_NoSuchElementException
  // (string constant 195) is left pending and null given.
  Object* nextElement() override;

  void initFields();
  // Over owner's current bucket array: its keys when handOutKeys, else its
  // values.
  void construct(java_util_Hashtable* owner, bool handOutKeys);

  int32_t keys;   // 1: hands out keys; 0: values
  int32_t index;  // buckets not yet visited, counted down
  ObjectArray* table;
  java_util_HashtableEntry* entry;  // the next to hand out
  java_util_Hashtable* hashtable;

 private:
  // Steps to the next non-empty bucket while entry is null; whether an entry
  // is ready.
  bool findEntry();
};

class java_util_Hashtable : public Object {
 public:
  static constexpr uint16_t kClassId = cid::java_util_Hashtable;
  static constexpr int32_t kDefaultCapacity = 11;

  // slot 3, sync: "{key=value, key=value}" in enumeration order, built from
  // string constants 193, 22, 194 and 81 and each key's and value's own
  // toString.
  String* toString() override;
  virtual int32_t size();                // slot 6
  virtual bool isEmpty();                // slot 7
  virtual bool contains(Object* value);  // slot 8, sync: some value equals it
  virtual void clear();                  // slot 9, sync: the capacity stays

  void initFields();
  // 11 buckets, threshold 8.
  void construct();
  // A negative capacity leaves IllegalArgumentException pending and the
  // Hashtable without buckets; 0 is taken as 1.
  void construct(int32_t initialCapacity);

  bool containsKey(Object* key);                        // sync
  Object* get(Object* key);                             // sync: the value, or null
  Object* put(Object* key, Object* value);              // sync: the value replaced, or null
  Object* remove(Object* key);                          // sync: the value removed, or null
  java_util_Hashtable_HashtableEnumerator* keys();      // sync
  java_util_Hashtable_HashtableEnumerator* elements();  // sync

  // With the monitor held: a bucket array of capacity * 2 + 1 receives every
  // entry (with its stored hash). False, and nothing changes, when no array
  // could be had.
  bool rehash();

  ObjectArray* table;
  int32_t count;
  int32_t threshold;

 private:
  // With the monitor held: the entry matching key, and its predecessor in the
  // chain (null for the head) when previous is given.
  java_util_HashtableEntry* find(Object* key, int32_t hash, java_util_HashtableEntry** previous);
};
