#pragma once
// The object model: every managed object starts with the object header
// (the C++ vtable pointer, then the 16-bit class id, the collectable byte and
// the mark byte). Slots 0 to 5 of every vtable are the six virtual functions
// of Object, declared in that order; a class's own virtual operations follow.
// Interfaces are abstract secondary base classes whose sub-objects follow the
// header. No C++ destructor ever runs on a managed object: the collector
// calls finalize() (slot 0) and frees the block. Members of managed classes
// must be trivially destructible and carry no default member initialisers:
// the heap hands out zeroed blocks and the raw initialiser only sets the
// vtables and the header.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <utility>

#include "core/class_ids.h"

class String;
struct ClassInfo;

class Object {
 public:
  static constexpr uint16_t kClassId = cid::Object;

  // Slots 0 to 5, in this order.
  virtual void finalize();
  virtual bool equals(Object* other);
  virtual Object* clone();
  virtual String* toString();
  virtual int32_t hashCode();
  virtual void* queryInterface(int32_t interfaceId);

  // The header after the vtable word.
  uint16_t classId;
  uint8_t collectable;
  uint8_t mark;  // low four bits: reached mark; high four bits 0

  // Stores class id, collectable (0 for threads) and mark = 1.
  static void rawInit(Object* obj, int32_t classId);

  // Constructor of Object: nothing to do.
  void construct() {}
};

static_assert(sizeof(void*) == 8, "the layout notes assume a 64-bit host");
static_assert(sizeof(Object) == 16, "the header is the vtable word, the class id and two bytes, padded to 16");

// The word at offset 0 of every managed object: its C++ type's vtable.
inline const void* vtableOf(const Object* obj) { return *reinterpret_cast<const void* const*>(obj); }

// A class record. The value of a Class reference in class code. Begins like
// an object header (both words 0: records are never allocated or collected).
struct ClassInfo {
  void* headerVtable;
  uint32_t headerWord;
  const char* name;
  int32_t classId;
  int32_t superclassId;
  int32_t* referenceOffsets;  // C heap; null until the first object registers it
  int32_t referenceCount;

  static bool isSubclassOf(const ClassInfo* info, const ClassInfo* superInfo);
};

// The 129 class records. They are kept in one table (moved into the statics
// block once that exists); the accessor is the only way to reach them.
ClassInfo* classInfoTable();
void initClassInfoNames(ClassInfo* records);
ClassInfo* classInfoById(int32_t classId);
ClassInfo* classInfoOf(const Object* obj);
bool instanceOf(Object* obj, int32_t classId);
void freeReferenceFieldTables();

// Records the offsets of obj's n reference fields, given by their addresses
// inside obj. Only the first call for a class id (and, for the collector's
// own map, for a C++ type) has an effect.
void registerReferenceFields(Object* obj, const void* const* fieldAddresses, int32_t n);
inline void registerReferenceFields(Object* obj, std::initializer_list<const void*> fields) {
  registerReferenceFields(obj, fields.begin(), static_cast<int32_t>(fields.size()));
}

// The collector's reference map of one C++ type (one vtable). Several layouts
// can share a class id, so tracing goes by the object's own type.
struct ReferenceMap {
  const int32_t* offsets;
  int32_t count;
};
// Null when the type has registered no reference fields.
const ReferenceMap* referenceMapOf(const Object* obj);

// Class.forName, Class.getName, Class.isInstance.
struct Class {
  static ClassInfo* forName(String* name);
  static ClassInfo* forName(const char* name);  // the same for a narrow name
  static String* getName(ClassInfo* info);
  static bool isInstance(ClassInfo* info, Object* obj);
};

// kind 0: a zeroed block of the object heap, entered in the registry.
// Other kinds: a zeroed data block (data heap, else C heap), not registered.
void* allocObject(int32_t size, int32_t kind);
void* allocObjectAlt(int32_t size, int32_t kind);

// Allocated and raw-initialised, not constructed; null when the object heap
// cannot supply the block.
template <class T>
T* rawNew() {
  void* mem = allocObject(static_cast<int32_t>(sizeof(T)), 0);
  if (!mem) return nullptr;
  T* obj = ::new (mem) T;  // sets the vtables, touches no field
  Object::rawInit(obj, T::kClassId);
  return obj;
}

// Allocated, raw-initialised and constructed (T::construct(args...)); null
// when the object heap cannot supply the block.
template <class T, class... Args>
T* newInstance(Args&&... args) {
  T* obj = rawNew<T>();
  if (obj) obj->construct(std::forward<Args>(args)...);
  return obj;
}

// A new object of the given class, allocated and raw-initialised but not
// constructed; null for an id it does not create.
Object* newObjectByClassId(int32_t classId);

// Classes of the layers above the runtime make their objects through a
// factory they install here (newObjectByClassId asks it for their ids).
using ObjectFactory = Object* (*)();
void setObjectFactory(int32_t classId, ObjectFactory factory);
template <class T>
Object* rawNewObject() {
  return rawNew<T>();
}

// Whether obj is null or a collected object (class id 0xFEEE).
inline bool isNullOrCollected(const Object* obj) { return !obj || obj->classId == kCollectedClassId; }
