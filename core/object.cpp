/*
 * Implements the base Object behaviours, the class records and their lookup, the collector's
 * per-type reference maps, Class reflection and creation of objects by class id. Class records
 * live in a fallback table until a statics block supplies its own, and every lookup goes through
 * classInfoTable. registerReferenceFields fills a per-class offset list once and a vtable-keyed
 * map that the collector reads through referenceMapOf. newObjectByClassId builds runtime classes
 * directly and asks factories installed with setObjectFactory for the rest.
 */
#include "core/object.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "core/array.h"
#include "core/classlib/java_lang_Boolean.h"
#include "core/classlib/java_lang_Integer.h"
#include "core/classlib/java_lang_Runtime.h"
#include "core/classlib/java_lang_Thread.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/classlib/java_util_Calendar.h"
#include "core/classlib/java_util_Date.h"
#include "core/classlib/java_util_Hashtable.h"
#include "core/classlib/java_util_Random.h"
#include "core/classlib/java_util_TaskQueue.h"
#include "core/classlib/java_util_TimeZone.h"
#include "core/classlib/java_util_TimerThread.h"
#include "core/classlib/java_util_Vector.h"
#include "core/log.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/string_buffer.h"
#include "core/threads.h"
#include "core/trace.h"

// ---- Object ---------------------------------------------------------------

void Object::finalize() {
  // The global test comes first, so finalising while no monitor is in use skips the per-object
  // release.
  if (anyMonitorInUse()) releaseMonitorOf(this);
}

// Identity: two references are equal only when they name the same object.
bool Object::equals(Object* other) { return other == this; }

Object* Object::clone() {
  // The base class reports the failure and gives null.
  reportFailure("clone");
  return nullptr;
}

String* Object::toString() {
  char text[64];
  // The id is cast to int16_t, so ids of 0x8000 and above print as negative numbers.
  std::snprintf(text, sizeof text, "Object_id=%d @0x%" PRIxPTR, static_cast<int16_t>(classId),
                reinterpret_cast<uintptr_t>(this));
  return newStringFromCString(text);
}

// Truncation keeps the address's low 32 bits, so two objects exactly 4 GiB apart would share a
// hash.
int32_t Object::hashCode() { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(this)); }

void* Object::queryInterface(int32_t) { return nullptr; }

void Object::rawInit(Object* obj, int32_t id) {
  obj->classId = static_cast<uint16_t>(id);
  // Threads start uncollectable, and the sweep keeps every such object. Born marked, a new object
  // counts as reached until marks are next cleared.
  obj->collectable = id == cid::java_lang_Thread ? 0 : 1;
  obj->mark = 1;
}

// ---- Class records --------------------------------------------------------

namespace {
// Records for the time before a statics block exists (and after it is gone).
ClassInfo g_recordsWithoutBlock[kClassCount];
}  // namespace

ClassInfo* classInfoTable() {
  // Once a statics block exists, its own records are used; the fallback table serves only before
  // that or after it is gone.
  if (StaticClass* statics = getStaticClass()) return statics->classInfos;
  // A null first name means the fallback table has not been filled yet, so it is filled lazily on
  // first use.
  if (!g_recordsWithoutBlock[0].name) initClassInfoNames(g_recordsWithoutBlock);
  return g_recordsWithoutBlock;
}

void initClassInfoNames(ClassInfo* records) {
  // kClassNameTable holds consecutive NUL-terminated names, one per class id in order; stepping
  // past each terminator reaches the next name.
  const char* name = kClassNameTable;
  for (int32_t i = 0; i < kClassCount; ++i) {
    records[i].name = name;
    records[i].classId = i;
    records[i].superclassId = kSuperclassTable[i];
    name += std::strlen(name) + 1;
  }
}

ClassInfo* classInfoById(int32_t id) {
  ClassInfo* records = classInfoTable();
  for (int32_t i = 0; i < kClassCount; ++i) {
    // A record counts only once its name is set; an id matching no named record gives null.
    if (records[i].classId == id && records[i].name) return &records[i];
  }
  return nullptr;
}

ClassInfo* classInfoOf(const Object* obj) { return classInfoById(obj->classId); }

