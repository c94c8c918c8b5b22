/*
 * Writes PNG files into a byte vector through libpng's write API, and lists or edits the chunks of
 * an already written file. writePng checks the sample count, creates the libpng structures with a
 * setjmp error handler, then writes the header, palette and transparency, rows and end chunk. The
 * rgb, rgba and palette shorthands only repack colours into a PngPicture for writePng;
 * withoutChunk and withSize work from the offsets that pngChunks finds.
 */
#include "tests/support/png_writers.h"

#include <png.h>

#include <cstring>
#include <stdexcept>

namespace testdata {

namespace {

// This is libpng's write callback; the io pointer is the vector passed to png_set_write_fn, and
// each call appends the bytes it is handed.
void appendBytes(png_structp png, png_bytep data, size_t n) {
  auto* out = static_cast<PngBytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

// Output goes straight into memory, so a flush has nothing to do.
void flushNothing(png_structp) {}

// Samples per pixel for a colour type; 2 (RGB) and any unlisted type take the default of 3.
int32_t channelsOf(int32_t colorType) {
  switch (colorType) {
    case 0:
    case 3:
      return 1;
    case 4:
      return 2;
    case 6:
      return 4;
    default:
      return 3;
  }
}

uint32_t readBigEndian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

PngBytes writePng(const PngPicture& picture) {
  // Bits per row rounded up to whole bytes: a 3-pixel palette row at 4 bits is (3 * 1 * 4 + 7) / 8
  // = 2 bytes.
  size_t rowBytes = (static_cast<size_t>(picture.width) * channelsOf(picture.colorType) * picture.bitDepth + 7) / 8;
  if (picture.samples.size() != rowBytes * picture.height) throw std::invalid_argument("writePng: sample count");
  PngBytes out;
  std::vector<png_color> palette;
  for (const auto& c : picture.palette) palette.push_back({c[0], c[1], c[2]});
  png_color_16 key{};
  const auto& t = picture.transparentColor;
  // One value sets the grey key and three set the RGB key.
  if (t.size() == 1) {
    key.gray = t[0];
  } else if (t.size() == 3) {
    key.red = t[0];
    key.green = t[1];
    key.blue = t[2];
  }
  // Nothing with a destructor is made between the jump point and the end.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("writePng: libpng");
  }
  // The row pointers live in memory the long jump cannot skip the release of.
  auto** rows = static_cast<png_bytep*>(png_malloc(png, sizeof(png_bytep) * (picture.height ? picture.height : 1)));
  for (int32_t y = 0; y < picture.height; ++y)
    rows[y] = const_cast<png_bytep>(picture.samples.data() + rowBytes * y);
  // libpng reports errors by jumping back here; the handler frees the rows and both structs, then
  // turns the error into an exception.
  if (setjmp(png_jmpbuf(png))) {
    png_free(png, rows);
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("writePng: libpng error");
  }
  png_set_write_fn(png, &out, appendBytes, flushNothing);
  png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colorType,
               picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  // Palette alpha takes precedence when a transparent colour is also set.
  if (!picture.paletteAlpha.empty()) {
    png_set_tRNS(png, info, picture.paletteAlpha.data(), static_cast<int>(picture.paletteAlpha.size()), nullptr);
  } else if (!picture.transparentColor.empty()) {
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_free(png, rows);
  png_destroy_write_struct(&png, &info);
  return out;
}

PngBytes rgbPng(int32_t width, int32_t height, const std::vector<uint32_t>& rgb, bool interlaced) {
  PngPicture p;
  p.width = width;
  p.height = height;
  p.colorType = 2;
  p.interlaced = interlaced;
  for (uint32_t c : rgb) p.samples.insert(p.samples.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
  return writePng(p);
}

PngBytes rgbaPng(int32_t width, int32_t height, const std::vector<uint32_t>& argb) {
  PngPicture p;
  p.width = width;
  p.height = height;
  p.colorType = 6;
  for (uint32_t c : argb)
    p.samples.insert(p.samples.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24)});
  return writePng(p);
}

PngBytes palettePng(int32_t width, int32_t height, const std::vector<uint8_t>& indexes,
                    const std::vector<uint32_t>& paletteRgb, const std::vector<uint8_t>& paletteAlpha) {
  PngPicture p;
  p.width = width;
  p.height = height;
  p.colorType = 3;
  p.samples = indexes;
  for (uint32_t c : paletteRgb) p.palette.push_back({uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
  p.paletteAlpha = paletteAlpha;
  return writePng(p);
}

std::vector<PngChunk> pngChunks(const PngBytes& png) {
  std::vector<PngChunk> chunks;
  // Scanning starts after the 8-byte signature and stops once fewer than 12 bytes remain. Each
  // chunk spans its big-endian data length plus 12 bytes of length, type and CRC, so an IHDR chunk
  // with 13 data bytes spans 25.
  size_t pos = 8;
  while (pos + 12 <= png.size()) {
    size_t size = readBigEndian(png.data() + pos) + size_t{12};
    PngChunk chunk{};
    std::memcpy(chunk.type.data(), png.data() + pos + 4, 4);
    chunk.start = pos;
    chunk.size = size;
    chunks.push_back(chunk);
    pos += size;
  }
  return chunks;
}

PngBytes withoutChunk(const PngBytes& png, std::string_view type) {
  // The signature is copied unchanged, then every chunk of another type follows in its original
  // order.
  PngBytes out(png.begin(), png.begin() + 8);
  for (const PngChunk& c : pngChunks(png)) {
    if (std::string_view(c.type.data(), 4) == type) continue;
    out.insert(out.end(), png.begin() + static_cast<ptrdiff_t>(c.start),
               png.begin() + static_cast<ptrdiff_t>(c.start + c.size));
  }
  return out;
}

PngBytes withSize(const PngBytes& png, uint32_t width, uint32_t height) {
  PngBytes out = png;
  for (const PngChunk& c : pngChunks(png)) {
    if (std::string_view(c.type.data(), 4) != "IHDR") continue;
    // Skipping the 4-byte length and the 4-byte type reaches IHDR's data, which holds the width in
    // bytes 0-3 and the height in bytes 4-7, both big-endian.
    uint8_t* p = out.data() + c.start + 8;
    for (int i = 0; i < 4; ++i) {
      p[i] = static_cast<uint8_t>(width >> (24 - 8 * i));
      p[4 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
    }
  }
  return out;
}

}  // namespace testdata
