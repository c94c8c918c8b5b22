#pragma once
// The string constants of class code: the strings of the constant pool,
// addressed by index.

#include <cstdint>

class String;

// String constant n of the pool. Before the pool exists the failure is
// reported ("NullPointer") and null is given; an index outside the pool is
// reported ("getStringConstant OOB") and gives null.
String* getStringConstant(int32_t n);

// A new String of string constant n followed by number in decimal, built in
// a StringBuffer of capacity 16 (the messages of several exceptions).
String* constantWithNumber(int32_t n, int32_t number);
