#pragma once
// ASpriteEx: one loaded sprite file (modules, frame-modules, frames,
// animation frames, animations, palettes, module mappings), its painter with
// the per-palette module image cache, and the sprite font that draws all of
// the game's text.
//
// The file is little-endian (the mapping block lengths excepted). Every read
// of the loader is checked against the end of the range it was given, and a
// file that is cut short, declares more than 16 palettes or mappings, a
// negative rectangle count, or indexes that point outside its own tables is
// rejected: the sprite then keeps no modules and draws nothing. A nested
// frame that would contain itself is refused the same way, and painting
// stops at a nesting depth limit all the same.
//
// Frame-module and animation-frame records stay the raw bytes of the file
// and are read on each use; the query operations trust their arguments as
// the game's code does, but never read outside the arrays.

#include <cstdint>

#include "core/object.h"

class ByteArray;
class IntArray;
class ObjectArray;
class ShortArray;
class String;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;

class ASpriteEx : public Object {
 public:
  static constexpr uint16_t kClassId = cid::ASpriteEx;

  // File format.
  static constexpr int32_t kVersion = 0x03DF;
  static constexpr int32_t kFlagModuleExtra = 0x2;
  static constexpr int32_t kFlagRunningFModules = 0x200;
  static constexpr int32_t kFlagSixByteFModules = 0x400;
  static constexpr int32_t kFlagFrameBoxes = 0x2000;
  static constexpr int32_t kFlagRects = 0x8000;
  static constexpr int32_t kFlagRunningAFrames = 0x20000;
  static constexpr int32_t kColorModule = 0xFE;
  static constexpr int32_t kMaxPalettes = 16;
  static constexpr int32_t kMaxMappings = 16;
  static constexpr int32_t kDecodePixels = 16384;
  // Palette formats.
  static constexpr int32_t kPal8888 = static_cast<int16_t>(0x8888);
  static constexpr int32_t kPal4444 = 0x4444;
  static constexpr int32_t kPal5515 = 0x5515;
  static constexpr int32_t kPal6505 = 0x6505;
  // Pixel formats.
  static constexpr int32_t kPix8 = 0x5602;
  static constexpr int32_t kPix4 = 0x1600;
  static constexpr int32_t kPix2 = 0x0400;
  static constexpr int32_t kPix1 = 0x0200;
  static constexpr int32_t kPixRleA = 0x27F1;
  static constexpr int32_t kPixRleB = 0x56F2;
  static constexpr int32_t kPixPacked = 0x64F0;
  // Flip flags of the paint calls.
  static constexpr int32_t kFlipX = 1;
  static constexpr int32_t kFlipY = 2;
  static constexpr int32_t kSwapWH = 4;
  // Nested frames deeper than this are not painted.
  static constexpr int32_t kMaxNesting = 16;

  // Zeroes every field and registers the reference fields.
  void initFields();
  // lineSpacing and charSpacing 0.
  void construct();
  static ASpriteEx* create();
  // The static initialiser: alpha, textStart and textEnd become -1.
  static void staticInit();

  // ---- Loading and release ----------------------------------------------------
  // Parses data[offset, offset + length). A null array builds nothing.
  void load(ByteArray* data, int32_t offset, int32_t length);
  // The module's pixels as ARGB in the shared decode buffer (row by row, w
  // wide), or null: raw data dropped, a module too big for the buffer (the
  // size message is printed), or no palette at currentPalette. flags is not
  // used: mirroring happens when the pixels are drawn.
  IntArray* decodeModule(int32_t module, int32_t flags);
  void dropModuleData();
  void releaseModuleCache();
  void release();
  void setPalette(int32_t p) { currentPalette = p; }
  void setModuleMapping(int32_t m) { currentMapping = m; }
  static void setAlphaPercent(int32_t percent);

  // ---- Queries (animation timing, movement, rectangles) --------------------------
  int32_t getAFrameCount(int32_t a);
  int32_t getAFrameTime(int32_t a, int32_t k);
  int32_t getAnimDuration(int32_t a);
  int32_t getAFrameAt(int32_t a, int32_t t);
  int32_t getAFrameFrame(int32_t a, int32_t k);
  int32_t getAFrameX(int32_t a, int32_t k, int32_t x, int32_t y, int32_t flags);
  int32_t getAFrameY(int32_t a, int32_t k, int32_t x, int32_t y, int32_t flags);
  int32_t getAFrameMoveX(int32_t a, int32_t k, int32_t elapsed, int32_t flags);
  int32_t getAFrameMoveY(int32_t a, int32_t k, int32_t elapsed, int32_t flags);
  int32_t getFrameRectCount(int32_t f);
  int32_t getFrameRectX(int32_t f);
  int32_t getFrameWidth(int32_t f);
  int32_t getFrameHeight(int32_t f);
  bool getAFrameRect(IntArray* r, int32_t a, int32_t k);
  bool getAFrameRectAt(int32_t n, IntArray* r, int32_t a, int32_t k);
  bool getAFrameSecondRect(IntArray* r, int32_t a, int32_t k);
  // Frames and modules the file holds.
  int32_t frameCount();
  int32_t animCount();

