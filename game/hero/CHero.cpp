// The framework's view of the hero until the hero subsystem is built.
#include "game/hero/CHero.h"

#include "core/array.h"
#include "core/statics.h"
#include "game/framework/array_literals.h"

void CHero::initFields() {
  inventory = nullptr;
  registerActorFields({&inventory});
}

void CHero::construct() {
  initFields();
  CActor::construct();
  const int32_t sizes[] = {kItemCount, 4};
  inventory = newMultiArray("[[I", sizes, 2);
}

void CHero::staticInit() {
  CHero_Statics& s = getStaticClass()->CHero;
  s.weaponDrawn = 0;
  s.cameraSnap = 1;
  s.cameraRegionsOn = 1;
  s.startInventory = byteRowsOf({{0, 0},
                                 {1, 10},
                                 {1, 10},
                                 {1, 10},
                                 {1, 10},
                                 {1, 10},
                                 {1, 10, 8, 1},
                                 {1, 10, 8, 1},
                                 {1, 10, 8, 1},
                                 {1, 10, 8, 1},
                                 {1, 10, 8, 1},
                                 {1, 10, 8, 1},
                                 {1, 10}});
}

void CHero::updateCamera(CHero*) {}
void CHero::tryUsePassage() {}
void CHero::updateState() {}
void CHero::handleInput() {}
void CHero::updateLookAround() {}
