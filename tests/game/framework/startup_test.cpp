// Start-up with the game framework installed: CGame's static initialiser
// sets the data buffer's and the texts' statics from the constant pool.
#include <gtest/gtest.h>

#include <set>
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
#include "device/lcdui/lcdui_graphics_setup.h"
#include "device/rms/device_rms_setup.h"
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

// Creation by class id with every layer's factories installed: exactly the
// classes the runtime makes that way, each with its own class id and the
// thread never collectable while it is new; every other id (interfaces,
// classes with static fields only, the sprite and player classes nothing
// instantiates, a Graphics, which only images and the screen hand out)
// gives null.
TEST_F(GameStartupTest, ObjectsByClassIdAreMadeForExactlyTheRuntimesClasses) {
  installDeviceRms();
  installLcduiGraphics();
  std::vector<std::u16string> texts(230, u"c");
  texts[56] = u"UTF-8";
  folders.installArchive(testdata::ArchiveWriter().add(u"constants.bin", testdata::constantsBin(texts)).build());
  ASSERT_TRUE(getRuntime()->start(objectHeapBytes(), dataHeapBytes()));

  const std::set<int32_t> made = {0,  2,  3,  15, 16, 17, 18, 19, 20, 24, 25, 27, 29, 35, 37,  38,  39,  40, 44,
                                  45, 47, 48, 51, 53, 55, 56, 59, 60, 61, 62, 63, 65, 68, 70,  71,  76,  80, 84,
                                  86, 88, 90, 104, 107, 110, 111, 112, 113, 116, 117, 119, 120, 121, 122, 127, 128};
  ASSERT_EQ(made.size(), 55u);
  for (int32_t id = -1; id <= kClassCount; ++id) {
    Object* obj = newObjectByClassId(id);
    if (!made.count(id)) {
      EXPECT_EQ(obj, nullptr) << "class id " << id;
      continue;
    }
    ASSERT_NE(obj, nullptr) << "class id " << id;
    EXPECT_EQ(obj->classId, id);
    EXPECT_EQ(obj->collectable, id == cid::java_lang_Thread ? 0 : 1) << "class id " << id;
    EXPECT_EQ(obj->mark, 1) << "class id " << id;
  }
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
