// Start-up of the statics block over a real archive: the constant pool from
// "/constants.bin", System's streams and properties, and the collector's
// view of them.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/classlib/classlib_statics.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/classlib/java_util_Hashtable.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/statics.h"
#include "core/string.h"
#include "device/io/device_io_setup.h"
#include "device/io/java_io_ByteArrayOutputStream.h"
#include "device/io/java_io_PrintStream.h"
#include "platform/tick.h"
#include "tests/support/data_writers.h"
#include "tests/support/log_capture.h"
#include "tests/support/runtime_fixture.h"

namespace {

using testdata::ArchiveWriter;

// The bytes with another count of strings written over the first four.
testdata::Bytes withCount(testdata::Bytes bytes, int32_t count) {
  for (int32_t i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(count) >> (24 - 8 * i));
  return bytes;
}

std::vector<std::u16string> poolTexts(int32_t n) {
  std::vector<std::u16string> texts;
  for (int32_t i = 0; i < n; ++i) texts.push_back(u"constant " + std::u16string(1, u'A' + i % 26) + u"#" + std::u16string(i % 7, u'x'));
  texts[220 % n] = u"microedition.platform";
  return texts;
}

// The runtime starts after the test has laid out its archive.
class StartupTest : public RuntimeTest {
 protected:
  void SetUp() override {
    platform::clearFakeTick();
    installClassLibraryStatics();
    installDeviceIo();
  }
  void TearDown() override {
    if (getRuntime()->started()) RuntimeTest::TearDown();
    for (int32_t i = 0; i < static_cast<int32_t>(StaticInit::kCount); ++i) {
      setStaticInitializer(static_cast<StaticInit>(i), nullptr);
    }
    setConstantPoolLoader(nullptr);
  }
  void start(const testdata::Bytes& constants) {
    folders.installArchive(ArchiveWriter().add(u"constants.bin", constants).build());
    ASSERT_TRUE(getRuntime()->start(objectHeapBytes(), dataHeapBytes()));
  }

