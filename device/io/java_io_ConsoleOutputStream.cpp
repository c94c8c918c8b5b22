#include "device/io/java_io_ConsoleOutputStream.h"

#include <algorithm>

#include "core/array.h"
#include "device/io/java_io_InputStream.h"

void java_io_ConsoleOutputStream::write(int32_t) {}

void java_io_ConsoleOutputStream::writeBytes(ByteArray* b) {
  if (!streamkit::present(b)) return;
  // The pieces go nowhere. Each one is at least a byte while any remain, so
  // the walk always ends.
  for (int32_t remaining = b->length; remaining > 0;) {
    int32_t piece = std::min(remaining, kPieceBytes);
    remaining -= piece;
  }
}
