#pragma once
// javax_microedition_lcdui_Graphics: draws straight into one 16-bit image
// (the screen image or a mutable image) with a translation and a clip.
//
// The clip is kept in image pixels (translation included), its right and
// bottom edges exclusive, and always inside the image: 0 <= left, 0 <= top,
// right <= width, bottom <= height. Every drawing operation clips against it,
// which is what keeps every write inside the image. An empty clip draws
// nothing.
//
// A fresh Graphics has colour 0 (alpha 0): fills and lines draw nothing until
// setColor. Images, regions and pixel arrays do not use the colour. Text is
// drawn with the platform's bitmap font, neither translated nor clipped, but
// only inside the image.
//
// Bad arguments are logged with the stack trace and never throw; drawing goes
// on where it can.

#include <cstdint>

#include "core/object.h"
#include "device/lcdui/pixel_formats.h"

class CharArray;
class IntArray;
class String;
class javax_microedition_lcdui_Image;

class javax_microedition_lcdui_Graphics : public Object {
 public:
  static constexpr uint16_t kClassId = cid::javax_microedition_lcdui_Graphics;

  // Anchors.
  static constexpr int32_t HCENTER = 1;
  static constexpr int32_t VCENTER = 2;
  static constexpr int32_t LEFT = 4;
  static constexpr int32_t RIGHT = 8;
  static constexpr int32_t TOP = 16;
  static constexpr int32_t BOTTOM = 32;
  static constexpr int32_t BASELINE = 64;  // text only
  // Transforms (ROT90 turns 90 degrees clockwise).
  static constexpr int32_t TRANS_NONE = 0;
  static constexpr int32_t TRANS_MIRROR_ROT180 = 1;
  static constexpr int32_t TRANS_MIRROR = 2;
  static constexpr int32_t TRANS_ROT180 = 3;
  static constexpr int32_t TRANS_MIRROR_ROT270 = 4;
  static constexpr int32_t TRANS_ROT90 = 5;
  static constexpr int32_t TRANS_ROT270 = 6;
  static constexpr int32_t TRANS_MIRROR_ROT90 = 7;

  // Zeroes the seven values and the image, registers the image field.
  void initFields();
  // GraphicsForImage: colour 0, clip the whole image, no translation.
  void construct(javax_microedition_lcdui_Image* image);
  // A new Graphics on the image; null when the object heap is full.
  static javax_microedition_lcdui_Graphics* forImage(javax_microedition_lcdui_Image* image);

  // What every paint of the screen starts with: translation (0, 0), the
  // whole image as clip, opaque white.
  void resetForPaint();

  // ---- Colour --------------------------------------------------------------
  void setColor(int32_t rgb);  // rgb | 0xFF000000
  // Values outside 0..255 are logged ("setColor r" / "g" / "b") and kept as
  // given: 0xFF000000 | r << 16 | g << 8 | b, unmasked.
  void setColorRGB(int32_t r, int32_t g, int32_t b);
  int32_t getColor() const { return static_cast<int32_t>(m_color); }  // alpha included
  int32_t getRedComponent() const { return (m_color >> 16) & 0xFF; }
  int32_t getGreenComponent() const { return (m_color >> 8) & 0xFF; }
  int32_t getBlueComponent() const { return m_color & 0xFF; }
  int32_t getDisplayColor(int32_t c) const { return c; }

  // ---- Clip and translation ------------------------------------------------
  void setClip(int32_t x, int32_t y, int32_t w, int32_t h);
  void clipRect(int32_t x, int32_t y, int32_t w, int32_t h);
  int32_t getClipX() const { return m_clipLeft - m_translateX; }
  int32_t getClipY() const { return m_clipTop - m_translateY; }
  int32_t getClipWidth() const { return m_clipRight - m_clipLeft; }
  int32_t getClipHeight() const { return m_clipBottom - m_clipTop; }
  void translate(int32_t dx, int32_t dy);
  int32_t getTranslateX() const { return m_translateX; }
  int32_t getTranslateY() const { return m_translateY; }

  // ---- Shapes --------------------------------------------------------------
  void fillRect(int32_t x, int32_t y, int32_t w, int32_t h);
  void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // The outline covers w + 1 by h + 1 pixels.
  void drawRect(int32_t x, int32_t y, int32_t w, int32_t h);
  // Corners of radius max(arcWidth - 2, 0) / 2; arcHeight is not used.
  void drawRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t arcWidth, int32_t arcHeight);
  void fillRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t arcWidth, int32_t arcHeight);
  // Whole quadrants of the ellipse only.
  void drawArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle, int32_t arcAngle);
  void fillArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle, int32_t arcAngle);
  // Spans exclude their right end pixel.
  void fillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);

  // ---- Images and pixel arrays ----------------------------------------------
  void drawImage(javax_microedition_lcdui_Image* image, int32_t x, int32_t y, int32_t anchor);
  // A source region reaching outside the source image is logged and draws
  // nothing.
  void drawRegion(javax_microedition_lcdui_Image* src, int32_t xSrc, int32_t ySrc, int32_t w, int32_t h,
                  int32_t transform, int32_t xDest, int32_t yDest, int32_t anchor);
  // Every source row used must lie inside the array; otherwise the call is
  // logged and draws nothing.
  void drawRGB(IntArray* rgb, int32_t offset, int32_t scanlength, int32_t x, int32_t y, int32_t w, int32_t h,
               bool processAlpha);

  // ---- Text (the bitmap font; neither translated nor clipped) ---------------
  void drawString(String* str, int32_t x, int32_t y, int32_t anchor);
  void drawChar(char16_t ch, int32_t x, int32_t y, int32_t anchor);
  void drawChars(CharArray* data, int32_t offset, int32_t length, int32_t x, int32_t y, int32_t anchor);
  // Nothing is drawn for a null or empty string, a negative offset or length,
  // or a range ending past the string.
  void drawSubstring(String* str, int32_t offset, int32_t len, int32_t x, int32_t y, int32_t anchor);

  javax_microedition_lcdui_Image* m_image;
  uint32_t m_color;
  int32_t m_clipLeft;
  int32_t m_clipTop;
  int32_t m_clipRight;  // exclusive
  int32_t m_clipBottom;  // exclusive
  int32_t m_translateX;
  int32_t m_translateY;

 private:
  // The target's pixels, or false when there is nothing to draw into.
  bool target(lcdui::PixelSurface* out);
  // The clip's rectangle cut: the destination rectangle (x, y, w, h) in
  // image pixels, cut to the clip; false when nothing is left.
  bool clipRectangle(int64_t& x, int64_t& y, int64_t& w, int64_t& h) const;
  // Clamps the clip to the image.
  void clampClip(int64_t left, int64_t top, int64_t right, int64_t bottom);
};