bool ClassInfo::isSubclassOf(const ClassInfo* info, const ClassInfo* superInfo) {
  if (!info || !superInfo) return false;
  // Equal ids count as a match, so a class is a subclass of itself.
  if (info->classId == superInfo->classId) return true;
  int32_t id = info->superclassId;
  // The chain is at most as long as the table; the bound guards a bad record.
  for (int32_t steps = 0; id != kNoSuperclass && steps < kClassCount; ++steps) {
    if (id == superInfo->classId) return true;
    const ClassInfo* next = classInfoById(id);
    // A superclass id with no record ends the walk with false.
    if (!next) return false;
    id = next->superclassId;
  }
  return false;
}

bool instanceOf(Object* obj, int32_t id) {
  if (!obj) return false;
  // Interfaces are answered by the object's own queryInterface; only when that gives null is the
  // superclass chain of its record walked.
  if (obj->queryInterface(id)) return true;
  return ClassInfo::isSubclassOf(classInfoOf(obj), classInfoById(id));
}

// ---- Reference fields -----------------------------------------------------

namespace {

// The collector's reference maps, one per C++ type, keyed by vtable. Open
// addressing; entries are only added (under the mutex) and read lock-free.
constexpr size_t kMapSlots = 1024;
// A slot is empty while its vtable is null. The key is stored last, so a reader that sees it also
// sees the map.
struct MapSlot {
  std::atomic<const void*> vtable;
  ReferenceMap map;
};
MapSlot g_maps[kMapSlots];
std::mutex g_mapsMutex;

size_t slotFor(const void* vtable) {
  uintptr_t v = reinterpret_cast<uintptr_t>(vtable);
  // Drops the three alignment bits, multiplies by a fixed 64-bit odd constant and keeps the top 10
  // bits of the product, one of the 1024 slots; the mask only restates that range.
  return static_cast<size_t>((v >> 3) * 0x9E3779B97F4A7C15ull >> 54) & (kMapSlots - 1);
}

const MapSlot* findMap(const void* vtable) {
  // Probing walks forward from the home slot and wraps. A null key ends the search because slots
  // are filled without gaps along a probe path, and a full lap means the type is absent.
  for (size_t i = slotFor(vtable), n = 0; n < kMapSlots; i = (i + 1) & (kMapSlots - 1), ++n) {
    const void* key = g_maps[i].vtable.load(std::memory_order_acquire);
    if (key == vtable) return &g_maps[i];
    if (!key) return nullptr;
  }
  return nullptr;
}

// Each offset is the byte distance from obj's start to a field address, for example 24 for a field
// at obj + 24. The C-heap array belongs to the caller; n <= 0 or a failed malloc gives null.
int32_t* offsetsOf(Object* obj, const void* const* fieldAddresses, int32_t n) {
  if (n <= 0) return nullptr;
  auto* offsets = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * static_cast<size_t>(n)));
  if (!offsets) return nullptr;
  for (int32_t i = 0; i < n; ++i) {
    offsets[i] = static_cast<int32_t>(static_cast<const char*>(fieldAddresses[i]) - reinterpret_cast<const char*>(obj));
  }
  return offsets;
}

void registerTypeMap(Object* obj, const void* const* fieldAddresses, int32_t n) {
  const void* vtable = vtableOf(obj);
  // The lock-free check lets an already mapped type return without taking the mutex.
  if (findMap(vtable)) return;
  std::lock_guard<std::mutex> guard(g_mapsMutex);
  size_t i = slotFor(vtable);
  for (size_t probes = 0; probes < kMapSlots; i = (i + 1) & (kMapSlots - 1), ++probes) {
    const void* key = g_maps[i].vtable.load(std::memory_order_relaxed);
    // Rechecked under the lock, since another thread may have added the type after findMap.
    if (key == vtable) return;
    if (key) continue;
    g_maps[i].map.offsets = offsetsOf(obj, fieldAddresses, n);
    // A failed offsets allocation still claims the slot, with count 0, so the type reads as
    // mapless and is not retried.
    g_maps[i].map.count = g_maps[i].map.offsets ? n : 0;
    // Offsets and count are written before this release store of the key, which publishes them to
    // findMap's acquire load.
    g_maps[i].vtable.store(vtable, std::memory_order_release);
    return;
  }
  // With every slot taken, the type is left without a map and the event is only logged.
  debugLog("registerReferenceFields: no room for another type");
}

}  // namespace

