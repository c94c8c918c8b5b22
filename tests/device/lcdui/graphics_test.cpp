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

TEST_P(GraphicsTest, SetColorRGBLogsAndClampsValuesOutsideTheByte) {
  Graphics* g = Graphics::forImage(blank(1, 1));
  LogCapture log;
  g->setColorRGB(0x12, 0x34, 0x56);
  EXPECT_EQ(static_cast<uint32_t>(g->getColor()), 0xFF123456u);
  EXPECT_TRUE(log.lines().empty());
  g->setColorRGB(300, -1, 0x56);
  EXPECT_TRUE(log.contains("setColor r"));
  EXPECT_TRUE(log.contains("setColor g"));
  EXPECT_FALSE(log.contains("setColor b"));
  EXPECT_EQ(static_cast<uint32_t>(g->getColor()), 0xFFFF0056u);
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
