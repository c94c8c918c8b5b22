// CGame's own tables and start values (its static initialiser), the debug
// mask with the profiler lines, and small table helpers.
#include <cmath>

#include "core/array.h"
#include "core/classlib/java_util_Random.h"
#include "core/constants.h"
#include "core/string.h"
#include "core/statics.h"
#include "game/framework/CGame.h"
#include "game/framework/array_literals.h"
#include "game/framework/save_notice.h"

namespace {

constexpr int32_t kProfilerLines = 15;

// A colour constant whose top bit is set: a negative Java int.
constexpr int32_t argb(uint32_t v) { return static_cast<int32_t>(v); }

// entry k = 65536 x sqrt(1 + r^2), r = 1 + k / 10, rounded.
IntArray* makeDistanceTable() {
  // Each entry k holds 65536 x sqrt(1 + r^2) for r = 1 + k/10, so the table covers r from 1.0 to
  // 10.0 in steps of 0.1; for k = 0, r = 1 gives 65536 x 1.41421 = 92682, and for k = 90, r = 10
  // gives 65536 x 10.04988 = 658629, well inside int32.
  IntArray* a = newIntArray(91);
  // The null check on the array skips the fill if allocation failed, and the null is returned as
  // it is.
  for (int32_t k = 0; a && k < 91; ++k) {
    double r = 1.0 + k / 10.0;
    a->elements()[k] = static_cast<int32_t>(std::llround(65536.0 * std::sqrt(1.0 + r * r)));
  }
  return a;
}

// entry i = 65536 x (sqrt(1 + 1 / (10 i)^2) - 1), rounded, for i = 1..10;
// entry 0 repeats entry 1.
IntArray* makeDistanceTableFar() {
  // Index 0 is left for the copy after the loop, since i = 0 would divide by zero; i = 1 gives
  // 65536 x (sqrt(1.01) - 1) = 327 and i = 10 gives 65536 x (sqrt(1.0001) - 1) = 3.
  IntArray* a = newIntArray(11);
  for (int32_t i = 1; a && i <= 10; ++i) {
    double d = 10.0 * i;
    a->elements()[i] = static_cast<int32_t>(std::llround(65536.0 * (std::sqrt(1.0 + 1.0 / (d * d)) - 1.0)));
  }
  if (a) a->elements()[0] = a->elements()[1];
  return a;
}

// The grading thresholds, three per level slot (0..12) and difficulty
// (0..4). The static data of slot 12 holds two descending triples for
// difficulties 0 and 1, which the grading (third threshold first) cannot
// use; they are given ascending values here, in the pattern of the others.
ShortArray* makeRankThresholds() {
  // 13 rows of 15 values, 195 in all, so the triple for slot s and difficulty d starts at index s
  // x 15 + d x 3.
  return shortArrayOf({
      1, 5200, 7200, 4200, 6200, 8200, 5200, 7200, 9200, 6200, 8200, 10200, 6200, 8200, 10200,         // 0
      1, 2500, 5100, 2100, 4100, 6100, 3100, 5100, 7100, 4100, 6100, 8100, 4100, 6100, 8100,           // 1
      1, 3000, 7200, 4200, 6200, 8200, 5200, 7200, 9200, 6200, 8200, 10200, 6200, 8200, 10200,         // 2
      1, 3500, 7400, 4400, 6400, 8400, 5400, 7400, 9400, 6400, 8400, 10400, 6400, 8400, 10400,         // 3
      1, 3500, 6100, 3100, 5100, 7100, 4100, 6100, 8100, 5100, 7100, 9100, 5100, 7100, 9100,           // 4
      1, 3500, 7350, 3350, 6350, 9350, 5350, 8350, 11350, 7500, 10350, 13500, 7500, 10350, 13500,      // 5
      1, 3500, 5700, 2700, 4700, 6700, 3700, 5700, 7700, 4700, 6700, 8700, 4700, 6700, 8700,           // 6
      1, 3500, 7000, 4000, 6000, 8000, 5000, 7000, 9000, 6000, 8000, 10000, 6000, 8000, 10000,         // 7
      1, 3500, 6500, 3500, 5500, 7500, 4500, 6500, 8500, 5500, 7500, 9500, 5500, 7500, 9500,           // 8
      1, 3500, 5200, 2200, 4200, 6200, 3200, 5200, 7200, 4200, 6200, 8200, 4200, 6200, 8200,           // 9
      1, 3500, 4600, 1600, 3600, 5600, 2600, 4600, 6600, 3600, 5600, 7600, 3600, 5600, 7600,           // 10
      1, 3500, 6200, 3200, 5200, 7200, 4200, 6200, 8200, 5200, 7200, 9200, 5200, 7200, 9200,           // 11
      1, 2500, 3500, 1500, 2500, 3500, 2500, 3500, 4500, 3500, 4500, 5500, 3500, 4500, 5500,           // 12
  });
}

}  // namespace

