// The two speed goals of the image code, each measured in the same run as
// what it competes with (best of several rounds):
//   decode  a 512x512 RGBA PNG made into an image, against libpng alone
//           reading the same rows (goal: ratio at most 1.1);
//   rotate  the frame's copy of the 800x480 view onto the 480x800 screen
//           image, drawRegion with transform 5 in 80x60 tiles, against a
//           plain memcpy of the same bytes (goal: at most 7x the memcpy).
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/runtime.h"
#include "core/array.h"
#include "core/object_manager.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "platform/log.h"

namespace {

using Clock = std::chrono::steady_clock;
using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;

void quiet(const char*, void*) {}

// The shortest of `rounds` rounds of `reps` calls, in microseconds per call;
// between rounds runs `between` untimed.
template <class Body, class Between>
double bestMicros(int rounds, int reps, Body body, Between between) {
  double best = 1e30;
  for (int r = 0; r < rounds; ++r) {
    auto start = Clock::now();
    for (int i = 0; i < reps; ++i) body();
    std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    best = std::min(best, spent.count() / reps);
    between();
  }
  return best;
}

// A 512x512 RGBA picture with smooth areas and some noise, as PNG.
std::vector<uint8_t> samplePng() {
  constexpr int n = 512;
  std::vector<uint8_t> rgba(n * n * 4);
  uint32_t seed = 12345;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      seed = seed * 1103515245 + 12345;
      uint8_t* p = &rgba[(y * n + x) * 4];
      p[0] = static_cast<uint8_t>(x / 2);
      p[1] = static_cast<uint8_t>(y / 2);
      p[2] = static_cast<uint8_t>((x ^ y) + (seed >> 29));
      p[3] = static_cast<uint8_t>((x + y) < 256 ? 255 : (x * 3) & 0xFF);
    }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = n;
  image.height = n;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
  std::vector<uint8_t> png(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr)) return {};
  png.resize(size);
  return png;
}

struct Memory {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

void readMemory(png_structp png, png_bytep out, size_t n) {
  auto* m = static_cast<Memory*>(png_get_io_ptr(png));
  if (n > m->size - m->pos) png_error(png, "short");
  std::memcpy(out, m->data + m->pos, n);
  m->pos += n;
}

// libpng alone: every row read into one row buffer.
__attribute__((noinline)) uint32_t libpngAlone(const std::vector<uint8_t>& file, std::vector<uint8_t>& row) {
  Memory m{file.data(), file.size(), 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  uint32_t sum = 0;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_read_fn(png, &m, readMemory);
    png_read_info(png, info);
    png_read_update_info(png, info);
    row.resize(png_get_rowbytes(png, info));
    for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y) {
      png_read_row(png, row.data(), nullptr);
      sum += row[y % row.size()];
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return sum;
}

}  // namespace

int main() {
  platform::setLogSink(quiet, nullptr);
  if (!getRuntime()->start(16 << 20, 64 << 20)) {
    std::printf("bench_image: the runtime did not start\n");
    return 1;
  }
  auto collect = [] { getObjectManager()->gc(kGcFull); };

  // ---- decode ----
  std::vector<uint8_t> file = samplePng();
  ByteArray* bytes = newByteArray(static_cast<int32_t>(file.size()));
  std::memcpy(bytes->elements(), file.data(), file.size());
  std::vector<uint8_t> row;
  volatile uint32_t sink = 0;
  Image* check = Image::createImageFromBytes(bytes, 0, static_cast<int32_t>(file.size()));
  if (!check || check->getWidth() != 512 || check->m_pixelType != 2) {
    std::printf("bench_image: the sample did not decode\n");
    return 1;
  }
  double ours = 0, alone = 0;
  for (int pass = 0; pass < 2; ++pass) {  // the first pass warms up
    alone = bestMicros(5, 8, [&] { sink = sink + libpngAlone(file, row); }, [] {});
    ours = bestMicros(
        5, 8,
        [&] { sink = sink + static_cast<uint32_t>(Image::createImageFromBytes(bytes, 0, int32_t(file.size()))->m_width); },
        collect);
  }
  std::printf("decode 512x512 RGBA PNG: image %.0f us, libpng alone %.0f us, ratio %.3f (goal <= 1.1)\n", ours, alone,
              ours / alone);

  // ---- rotate ----
  std::vector<uint16_t> screenPixels(480 * 800);
  auto* screen = javax_microedition_lcdui_ScreenImage::create(480, 800, screenPixels.data());
  Image* view = Image::createMutableImage(800, 480);
  auto* viewPixels = reinterpret_cast<uint16_t*>(static_cast<ShortArray*>(view->m_pixels)->elements());
  for (int32_t i = 0; i < 800 * 480; ++i) viewPixels[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
  Graphics* g = Graphics::forImage(screen);
  auto frame = [&] {
    for (int32_t r = 0; r < 8; ++r)
      for (int32_t c = 0; c < 10; ++c) g->drawRegion(view, 80 * c, 60 * r, 80, 60, 5, 420 - 60 * r, 80 * c, 20);
  };
  std::vector<uint16_t> from(800 * 480, 7), to(800 * 480);
  auto copy = [&] {
    std::memcpy(to.data(), from.data(), from.size() * 2);
    __asm__ volatile("" : : "r"(to.data()) : "memory");
  };
  double rotated = 0, plain = 0;
  for (int pass = 0; pass < 2; ++pass) {
    plain = bestMicros(7, 50, copy, [] {});
    rotated = bestMicros(7, 50, frame, [] {});
  }
  bool right = screenPixels[479 - 7 + 11 * 480] == viewPixels[11 + 7 * 800];
  std::printf("rotate 800x480 in 80x60 tiles: drawRegion %.1f us, memcpy %.1f us, ratio %.2f (goal <= 7)%s\n", rotated,
              plain, rotated / plain, right ? "" : " WRONG PIXELS");
  getRuntime()->stop();
  return right ? 0 : 1;
}
