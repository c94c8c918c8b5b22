// Level rendering. One frame of the level view: two 40x40-tile layers over
// the whole 800x420 playfield (22 x 12 tiles visited per layer, through the
// sprites' module image cache, mirrored tiles among them) plus 40 screen
// elements (animation frames, translucent boxes, world lines), against a
// plain colour-keyed copy of the same tiles. Goal: under 1 ms a frame.
#include <benchmark/benchmark.h>

#include "bench/ratio_report.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "core/array.h"
#include "core/statics.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "tests/support/map_tables.h"
#include "tests/support/map_writers.h"
#include "tests/support/sprite_writers.h"

namespace {

using namespace testdata;
using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

constexpr int kTiles = 40;
constexpr int kFrames = 16;

ASpriteEx* loadSprite(const Bytes& b) {
  ByteArray* a = newByteArray(static_cast<int32_t>(b.size()));
  std::memcpy(a->elements(), b.data(), b.size());
  ASpriteEx* s = ASpriteEx::create();
  s->load(a, 0, static_cast<int32_t>(b.size()));
  s->buildAllCaches();
  s->dropModuleData();
  return s;
}

// kFrames 40x40 tiles; on the front layer every other pixel row of the top
// half is transparent. One animation through the frames.
Bytes tileFile(bool front) {
  SpriteFile f;
  f.pixelFormat = sprite::kPixRleA;
  f.palettes = {{0, 0xFF604020u, 0xFF806040u, 0xFF203040u, 0xFF406080u, 0xFF808080u, 0xFF404040u, 0xFFC0C000u}};
  SpriteAnim anim;
  for (int k = 0; k < kFrames; ++k) {
    SpriteModule m;
    m.width = kTiles;
    m.height = kTiles;
    for (int y = 0; y < kTiles; ++y) {
      for (int x = 0; x < kTiles; ++x) {
        bool hole = front && y < 20 && (y & 1);
        m.indexes.push_back(hole ? 0 : static_cast<uint8_t>(1 + (x / 5 + y / 7 + k) % 7));
      }
    }
    f.modules.push_back(m);
    SpriteFrame fr;
    fr.fmodules = {{k, 0, 0, 0}};
    f.frames.push_back(fr);
    anim.aframes.push_back({k, 1, 0, 0, 0});
  }
  f.anims = {anim};
  return buildSprite(f);
}

IntArray* intsOf(std::initializer_list<int32_t> v) {
  IntArray* a = newIntArray(static_cast<int32_t>(v.size()));
  std::copy(v.begin(), v.end(), a->elements());
  return a;
}

// The statics a level frame reads, set as the game's initialisers and the
// level loading leave them, and a 40 x 40 map of two drawn layers.
void makeLevel() {
  StaticClass* b = getStaticClass();
  CGame_Statics& c = b->CGame;
  c.frame.backBuffer = Image::createMutableImage(800, 480);
  c.frame.frameGraphics = Graphics::forImage(c.frame.backBuffer);
  b->DLevel.backgroundColors = intsOf({0x151B1E});
  c.tables.mapPassLayers = newObjectArray(nullptr, 3);
  c.tables.mapPassLayers->elements()[0] = intsOf({0});
  c.tables.mapPassLayers->elements()[1] = intsOf({0, 1, 2});
  c.tables.mapPassLayers->elements()[2] = intsOf({3});
  c.tables.tileSprites = newObjectArray(nullptr, 1);
  c.tables.tileSprites->elements()[0] = intsOf({93, 94, -1, 95, -1});
  c.tables.viewRect = newIntArray(4);
  c.tables.elementSlots = 40;
  c.tables.elementSize = 9;
  c.tables.elementActiveIndex = 7;
  c.tables.elementPassIndex = 8;
  const int32_t sizes[] = {40, 9};
  c.tables.elements = newMultiArray("[[I", sizes, 2);
  c.tables.rgbTile = newIntArray(4096);
  c.screens.sprites = newObjectArray(nullptr, 110);
  c.screens.sprites->elements()[93] = loadSprite(tileFile(false));
  c.screens.sprites->elements()[94] = loadSprite(tileFile(true));
  c.loading.currentLevel = 0;

  MapData map;
  map.layers = {MapLayer::filled(40, 40, 0), MapLayer::filled(40, 40, 0), MapLayer::filled(40, 40, 0xFFFF)};
  for (int r = 0; r < 40; ++r) {
    for (int col = 0; col < 40; ++col) {
      map.layers[0].at(col, r) = static_cast<uint16_t>((r * 7 + col) % kFrames | ((r + col) % 5 == 0 ? 0x8000 : 0));
      map.layers[1].at(col, r) = (r + col) % 3 ? map::kNoTile : static_cast<uint16_t>((r + col) % kFrames);
    }
  }
  const Bytes bytes = buildMap(map);
  layOutMap(bytes.data(), bytes.size());
  c.camera.cameraX = 415;  // a view that straddles tiles on both axes
  c.camera.cameraY = 333;
  c.camera.lastCameraMaxX = 800;

  // 40 elements living until removed: 20 animation frames, 10 translucent
  // boxes, 10 world lines, over the three passes.
  for (int i = 0; i < 40; ++i) {
    const int32_t pass = i % 3;
    if (i < 20) {
      CGame::addElement(18, 93, 0, i % kFrames, 40 + (i * 97) % 700, 80 + (i * 53) % 360, i & 1, -1, pass);
    } else if (i < 30) {
      CGame::addElement(20, (i * 71) % 700, 70 + (i * 37) % 340, 64, 32, static_cast<int32_t>(0x80FFFFFFu), 0, -1,
                        pass);
    } else {
      CGame::addElement(2, 0xFFFF00, 415 + i * 10, 333, 415 + 800 - i * 10, 333 + 420, 0, -1, pass);
    }
  }
}

void BM_LevelFrame(benchmark::State& state) {
  makeLevel();
  Graphics* g = getStaticClass()->CGame.frame.frameGraphics;
  for (auto _ : state) {
    CGame::paintLevel(g, 0, 60);
    CGame::paintElements();
    benchmark::ClobberMemory();
  }
}

void BM_LevelTilesOnly(benchmark::State& state) {
  makeLevel();
  Graphics* g = getStaticClass()->CGame.frame.frameGraphics;
  for (auto _ : state) {
    CGame::paintLevel(g, 0, 60);
    benchmark::ClobberMemory();
  }
}

// The same tiles (2 x 22 x 12 keyed 40x40 copies into the playfield) as a
// plain loop over RGB565 pixels, each cut at the view's edges.
void BM_PlainKeyedTiles(benchmark::State& state) {
  std::vector<uint16_t> frame(800 * 480);
  std::vector<uint16_t> tile(kTiles * kTiles);
  for (int i = 0; i < kTiles * kTiles; ++i) tile[static_cast<size_t>(i)] = (i % 3) ? static_cast<uint16_t>(i) : 0xF81F;
  for (auto _ : state) {
    for (int layer = 0; layer < 2; ++layer) {
      for (int r = 0; r < 12; ++r) {
        for (int col = 0; col < 22; ++col) {
          const int x0 = col * kTiles - 15;
          const int y0 = 60 + r * kTiles - 13;
          for (int row = 0; row < kTiles; ++row) {
            const int y = y0 + row;
            if (y < 60 || y >= 480) continue;
            const uint16_t* src = tile.data() + row * kTiles;
            for (int x = x0 < 0 ? 0 : x0, end = x0 + kTiles > 800 ? 800 : x0 + kTiles; x < end; ++x) {
              const uint16_t v = src[x - x0];
              if (v != 0xF81F) frame[static_cast<size_t>(y * 800 + x)] = v;
            }
          }
        }
      }
    }
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_LevelFrame);
BENCHMARK(BM_LevelTilesOnly);
BENCHMARK(BM_PlainKeyedTiles);

}  // namespace

int main(int argc, char** argv) {
  if (!getRuntime()->start()) return 1;
  benchmark::Initialize(&argc, argv);
  benchratio::Collector t;
  benchmark::RunSpecifiedBenchmarks(&t);
  const double frame = t.times["BM_LevelFrame"];
  const double tiles = t.times["BM_LevelTilesOnly"];
  const double plain = t.times["BM_PlainKeyedTiles"];
  if (frame > 0 && plain > 0) {
    std::printf("level frame, 2 layers + 40 elements: %.3f ms (goal: under 1 ms); %.2fx the plain keyed tile copy\n",
                frame * 1e-6, frame / plain);
  }
  if (tiles > 0 && plain > 0) {
    std::printf("level tiles only: %.3f ms; %.2fx the plain keyed tile copy\n", tiles * 1e-6, tiles / plain);
  }
  getRuntime()->stop();
  return 0;
}
