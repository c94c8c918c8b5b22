// Start-up with the game framework installed: CGame's static initialiser
// sets the data buffer's and the texts' statics from the constant pool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/array.h"
#include "core/constants.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/threads.h"
#include "core/classlib/java_util_Hashtable.h"
#include "device/shell/application.h"
#include "device/io/device_io_setup.h"
#include "game/framework/game_framework_setup.h"
#include "platform/tick.h"
#include "tests/support/data_writers.h"
#include "tests/support/runtime_fixture.h"

namespace {

class GameStartupTest : public RuntimeTest {
 protected:
  void SetUp() override {
    platform::clearFakeTick();
    installDeviceIo();
    installGameFramework();
  }
  void TearDown() override {
    if (getRuntime()->started()) RuntimeTest::TearDown();
    for (int32_t i = 0; i < static_cast<int32_t>(StaticInit::kCount); ++i) {
      setStaticInitializer(static_cast<StaticInit>(i), nullptr);
    }
    setConstantPoolLoader(nullptr);
  }

  testdata::ScopedDeviceFolders folders;
};

TEST_F(GameStartupTest, TheStaticInitialiserSetsTheDataAndTextStatics) {
  std::vector<std::u16string> texts(230, u"c");
  texts[1] = u"";
  texts[56] = u"UTF-8";
  folders.installArchive(testdata::ArchiveWriter().add(u"constants.bin", testdata::constantsBin(texts)).build());
  ASSERT_TRUE(getRuntime()->start(objectHeapBytes(), dataHeapBytes()));

  CGame_Statics& game = getStaticClass()->CGame;
  EXPECT_EQ(game.data.dataName.get(), getStringConstant(1));
  EXPECT_EQ(game.text.textEncoding.get(), getStringConstant(56));
  ASSERT_NE(game.data.entryFiles.get(), nullptr);
  EXPECT_EQ(game.data.entryFiles->length, 128);
  // The buffer itself waits for the first load.
  EXPECT_EQ(game.data.dataBytes.get(), nullptr);
  collect();
  EXPECT_EQ(game.data.entryFiles->length, 128);
}

// The game's pool of 235 strings with one malformed byte at the start of
// string 219: the pool ends there, and start-up, which reads constants 220
// and 221 for System's property, fails with one line naming the archive and
// the strings missing, instead of running on with an exception pending. The
// application then makes no MIDlet and the shell ends with -1.
TEST_F(GameStartupTest, APoolCutShortByAMalformedByteFailsStartUp) {
  std::vector<std::u16string> texts(235, u"c");
  texts[1] = u"";
  texts[56] = u"UTF-8";
  texts[220] = u"microedition.platform";
  texts[221] = u"Nightfold";
  testdata::Bytes pool = testdata::constantsBin(texts);
  // count, then 2 + 1 bytes a string, 2 for the empty string 1, 2 + 5 for 56.
  size_t at = 4;
  for (size_t i = 0; i < 219; ++i) at += 2 + (i == 1 ? 0 : i == 56 ? 5 : 1);
  ASSERT_EQ(pool[at + 2], 'c');
  pool[at + 2] = 0xFF;
  folders.installArchive(testdata::ArchiveWriter().add(u"constants.bin", pool).build());

  testing::internal::CaptureStderr();
  EXPECT_FALSE(getRuntime()->start(objectHeapBytes(), dataHeapBytes()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "nightfold: " + (folders.installFolder() / "data.bar").string() +
                ": /constants.bin ends after 219 of 235 strings (strings 219 to 234 are missing)\n");
  EXPECT_FALSE(getRuntime()->started());

  testing::internal::CaptureStderr();
  EXPECT_FALSE(getApplicationImpl()->start(objectHeapBytes(), dataHeapBytes()));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(getApplication(), nullptr);
  EXPECT_FALSE(getRuntime()->started());

  // The same pool whole starts, with nothing pending and System's property.
  pool[at + 2] = 'c';
  folders.installArchive(testdata::ArchiveWriter().add(u"constants.bin", pool).build());
  ASSERT_TRUE(getRuntime()->start(objectHeapBytes(), dataHeapBytes()));
  EXPECT_EQ(currentThreadState()->pendingException, nullptr);
  EXPECT_EQ(getStaticClass()->java_lang_System.properties->size(), 1);
}

}  // namespace
