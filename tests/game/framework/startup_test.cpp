// Start-up with the game framework installed: CGame's static initialiser
// sets the data buffer's and the texts' statics from the constant pool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/array.h"
#include "core/constants.h"
#include "core/statics.h"
#include "core/string.h"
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

}  // namespace