void CGame::staticInit() {
  // These two calls run before any field below is set.
  savenotice::reset();
  staticInitDataAndText();
  StaticClass* block = getStaticClass();
  CGame_FrameStatics& f = block->CGame.frame;
  CGame_TableStatics& t = block->CGame.tables;
  CGame_ScreenStatics& s = block->CGame.screens;

  // Frame loop.
  f.screenWidth = kViewWidth;
  f.screenHeight = kViewHeight;
  f.framePeriod = kFramePeriod;
  f.backBuffer = createBackBuffer();
  f.gameState = 0;
  f.stateChanged = true;
  // Both profiler arrays hold kProfilerLines entries, and addProfilerLine stops at the names
  // array's length.
  f.profilerNames = newObjectArray(nullptr, kProfilerLines);
  f.profilerValues = newIntArray(kProfilerLines);

  // Sprite slots and loading.
  t.keptSprites = intArrayOf({5, 6, 10, 9, 2, 31, 63, 51, 20, 84, 59, 57, 36, 79, 81, 24, 25, 83, 80, 26, 35, 53, 11});
  t.bootSprites = intArrayOf({3});
  t.titleSprites = intArrayOf({2, 4, 5, 6, 6, 7, 10, 11});
  t.levelKeepSprites = intArrayOf({2, 5, 6, 6, 10, 11});
  t.levelSpriteList = newIntArray(100);
  t.briefingScroll = 1;

  // Texts.
  static constexpr int32_t kTextNameConstants[16] = {152, 153, 154, 155, 156, 157, 158, 57,
                                                     159, 160, 161, 162, 163, 164, 165};
  // Fills textNames in order from the string-constant ids in kTextNameConstants.
  for (int32_t i = 0; i < 16; ++i) t.textNames[i] = getStringConstant(kTextNameConstants[i]);

  // Saved progress.
  t.saveData = newByteArray(210);
  // Eleven stats entries, each a fresh two-int array; if the outer array failed to allocate, the
  // inner arrays are made but never stored.
  t.stats = newObjectArray(nullptr, 11);
  for (int32_t i = 0; i < 11; ++i) {
    IntArray* entry = newIntArray(2);
    ObjectArray* stats = t.stats;
    if (stats && stats->elements()) stats->elements()[i] = entry;
  }
  t.rankThresholds = makeRankThresholds();
  // 13 entries, the same count as the level slots in the threshold table.
  t.alarmAllowance = intArrayOf({1, 1, 1, 0, 1, 0, 0, 0, 0, 1, 0, 2, 2});

  // Randomness.
  f.random = newInstance<java_util_Random>();

  // Sound requests.
  s.soundOn = true;
  s.musicOn = true;
  s.currentMusic = -1;
  s.pendingMusic = -1;
  s.musicRepeats = -1;
  s.musicBeforeHide = -1;

  // Fixed point and angles.
  t.fixedOne = 4096;
  t.angleFullTurn = 2048;
  t.angleFullTurn2 = 2048;
  t.angleQuarter = 512;
  t.angleHalf = 1024;
  t.angleThreeQuarters = 1536;
  t.angleFull = 2048;
  t.fixedPi = 12867;
  t.fixedE = 11134;
  t.mathConstantA = 234701;
  t.mathConstantB = 23302;
  const int32_t square[] = {2, 2};
  // "[[I" is the JVM descriptor for int[][], so this builds a 2 x 2 int matrix.
  t.matrix2x2 = newMultiArray("[[I", square, 2);
  t.distanceTable = makeDistanceTable();
  t.distanceTableFar = makeDistanceTableFar();
  // The sine table gets 91 entries and the tangent table 90; both are only allocated here, not
  // filled.
  t.sinTable = newIntArray(91);
  t.tanTable = newIntArray(90);

  // Camera and map.
  t.viewRect = newIntArray(4);
  // The starting focus is the centre of the 800 x 420 view, half of each side.
  t.focusX = 400;
  t.focusY = 210;
  t.mapPassLayers = intRowsOf({{0}, {0, 1, 2}, {3}});
  // Nine rows of five sprite ids; columns 2 and 4 hold -1 in every row.
  t.tileSprites = intRowsOf({{93, 94, -1, 95, -1},
                             {96, 97, -1, 98, -1},
                             {99, 100, -1, 95, -1},
                             {101, 102, -1, 103, -1},
                             {104, 105, -1, 95, -1},
                             {99, 100, -1, 95, -1},
                             {99, 100, -1, 95, -1},
                             {104, 100, -1, 95, -1},
                             {104, 105, -1, 95, -1}});
  t.secondViewColors = intArrayOf({argb(0xFF405070u), argb(0xFF606C90u), argb(0xFF7880A0u), argb(0xFF00FC00u)});

  // Drawing.
  t.rgbTile = newIntArray(4096);
  // Sixteen plain RGB values; none sets the top byte, so none needs argb.
  t.collisionColors = intArrayOf({0xFFFFFF, 0x00FF00, 0xFFFF00, 0x000000, 0x00FFFF, 0x007B57, 0x0000FF, 0xCB02FD,
                                  0x888600, 0xFF0000, 0x008200, 0x7219A1, 0x9699A9, 0xFF992C, 0x6AC2FF, 0x7B7B7B});

  // Screens.
  t.elementSlots = 40;
  t.elementSize = 9;
  t.elementActiveIndex = 7;
  t.elementPassIndex = 8;
  const int32_t elementSizes[] = {t.elementSlots, t.elementSize};
  t.elements = newMultiArray("[[I", elementSizes, 2);
  t.menuStack = newIntArray(20);
  s.currentMenu = -1;
  s.menuScroll = 1;
  t.layoutWidth = 480;
  t.layoutValueA = 228608;
  t.layoutValueB = 55552;
  t.unsetValueA = -9999;
  t.unsetValueB = -9999;
  t.noneValueA = -1;
  t.noneValueB = -1;
  t.pulse = newIntArray(16);
  t.boxMetrics = intArrayOf({8, 8, 20, 20, 108, 2, 186, 20});
  // Each of the three colour lists has 13 entries, one per level slot index 0..12.
  t.levelColorsA = intArrayOf({argb(0xFF030708u), argb(0xFF42270Eu), argb(0xFF2F3030u), argb(0xFF351C11u),
                               argb(0xFF5FA1E4u), argb(0xFF130208u), argb(0xFF130B03u), argb(0xFF567DAAu),
                               argb(0xFF567DAAu), argb(0xFF050C06u), argb(0xFF6894D0u), argb(0xFF010110u),
                               argb(0xFF000810u)});
  t.levelColorsB = intArrayOf({argb(0xFF081418u), argb(0xFF87653Au), argb(0xFF666868u), argb(0xFF5B2F1Cu),
                               argb(0xFF90B4D8u), argb(0xFF22000Bu), argb(0xFF2A1F13u), argb(0xFF37373Bu),
                               argb(0xFF37373Bu), argb(0xFF141C15u), argb(0xFF5898D8u), argb(0xFF080818u),
                               argb(0xFF000C18u)});
  t.levelColorsTranslucent = intArrayOf({argb(0x953A3C38u), argb(0x95403018u), argb(0x951E2222u), argb(0x9543151Bu),
                                         argb(0x9529241Cu), argb(0x95150007u), argb(0x95473420u), argb(0x95363538u),
                                         argb(0x95363538u), argb(0x9500050Au), argb(0x9529241Cu), argb(0x95130C08u),
                                         argb(0x950C0806u)});
  // Eleven weights, the same count as the stats entries made above.
  t.resultWeights = intArrayOf({200, 150, -200, -200, -100, 100, 20, -20, -200, -10, 100});
  t.collectionCaps = block->DLevel.collectionMax.get();
  t.resultScratch = newIntArray(5);
  t.smallValue = 6;
  t.largeValue = 40;
}

