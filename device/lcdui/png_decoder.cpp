/*
 * Finds a PNG's IHDR fields by a chunk scan and decodes PNG data held in memory into 16-bit pixel
 * rows through libpng. Callers check pngSizeAllowed and pick a pixel type with pixelTypeForPng.
 * decodePng then creates the library state, and readImage reads rows from a ReadState cursor and
 * converts each with convertRow. Library errors are logged by pngError and jump back into
 * readImage, which frees its row memory, and decodePng destroys the library state in every case.
 */
#include "device/lcdui/png_decoder.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/log.h"

namespace lcdui {

namespace {

constexpr uint32_t kIhdr = 0x49484452;
constexpr uint32_t kIend = 0x49454E44;

uint32_t bigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The memory the library reads from.
struct ReadState {
  const uint8_t* bytes;
  size_t length;
  size_t position;
};

// pngReadFromMemory: the next n bytes, or the library's error (a long jump)
// when fewer are left.
void pngReadFromMemory(png_structp png, png_bytep out, size_t n) {
  auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
  // position never exceeds length, so the subtraction cannot wrap. A short read ends the decode
  // through png_error instead of copying past the data.
  if (n > state->length - state->position) png_error(png, "read past the end of the PNG data");
  std::memcpy(out, state->bytes + state->position, n);
  state->position += n;
}

png_voidp pngMalloc(png_structp, png_alloc_size_t n) { return std::malloc(n); }
void pngFree(png_structp, png_voidp p) { std::free(p); }

void pngError(png_structp png, png_const_charp message) {
  debugLog("decodePng: %s", message);
  // libpng's error handler must not return. The jump lands in readImage's setjmp branch.
  png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

static_assert(std::endian::native == std::endian::little, "rows are read as little-endian words");

// One R, G, B, A pixel (read as a little-endian word) as ARGB4444.
inline uint16_t rgbaWordTo4444(uint32_t v) {
  // Read little-endian, the word is R | G << 8 | B << 16 | A << 24, and each channel's top nibble
  // is moved into place. For example, R=0xFF, G=0x80, B=0x40, A=0xC0 gives the word 0xC04080FF and
  // the pixel 0xCF84.
  return static_cast<uint16_t>(((v >> 16) & 0xF000) | ((v << 4) & 0x0F00) | ((v >> 8) & 0x00F0) | ((v >> 20) & 0x000F));
}

// A row of R, G, B, A pixels as ARGB4444, eight at a time where SSE2 is
// there.
void rgbaRowTo4444(const uint8_t* src, uint16_t* dst, int64_t width) {
  int64_t x = 0;
#if defined(__SSE2__)
  const __m128i a = _mm_set1_epi32(0xF000), r = _mm_set1_epi32(0x0F00), g = _mm_set1_epi32(0x00F0),
                b = _mm_set1_epi32(0x000F);
  auto convert = [&](__m128i v) {
    __m128i o = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 16), a), _mm_and_si128(_mm_slli_epi32(v, 4), r));
    o = _mm_or_si128(o, _mm_and_si128(_mm_srli_epi32(v, 8), g));
    o = _mm_or_si128(o, _mm_and_si128(_mm_srli_epi32(v, 20), b));
    return _mm_srai_epi32(_mm_slli_epi32(o, 16), 16);  // sign-extended, so the signed pack keeps all 16 bits
  };
  // Eight pixels take 32 bytes, read as two 16-byte loads. The scalar loop below finishes the 0 to
  // 7 pixels left over.
  for (; x + 8 <= width; x += 8) {
    __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * x));
    __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * x + 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_packs_epi32(convert(lo), convert(hi)));
  }
#endif
  for (; x < width; ++x) {
    uint32_t v;
    std::memcpy(&v, src + 4 * x, 4);
    dst[x] = rgbaWordTo4444(v);
  }
}

// One row of 8-bit samples (3 or 4 a pixel) into 16-bit pixels.
void convertRow(const uint8_t* src, int32_t channels, bool transparency, int32_t pixelType, uint16_t* dst,
                int64_t width) {
  if (channels == 4 && transparency) {
    // With a transparency chunk, alpha is tested only for 0, which becomes the key colour. Every
    // other pixel is stored as opaque RGB565, whatever the pixel type.
    for (int64_t x = 0; x < width; ++x, src += 4)
      dst[x] = src[3] == 0 ? kKeyColor
                           : static_cast<uint16_t>((src[0] >> 3) << 11 | (src[1] >> 2) << 5 | src[2] >> 3);
  } else if (channels == 4 && pixelType == kPixelArgb4444) {
    rgbaRowTo4444(src, dst, width);
  } else {
    for (int64_t x = 0; x < width; ++x, src += channels)
      dst[x] = static_cast<uint16_t>((src[0] >> 3) << 11 | (src[1] >> 2) << 5 | src[2] >> 3);
  }
}