void registerReferenceFields(Object* obj, const void* const* fieldAddresses, int32_t n) {
  // An id beyond the table falls back to record 0 rather than indexing past the end.
  ClassInfo& info = classInfoTable()[obj->classId < kClassCount ? obj->classId : 0];
  // Two threads may construct the first objects of a class at once: the
  // first registration is made under the lock, so one list is kept whole
  // (its count with it) and none is lost. Once set, the list never changes.
  std::atomic_ref<int32_t*> recorded(info.referenceOffsets);
  if (n > 0 && !recorded.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> guard(g_mapsMutex);
    if (!recorded.load(std::memory_order_relaxed)) {
      int32_t* offsets = offsetsOf(obj, fieldAddresses, n);
      // When the allocation fails, nothing is recorded, so a later object of the class tries
      // again.
      if (offsets) {
        // The count is written before the release store, so a reader that acquires a non-null list
        // also sees its count.
        info.referenceCount = n;
        recorded.store(offsets, std::memory_order_release);
      }
    }
  }
  // The per-type map is attempted on every call, even with n == 0, which claims a slot with count
  // 0 for a type that has no reference fields.
  registerTypeMap(obj, fieldAddresses, n);
}

const ReferenceMap* referenceMapOf(const Object* obj) {
  const MapSlot* slot = findMap(vtableOf(obj));
  // A count of 0, from no fields or a failed allocation, reads as no map, so such objects are not
  // traced through fields.
  return slot && slot->map.count > 0 ? &slot->map : nullptr;
}

// Frees every per-class list and every type map and empties all slots, so later registrations
// start from scratch; the per-class part runs outside the mutex.
void freeReferenceFieldTables() {
  ClassInfo* records = classInfoTable();
  for (int32_t i = 0; i < kClassCount; ++i) {
    std::free(records[i].referenceOffsets);
    records[i].referenceOffsets = nullptr;
    records[i].referenceCount = 0;
  }
  std::lock_guard<std::mutex> guard(g_mapsMutex);
  for (MapSlot& slot : g_maps) {
    std::free(const_cast<int32_t*>(slot.map.offsets));
    slot.map = ReferenceMap{};
    // Clearing the key marks the slot empty, so findMap stops there again.
    slot.vtable.store(nullptr, std::memory_order_release);
  }
}

// ---- Class ----------------------------------------------------------------

namespace {
// The first record whose name equals the n units of name with every '.'
// read as '_'.
template <class Unit>
ClassInfo* findClassNamed(const Unit* name, int32_t n) {
  ClassInfo* records = classInfoTable();
  for (int32_t i = 0; i < kClassCount; ++i) {
    const char* candidate = records[i].name;
    if (!candidate) continue;
    int32_t k = 0;
    // The loop stops at the first mismatch, at the end of name or at the candidate's terminator. A
    // match needs all n units consumed with the candidate ending right there: "java.util.Vector"
    // matches the record java_util_Vector, but not a longer name with that prefix.
    for (; k < n && candidate[k]; ++k) {
      // Units are compared as unsigned values, so a wide unit above 0xFF never equals a narrow
      // byte.
      uint32_t unit = name[k] == Unit('.') ? uint32_t('_') : static_cast<uint32_t>(name[k]);
      if (unit != static_cast<unsigned char>(candidate[k])) break;
    }
    if (k == n && candidate[k] == 0) return &records[i];
  }
  return nullptr;
}
}  // namespace

ClassInfo* Class::forName(const char* name) {
  if (!name) return nullptr;
  // Bytes are read unsigned so that values above 0x7F compare in the same 128 to 255 range as the
  // candidate's bytes.
  return findClassNamed(reinterpret_cast<const unsigned char*>(name), static_cast<int32_t>(std::strlen(name)));
}

// A String is compared over its length in units, with no terminator expected.
ClassInfo* Class::forName(String* name) { return name ? findClassNamed(name->units, name->length()) : nullptr; }

String* Class::getName(ClassInfo* info) { return info ? newStringFromCString(info->name) : nullptr; }

