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

TEST_F(StartupTest, ShortPoolKeepsWhatWasRead) {
  testdata::Bytes bytes = testdata::constantsBin({u"zero", u"one", u"two", u"three"});
  bytes[3] = 9;  // claims nine strings
  LogCapture log;
  start(bytes);
  ObjectArray* pool = getStaticClass()->constantPool;
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->length, 9);
  EXPECT_EQ(narrow(getStringConstant(3)), "three");
  EXPECT_EQ(pool->elements()[4], nullptr);
  EXPECT_TRUE(log.contains("loadConstantPool: /constants.bin ends after 4 of 9 strings"));
  // The properties' key (constant 220) is not in this pool: putting a null
  // key left a NullPointerException pending; the end of the file did not.
  ASSERT_NE(getPendingException(), nullptr);
  EXPECT_EQ(getPendingException()->classId, cid::java_lang_NullPointerException);
  currentThreadState()->pendingException = nullptr;
}

// The count of "/constants.bin" against the strings its entry really has:
// start-up runs and the pool keeps every string present; a count the entry
// cannot hold is cut to what it can (2 bytes a string at least).
TEST_F(StartupTest, PoolCountIsCutToWhatTheEntryHolds) {
  const std::vector<std::u16string> present = {u"zero", u"one", u"two", u"three"};
  const testdata::Bytes body = testdata::constantsBin(present);  // 4 + 23 bytes
  constexpr int32_t kRoom = 23 / 2;
  struct Case {
    int32_t count;
    int32_t length;  // of the pool
    int32_t strings; // read into it
    const char* log;
  } cases[] = {
      {0, 0, 0, nullptr},
      {1, 1, 1, nullptr},
      {4, 4, 4, nullptr},
      {5, 5, 4, "ends after 4 of 5 strings"},
      {1 << 20, kRoom, 4, "counts 1048576 strings, its entry holds at most 11"},
      {1 << 28, kRoom, 4, "counts 268435456 strings, its entry holds at most 11"},
      {0x7FFFFFFF, kRoom, 4, "counts 2147483647 strings, its entry holds at most 11"},
      {-1, kRoom, 4, "counts -1 strings, its entry holds at most 11"},
      {INT32_MIN, kRoom, 4, "counts -2147483648 strings, its entry holds at most 11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    testdata::Bytes bytes = body;
    for (int32_t i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(c.count) >> (24 - 8 * i));
    LogCapture log;
    start(bytes);
    ObjectArray* pool = getStaticClass()->constantPool;
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->length, c.length);
    for (int32_t i = 0; i < c.length; ++i) {
      auto* s = static_cast<String*>(pool->elements()[i]);
      if (i < c.strings) {
        ASSERT_NE(s, nullptr) << i;
        EXPECT_EQ(std::u16string(s->units, static_cast<size_t>(s->length())), present[static_cast<size_t>(i)]);
      } else {
        EXPECT_EQ(s, nullptr) << i;
      }
    }
    if (c.log) {
      EXPECT_TRUE(log.contains(std::string("loadConstantPool: /constants.bin ") + c.log)) << log.text();
    }
    // The runtime runs on: a collection keeps the pool, objects can be made.
    scrubStack();
    collect();
    if (c.strings > 0) {
      EXPECT_TRUE(isLive(pool->elements()[c.strings - 1]));
    }
    EXPECT_NE(newStringFromCString("after start-up"), nullptr);
    currentThreadState()->pendingException = nullptr;
    RuntimeTest::TearDown();
  }
}

// An index that declares the entry far larger than its file: the count
// still fits the declared size, but an array of that many references
// cannot be had. Start-up goes on without a pool.
TEST_F(StartupTest, PoolArrayWithoutStorageMeansNoPool) {
  for (int32_t count : {1 << 28, 0x7FFFFFFF}) {
    SCOPED_TRACE(count);
    testdata::Bytes bytes = testdata::constantsBin({u"zero", u"one"});
    for (int32_t i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(count) >> (24 - 8 * i));
    ArchiveWriter archive;
    archive.add(u"other.bin", bytes).addWindow(u"constants.bin", 0, 0x7FFFFFF0);
    const auto offset = static_cast<int32_t>(archive.indexBytes());
    ArchiveWriter windowed;
    windowed.add(u"other.bin", bytes).addWindow(u"constants.bin", offset, 0x7FFFFFF0);
    folders.installArchive(windowed.build());
    LogCapture log;
    ASSERT_TRUE(getRuntime()->start(objectHeapBytes(), dataHeapBytes()));
    EXPECT_EQ(getStaticClass()->constantPool, nullptr);
    EXPECT_TRUE(log.contains("loadConstantPool: no storage for")) << log.text();
    EXPECT_NE(newStringFromCString("after start-up"), nullptr);
    currentThreadState()->pendingException = nullptr;
    RuntimeTest::TearDown();
  }
}

TEST_F(StartupTest, MissingPoolIsLoggedAndConstantsReportNull) {
  LogCapture log;
  folders.installArchive(ArchiveWriter().add(u"app.jad", testdata::appJad({{"a", "b"}})).build());
  ASSERT_TRUE(getRuntime()->start(objectHeapBytes(), dataHeapBytes()));
  EXPECT_TRUE(log.contains("loadConstantPool: /constants.bin is missing"));
  EXPECT_EQ(getStaticClass()->constantPool, nullptr);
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
