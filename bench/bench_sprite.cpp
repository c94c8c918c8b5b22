// Sprite painting and decoding. A frame of 200 animated 40x40 sprites in the
// 800x480 back buffer, through the module image cache and through decoding
// at every paint, against a plain colour-keyed copy of the same pixels (the
// least any blitter does). Goal: the cached frame under 1 ms. Decoding a
// 128x128 module in each pixel format, against a memcpy of its ARGB result.
#include <benchmark/benchmark.h>

#include "bench/ratio_report.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "core/array.h"
#include "core/statics.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "game/framework/ASpriteEx.h"
#include "tests/support/sprite_writers.h"

namespace {

using namespace testdata;
using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

// Two hundred 40x40 sprites make one frame, and the plain copy uses the same count and size, so
// all three paint benchmarks move equal pixel counts.
constexpr int kSprites = 200;
constexpr int kSize = 40;

// Copies the file bytes into a managed byte array, since load takes one, and loads the sprite from
// offset 0 over the whole length.
ASpriteEx* loadSprite(const Bytes& b) {
  ByteArray* a = newByteArray(static_cast<int32_t>(b.size()));
  std::memcpy(a->elements(), b.data(), b.size());
  ASpriteEx* s = ASpriteEx::create();
  s->load(a, 0, static_cast<int32_t>(b.size()));
  return s;
}

// Four 40x40 frames of a round figure on a transparent ground, one
// animation through them.
Bytes walkerFile(uint16_t pixelFormat) {
  SpriteFile f;
  f.pixelFormat = pixelFormat;
  f.palettes = {{0, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF808080u, 0xFF404040u, 0xFFC0C000u}};
  SpriteAnim anim;
  for (int k = 0; k < 4; ++k) {
    SpriteModule m;
    m.width = kSize;
    m.height = kSize;
    // Pixels whose squared distance from (20,20) is under 361 get index 1 to 7, in diagonal bands
    // that shift by one with each frame k; the rest get 0, the transparent ground. For x=26, y=20,
    // k=0 the index is 1 + (4+3)%7 = 1.
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        int dx = x - 20, dy = y - 20;
        m.indexes.push_back(dx * dx + dy * dy < 361 ? static_cast<uint8_t>(1 + (x / 6 + y / 6 + k) % 7) : 0);
      }
    }
    f.modules.push_back(m);
    SpriteFrame fr;
    // Each frame places its module at (-20,-40), so a sprite painted at (x,y) spans x-20 to x+19
    // and y-40 to y-1.
    fr.fmodules = {{k, -20, -40, 0}};
    f.frames.push_back(fr);
    anim.aframes.push_back({k, 2, 0, 0, 0});
  }
  f.anims = {anim};
  return buildSprite(f);
}

struct Scene {
  Image* back = nullptr;
  Graphics* g = nullptr;
  ASpriteEx* sprite = nullptr;
};

Scene makeScene(bool cached) {
  Scene s;
  s.back = Image::createMutableImage(800, 480);
  s.g = Graphics::forImage(s.back);
  s.sprite = loadSprite(walkerFile(sprite::kPixRleA));
  // The cached scene builds every cache and then drops the module data, so its paints run from the
  // caches. The other scene keeps the data and builds no caches, so every paint decodes.
  if (cached) {
    s.sprite->buildAllCaches();
    s.sprite->dropModuleData();
  }
  return s;
}

void paintFrameOfSprites(Scene& s) {
  for (int i = 0; i < kSprites; ++i) {
    // x stays in 20..779 and y in 40..479, so with the (-20,-40) placement each figure lies inside
    // the 800x480 buffer. For i=1, x=117 and y=93.
    int x = 20 + (i * 97) % 760;
    int y = 40 + (i * 53) % 440;
    s.sprite->paintAnim(s.g, 0, true, x, y, i & 1, 0, 0, i == 0);
  }
}

void BM_PaintCached(benchmark::State& state) {
  Scene s = makeScene(true);
  for (auto _ : state) {
    paintFrameOfSprites(s);
    benchmark::ClobberMemory();
  }
}

void BM_PaintDecoded(benchmark::State& state) {
  Scene s = makeScene(false);
  for (auto _ : state) {
    paintFrameOfSprites(s);
    benchmark::ClobberMemory();
  }
}

