// The framework's view of the level objects' loading and restart until
// their subsystem is built: the per-type tables are read and kept, the
// level's object block is read past, and a restart returns to play.
#include <algorithm>

#include "core/array.h"
#include "core/exceptions.h"
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/framework/CGame.h"

namespace {

// A byte[n] table read from the data buffer; null with the reader's
// exception pending when the buffer ends first.
ByteArray* readTable(int32_t n) {
  ByteArray* table = newByteArray(n);
  if (table && n > 0) CGame::readDataBytes(table, 0, n);
  return table;
}

}  // namespace

void CActor::loadTypeTables() {
  CActor_Statics& s = getStaticClass()->CActor;
  int32_t n = CGame::readDataByte();
  if (getPendingException()) return;
  n = std::max(n, 0);
  s.typeCount = n;
  s.typeTable1 = readTable(n);
  if (getPendingException()) return;
  s.typeLayer = readTable(n);
  if (getPendingException()) return;
  s.typeFlags = readTable(n);
}

// The block: count, a second count, count records of {type, n, nine
// shorts, n shorts}, a trailer short. Reading stops at the first record the
// buffer cannot hold (the reader's exception stays pending).
void CActor::loadActors() {
  int32_t count = CGame::readDataShort();
  CGame::readDataShort();
  if (getPendingException()) return;
  for (int32_t i = 0; i < count; ++i) {
    CGame::readDataShort();  // type
    int32_t n = CGame::readDataByte();
    if (getPendingException()) return;
    for (int32_t k = 0; k < kRecordLength; ++k) CGame::readDataShort();
    for (int32_t k = 0; k < n; ++k) CGame::readDataShort();
    if (getPendingException()) return;
  }
  CGame::readDataShort();
}

void CActor::restartFromCheckpoint() {
  CGame::setState(7);
  getStaticClass()->CGame.frame.gameSubState = 1;
}
