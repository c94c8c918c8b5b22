#pragma once
// A running runtime whose statics block has been through the game's static
// initialisers (installed for the test, uninstalled when it ends).

#include "core/statics.h"
#include "game/framework/game_framework_setup.h"
#include "tests/support/constant_pool_fixture.h"

class GameStaticsTest : public ConstantPoolTest {
 protected:
  void SetUp() override {
    ConstantPoolTest::SetUp();
    installGameFramework();
    m_statics->initialize();
  }
  void TearDown() override {
    for (int32_t i = 0; i < static_cast<int32_t>(StaticInit::kCount); ++i) {
      setStaticInitializer(static_cast<StaticInit>(i), nullptr);
    }
    ConstantPoolTest::TearDown();
  }
  StaticClass* statics() const { return m_statics; }
};
