#pragma once
// javax_microedition_lcdui_Image: a picture held as 16-bit pixels in one of
// three drawable types (RGB565, RGB565 with the key colour 0xF81F, ARGB4444;
// see pixel_formats.h). A row of a 16-bit image has its width rounded up to
// an even number of pixels (one zero padding pixel when the width is odd).
//
// Images come from PNG data (libpng), from ARGB arrays, from regions of
// other images, or are made empty and mutable to be drawn into. The screen
// image (javax_microedition_lcdui_ScreenImage) wraps the screen device's
// pixel buffer without owning it.
//
// Argument errors are logged with the stack trace and never throw.

#include <cstddef>
#include <cstdint>

#include "core/object.h"
#include "device/lcdui/pixel_formats.h"
#include "device/lcdui/png_decoder.h"

class Array;
class ByteArray;
class IntArray;
class ShortArray;
class String;
class java_io_InputStream;
class javax_microedition_lcdui_Graphics;

class javax_microedition_lcdui_Image : public Object {
 public:
  static constexpr uint16_t kClassId = cid::javax_microedition_lcdui_Image;

  // Slot 6: a new Graphics on the image; an immutable image logs "!mutable"
  // and gets one all the same.
  virtual javax_microedition_lcdui_Graphics* getGraphics();
  virtual int32_t getWidth();   // slot 7
  virtual int32_t getHeight();  // slot 8

  // All fields 0, the pixel array registered as the reference field.
  void initFields();
  bool isMutable() const { return m_mutable != 0; }
  // Field initialiser, then allocatePixels(width, height, type, extra).
  void initPixels(int32_t width, int32_t height, int32_t type, int32_t extra);
  // type = flags without kMutableFlag. Types 0..2: a ShortArray of
  // (stride / 2) x height zero pixels; type 3 and above: a ByteArray (see the
  // source). kMutableFlag makes the image mutable ("imagetype" is logged for
  // a mutable image of a type other than 0).
  void allocatePixels(int32_t width, int32_t height, int32_t flags, int32_t extra);
  // A type-0 image with any pixel 0xF81F becomes type 1 (16-bit images only).
  void detectColorKey();
  // The pixel array, logged (an empty line and the stack trace) when it is
  // not of the expected class; answered in any case.
  ShortArray* getShortPixels();
  ByteArray* getBytePixels();

  // The pixels of the region (x, y, width, height) as 0xAARRGGBB, row after
  // row from argb[offset], scanlength elements apart. Every failed check is
  // logged and copies nothing.
  void getRGB(IntArray* argb, int32_t offset, int32_t scanlength, int32_t x, int32_t y, int32_t width, int32_t height);

  // The drawable 16-bit pixels: false (nothing may be drawn or read) unless
  // the image has a ShortArray of at least (stride / 2) x height elements
  // and a row holds its width.
  bool surface(lcdui::PixelSurface* out);

  // ---- PNG ----------------------------------------------------------------
  // The chunk scan of data[offset, offset + length) (nothing found for a
  // range outside the array).
  static lcdui::PngHeader readPngHeader(ByteArray* data, int32_t offset, int32_t length);
  // The PNG bytes decoded into the image's pixels, which must have the
  // header's size; false when nothing could be decoded.
  static bool decodePng(javax_microedition_lcdui_Image* image, const lcdui::PngHeader& header, const uint8_t* bytes,
                        size_t length);

  // ---- Creation -----------------------------------------------------------
  // A mutable RGB565 image, black.
  static javax_microedition_lcdui_Image* createMutableImage(int32_t width, int32_t height);
  // A mutable image of the region drawn with the transform (h x w for
  // transforms 4..7); transparent source pixels leave it black.
  static javax_microedition_lcdui_Image* createImageRegion(javax_microedition_lcdui_Image* src, int32_t x, int32_t y,
                                                           int32_t w, int32_t h, int32_t transform);
  // The PNG resource decoded; null when it is missing or unreadable.
  static javax_microedition_lcdui_Image* createImageFromResource(String* name);
  // The stream read until available() is 0 or a read gives nothing, then
  // decoded; null for a null stream or after an exception.
  static javax_microedition_lcdui_Image* createImageFromStream(java_io_InputStream* stream);
  // The PNG bytes data[offset, offset + length) decoded into an immutable
  // image (ARGB4444 when the PNG has an alpha channel, else RGB565, keyed
  // when a pixel is 0xF81F). Null when the range lies outside the array or
  // the header's size is beyond the image limits of png_decoder.h (logged;
  // nothing is allocated). Data that
  // libpng rejects gives a black image of the header's size (0 x 0 without
  // an IHDR chunk).
  static javax_microedition_lcdui_Image* createImageFromBytes(ByteArray* data, int32_t offset, int32_t length);
  // An immutable image of width x height ARGB pixels; null for a null or
  // short array or a size not above 0.
  static javax_microedition_lcdui_Image* createRGBImage(IntArray* rgb, int32_t width, int32_t height,
                                                        bool processAlpha);

  Array* m_pixels;  // ShortArray for types 0..2, ByteArray for the others
  int32_t m_width;
  int32_t m_height;
  int32_t m_stride;  // bytes from one row to the next
  uint8_t m_mutable;
  int32_t m_pixelType;
};

// The screen image: the Image operations plus slot 9. Made without its field
// initialiser or constructor; attachPixelBuffer sets it up.
class javax_microedition_lcdui_ScreenImage : public javax_microedition_lcdui_Image {
 public:
  // Slot 9: the image over width x height pixels it does not own (a
  // ShortArray that leaves its storage alone when collected); mutable, type 0.
  virtual void attachPixelBuffer(int32_t width, int32_t height, uint16_t* pixels);

  // A new screen image over the buffer (null when the object heap is full).
  static javax_microedition_lcdui_ScreenImage* create(int32_t width, int32_t height, uint16_t* pixels);
};