// The same 200 copies as a plain loop over RGB565 pixels with a key colour.
void BM_PlainKeyedCopy(benchmark::State& state) {
  std::vector<uint16_t> frame(800 * 480);
  std::vector<uint16_t> block(kSize * kSize);
  for (int i = 0; i < kSize * kSize; ++i) block[static_cast<size_t>(i)] = (i % 3) ? static_cast<uint16_t>(i) : 0xF81F;
  for (auto _ : state) {
    for (int i = 0; i < kSprites; ++i) {
      // Without the paint's offsets, x is 0..759 and y is 0..439, so a 40-pixel block ends at
      // column 799 and row 479 at most, inside the frame.
      int x = (i * 97) % 760;
      int y = (i * 53) % 440;
      for (int row = 0; row < kSize; ++row) {
        uint16_t* dst = frame.data() + (y + row) * 800 + x;
        const uint16_t* src = block.data() + row * kSize;
        for (int col = 0; col < kSize; ++col) {
          if (src[col] != 0xF81F) dst[col] = src[col];
        }
      }
    }
    benchmark::ClobberMemory();
  }
}

// The order must match BM_Decode128's range 0..6 and main's report loop, where argument i means
// kFormats[i].
const uint16_t kFormats[] = {sprite::kPix8,    sprite::kPix4,    sprite::kPix2,     sprite::kPix1,
                             sprite::kPixRleA, sprite::kPixRleB, sprite::kPixPacked};

void BM_Decode128(benchmark::State& state) {
  uint16_t format = kFormats[state.range(0)];
  SpriteFile f;
  f.pixelFormat = format;
  f.palettes = {{}};
  for (int c = 0; c < 16; ++c) f.palettes[0].push_back(0xFF000000u | static_cast<uint32_t>(c) * 0x111111u);
  SpriteModule m;
  m.width = 128;
  m.height = 128;
  // kPix2 gets indexes 0..3, kPix1 gets 0..1, and every other format gets 0..15, the size of the
  // palette.
  int limit = format == sprite::kPix2 ? 4 : format == sprite::kPix1 ? 2 : 16;
  // Equal indexes come in runs of five, and the pattern steps by one every 640 pixels (five rows).
  // For i=645 the index is (129+1)%16 = 2.
  for (int i = 0; i < 128 * 128; ++i) m.indexes.push_back(static_cast<uint8_t>((i / 5 + i / 640) % limit));
  f.modules = {m};
  ASpriteEx* s = loadSprite(buildSprite(f));
  for (auto _ : state) benchmark::DoNotOptimize(s->decodeModule(0, 0));
  state.SetLabel(std::to_string(format));
}

void BM_Memcpy128(benchmark::State& state) {
  std::vector<int32_t> from(128 * 128, 7);
  std::vector<int32_t> to(128 * 128);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size() * sizeof(int32_t));
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_PaintCached);
BENCHMARK(BM_PaintDecoded);
BENCHMARK(BM_PlainKeyedCopy);
BENCHMARK(BM_Decode128)->DenseRange(0, 6);
BENCHMARK(BM_Memcpy128);

}  // namespace

int main(int argc, char** argv) {
  if (!getRuntime()->start()) return 1;
  benchmark::Initialize(&argc, argv);
  benchratio::Collector t;
  benchmark::RunSpecifiedBenchmarks(&t);
  // Times are in nanoseconds, since these benchmarks set no unit, hence the 1e-6 to print
  // milliseconds. A missing name reads 0 through std::map's operator[], and its line is skipped.
  double cached = t.times["BM_PaintCached"];
  double decoded = t.times["BM_PaintDecoded"];
  double plain = t.times["BM_PlainKeyedCopy"];
  if (cached > 0 && plain > 0) {
    std::printf("200 sprites, cached: %.3f ms a frame (goal: under 1 ms); %.2fx the plain keyed copy\n", cached * 1e-6,
                cached / plain);
  }
  if (decoded > 0 && plain > 0) {
    std::printf("200 sprites, decoded at every paint: %.3f ms a frame; %.2fx the plain keyed copy\n", decoded * 1e-6,
                decoded / plain);
  }
  double copy = t.times["BM_Memcpy128"];
  for (int i = 0; i < 7; ++i) {
    // Range runs are reported as name/argument, so run i of BM_Decode128 is matched with
    // kFormats[i].
    double d = t.times["BM_Decode128/" + std::to_string(i)];
    if (d > 0 && copy > 0) std::printf("decode 128x128, format 0x%04X: %.2fx a memcpy of its pixels\n", kFormats[i], d / copy);
  }
  getRuntime()->stop();
  return 0;
}
