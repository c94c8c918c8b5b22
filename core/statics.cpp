/*
 * Builds and starts the statics block. create() placement-constructs the block in zeroed C-heap
 * memory while a thread-local list gathers the slot each StaticRef reports from its constructor,
 * then enters those slots into the root table in that order. initialize() names the class records,
 * runs the installed pool loader, then each installed initialiser in StaticInit order, stopping at
 * the first that leaves an exception pending.
 */
#include "core/statics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <new>
#include <vector>

#include "core/runtime.h"
#include "core/log.h"
#include "core/threads.h"
#include "platform/log_routing.h"

namespace {
// Reference statics noted while a block is being constructed, in order.
thread_local std::vector<Object**>* t_noted = nullptr;

StaticInitializer g_initializers[static_cast<int32_t>(StaticInit::kCount)];
ConstantPoolLoader g_poolLoader = nullptr;

// The classes of the initialisers, in StaticInit order.
constexpr const char* kInitializerClasses[] = {
    "java_lang_System", "PlayerSound", "java_lang_Boolean", "ASpriteEx",   "DLevel",      "CGame",
    "ASprite",          "CEnemy",      "CActor",            "CTouch",      "Pravo",       "VtLibConfiguration",
    "CHero",            "VtLibPlayer", "java_lang_Runtime", "VantoNFD"};
// Keeps the names in step with StaticInit, so kInitializerClasses[i] in initialize() stays in
// bounds.
static_assert(std::size(kInitializerClasses) == static_cast<size_t>(StaticInit::kCount));
}  // namespace

void setStaticInitializer(StaticInit step, StaticInitializer fn) { g_initializers[static_cast<int32_t>(step)] = fn; }

void setConstantPoolLoader(ConstantPoolLoader loader) { g_poolLoader = loader; }

void reportStartupFailure(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  // vsnprintf cuts a longer message to 1023 characters plus the terminator.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  platform::tellPlayer("nightfold: %s", text);
}

bool StaticClass::initialize() {
  initClassInfoNames(classInfos);
  // With no loader installed the pool step is skipped; a failing loader has already reported.
  if (g_poolLoader && !g_poolLoader(this)) return false;
  for (int32_t i = 0; i < static_cast<int32_t>(StaticInit::kCount); ++i) {
    if (!g_initializers[i]) continue;
    g_initializers[i]();
    // Class code would run on with it pending as if nothing had happened.
    if (Object* pending = currentThreadState()->pendingException) {
      ClassInfo* info = classInfoById(pending->classId);
      reportStartupFailure("start-up failed: the static initialiser of %s left %s pending", kInitializerClasses[i],
                           info && info->name ? info->name : "an exception");
      return false;
    }
  }
  return true;
}

void noteStaticRef(Object** slot) {
  // Outside create() t_noted is null, so a StaticRef constructed elsewhere is never entered.
  if (t_noted) t_noted->push_back(slot);
}

bool GcRootTable::add(Object** field) {
  // Past 313 entries a slot is logged and dropped, but create() still returns the block.
  if (count >= kGcRootCount) {
    debugLog("GcRootTable: more than %d reference statics", kGcRootCount);
    return false;
  }
  entries[count++] = field;
  return true;
}

StaticClass::StaticClass() : gcRoots{}, constantPool(nullptr), classInfos{} {}

StaticClass* StaticClass::create() {
  void* mem = std::calloc(1, sizeof(StaticClass));
  if (!mem) return nullptr;
  std::vector<Object**> noted;
  // Set only around the constructor, and per thread, so just this block's StaticRefs are gathered.
  t_noted = &noted;
  auto* block = ::new (mem) StaticClass;
  t_noted = nullptr;
  for (Object** slot : noted) block->gcRoots.add(slot);
  return block;
}

void StaticClass::destroy(StaticClass* block) {
  if (!block) return;
  // Placement new needs an explicit destructor; free then matches the calloc.
  block->~StaticClass();
  std::free(block);
}

StaticClass* getStaticClass() {
  return getRuntime()->m_staticClass;
}