  // ---- Painting -----------------------------------------------------------------
  void paintModule(javax_microedition_lcdui_Graphics* g, int32_t module, int32_t x, int32_t y, int32_t flags);
  void paintFModule(javax_microedition_lcdui_Graphics* g, int32_t frame, int32_t k, int32_t x, int32_t y,
                    int32_t flags, int32_t p1, int32_t p2);
  void paintFrame(javax_microedition_lcdui_Graphics* g, int32_t frame, int32_t x, int32_t y, int32_t flags,
                  int32_t p1, int32_t p2);
  void paintAFrame(javax_microedition_lcdui_Graphics* g, int32_t anim, int32_t k, int32_t x, int32_t y,
                   int32_t flags, int32_t p1, int32_t p2);
  void paintAFrameOffset(javax_microedition_lcdui_Graphics* g, int32_t anim, int32_t k, int32_t x, int32_t y,
                         int32_t flags, int32_t p1, int32_t p2);
  void paintAnim(javax_microedition_lcdui_Graphics* g, int32_t anim, bool loop, int32_t x, int32_t y, int32_t flags,
                 int32_t p1, int32_t p2, bool advance);
  static void paintAnimUnlessPaused(ASpriteEx* sprite, javax_microedition_lcdui_Graphics* g, int32_t anim, bool loop,
                                    int32_t x, int32_t y, int32_t flags, int32_t p1, int32_t p2);
  void resetAnims();
  void resetAnim(int32_t a);
  void buildModuleCache(int32_t palette, int32_t first, int32_t last, int32_t copyFrom);
  void buildAllCaches();
  void buildCachesForMask(int32_t mask);

  // ---- Sprite font ----------------------------------------------------------------
  static void initCharMap(IntArray* data);
  static int32_t getCharFrame(int32_t c);
  void setLineSpacing(int32_t n) { lineSpacing = n; }
  void setCharSpacing(int32_t n) { charSpacing = n; }
  void measureText(String* s);
  void drawString(javax_microedition_lcdui_Graphics* g, String* s, int32_t x, int32_t y, int32_t maxEnd,
                  int32_t anchor);
  void drawStringAt(javax_microedition_lcdui_Graphics* g, String* s, int32_t x, int32_t y, int32_t anchor);
  int32_t drawPage(javax_microedition_lcdui_Graphics* g, String* s, int32_t x, int32_t y, int32_t width,
                   int32_t first, int32_t count, int32_t reveal, int32_t anchor, int32_t mode);
  int32_t drawPageAt(javax_microedition_lcdui_Graphics* g, String* s, int32_t x, int32_t y, int32_t width,
                     int32_t anchor);
  int32_t drawPageRange(javax_microedition_lcdui_Graphics* g, String* s, int32_t x, int32_t y, int32_t width,
                        int32_t first, int32_t count, int32_t anchor, int32_t mode);
  int32_t drawPageCountLines(javax_microedition_lcdui_Graphics* g, String* s, int32_t x, int32_t y, int32_t width,
                             int32_t first, int32_t count, int32_t reveal, int32_t anchor);
  int32_t getPageHeight(String* s, int32_t width);
  int32_t getPageLines(String* s, int32_t width);
  int32_t getPageWidth(String* s, int32_t width);
  int32_t getPageEndIndex(String* s, int32_t width, int32_t first, int32_t count);
  int32_t drawLabelValue(javax_microedition_lcdui_Graphics* g, String* s, int32_t x, int32_t y);

  // ---- Fields, in order ---------------------------------------------------------------
  ByteArray* moduleTypes;
  IntArray* moduleColors;
  int32_t moduleCount;
  ByteArray* moduleExtraA;
  ByteArray* moduleExtraB;
  ByteArray* moduleWidths;
  ByteArray* moduleHeights;
  ByteArray* frameFModuleCounts;
  ShortArray* frameFirstFModule;
  ByteArray* frameRects;
  ByteArray* frameBoxes;
  ShortArray* frameFirstRect;
  ByteArray* fmodules;
  ByteArray* animAFrameCounts;
  ShortArray* animFirstAFrame;
  ByteArray* aframes;
  ObjectArray* moduleMappings;
  int32_t mappingCount;
  int32_t currentMapping;
  ObjectArray* palettes;
  int32_t paletteCount;
  int32_t currentPalette;
  bool highlight;
  bool hasAlpha;
  int16_t pixelFormat;
  int32_t packedIndexMask;
  int32_t packedShift;
  ByteArray* moduleData;
  IntArray* moduleDataOffsets;
  ObjectArray* moduleImageCache;
  int32_t flags;
  bool sixByteFModules;
  int32_t lineSpacing;
  int32_t charSpacing;
  IntArray* animCurrentAFrame;
  IntArray* animTime;

 private:
  // Parsing; false when the file is rejected.
  bool parse(ByteArray* data, int32_t offset, int32_t length);
  // Drops everything a rejected parse left behind.
  void clearAfterReject();
  // Whether every frame-module and animation-frame index stays inside the
  // tables, and no frame contains itself.
  bool indexesSound();
  // Frame-module k of a frame: its record's start in fmodules, or -1.
  int32_t fmoduleRecord(int32_t frame, int32_t k);
  // Animation frame k of an animation: its record's start in aframes, or -1.
  int32_t aframeRecord(int32_t a, int32_t k);
  bool rectOf(int32_t rect, IntArray* r);
  void paintFrameAt(javax_microedition_lcdui_Graphics* g, int32_t frame, int32_t x, int32_t y, int32_t flags,
                    int32_t p1, int32_t p2, int32_t depth);
  void paintFModuleAt(javax_microedition_lcdui_Graphics* g, int32_t frame, int32_t k, int32_t x, int32_t y,
                      int32_t flags, int32_t p1, int32_t p2, int32_t depth);
  void drawModuleImage(javax_microedition_lcdui_Graphics* g, javax_microedition_lcdui_Image* image, int32_t x,
                       int32_t y, int32_t flags);
  // Font helpers.
  int32_t advanceOf(int32_t c);
  int32_t lineHeight();
  int32_t spaceWidth();
  int32_t baselineOffset();
};