  testdata::ScopedDeviceFolders folders;
};

TEST_F(StartupTest, PoolSystemStreamsAndPropertiesAreReady) {
  std::vector<std::u16string> texts = poolTexts(230);
  texts[220] = u"microedition.platform";
  texts[221] = u"Nightfold";
  start(testdata::constantsBin(texts));

  StaticClass* statics = getStaticClass();
  ASSERT_NE(statics->constantPool, nullptr);
  EXPECT_EQ(statics->constantPool->length, 230);
  for (int32_t i : {0, 1, 150, 229}) {
    String* s = getStringConstant(i);
    ASSERT_NE(s, nullptr) << i;
    EXPECT_EQ(std::u16string(s->units, static_cast<size_t>(s->length())), texts[i]);
    EXPECT_EQ(s->collectable, 0);
    EXPECT_EQ(getStringConstant(i), s);  // the same object every time
  }
  EXPECT_NE(statics->java_lang_System.out.get(), nullptr);
  EXPECT_EQ(statics->java_lang_System.out.get(), statics->java_lang_System.err.get());
  java_util_Hashtable* properties = statics->java_lang_System.properties;
  ASSERT_NE(properties, nullptr);
  EXPECT_EQ(properties->get(newStringFromCString("microedition.platform")), getStringConstant(221));
  EXPECT_NE(statics->java_lang_Boolean.TRUE.get(), nullptr);
  EXPECT_NE(statics->java_lang_Runtime.runtime.get(), nullptr);
}

TEST_F(StartupTest, PoolStringsSurviveEveryCollectionButShutdown) {
  start(testdata::constantsBin(poolTexts(40)));
  ObjectArray* pool = getStaticClass()->constantPool;
  // Nothing but the pool array refers to the strings once this is cleared.
  getStaticClass()->constantPool = nullptr;
  for (int32_t mode : {kGcFull, kGcAllocFailed, kGcThrottled}) {
    platform::setFakeTick(1000000 + static_cast<uint32_t>(mode) * 10000);
    scrubStack();
    om()->gc(mode);
    for (int32_t i = 0; i < 40; ++i) ASSERT_TRUE(isLive(pool->elements()[i])) << "mode " << mode << " string " << i;
  }
  getStaticClass()->constantPool = pool;
  om()->gc(kGcShutdown);
  EXPECT_EQ(om()->registryCount(), 0);
}

// A damaged "/constants.bin" (its strings end before its count says, or a
// count its entry cannot hold) fails start-up with one line naming the
// archive and what is missing: no runtime stays behind, and the next
// start-up over a sound archive runs.
TEST_F(StartupTest, ADamagedPoolFailsStartUpWithOneLine) {
  const std::vector<std::u16string> present = {u"zero", u"one", u"two", u"three"};
  const testdata::Bytes body = testdata::constantsBin(present);  // 4 + 23 bytes
  const std::string archive = (folders.installFolder() / "data.bar").string();
  struct Case {
    const char* what;
    testdata::Bytes bytes;
    std::string line;  // after "nightfold: <archive>: /constants.bin "
  } cases[] = {
      {"count 5 of 4 present", withCount(body, 5), "ends after 4 of 5 strings (string 4 is missing)"},
      {"count 9 of 4 present", withCount(body, 9), "ends after 4 of 9 strings (strings 4 to 8 are missing)"},
      {"a malformed byte at the start of string 2", [&] {
         testdata::Bytes b = body;
         b[4 + 6 + 5 + 2] = 0xFF;  // the first byte of "two", after "zero" and "one" and its length
         return b;
       }(), "ends after 2 of 4 strings (strings 2 to 3 are missing)"},
      {"a count far beyond the entry", withCount(body, 1 << 20), "counts 1048576 strings, its entry holds at most 11"},
      {"the largest count", withCount(body, 0x7FFFFFFF), "counts 2147483647 strings, its entry holds at most 11"},
      {"count -1", withCount(body, -1), "counts -1 strings, its entry holds at most 11"},
      {"the smallest count", withCount(body, INT32_MIN), "counts -2147483648 strings, its entry holds at most 11"},
      {"no count", {0, 0, 1}, "has no count of strings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folders.installArchive(ArchiveWriter().add(u"constants.bin", c.bytes).build());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(getRuntime()->start(objectHeapBytes(), dataHeapBytes()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "nightfold: " + archive + ": /constants.bin " + c.line + "\n");
    EXPECT_FALSE(getRuntime()->started());
    EXPECT_EQ(getStaticClass(), nullptr);
  }
  start(body);
  EXPECT_EQ(getPendingException(), nullptr);
  EXPECT_EQ(narrow(getStringConstant(3)), "three");
}

// A whole pool keeps every string its count names, however few: start-up
// runs without an exception pending. A pool without System's property
// constants (220 and 221) leaves the property out instead of putting a null
// key; a collection keeps the pool, objects can be made.
TEST_F(StartupTest, AWholePoolOfAnyLengthStartsWithNothingPending) {
  for (int32_t count : {0, 1, 4, 220, 221, 222}) {
    SCOPED_TRACE(count);
    std::vector<std::u16string> texts = poolTexts(std::max(count, 1));
    texts.resize(static_cast<size_t>(count));
    if (count > 221) texts[221] = u"Nightfold";
    start(testdata::constantsBin(texts));
    EXPECT_EQ(getPendingException(), nullptr);
    ObjectArray* pool = getStaticClass()->constantPool;
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->length, count);
    for (int32_t i = 0; i < count; ++i) {
      auto* s = static_cast<String*>(pool->elements()[i]);
      ASSERT_NE(s, nullptr) << i;
      EXPECT_EQ(std::u16string(s->units, static_cast<size_t>(s->length())), texts[static_cast<size_t>(i)]);
    }
    java_util_Hashtable* properties = getStaticClass()->java_lang_System.properties;
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->size(), count > 221 ? 1 : 0);
    scrubStack();
    collect();
    if (count > 0) {
      EXPECT_TRUE(isLive(pool->elements()[count - 1]));
    }
    EXPECT_NE(newStringFromCString("after start-up"), nullptr);
    RuntimeTest::TearDown();
  }
}

