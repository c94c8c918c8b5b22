/*
 * Checks the image object itself: a mutable image starts black, with each row's stride rounded up
 * to an even number of pixels, and a screen image draws into a caller's buffer that survives
 * collection. Calling getGraphics on an immutable image logs a line but still returns a Graphics,
 * and key detection scans the pixels for 0xF81F. allocatePixels is checked for type 3 and for type
 * 4, which logs an imagetype line, and the drawing classes are created by class id. A final test
 * pins the virtual slots, field widths and class ids.
 */
#include "device/lcdui/javax_microedition_lcdui_Image.h"

#include <gtest/gtest.h>

#include "device/lcdui/javax_microedition_lcdui_Font.h"
#include "device/lcdui/lcdui_graphics_setup.h"
#include "tests/core/classlib/vtable_slot.h"
#include "tests/device/lcdui/lcdui_test_support.h"
#include "tests/support/log_capture.h"

namespace {

class ImageTest : public MovingHeapTest {};
NF_MOVING_HEAP_SUITE(ImageTest);

TEST_P(ImageTest, MutableImageIsBlackWithAPaddingPixelOnOddWidths) {
  Image* image = Image::createMutableImage(3, 2);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->classId, cid::javax_microedition_lcdui_Image);
  EXPECT_EQ(image->getWidth(), 3);
  EXPECT_EQ(image->getHeight(), 2);
  // m_stride is in bytes: width 3 rounds up to 4 pixels of 2 bytes each, giving 8, and width 4
  // also gives 8.
  EXPECT_EQ(image->m_stride, 8);
  EXPECT_TRUE(image->isMutable());
  EXPECT_EQ(image->m_pixelType, 0);
  ShortArray* pixels = image->getShortPixels();
  ASSERT_EQ(pixels->classId, cid::ShortArray);
  // Two rows of 4 shorts, the fourth in each row being padding.
  EXPECT_EQ(pixels->length, 8);
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(pixels->elements()[i], 0);
  EXPECT_EQ(Image::createMutableImage(4, 2)->m_stride, 8);
}

TEST_P(ImageTest, ScreenImageWrapsTheBufferWithoutOwningIt) {
  std::vector<uint16_t> buffer(6 * 4, 0x1111);
  auto* screen = javax_microedition_lcdui_ScreenImage::create(6, 4, buffer.data());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->classId, cid::javax_microedition_lcdui_Image);
  // Width 6 is even, so the stride is 6 x 2 = 12 bytes, with no padding.
  EXPECT_EQ(screen->m_stride, 12);
  EXPECT_TRUE(screen->isMutable());
  EXPECT_EQ(screen->m_pixels->classId, cid::ShortArray);
  Graphics* g = screen->getGraphics();
  g->setColor(0xFF0000);
  g->fillRect(1, 1, 2, 1);
  // fillRect(1, 1, 2, 1) covers (1, 1) and (2, 1), at indices 1 x 6 + 1 = 7 and 8, so index 9
  // keeps 0x1111; red 0xFF0000 is written as 0xF800.
  EXPECT_EQ(buffer[7], 0xF800);
  EXPECT_EQ(buffer[8], 0xF800);
  EXPECT_EQ(buffer[9], 0x1111);
  // The collector frees the image and its array, never the buffer.
  screen = nullptr;
  g = nullptr;
  // With the locals cleared and the stack scrubbed, no root remains, so collect() can reclaim the
  // image; the buffer is still read afterwards.
  scrubStack();
  collect();
  EXPECT_EQ(buffer[7], 0xF800);
}

TEST_P(ImageTest, GraphicsOfAnImmutableImageIsLoggedAndStillMade) {
  Image* image = Image::createMutableImage(2, 2);
  // Clearing m_mutable makes the image immutable without a separate constructor.
  image->m_mutable = 0;
  LogCapture log;
  EXPECT_NE(image->getGraphics(), nullptr);
  EXPECT_TRUE(log.contains("!mutable"));
}

TEST_P(ImageTest, ColorKeyIsFoundInTheWholePixelArray) {
  Image* image = imageOf(3, 1, {1, 2, 3});
  image->detectColorKey();
  EXPECT_EQ(image->m_pixelType, 0);
  image = imageOf(3, 1, {1, 0xF81F, 3});
  image->detectColorKey();
  // The type becomes 1 once any pixel equals 0xF81F.
  EXPECT_EQ(image->m_pixelType, 1);
}

TEST_P(ImageTest, AllocatePixelsSizesEachType) {
  Image* image = Image::createMutableImage(1, 1);
  LogCapture log;
  // Type 3 gives a ByteArray with one byte per pixel and a stride of 5 for width 5; its length is
  // the 5 x 3 = 15 pixel bytes plus 2 and 1 more.
  image->allocatePixels(5, 3, 3, 2);
  EXPECT_EQ(image->m_stride, 5);
  EXPECT_EQ(image->m_pixels->classId, cid::ByteArray);
  EXPECT_EQ(image->m_pixels->length, 2 + 15 + 1);
  // Type 4 with the mutable flag logs an imagetype line and still gets a stride of 3 and a
  // 10-element array.
  image->allocatePixels(5, 3, 4 | lcdui::kMutableFlag, 0);
  EXPECT_EQ(image->m_stride, 3);
  EXPECT_EQ(image->m_pixels->length, 10);
  EXPECT_TRUE(log.contains("imagetype"));
  LogCapture wrongClass;
  // The pixels are now a ByteArray, so asking for shorts logs a line.
  image->getShortPixels();
  EXPECT_FALSE(wrongClass.lines().empty());
}

TEST_P(ImageTest, DrawingClassesCanBeMadeByClassId) {
  installLcduiGraphics();
  for (int32_t id : {cid::javax_microedition_lcdui_Font, cid::javax_microedition_lcdui_Image,
                     cid::javax_microedition_lcdui_Command, cid::javax_microedition_lcdui_Display}) {
    Object* obj = newObjectByClassId(id);
    ASSERT_NE(obj, nullptr) << id;
    EXPECT_EQ(obj->classId, id);
  }
  // Only an image or the screen hands out a Graphics.
  EXPECT_EQ(newObjectByClassId(cid::javax_microedition_lcdui_Graphics), nullptr);
}

// Reordering a virtual method, widening one of these fields or renumbering these classes makes
// this test fail.
TEST(LcduiLayout, VirtualSlotsAndFieldWidths) {
  using Screen = javax_microedition_lcdui_ScreenImage;
  using Font = javax_microedition_lcdui_Font;
  EXPECT_EQ(slotOf(&Image::getGraphics), 6);
  EXPECT_EQ(slotOf(&Image::getWidth), 7);
  EXPECT_EQ(slotOf(&Image::getHeight), 8);
  EXPECT_EQ(slotOf(&Screen::attachPixelBuffer), 9);
  EXPECT_EQ(slotOf(&Font::getSize), 6);
  EXPECT_EQ(slotOf(&Font::getHeight), 7);
  EXPECT_EQ(sizeof(Image::m_width), 4u);
  EXPECT_EQ(sizeof(Image::m_mutable), 1u);
  EXPECT_EQ(sizeof(Graphics::m_color), 4u);
  EXPECT_EQ(sizeof(Font::m_baseline), 4u);
  EXPECT_EQ(Image::kClassId, 90);
  EXPECT_EQ(Graphics::kClassId, 89);
  EXPECT_EQ(Font::kClassId, 88);
}

}  // namespace
