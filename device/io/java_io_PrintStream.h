#pragma once
// java_io_PrintStream: text printing that never reports an I/O error. Every
// call to `out` is made inside a handler for java_io_IOException (and its
// subclasses): such an exception is dropped, nothing is recorded, and the
// operation goes on with its next step. An exception of any other class
// stays pending and ends the operation. Text is printed as the low byte of
// each character; the line end is the single byte 10.
//
// A null `out` is reported ("NullPointer") by every step that needs it; a
// null text or object to print is reported and prints nothing.

#include <cstdint>

#include "device/io/java_io_OutputStream.h"

class CharArray;
class String;

class java_io_PrintStream : public java_io_OutputStream {
 public:
  static constexpr uint16_t kClassId = cid::java_io_PrintStream;

  // Slots 6 to 9 pass to out's operation of the same slot; slot 10 is the
  // base's, so it reaches out through this stream's writeBytesRange.
  void close() override;                                                   // slot 6
  void flush() override;                                                   // slot 7
  void write(int32_t b) override;                                          // slot 8
  void writeBytesRange(ByteArray* b, int32_t off, int32_t len) override;  // slot 9

  void initFields();
  // PrintStream(out)
  void construct(java_io_OutputStream* destination);

  bool checkError() { return false; }  // errors are never recorded
  void setError() {}

  void printChar(char16_t c);
  void printChars(CharArray* s);  // one write per character
  void printString(String* s);    // one bulk write of the text's bytes
  void printObject(Object* o);    // its toString (slot 3)
  void printBoolean(bool v);      // string constant 228 (true) or 229 (false)
  void printInt(int32_t v);
  void printLong(int64_t v);

  void println();
  void printlnChar(char16_t c);
  void printlnString(String* s);
  void printlnObject(Object* o);
  void printlnBoolean(bool v);
  void printlnInt(int32_t v);

  static constexpr int32_t kTrueConstant = 228;
  static constexpr int32_t kFalseConstant = 229;

  java_io_OutputStream* out;
};
