// The application descriptor ("app.jad") parser: any bytes, read as
// ISO-8859-1 text, into a properties table.
#include <cstddef>
#include <cstdint>

#include "core/array.h"
#include "core/classlib/java_util_Hashtable.h"
#include "core/string.h"
#include "device/midlet/javax_microedition_midlet_MIDlet.h"
#include "tests/fuzz/fuzz_support.h"

// Inputs over 64 KiB are skipped before any allocation. Each byte is stored as a signed byte and
// the String is decoded from the whole array. The parse runs only when both the String and the
// table constructed with 11 exist, and a full collection follows every input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzStartRuntime();
  if (size > (1 << 16)) return 0;
  ByteArray* bytes = newByteArray(static_cast<int32_t>(size));
  if (!bytes) return 0;
  for (size_t i = 0; i < size; ++i) bytes->elements()[i] = static_cast<int8_t>(data[i]);
  String* text = rawNew<String>();
  auto* properties = newInstance<java_util_Hashtable>(11);
  if (text && properties) {
    text->initFromLatin1(bytes, 0, bytes->length);
    parseAppDescriptor(properties, text);
  }
  fuzzCollect();
  return 0;
}
