/*
 * Default output operations: close, flush and ranged writes do nothing; writeBytes hands a
 * non-null array whole to the virtual writeBytesRange.
 */
#include "device/io/java_io_OutputStream.h"

#include "core/array.h"
#include "device/io/java_io_InputStream.h"

void java_io_OutputStream::close() {}

void java_io_OutputStream::flush() {}

void java_io_OutputStream::writeBytesRange(ByteArray*, int32_t, int32_t) {}

void java_io_OutputStream::writeBytes(ByteArray* b) {
  if (streamkit::present(b)) writeBytesRange(b, 0, b->length);
}
