#include "device/lcdui/javax_microedition_lcdui_Graphics.h"

#include <gtest/gtest.h>

#include "tests/device/lcdui/lcdui_test_support.h"
#include "tests/support/log_capture.h"

namespace {

class GraphicsTest : public MovingHeapTest {};
NF_MOVING_HEAP_SUITE(GraphicsTest);

// ---- Colour, clip, translation -------------------------------------------------

TEST_P(GraphicsTest, AFreshGraphicsCoversTheImageAndDrawsNothingUntilSetColor) {
  Image* image = blank(5, 3);
  Graphics* g = Graphics::forImage(image);
  EXPECT_EQ(g->getColor(), 0);
  EXPECT_EQ(g->getClipX(), 0);
  EXPECT_EQ(g->getClipY(), 0);
  EXPECT_EQ(g->getClipWidth(), 5);
  EXPECT_EQ(g->getClipHeight(), 3);
  g->fillRect(0, 0, 5, 3);
  g->drawLine(0, 0, 4, 2);
  EXPECT_EQ(pixelsOf(image), Pixels(15, 0));
  g->setColor(0x00FF0000);
  EXPECT_EQ(static_cast<uint32_t>(g->getColor()), 0xFFFF0000u);  // the alpha is part of the answer
  EXPECT_EQ(g->getRedComponent(), 0xFF);
  EXPECT_EQ(g->getGreenComponent(), 0);
  g->fillRect(0, 0, 5, 3);
  EXPECT_EQ(pixelsOf(image), Pixels(15, 0xF800));
}

// Values outside 0..255 are logged and kept as given: they run into the
// channels above them, and the colour stays opaque.
TEST_P(GraphicsTest, SetColorRGBLogsValuesOutsideTheByteAndKeepsThemUnmasked) {
  Graphics* g = Graphics::forImage(blank(1, 1));
  LogCapture log;
  g->setColorRGB(0x12, 0x34, 0x56);
  EXPECT_EQ(static_cast<uint32_t>(g->getColor()), 0xFF123456u);
  EXPECT_TRUE(log.lines().empty());
  struct Case {
    int32_t r, g, b;
    uint32_t color;
    const char* logged;
  } cases[] = {
      {300, 0x10, 0x56, 0xFF2C1056u, "setColor r"},  // 0x12C << 16: bit 24 lies in the alpha byte
      {0, -1, 0x56, 0xFFFFFF56u, "setColor g"},
      {0, 0, 256, 0xFF000100u, "setColor b"},
      {-2, 0, 0, 0xFFFE0000u, "setColor r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    log.clear();
    g->setColorRGB(c.r, c.g, c.b);
    EXPECT_EQ(static_cast<uint32_t>(g->getColor()), c.color);
    EXPECT_EQ(log.lines(), std::vector<std::string>{c.logged});
    EXPECT_EQ(g->getRedComponent(), static_cast<int32_t>(c.color >> 16 & 0xFF));
  }
}

TEST_P(GraphicsTest, ClipIsKeptInsideTheImageAndTranslated) {
  Graphics* g = Graphics::forImage(blank(5, 3));
  g->translate(2, 1);
  g->setClip(-4, -4, 5, 10);  // left -2 -> 0, bottom 7 -> 3
  EXPECT_EQ(g->m_clipLeft, 0);
  EXPECT_EQ(g->m_clipTop, 0);
  EXPECT_EQ(g->m_clipRight, 3);  // from the unclamped left
  EXPECT_EQ(g->m_clipBottom, 3);
  EXPECT_EQ(g->getClipX(), -2);
  EXPECT_EQ(g->getClipWidth(), 3);
  g->clipRect(0, 0, 10, 1);  // absolute (2, 1) .. (12, 2)
  EXPECT_EQ(g->m_clipLeft, 2);
  EXPECT_EQ(g->m_clipTop, 1);
  EXPECT_EQ(g->m_clipRight, 3);
  EXPECT_EQ(g->m_clipBottom, 2);
  g->setColor(0xFFFFFF);
  g->fillRect(-100, -100, 1000, 1000);
  Pixels want(15, 0);
  want[2 + 5] = 0xFFFF;
  EXPECT_EQ(pixelsOf(g->m_image), want);
  // Sums beyond the int range stay inside the image.
  g->translate(INT32_MAX, INT32_MAX);
  g->setClip(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX);
  EXPECT_LE(g->m_clipRight, 5);
  EXPECT_LE(g->m_clipBottom, 3);
  g->fillRect(0, 0, INT32_MAX, INT32_MAX);
  EXPECT_EQ(pixelsOf(g->m_image), want);
}

TEST_P(GraphicsTest, ResetForPaintRestoresTranslationClipAndWhite) {
  Image* image = blank(5, 3);
  Graphics* g = Graphics::forImage(image);
  g->translate(3, 4);
  g->setClip(0, 0, 1, 1);
  g->resetForPaint();
  EXPECT_EQ(g->getTranslateX(), 0);
  EXPECT_EQ(g->getTranslateY(), 0);
  EXPECT_EQ(g->getClipWidth(), 5);
  EXPECT_EQ(g->getClipHeight(), 3);
  EXPECT_EQ(static_cast<uint32_t>(g->getColor()), 0xFFFFFFFFu);
}

// ---- Rectangles ------------------------------------------------------------------

// Runs longer than the eight pixels one store fills, with colours whose two
// bytes differ or match, in whole rows and in part of them.
TEST_P(GraphicsTest, FillRectFillsExactlyItsRectangleAtAnyWidth) {
  struct {
    int32_t imageWidth, x, y, w, h, rgb;
    uint16_t pixel;
  } cases[] = {
      {16, 0, 0, 16, 3, 0x102030, 0x1106},  // whole rows, one run
      {21, 1, 1, 19, 2, 0xFF0000, 0xF800},  // two eights and a tail a row
      {21, 0, 0, 21, 3, 0xFFFFFF, 0xFFFF},  // alike bytes; the odd row's padding stays
      {21, 5, 0, 8, 3, 0x000000, 0x0000},
      {21, 13, 2, 7, 1, 0x00FF00, 0x07E0},  // shorter than one store
  };
  for (const auto& c : cases) {
    Image* image = blank(c.imageWidth, 3);
    Graphics* g = painter(image, 0x0000FF);
    g->fillRect(0, 0, c.imageWidth, 3);
    g->setColor(c.rgb);
    g->fillRect(c.x, c.y, c.w, c.h);
    Pixels want;
    for (int32_t y = 0; y < 3; ++y) {
      for (int32_t x = 0; x < c.imageWidth; ++x) {
        const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
        want.push_back(inside ? c.pixel : 0x001F);
      }
    }
    EXPECT_EQ(pixelsOf(image), want) << c.imageWidth << " " << c.x << "," << c.y << " " << c.w << "x" << c.h;
    if (c.imageWidth % 2) {  // the padding pixel after each odd row
      auto* p = reinterpret_cast<uint16_t*>(static_cast<ShortArray*>(image->m_pixels)->elements());
      for (int32_t y = 0; y < 3; ++y) EXPECT_EQ(p[c.imageWidth + y * (c.imageWidth + 1)], 0) << y;
    }
  }
}

TEST_P(GraphicsTest, FillRectCutsToTheClipAndSkipsEmptyRectangles) {
  Image* image = blank(5, 3);
  Graphics* g = painter(image, 0x00FF00);
  g->fillRect(1, 1, 0, 5);
  g->fillRect(1, 1, 5, 0);
  g->fillRect(-3, 0, 3, 3);  // ends exactly at the clip's left edge
  EXPECT_EQ(pixelsOf(image), Pixels(15, 0));
  g->fillRect(3, -1, 9, 3);
  EXPECT_EQ(pixelsOf(image), (Pixels{0, 0, 0, 0x07E0, 0x07E0,  //
                                     0, 0, 0, 0x07E0, 0x07E0,  //
                                     0, 0, 0, 0, 0}));
}

TEST_P(GraphicsTest, FillRectBlendsWithThePartialAlpha) {
  Image* image = imageOf(3, 1, {0x0000, 0xFFFF, 0x8410});
  Graphics* g = Graphics::forImage(image);
  g->m_color = 0x80FF8000;  // half-transparent orange
  g->fillRect(0, 0, 3, 1);
  // R = (R x 128 >> 8) + (255 x 128 >> 11), G = (G x 128 >> 8) + (128 x 128 >> 10), B = B / 2.
  auto pack = [](int r, int g6, int b) { return static_cast<uint16_t>(r << 11 | g6 << 5 | b); };
  EXPECT_EQ(pixelsOf(image), (Pixels{pack(15, 16, 0), pack(15 + 15, 31 + 16, 15), pack(8 + 15, 16 + 16, 8)}));
}

// ---- Lines and shapes ------------------------------------------------------------------

TEST_P(GraphicsTest, LinesFollowBresenhamOnTheirMajorAxis) {
  struct Case {
    int32_t w, h, x1, y1, x2, y2;
    Grid want;
  };
  const Case cases[] = {
      {5, 3, 0, 0, 4, 2, {"#....", ".##..", "...##"}},  // shallow
      {5, 3, 4, 2, 0, 0, {"##...", "..##.", "....#"}},  // the same backward
      {2, 3, 0, 0, 1, 2, {"#.", ".#", ".#"}},           // steep
      {3, 3, 0, 0, 2, 2, {"#..", ".#.", "..#"}},        // diagonal: x is the major axis
      {3, 2, 1, 1, 1, 1, {"...", ".#."}},               // one point
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    Image* image = blank(c.w, c.h);
    painter(image)->drawLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(gridOf(image), c.want);
  }
}

TEST_P(GraphicsTest, LinesAreCutToTheClip) {
  Image* image = blank(5, 3);
  Graphics* g = painter(image);
  g->drawLine(-10, 1, 10, 1);  // starts at x = 0
  EXPECT_EQ(gridOf(image), (Grid{".....", "#####", "....."}));
  image = blank(5, 3);
  g = painter(image);
  g->setClip(1, 0, 3, 3);
  // The bottom cut puts the point on the last row with the x of the line's
  // crossing of the edge below it.
  g->drawLine(-2, -2, 6, 6);
  EXPECT_EQ(gridOf(image), (Grid{".....", ".#...", "..##."}));
  image = blank(5, 3);
  g = painter(image);
  g->drawLine(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);  // the products need more than 64 bits
  g->drawLine(-5, 7, 9, 8);                                  // wholly outside
  g->setClip(2, 2, 0, 5);                                    // empty clip
  g->drawLine(0, 0, 4, 2);
  EXPECT_EQ(gridOf(image), (Grid{"#....", ".##..", "...#."}));
}

TEST_P(GraphicsTest, TranslucentLinesBlendEachField) {
  Image* image = imageOf(2, 1, {0xFFFF, 0x0000});
  Graphics* g = Graphics::forImage(image);
  g->m_color = 0x40000000;  // black at a quarter
  g->drawLine(0, 0, 1, 0);
  // 31 + floor(-31 x 64 / 256) = 23, 63 + floor(-63 x 64 / 256) = 47; black stays black.
  EXPECT_EQ(pixelsOf(image), (Pixels{(23 << 11) | (47 << 5) | 23, 0}));
}

TEST_P(GraphicsTest, DrawRectCoversOneMorePixelEachWay) {
  Image* image = blank(4, 4);
  painter(image)->drawRect(0, 0, 2, 2);
  EXPECT_EQ(gridOf(image), (Grid{"###.", "#.#.", "###.", "...."}));
}

TEST_P(GraphicsTest, RoundRectCornersFollowTheMidpointCircle) {
  struct Case {
    int32_t size, arc;
    bool fill;
    Grid want;
  };
  const Case cases[] = {
      {4, 0, false, {"####", "#..#", "#..#", "####"}},  // r 0
      {5, 4, false, {".###.", "#...#", "#...#", "#...#", ".###."}},  // r 1
      {8, 8, false, {"..####..", ".#....#.", "#......#", "#......#", "#......#", "#......#", ".#....#.", "..####.."}},
      {5, 4, true, {".###.", "#####", "#####", "#####", ".###."}},
      {8, 8, true, {"..####..", ".######.", "########", "########", "########", "########", ".######.", "..####.."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "arc " << c.arc << (c.fill ? " fill" : " draw"));
    Image* image = blank(c.size, c.size);
    Graphics* g = painter(image);
    if (c.fill) {
      g->fillRoundRect(0, 0, c.size, c.size, c.arc, 99);
    } else {
      g->drawRoundRect(0, 0, c.size, c.size, c.arc, 99);
    }
    EXPECT_EQ(gridOf(image), c.want);
  }
}

TEST_P(GraphicsTest, TriangleSpansExcludeTheirRightEnd) {
  struct Case {
    int32_t v[6];
    Grid want;
  };
  const Case cases[] = {
      {{0, 0, 4, 0, 2, 4}, {"####.", "###..", ".##..", ".#...", "....."}},  // flat top
      {{2, 4, 4, 0, 0, 0}, {"####.", "###..", ".##..", ".#...", "....."}},  // the same, other order
      {{2, 0, 0, 4, 4, 4}, {".....", ".#...", ".##..", "###..", "####."}},  // flat bottom
  };
  for (const Case& c : cases) {
    Image* image = blank(5, 5);
    painter(image)->fillTriangle(c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5]);
    EXPECT_EQ(gridOf(image), c.want);
  }
  // Rows far above the clip advance the edges without drawing.
  Image* image = blank(5, 5);
  painter(image)->fillTriangle(-1000000, -1000000, 4, -1000000, 4, 4);
  EXPECT_EQ(gridOf(image), (Grid{"####.", ".###.", "..##.", "...#.", "....."}));
}

TEST_P(GraphicsTest, ArcsDrawWholeQuadrantsOnly) {
  Image* image = blank(5, 5);
  painter(image)->fillArc(0, 0, 4, 4, 0, 360);
  EXPECT_EQ(gridOf(image), (Grid{".###.", "#####", "#####", "#####", ".###."}));
  image = blank(5, 5);
  painter(image)->drawArc(0, 0, 4, 4, 0, 90);  // the upper right quadrant
  EXPECT_EQ(gridOf(image), (Grid{"..##.", "....#", "....#", ".....", "....."}));
  image = blank(5, 5);
  painter(image)->drawArc(0, 0, 4, 4, 10, 300);  // no whole quadrant from 10 to 310 but 2 and 3
  EXPECT_EQ(gridOf(image), (Grid{".##..", "#....", "#....", "#....", ".##.."}));
}

// ---- Pixel arrays ----------------------------------------------------------------------

TEST_P(GraphicsTest, DrawRGBConvertsByTargetTypeAndAlpha) {
  IntArray* rgb = intsOf({0xFFFF0000, 0x00FFFFFF, 0x80FFFFFF, 0x12345678});
  Image* opaque = imageOf(4, 1, {0x1111, 0x1111, 0x0000, 0x1111});
  Graphics::forImage(opaque)->drawRGB(rgb, 0, 4, 0, 0, 4, 1, false);
  EXPECT_EQ(pixelsOf(opaque), (Pixels{0xF800, 0xFFFF, 0xFFFF, lcdui::rgb888To565(0x345678)}));

  Image* keyed = imageOf(4, 1, {0x1111, 0x1111, 0x0000, 0x1111});
  Graphics::forImage(keyed)->drawRGB(rgb, 0, 4, 0, 0, 4, 1, true);
  // Alpha 0 skipped; alpha 128 over black: 0 + floor(31 x 128 / 256) = 15, 31.
  EXPECT_EQ(pixelsOf(keyed), (Pixels{0xF800, 0x1111, (15 << 11) | (31 << 5) | 15,
                                     lcdui::blend565(0x1111, 0x34 >> 3, 0x56 >> 2, 0x78 >> 3, 0x12)}));

  Image* argb = imageOf(4, 1, {0, 0, 0, 0}, 2);
  Graphics::forImage(argb)->drawRGB(rgb, 0, 4, 0, 0, 4, 1, true);  // the alpha nibble is stored, whatever processAlpha says
  EXPECT_EQ(pixelsOf(argb), (Pixels{0xFF00, 0x0FFF, 0x8FFF, 0x1357}));
  argb = imageOf(4, 1, {0, 0, 0, 0}, 2);
  Graphics::forImage(argb)->drawRGB(rgb, 0, 4, 0, 0, 4, 1, false);
  EXPECT_EQ(pixelsOf(argb), (Pixels{0xFF00, 0x0FFF, 0x8FFF, 0x1357}));
}

TEST_P(GraphicsTest, DrawRGBReadsTheClippedPartOfEachRow) {
  // A 3x3 array drawn at (-1, -1) with scan length 3: the image gets its
  // lower right 2x2 part.
  IntArray* rgb = intsOf({0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006, 0xFF000007,
                          0xFF000008, 0xFF000010});
  Image* image = blank(2, 2);
  Graphics::forImage(image)->drawRGB(rgb, 0, 3, -1, -1, 3, 3, false);
  EXPECT_EQ(pixelsOf(image), (Pixels{0, 0, 1, 2}));  // blue >> 3 of 5, 6, 8, 16
  // A negative scan length walks the rows upward.
  image = blank(3, 2);
  Graphics::forImage(image)->drawRGB(rgb, 6, -3, 0, 0, 3, 2, false);
  EXPECT_EQ(pixelsOf(image), (Pixels{0, 1, 2, 0, 0, 0}));
}

TEST_P(GraphicsTest, DrawRGBOutsideTheArrayIsLoggedAndDrawsNothing) {
  IntArray* rgb = intsOf(std::vector<uint32_t>(6, 0xFFFFFFFF));
  struct Case {
    int32_t offset, scan, w, h;
  };
  const Case cases[] = {{-1, 3, 3, 2}, {1, 3, 3, 2}, {0, 4, 3, 2}, {2, -3, 3, 2}, {0, 3, 4, 2}, {INT32_MAX, INT32_MAX, 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " " << c.scan << " " << c.w);
    Image* image = blank(4, 2);
    LogCapture log;
    Graphics::forImage(image)->drawRGB(rgb, c.offset, c.scan, 0, 0, c.w, c.h, false);
    EXPECT_TRUE(log.contains("drawRGB length"));
    EXPECT_EQ(pixelsOf(image), Pixels(8, 0));
  }
  LogCapture log;
  Graphics::forImage(blank(1, 1))->drawRGB(nullptr, 0, 1, 0, 0, 1, 1, false);
  EXPECT_TRUE(log.contains("drawRGB rgbData"));
}

// ---- Images -------------------------------------------------------------------------

// A 3x2 source with six different pixels: 1 2 3 / 4 5 6.
Image* sixPixels() { return imageOf(3, 2, {1, 2, 3, 4, 5, 6}); }

TEST_P(GraphicsTest, DrawRegionAppliesEachOfTheEightTransforms) {
  struct Case {
    int32_t transform;
    int32_t width;
    Pixels want;
  };
  const Case cases[] = {
      {0, 3, {1, 2, 3, 4, 5, 6}}, {1, 3, {4, 5, 6, 1, 2, 3}}, {2, 3, {3, 2, 1, 6, 5, 4}},
      {3, 3, {6, 5, 4, 3, 2, 1}}, {4, 2, {1, 4, 2, 5, 3, 6}}, {5, 2, {4, 1, 5, 2, 6, 3}},
      {6, 2, {3, 6, 2, 5, 1, 4}}, {7, 2, {6, 3, 5, 2, 4, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transform);
    Image* src = sixPixels();
    Image* dst = blank(c.width, 6 / c.width);
    Graphics::forImage(dst)->drawRegion(src, 0, 0, 3, 2, c.transform, 0, 0, Graphics::TOP | Graphics::LEFT);
    EXPECT_EQ(pixelsOf(dst), c.want);
  }
}

TEST_P(GraphicsTest, EveryTransformOfALargerRegionMatchesItsMapping) {
  // 19x13 pixels: whole 8x8 blocks and leftovers on both axes.
  constexpr int32_t w = 19, h = 13;
  Pixels src(w * h);
  for (int32_t i = 0; i < w * h; ++i) src[i] = static_cast<uint16_t>(i + 1);
  for (int32_t type : {0, 1, 2}) {
    for (int32_t t = 0; t < 8; ++t) {
      SCOPED_TRACE(testing::Message() << "type " << type << " transform " << t);
      bool turned = t >= 4;
      int32_t dw = turned ? h : w, dh = turned ? w : h;
      Pixels source = src;
      if (type == 2)
        for (auto& p : source) p |= 0xF000;  // opaque ARGB4444
      Image* dst = blank(dw + 2, dh + 2);
      Graphics::forImage(dst)->drawRegion(imageOf(w, h, source, type), 0, 0, w, h, t, 1, 1, 20);
      Pixels got = pixelsOf(dst);
      for (int32_t sy = 0; sy < h; ++sy) {
        for (int32_t sx = 0; sx < w; ++sx) {
          int32_t fx = w - 1 - sx, fy = h - 1 - sy;
          const int32_t map[8][2] = {{sx, sy}, {sx, fy}, {fx, sy}, {fx, fy}, {sy, sx}, {fy, sx}, {sy, fx}, {fy, fx}};
          uint16_t want = source[sx + sy * w];
          if (type == 2) want = ((want & 0xF00) << 4) | ((want & 0xF0) << 3) | ((want & 0xF) << 1);
          ASSERT_EQ(got[(1 + map[t][0]) + (1 + map[t][1]) * (dw + 2)], want) << sx << "," << sy;
        }
      }
      EXPECT_EQ(got[0], 0);  // the border stays untouched
      EXPECT_EQ(got.back(), 0);
    }
  }
}

TEST_P(GraphicsTest, ClipCutsTheSourceOnTheSideTheTransformMapsThere) {
  // The left destination column is cut: transform 0 advances xSrc, the
  // mirror keeps xSrc and shortens the region.
  Image* dst = blank(3, 2);
  Graphics::forImage(dst)->drawRegion(sixPixels(), 0, 0, 3, 2, 0, -1, 0, 20);
  EXPECT_EQ(pixelsOf(dst), (Pixels{2, 3, 0, 5, 6, 0}));
  dst = blank(3, 2);
  Graphics::forImage(dst)->drawRegion(sixPixels(), 0, 0, 3, 2, 2, -1, 0, 20);
  EXPECT_EQ(pixelsOf(dst), (Pixels{2, 1, 0, 5, 4, 0}));
  // Rotated and cut on two sides by a clip inside the image.
  dst = blank(3, 3);
  Graphics* g = Graphics::forImage(dst);
  g->setClip(1, 1, 2, 2);
  g->drawRegion(sixPixels(), 0, 0, 3, 2, 5, 0, 0, 20);  // 4 1 / 5 2 / 6 3 at (0, 0)
  EXPECT_EQ(pixelsOf(dst), (Pixels{0, 0, 0, 0, 2, 0, 0, 3, 0}));
}

TEST_P(GraphicsTest, AnchorsPlaceTheDisplayedSize) {
  struct Case {
    int32_t anchor;
    int32_t left;
    int32_t top;
  };
  // A 2x2 source drawn at (2, 2) on a 5x5 image.
  const Case cases[] = {{0, 2, 2}, {20, 2, 2}, {3, 1, 1}, {8 | 32, 0, 0}, {1 | 32, 1, 0}, {8 | 2, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anchor);
    Image* dst = blank(5, 5);
    Graphics::forImage(dst)->drawImage(imageOf(2, 2, {7, 7, 7, 7}), 2, 2, c.anchor);
    Pixels want(25, 0);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) want[(c.left + x) + (c.top + y) * 5] = 7;
    EXPECT_EQ(pixelsOf(dst), want);
  }
}

TEST_P(GraphicsTest, ColorKeyedAndArgb4444SourcesBlendOntoTheDestination) {
  Image* dst = imageOf(3, 1, {0x1234, 0x1234, 0x1234});
  Graphics::forImage(dst)->drawImage(imageOf(3, 1, {0xF81F, 0x0001, 0xF81F}, 1), 0, 0, 0);
  EXPECT_EQ(pixelsOf(dst), (Pixels{0x1234, 0x0001, 0x1234}));

  // Alpha 0 leaves the pixel, 8 blends with weight 136, 15 copies the widened colour.
  dst = imageOf(4, 1, {0x1234, 0x0000, 0xFFFF, 0x0000});
  Graphics::forImage(dst)->drawImage(imageOf(4, 1, {0x0FFF, 0x8F0F, 0x8000, 0xFF0F}, 2), 0, 0, 0);
  EXPECT_EQ(pixelsOf(dst), (Pixels{0x1234, (15 << 11) | 15, (14 << 11) | (29 << 5) | 14, (30 << 11) | 30}));
}

TEST_P(GraphicsTest, RotatedTileLandsWhereTheFrameCopyExpectsIt) {
  // An 80x60 region with transform 5 at (60r, 80c): source (sx, sy) lands at
  // (60r + 59 - sy, 80c + sx).
  Pixels src(160 * 120);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint16_t>(i * 7 + 1);
  Image* view = imageOf(160, 120, src);
  Image* screen = blank(120, 160);
  Graphics* g = Graphics::forImage(screen);
  g->drawRegion(view, 80, 60, 80, 60, 5, 60, 80, 20);
  Pixels got = pixelsOf(screen);
  for (int sy = 0; sy < 60; sy += 7)
    for (int sx = 0; sx < 80; sx += 9)
      ASSERT_EQ(got[(60 + 59 - sy) + (80 + sx) * 120], src[(80 + sx) + (60 + sy) * 160]) << sx << "," << sy;
}

TEST_P(GraphicsTest, DrawRegionRefusesBadSourcesAndTransforms) {
  struct Case {
    int32_t x, y, w, h, transform;
    const char* log;
  };
  const Case cases[] = {
      {-1, 0, 2, 2, 0, "drawRegion x_src"}, {2, 0, 2, 2, 0, "drawRegion x_src"},
      {0, 1, 2, 2, 0, "drawRegion y_src"},  {0, 0, 2, 2, 8, "drawRegion transform"},
      {0, 0, 2, 2, -1, "drawRegion transform"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    Image* dst = blank(5, 5);
    LogCapture log;
    Graphics::forImage(dst)->drawRegion(sixPixels(), c.x, c.y, c.w, c.h, c.transform, 1, 1, 20);
    EXPECT_TRUE(log.contains(c.log));
    EXPECT_EQ(pixelsOf(dst), Pixels(25, 0));  // nothing drawn
  }
  LogCapture log;
  Graphics::forImage(blank(2, 2))->drawImage(nullptr, 0, 0, 0);
  EXPECT_TRUE(log.contains("drawRegion pSrc"));
  Image* bytes = Image::createMutableImage(2, 2);
  bytes->allocatePixels(2, 2, 3, 0);
  Graphics::forImage(blank(2, 2))->drawImage(bytes, 0, 0, 0);
  EXPECT_TRUE(log.contains("m_pixelType"));
}

}  // namespace