// True when any bit of bits is also set in debugMask; bits of 0 is always false, and bits 6
// against a mask of 2 is true.
bool CGame::isDebugFlag(int32_t bits) { return (bits & getStaticClass()->CGame.frame.debugMask) != 0; }

void CGame::addProfilerLine(String* name, int32_t value) {
  CGame_FrameStatics& f = getStaticClass()->CGame.frame;
  ObjectArray* names = f.profilerNames;
  IntArray* values = f.profilerValues;
  // A full list takes no more lines (debug only).
  if (!names || !values || f.profilerCount < 0 || f.profilerCount >= names->length) return;
  names->elements()[f.profilerCount] = name;
  values->elements()[f.profilerCount] = value;
  f.profilerCount += 1;
}

// The time is cast to 32 bits, so values beyond the int32 range do not survive.
void CGame::addProfilerTime(String* name, int64_t time) { addProfilerLine(name, static_cast<int32_t>(time)); }

bool CGame::containsInt(int32_t v, IntArray* a) {
  // A null array is treated as empty and gives false.
  for (int32_t i = 0; a && i < a->length; ++i) {
    if (a->elements()[i] == v) return true;
  }
  return false;
}

bool CGame::containsShort(int32_t v, ShortArray* a) {
  for (int32_t i = 0; a && i < a->length; ++i) {
    // Elements are widened to int before the comparison, so a v outside the short range never
    // matches.
    if (static_cast<int32_t>(a->elements()[i]) == v) return true;
  }
  return false;
}

// Clears the image together with its graphics and pixel references; closeSecondView, by contrast,
// only changes secondViewState.
void CGame::releaseViewImage() {
  CGame_ScreenStatics& s = getStaticClass()->CGame.screens;
  s.secondViewImage = nullptr;
  s.secondViewGraphics = nullptr;
  s.secondViewPixels = nullptr;
}

void CGame::triggerScanlines() { getStaticClass()->CGame.screens.scanlineBurst = 5; }

void CGame::closeSecondView() { getStaticClass()->CGame.screens.secondViewState = 3; }
