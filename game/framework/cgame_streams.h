#pragma once
// Steps shared by CGame's readers (data buffer, packs, texts); not class
// operations of their own.

#include <cstdint>

#include "core/statics.h"

class ByteArray;
class java_io_InputStream;

namespace cgame {

inline CGame_Statics& statics() { return getStaticClass()->CGame; }

// The full-read loop of streamReadFully and readFullyCounted: repeated bulk
// reads into b[off..off + len) until len bytes have arrived, a read gives 0
// or less, or a java_lang_Exception is met (caught; an Error stays pending).
// The bytes that really arrived.
int32_t readFullyLoop(java_io_InputStream* s, ByteArray* b, int32_t off, int32_t len);

// One counted byte (0..255), or false at the end of the data or after an
// exception (left pending for the caller).
bool countedByte(java_io_InputStream* s, int32_t* out);
// n counted bytes as an unsigned little-endian value (n <= 4); false as above.
bool countedLE(java_io_InputStream* s, int32_t n, int32_t* out);

// Bytes the stream can still deliver, as its available() says (0 for a null
// stream).
int32_t bytesLeft(java_io_InputStream* s);

}  // namespace cgame