// An index that declares the entry far larger than its file: a count that
// fits the declared size asks for an array of references that cannot be
// had. Start-up fails with its line.
TEST_F(StartupTest, APoolArrayWithoutStorageFailsStartUp) {
  const std::pair<int32_t, std::string> cases[] = {
      {1 << 28, "/constants.bin: no storage for 268435456 strings"},
      {0x7FFFFFFF, "/constants.bin counts 2147483647 strings, its entry holds at most 1073741814"},
  };
  for (const auto& [count, said] : cases) {
    SCOPED_TRACE(count);
    testdata::Bytes bytes = withCount(testdata::constantsBin({u"zero", u"one"}), count);
    ArchiveWriter archive;
    archive.add(u"other.bin", bytes).addWindow(u"constants.bin", 0, 0x7FFFFFF0);
    const auto offset = static_cast<int32_t>(archive.indexBytes());
    ArchiveWriter windowed;
    windowed.add(u"other.bin", bytes).addWindow(u"constants.bin", offset, 0x7FFFFFF0);
    folders.installArchive(windowed.build());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(getRuntime()->start(objectHeapBytes(), dataHeapBytes()));
    const std::string line = testing::internal::GetCapturedStderr();
    EXPECT_NE(line.find(said), std::string::npos) << line;
    EXPECT_FALSE(getRuntime()->started());
  }
}

// Without "/constants.bin" the runtime starts without a pool (the device
// layer runs so without the game's data): nothing is pending, System has
// no property, and a constant asked for reports "NullPointer".
TEST_F(StartupTest, MissingPoolIsLoggedAndConstantsReportNull) {
  LogCapture log;
  folders.installArchive(ArchiveWriter().add(u"app.jad", testdata::appJad({{"a", "b"}})).build());
  ASSERT_TRUE(getRuntime()->start(objectHeapBytes(), dataHeapBytes()));
  EXPECT_TRUE(log.contains("loadConstantPool: /constants.bin is missing"));
  EXPECT_EQ(getStaticClass()->constantPool, nullptr);
  EXPECT_EQ(getPendingException(), nullptr);
  EXPECT_EQ(getStaticClass()->java_lang_System.properties->size(), 0);
  log.clear();
  EXPECT_EQ(getStringConstant(3), nullptr);
  EXPECT_TRUE(log.contains("NullPointer"));
}

TEST_F(StartupTest, PrintStackTraceWritesTheTraceAndALineEnd) {
  std::vector<std::u16string> texts = poolTexts(230);
  start(testdata::constantsBin(texts));
  auto* sink = newInstance<java_io_ByteArrayOutputStream>();
  getStaticClass()->java_lang_System.err = newInstance<java_io_PrintStream>(sink);
  auto* exc = newInstance<java_lang_IllegalStateException>();
  throwException(exc);
  currentThreadState()->pendingException = nullptr;
  exc->printStackTrace();
  std::string written(reinterpret_cast<char*>(sink->buf->elements()), static_cast<size_t>(sink->count));
  EXPECT_EQ(written, "stacktrace:\n\n");
}

TEST_F(StartupTest, IoClassesAreMadeByClassId) {
  start(testdata::constantsBin(poolTexts(10)));
  for (int32_t id : {cid::java_io_ByteArrayInputStream, cid::java_io_ByteArrayOutputStream,
                     cid::java_io_ConsoleOutputStream, cid::java_io_DataInputStream, cid::java_io_DataOutputStream,
                     cid::java_io_PrintStream, cid::javax_microedition_io_File,
                     cid::javax_microedition_io_ResourceInputStream}) {
    Object* made = newObjectByClassId(id);
    ASSERT_NE(made, nullptr) << id;
    EXPECT_EQ(made->classId, id);
  }
}

}  // namespace
