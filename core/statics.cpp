#include "core/statics.h"

#include <cstdlib>
#include <new>
#include <vector>

#include "core/runtime.h"
#include "core/log.h"

namespace {
// Reference statics noted while a block is being constructed, in order.
thread_local std::vector<Object**>* t_noted = nullptr;

StaticInitializer g_initializers[static_cast<int32_t>(StaticInit::kCount)];
ConstantPoolLoader g_poolLoader = nullptr;
}  // namespace

void setStaticInitializer(StaticInit step, StaticInitializer fn) { g_initializers[static_cast<int32_t>(step)] = fn; }

void setConstantPoolLoader(ConstantPoolLoader loader) { g_poolLoader = loader; }

void StaticClass::initialize() {
  initClassInfoNames(classInfos);
  if (g_poolLoader) g_poolLoader(this);
  for (StaticInitializer fn : g_initializers) {
    if (fn) fn();
  }
}

void noteStaticRef(Object** slot) {
  if (t_noted) t_noted->push_back(slot);
}

bool GcRootTable::add(Object** field) {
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
  t_noted = &noted;
  auto* block = ::new (mem) StaticClass;
  t_noted = nullptr;
  for (Object** slot : noted) block->gcRoots.add(slot);
  return block;
}

void StaticClass::destroy(StaticClass* block) {
  if (!block) return;
  block->~StaticClass();
  std::free(block);
}

StaticClass* getStaticClass() {
  return getRuntime()->m_staticClass;
}
