// Image creation from PNG bytes: the chunk scan, libpng from memory, the
// conversion into 16-bit pixels; a decoded image is then drawn with every
// transform and read back.
#include <cstdint>
#include <cstring>

#include "core/array.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "tests/fuzz/fuzz_support.h"

using Image = javax_microedition_lcdui_Image;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzStartRuntime(8 << 20, 16 << 20);
  if (size > (1 << 20)) return 0;
  // Headers beyond the image limits are refused before anything is
  // allocated, so every size declared is tried.
  ByteArray* bytes = newByteArray(static_cast<int32_t>(size));
  if (!bytes) return 0;
  if (size) std::memcpy(bytes->elements(), data, size);
  Image* image = Image::createImageFromBytes(bytes, 0, static_cast<int32_t>(size));
  if (image && image->getWidth() > 0 && image->getHeight() > 0) {
    Image* target = Image::createMutableImage(24, 24);
    javax_microedition_lcdui_Graphics* g = target ? target->getGraphics() : nullptr;
    for (int32_t t = 0; g && t < 8; ++t) g->drawRegion(image, 0, 0, image->getWidth(), image->getHeight(), t, 12, 12, 3);
    int32_t w = image->getWidth() < 16 ? image->getWidth() : 16;
    int32_t h = image->getHeight() < 16 ? image->getHeight() : 16;
    IntArray* argb = newIntArray(w * h);
    image->getRGB(argb, 0, w, 0, 0, w, h);
  }
  fuzzCollect();
  return 0;
}