// Null info gives false, and instanceOf makes a null obj false as well.
bool Class::isInstance(ClassInfo* info, Object* obj) { return info && instanceOf(obj, info->classId); }

// ---- Creation by class id -------------------------------------------------

namespace {
ObjectFactory g_factories[kClassCount];
}  // namespace

void setObjectFactory(int32_t classId, ObjectFactory factory) {
  // Out-of-range ids are ignored. A later call for the same id replaces the factory, and a null
  // factory removes it.
  if (classId >= 0 && classId < kClassCount) g_factories[classId] = factory;
}

Object* newObjectByClassId(int32_t id) {
  switch (id) {
    case cid::Object:
      // Runtime classes are created here with rawNew only, so the caller still has to run
      // construct.
      return rawNew<Object>();
    case cid::String:
      return rawNew<String>();
    case cid::StringBuffer:
      return rawNew<StringBuffer>();
    case cid::java_io_EOFException:
      return rawNew<java_io_EOFException>();
    case cid::java_io_UTFDataFormatException:
      return rawNew<java_io_UTFDataFormatException>();
    case cid::java_lang_ArrayIndexOutOfBoundsException:
      return rawNew<java_lang_ArrayIndexOutOfBoundsException>();
    case cid::java_lang_Exception:
      return rawNew<java_lang_Exception>();
    case cid::java_lang_IllegalArgumentException:
      return rawNew<java_lang_IllegalArgumentException>();
    case cid::java_lang_IllegalStateException:
      return rawNew<java_lang_IllegalStateException>();
    case cid::java_lang_IndexOutOfBoundsException:
      return rawNew<java_lang_IndexOutOfBoundsException>();
    case cid::java_lang_NullPointerException:
      return rawNew<java_lang_NullPointerException>();
    case cid::java_lang_NumberFormatException:
      return rawNew<java_lang_NumberFormatException>();
    case cid::java_lang_Boolean:
      return rawNew<java_lang_Boolean>();
    case cid::java_lang_Integer:
      return rawNew<java_lang_Integer>();
    case cid::java_util_Calendar:
      return rawNew<java_util_Calendar>();
    case cid::java_util_Date:
      return rawNew<java_util_Date>();
    case cid::java_util_TaskQueue:
      return rawNew<java_util_TaskQueue>();
    case cid::java_util_TimerThread:
      return rawNew<java_util_TimerThread>();
    case cid::java_util_TimeZoneImpl:
      return rawNew<java_util_TimeZoneImpl>();
    case cid::java_util_Hashtable_HashtableEnumerator:
      return rawNew<java_util_Hashtable_HashtableEnumerator>();
    case cid::java_util_Hashtable:
      return rawNew<java_util_Hashtable>();
    case cid::java_util_HashtableEntry:
      return rawNew<java_util_HashtableEntry>();
    case cid::java_util_Random:
      return rawNew<java_util_Random>();
    case cid::java_util_Vector:
      return rawNew<java_util_Vector>();
    case cid::java_lang_Runtime:
      return rawNew<java_lang_Runtime>();
    case cid::java_lang_Thread:
      return rawNew<java_lang_Thread>();  // never collected while it runs
    case cid::java_lang_RuntimeException:
      return rawNew<java_lang_RuntimeException>();
    case cid::java_util_EmptyStackException:
      return rawNew<java_util_EmptyStackException>();
    case cid::java_util_NoSuchElementException:
      return rawNew<java_util_NoSuchElementException>();
    case cid::javax_microedition_rms_InvalidRecordIDException:
      return rawNew<javax_microedition_rms_InvalidRecordIDException>();
    case cid::javax_microedition_rms_RecordStoreException:
      return rawNew<javax_microedition_rms_RecordStoreException>();
    case cid::javax_microedition_rms_RecordStoreFullException:
      return rawNew<javax_microedition_rms_RecordStoreFullException>();
    case cid::javax_microedition_rms_RecordStoreNotFoundException:
      return rawNew<javax_microedition_rms_RecordStoreNotFoundException>();
    // The classes of the device and game layers come from their factories.
    default:
      // Other ids go to an installed factory; an out-of-range id or one with no factory gives
      // null.
      return id >= 0 && id < kClassCount && g_factories[id] ? g_factories[id]() : nullptr;
  }
}
