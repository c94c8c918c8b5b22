#include "device/io/device_io_setup.h"

#include <optional>
#include <string>

#include "core/array.h"
#include "core/classlib/java_lang_System.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/classlib/java_util_Hashtable.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/log.h"
#include "core/statics.h"
#include "core/string.h"
#include "device/io/java_io_ByteArrayInputStream.h"
#include "device/io/java_io_ByteArrayOutputStream.h"
#include "device/io/java_io_ConsoleOutputStream.h"
#include "device/io/java_io_DataInputStream.h"
#include "device/io/java_io_DataOutputStream.h"
#include "device/io/java_io_PrintStream.h"
#include "device/io/javax_microedition_io_File.h"
#include "device/io/javax_microedition_io_ResourceInputStream.h"
#include "device/io/resource_archive.h"
#include "platform/filesystem.h"

namespace {
// Every exception met while the pool is read ends the read (positions 1, 2).
constexpr uint32_t kPoolHandlers[] = {cid::java_lang_Exception, 1, 3, 0};
// An IOException from the line end of printStackTrace is dropped.
constexpr uint32_t kLineEndHandlers[] = {cid::java_io_IOException, 1, 2, 0};
// The smallest string of "/constants.bin": its 16-bit length alone.
constexpr int32_t kMinPoolStringBytes = 2;
}  // namespace

void java_lang_System::staticInit() {
  StaticClass* statics = getStaticClass();
  auto* console = rawNew<java_io_ConsoleOutputStream>();
  java_io_PrintStream* print = console ? newInstance<java_io_PrintStream>(console) : nullptr;
  statics->java_lang_System.out = print;
  statics->java_lang_System.err = print;
  java_util_Hashtable* properties = newInstance<java_util_Hashtable>(11);
  statics->java_lang_System.properties = properties;
  // Without its key or value (a pool without them, or none) the property is
  // simply not there, as for every property nobody set: a null key would
  // leave a NullPointerException pending at start-up.
  String* key = getStringConstant(220);
  String* value = key ? getStringConstant(221) : nullptr;
  if (properties && key && value) properties->put(key, value);
}

void java_lang_Throwable::printStackTrace() {
  java_io_PrintStream* err = getStaticClass()->java_lang_System.err;
  if (!err) {
    reportNullPointer();
    return;
  }
  err->printString(stackTrace);
  if (err->out) err->out->write('\n');
  catchPending(1, kLineEndHandlers);
}

namespace {

// The archive as the user finds it: its path on the host when it resolves.
std::string archiveName() {
  String* path = getResourceArchivePath();
  ByteArray* narrow = path ? path->toCString() : nullptr;
  std::string logical = narrow && narrow->length > 0
                            ? std::string(reinterpret_cast<const char*>(narrow->elements()),
                                          static_cast<size_t>(narrow->length - 1))
                            : std::string("data.bar");
  std::optional<std::string> host = platform::hostPath(logical);
  return host ? *host : logical;
}

}  // namespace

bool loadConstantPool(StaticClass* block) {
  String* name = newStringFromCString("/constants.bin");
  java_io_InputStream* in = java_lang_Class::getResourceAsStream(name);
  if (!in) {
    debugLog("loadConstantPool: /constants.bin is missing");
    return true;
  }
  auto* data = newInstance<java_io_DataInputStream>(in);
  if (!data) return true;
  int32_t count = data->readInt();
  if (catchPending(1, kPoolHandlers) != kNotThrown) {
    reportStartupFailure("%s: /constants.bin has no count of strings", archiveName().c_str());
    return false;
  }
  // Each string takes at least its 2-byte length: a count the entry cannot
  // hold (a negative one too) is damage, and asks for no array.
  int32_t room = data->available() / kMinPoolStringBytes;
  if (count < 0 || count > room) {
    reportStartupFailure("%s: /constants.bin counts %d strings, its entry holds at most %d", archiveName().c_str(),
                         count, room);
    return false;
  }
  ObjectArray* pool = newObjectArray(classInfoById(cid::String), count);
  if (!pool || (count > 0 && !pool->elements())) {
    reportStartupFailure("%s: /constants.bin: no storage for %d strings", archiveName().c_str(), count);
    return false;
  }
  block->constantPool = pool;
  for (int32_t i = 0; i < count; ++i) {
    String* s = data->readUTF();
    if (catchPending(2, kPoolHandlers) != kNotThrown || !s) {
      if (i + 1 < count) {
        reportStartupFailure("%s: /constants.bin ends after %d of %d strings (strings %d to %d are missing)",
                             archiveName().c_str(), i, count, i, count - 1);
      } else {
        reportStartupFailure("%s: /constants.bin ends after %d of %d strings (string %d is missing)",
                             archiveName().c_str(), i, count, i);
      }
      return false;
    }
    s->collectable = 0;
    block->constantPool->elements()[i] = s;
  }
  return true;
}

void installDeviceIo() {
  setStaticInitializer(StaticInit::java_lang_System, java_lang_System::staticInit);
  setConstantPoolLoader(loadConstantPool);
  setObjectFactory(cid::java_io_ByteArrayInputStream, rawNewObject<java_io_ByteArrayInputStream>);
  setObjectFactory(cid::java_io_ByteArrayOutputStream, rawNewObject<java_io_ByteArrayOutputStream>);
  setObjectFactory(cid::java_io_ConsoleOutputStream, rawNewObject<java_io_ConsoleOutputStream>);
  setObjectFactory(cid::java_io_DataInputStream, rawNewObject<java_io_DataInputStream>);
  setObjectFactory(cid::java_io_DataOutputStream, rawNewObject<java_io_DataOutputStream>);
  setObjectFactory(cid::java_io_PrintStream, rawNewObject<java_io_PrintStream>);
  setObjectFactory(cid::javax_microedition_io_File, rawNewObject<javax_microedition_io_File>);
  setObjectFactory(cid::javax_microedition_io_ResourceInputStream, rawNewObject<javax_microedition_io_ResourceInputStream>);
}