// Everything between the library's jump point and the end of the image. No
// object with a destructor lives here: an error jumps straight back into the
// setjmp branch, which frees the row memory.
bool readImage(png_structp png, png_infop info, ReadState* state, const PngHeader& header, uint16_t* pixels,
               int32_t pitch, int32_t pixelType) {
  // volatile keeps the pointer's value valid in the setjmp branch after a long jump, so a buffer
  // allocated further down can still be freed there.
  png_bytep volatile rows = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    std::free(rows);
    return false;
  }
  png_set_read_fn(png, state, pngReadFromMemory);
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  int colorType = png_get_color_type(png, info);
  // The caller sized the pixels from `header`. Rows of any other size or format would not fit that
  // buffer, so any disagreement ends the decode before a row is read.
  if (width != header.width || height != header.height || colorType != header.colorType) {
    debugLog("decodePng: the header says %lldx%lld type %d, the library %ux%u type %d",
             static_cast<long long>(header.width), static_cast<long long>(header.height), header.colorType, width,
             height, colorType);
    return false;
  }
  // With these transforms and png_set_expand, every format should arrive as 8-bit RGB or RGBA. The
  // check below refuses anything else, which also makes every row exactly width x channels bytes
  // for convertRow.
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
  int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  int32_t channels = png_get_channels(png, info);
  size_t rowBytes = png_get_rowbytes(png, info);
  if (png_get_bit_depth(png, info) != 8 || (channels != 3 && channels != 4) || rowBytes != size_t{width} * channels) {
    debugLog("decodePng: unexpected rows of %zu bytes", rowBytes);
    return false;
  }
  bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  // Each pass of an interlaced image writes into rows all over the image, so every row is kept
  // until the last pass. A 4096 x 1024 RGBA image then takes 16 MB here.
  if (passes == 1) {
    // One row at a time, converted as it comes.
    rows = static_cast<png_bytep>(std::malloc(rowBytes));
    if (!rows) return false;
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, rows, nullptr);
      convertRow(rows, channels, transparency, pixelType, pixels + int64_t{y} * pitch, width);
    }
  } else {
    // Interlaced: every pass adds to the whole image.
    rows = static_cast<png_bytep>(std::malloc(rowBytes * height));
    if (!rows) return false;
    for (int pass = 0; pass < passes; ++pass)
      for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, rows + rowBytes * y, nullptr);
    for (png_uint_32 y = 0; y < height; ++y)
      convertRow(rows + rowBytes * y, channels, transparency, pixelType, pixels + int64_t{y} * pitch, width);
  }
  std::free(rows);
  rows = nullptr;
  return true;
}

}  // namespace

PngHeader readPngHeader(const uint8_t* data, size_t length) {
  PngHeader header{};
  size_t pos = 8;
  // A chunk needs 8 bytes for its length and type. pos <= length is tested first so that length -
  // pos cannot wrap.
  while (pos <= length && length - pos >= 8) {
    uint32_t chunkLength = bigEndian32(data + pos);
    uint32_t type = bigEndian32(data + pos + 4);
    pos += 8;
    if (type == kIhdr && chunkLength >= 10 && length - pos >= 10) {
      header.found = true;
      header.width = bigEndian32(data + pos);
      header.height = bigEndian32(data + pos + 4);
      header.bitDepth = data[pos + 8];
      header.colorType = data[pos + 9];
    }
    if (type == kIend) break;
    // Steps over the chunk's data and its 4-byte CRC. The sum is done in 64 bits so a length near
    // 2^32 cannot wrap, and a chunk running past the data ends the scan.
    uint64_t next = uint64_t{pos} + chunkLength + 4;
    if (next > length) break;
    pos = static_cast<size_t>(next);
  }
  return header;
}

bool pngSizeAllowed(const PngHeader& header) {
  // Each side is at most 4096 when the product is taken, so it fits in 64 bits. 4096 x 1024 =
  // 4,194,304 passes; 4096 x 1025 does not.
  return header.width <= kMaxImageSide && header.height <= kMaxImageSide &&
         header.width * header.height <= kMaxImagePixels;
}

int32_t pixelTypeForPng(const PngHeader& header) {
  return header.colorType == kPngRgbAlpha || header.colorType == kPngGreyAlpha ? kPixelArgb4444 : kPixelRgb565;
}

bool decodePng(const uint8_t* data, size_t length, const PngHeader& header, uint16_t* pixels, int32_t pitch,
               int32_t pixelType) {
  ReadState state{data, length, 0};
  png_structp png =
      png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning, nullptr, pngMalloc, pngFree);
  if (!png) return false;
  // png_set_expand turns palette, low-depth grey and tRNS data into 8-bit samples. The user limits
  // make libpng itself refuse any side above kMaxImageSide.
  png_set_expand(png);
  png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  bool ok = readImage(png, info, &state, header, pixels, pitch, pixelType);
  // Reached on success and failure alike, so the library's memory is freed either way.
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}

}  // namespace lcdui
