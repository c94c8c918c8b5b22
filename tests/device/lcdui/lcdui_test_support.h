#pragma once
// Helpers of the drawing tests: tiny images filled from pixel tables and
// read back row by row.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/array.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "tests/support/runtime_fixture.h"

using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;
using Pixels = std::vector<uint16_t>;  // rows top to bottom, no padding

// An image of the given size and pixel type holding the pixels (width x
// height values, row by row); mutable when type is 0.
inline Image* imageOf(int32_t width, int32_t height, const Pixels& pixels, int32_t type = 0) {
  Image* image = Image::createMutableImage(width, height);
  if (!image) return nullptr;
  image->m_pixelType = type;
  auto* p = reinterpret_cast<uint16_t*>(static_cast<ShortArray*>(image->m_pixels)->elements());
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) p[x + y * (image->m_stride / 2)] = pixels[x + y * width];
  return image;
}

// A black mutable image of the size.
inline Image* blank(int32_t width, int32_t height) { return Image::createMutableImage(width, height); }

// The pixels of an image, row by row without padding.
inline Pixels pixelsOf(Image* image) {
  Pixels out;
  auto* p = reinterpret_cast<uint16_t*>(static_cast<ShortArray*>(image->m_pixels)->elements());
  for (int32_t y = 0; y < image->m_height; ++y)
    for (int32_t x = 0; x < image->m_width; ++x) out.push_back(p[x + y * (image->m_stride / 2)]);
  return out;
}

// The padding pixel of each row of an odd-width image.
inline Pixels paddingOf(Image* image) {
  Pixels out;
  auto* p = reinterpret_cast<uint16_t*>(static_cast<ShortArray*>(image->m_pixels)->elements());
  for (int32_t y = 0; y < image->m_height; ++y) out.push_back(p[image->m_width + y * (image->m_stride / 2)]);
  return out;
}

// A Graphics on the image with an opaque colour set.
inline Graphics* painter(Image* image, int32_t rgb = 0xFFFFFF) {
  Graphics* g = Graphics::forImage(image);
  g->setColor(rgb);
  return g;
}

// An IntArray holding the values.
inline IntArray* intsOf(const std::vector<uint32_t>& values) {
  IntArray* a = newIntArray(static_cast<int32_t>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) a->elements()[i] = static_cast<int32_t>(values[i]);
  return a;
}

inline std::vector<uint32_t> valuesOf(IntArray* a) {
  std::vector<uint32_t> out;
  for (int32_t i = 0; i < a->length; ++i) out.push_back(static_cast<uint32_t>(a->elements()[i]));
  return out;
}

// The image as rows of '#' (pixel not 0) and '.' (pixel 0).
inline std::vector<std::string> gridOf(Image* image) {
  std::vector<std::string> rows;
  Pixels p = pixelsOf(image);
  for (int32_t y = 0; y < image->m_height; ++y) {
    std::string row;
    for (int32_t x = 0; x < image->m_width; ++x) row += p[x + y * image->m_width] ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}
using Grid = std::vector<std::string>;

// A ByteArray holding the bytes.
inline ByteArray* byteArrayOf(const std::vector<uint8_t>& bytes) {
  ByteArray* a = newByteArray(static_cast<int32_t>(bytes.size()));
  for (size_t i = 0; i < bytes.size(); ++i) a->elements()[i] = static_cast<int8_t>(bytes[i]);
  return a;
}

// The image decoded from the bytes (the whole array).
inline Image* decoded(const std::vector<uint8_t>& png) {
  return Image::createImageFromBytes(byteArrayOf(png), 0, static_cast<int32_t>(png.size()));
}

// RGB565 of an 0xRRGGBB colour.
inline uint16_t rgb565(uint32_t rgb) { return lcdui::rgb888To565(rgb); }
