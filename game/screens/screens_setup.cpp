/*
 * Registers a static initialiser and a raw-new object factory for each of CTouch and Pravo in the
 * core start-up tables.
 */
#include "game/screens/screens_setup.h"

#include "core/statics.h"
#include "game/screens/CTouch.h"
#include "game/screens/Pravo.h"

void installGameScreens() {
  setStaticInitializer(StaticInit::CTouch, CTouch::staticInit);
  setStaticInitializer(StaticInit::Pravo, Pravo::staticInit);
  setObjectFactory(cid::CTouch, rawNewObject<CTouch>);
  setObjectFactory(cid::Pravo, rawNewObject<Pravo>);
}
