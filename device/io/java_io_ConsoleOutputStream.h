#pragma once
// java_io_ConsoleOutputStream: the stream under java_lang_System.out and
// java_lang_System.err. Everything written to it is discarded: console
// output of class code never leaves the program.
//
// It has no fields, so rawNew<java_io_ConsoleOutputStream>() (allocation and
// the raw initialiser, which fills in the header and the vtable in place) is
// all it takes to make one; its empty constructor need not run.

#include <cstdint>

#include "device/io/java_io_OutputStream.h"

class java_io_ConsoleOutputStream : public java_io_OutputStream {
 public:
  static constexpr uint16_t kClassId = cid::java_io_ConsoleOutputStream;

  // Slots 6, 7 and 9 are the base's (nothing).
  void write(int32_t b) override;       // slot 8: nothing
  void writeBytes(ByteArray* b) override;  // slot 10: walks b in pieces of at most 512 bytes, keeps none

  static constexpr int32_t kPieceBytes = 512;

  void initFields() {}
  void construct() {
    initFields();
    java_io_OutputStream::construct();
  }
};
