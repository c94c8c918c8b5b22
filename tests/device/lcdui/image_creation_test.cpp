// Images made from PNG data, streams, resources, ARGB arrays and regions,
// and their pixels read back.
#include <gtest/gtest.h>

#include "core/classlib/java_lang_Throwable.h"
#include "core/exceptions.h"
#include "core/threads.h"
#include "device/io/java_io_ByteArrayInputStream.h"
#include "device/io/java_io_InputStream.h"
#include "tests/device/lcdui/lcdui_test_support.h"
#include "tests/support/constant_pool_fixture.h"
#include "tests/support/data_writers.h"
#include "tests/support/log_capture.h"
#include "tests/support/png_writers.h"

namespace {

using testdata::PngBytes;
using testdata::PngPicture;

// Fixture for the image-creation cases, run on a moving heap with a constant pool; its only
// addition is clearing the thread's pending exception after each case.
class ImageCreationTest : public MovingHeapOf<ConstantPoolTest> {
 protected:
  void TearDown() override {
    // The stream case leaves an IOException pending on purpose; clearing it here keeps it out of
    // the base teardown and out of later cases.
    currentThreadState()->pendingException = nullptr;
    MovingHeapOf<ConstantPoolTest>::TearDown();
  }
};
NF_MOVING_HEAP_SUITE(ImageCreationTest);

// ---- PNG decoding -------------------------------------------------------------

TEST_P(ImageCreationTest, RgbPngIsKeyedOnlyWhenAPixelIsTheKeyColour) {
  // None of the six colours reduces to the key, so the decoder reports pixel type 0 (no key) and
  // an immutable image.
  Image* plain = decoded(testdata::rgbPng(3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000}));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->m_pixelType, 0);
  EXPECT_FALSE(plain->isMutable());
  // Each channel keeps its top bits: 0xFF0000 gives red 0xFF >> 3 = 31 in bits 11..15, which is
  // 0xF800; green keeps six bits (0x07E0) and blue keeps five (0x001F).
  EXPECT_EQ(pixelsOf(plain), (Pixels{0xF800, 0x07E0, 0x001F, rgb565(0x123456), 0xFFFF, 0}));
  EXPECT_EQ(paddingOf(plain), (Pixels{0, 0}));  // the odd width's padding pixel stays 0

  // (255, 0, 255) and every colour that reduces to 0xF81F become transparent.
  Image* keyed = decoded(testdata::rgbPng(3, 1, {0xFF00FF, 0xF803F8, 0x808080}));
  // Type 1 marks a keyed image: 0xF803F8 reduces to red 0xF8 >> 3 = 31, green 0x03 >> 2 = 0 and
  // blue 0xF8 >> 3 = 31, which is 0xF81F, the same as pure magenta, so both pixels read as the key
  // while 0x808080 stays an ordinary colour.
  EXPECT_EQ(keyed->m_pixelType, 1);
  EXPECT_EQ(pixelsOf(keyed), (Pixels{0xF81F, 0xF81F, rgb565(0x808080)}));
}

TEST_P(ImageCreationTest, PaletteTransparencyKeysAlphaZeroAndDrawsTheRestOpaque) {
  // The tRNS list gives index 0 alpha 0, index 1 alpha 128 and index 2 alpha 255; index 3 has no
  // entry and counts as opaque.
  Image* image = decoded(testdata::palettePng(4, 1, {0, 1, 2, 3}, {0x102030, 0x405060, 0x708090, 0xA0B0C0}, {0, 128, 255}));
  ASSERT_NE(image, nullptr);
  // Only alpha 0 becomes the key 0xF81F; the half-transparent index 1 is drawn opaque, so the
  // image is type 1 rather than the per-pixel-alpha type 2.
  EXPECT_EQ(image->m_pixelType, 1);
  EXPECT_EQ(pixelsOf(image), (Pixels{0xF81F, rgb565(0x405060), rgb565(0x708090), rgb565(0xA0B0C0)}));
}

TEST_P(ImageCreationTest, RgbaPngKeepsTheTopNibbleOfEachChannel) {
  // Colours are given as 0xAARRGGBB.
  Image* image = decoded(testdata::rgbaPng(2, 2, {0x80FF8040, 0x00000000, 0xFF123456, 0x0FFFFFFF}));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->m_pixelType, 2);
  // Type 2 keeps four bits per channel in ARGB order: 0x80FF8040 keeps the top nibbles 8, F, 8, 4,
  // giving 0x8F84, and 0xFF123456 gives 0xF135.
  EXPECT_EQ(pixelsOf(image), (Pixels{0x8F84, 0x0000, 0xF135, 0x0FFF}));
  // Rows wide enough to be converted eight pixels at a time, and the rest.
  std::vector<uint32_t> argb;
  Pixels want;
  // Width 11 gives each row one block of eight pixels plus a remainder of three, so both
  // conversion paths run; multiplying the index by an odd constant spreads varied bits over every
  // channel.
  for (uint32_t i = 0; i < 11 * 2; ++i) {
    uint32_t c = i * 0x1F3D5B79u;
    argb.push_back(c);
    // The expected value takes the top nibble of each byte of the ARGB word in order, from alpha
    // in bits 28..31 down to blue in bits 4..7.
    want.push_back(static_cast<uint16_t>((c >> 28) << 12 | ((c >> 20) & 0xF) << 8 | ((c >> 12) & 0xF) << 4 | ((c >> 4) & 0xF)));
  }
  image = decoded(testdata::rgbaPng(11, 2, argb));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(pixelsOf(image), want);
  // Width 11 is odd, so each row has one padding pixel, and the conversion is expected to leave it
  // 0.
  EXPECT_EQ(paddingOf(image), (Pixels{0, 0}));
}

TEST_P(ImageCreationTest, GreyAndSixteenBitPngsAreExpandedToRgb) {
  struct Case {
    const char* name;
    PngPicture picture;
    int32_t type;
    Pixels want;
  };
  // Builds a one-row picture; colorType and bitDepth follow the PNG header values (0 grey, 2 RGB,
  // 4 grey with alpha, 6 RGBA), and samples are that row's raw bytes.
  auto picture = [](int32_t colorType, int32_t depth, std::vector<uint8_t> samples, int32_t width) {
    PngPicture p;
    p.width = width;
    p.height = 1;
    p.colorType = colorType;
    p.bitDepth = depth;
    p.samples = std::move(samples);
    return p;
  };
  const uint16_t grey80 = rgb565(0x808080), greyAB = rgb565(0xABABAB);
  // Sixteen-bit samples keep their high byte, so grey 0xABCD reads as 0xAB; one-bit grey 0xA0
  // holds the bits 1, 0, 1 for three pixels (white, black, white); grey 0x80 with alpha 0xFF
  // becomes 0xF888 and grey 0xAB with alpha 0 becomes 0x0AAA.
  std::vector<Case> cases = {
      {"grey 8", picture(0, 8, {0x80, 0xFF, 0x00}, 3), 0, {grey80, 0xFFFF, 0}},
      {"grey 16", picture(0, 16, {0xAB, 0xCD, 0x00, 0x01}, 2), 0, {greyAB, 0}},
      {"grey 1", picture(0, 1, {0xA0}, 3), 0, {0xFFFF, 0, 0xFFFF}},
      {"grey alpha", picture(4, 8, {0x80, 0xFF, 0xAB, 0x00}, 2), 2, {0xF888, 0x0AAA}},
      {"rgb 16", picture(2, 16, {0xFF, 0x00, 0x80, 0x00, 0x00, 0xFF}, 1), 0, {rgb565(0xFF8000)}},
      {"rgba 16", picture(6, 16, {0xFF, 0x00, 0x80, 0x00, 0x00, 0xFF, 0x80, 0x00}, 1), 2, {0x8F80}},
  };
  // A grey picture whose transparent colour is sample 0x20, so its second pixel becomes the key
  // and the image is type 1.
  PngPicture keyedGrey = picture(0, 8, {0x10, 0x20}, 2);
  keyedGrey.transparentColor = {0x20};
  cases.push_back({"grey with a key", keyedGrey, 1, {rgb565(0x101010), 0xF81F}});
  // Each case is decoded from freshly written PNG bytes, and SCOPED_TRACE names the case that
  // fails.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image* image = decoded(testdata::writePng(c.picture));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_pixelType, c.type);
    EXPECT_EQ(pixelsOf(image), c.want);
  }
}

TEST_P(ImageCreationTest, InterlacedPngDecodesToTheSamePixels) {
  std::vector<uint32_t> rgb;
  // 9 x 7 = 63 pixels, each a different multiple of 0x030507, so a pixel placed by the wrong Adam7
  // pass shows up as a mismatch.
  for (uint32_t i = 0; i < 9 * 7; ++i) rgb.push_back(i * 0x030507);
  Image* plain = decoded(testdata::rgbPng(9, 7, rgb));
  Image* adam7 = decoded(testdata::rgbPng(9, 7, rgb, true));
  ASSERT_NE(adam7, nullptr);
  EXPECT_EQ(pixelsOf(adam7), pixelsOf(plain));
  // Checks one pixel against its source as well, so the two decodes cannot agree just by both
  // being wrong; index 10 is column 1 of row 1.
  EXPECT_EQ(pixelsOf(adam7)[10], rgb565(10 * 0x030507));
}

TEST_P(ImageCreationTest, DamagedPngsGiveABlackImageOrNull) {
  std::vector<uint32_t> rgb(16 * 16, 0xFFFFFF);
  PngBytes good = testdata::rgbPng(16, 16, rgb);
  PngBytes truncated;  // cut inside the IDAT chunk
  for (const auto& c : testdata::pngChunks(good))
    if (std::string_view(c.type.data(), 4) == "IDAT") truncated.assign(good.begin(), good.begin() + c.start + 8 + 5);
  // The cut keeps the IDAT chunk's 4-byte length and 4-byte type plus 5 data bytes; the assertion
  // proves an IDAT chunk was found at all.
  ASSERT_FALSE(truncated.empty());
  LogCapture log;
  Image* cut = decoded(truncated);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->getWidth(), 16);
  EXPECT_EQ(cut->getHeight(), 16);
  // The header still sizes the image at 16 x 16; pixels libpng could not fill stay 0, and the
  // failure is logged under decodePng.
  EXPECT_EQ(pixelsOf(cut), Pixels(256, 0));
  EXPECT_TRUE(log.contains("decodePng"));

  // Without IHDR no size is known, yet a 0 x 0 image comes back instead of null.
  Image* headless = decoded(testdata::withoutChunk(good, "IHDR"));
  ASSERT_NE(headless, nullptr);
  EXPECT_EQ(headless->getWidth(), 0);
  EXPECT_EQ(headless->getHeight(), 0);

  // Row or image byte counts beyond an int are refused before anything is allocated.
  for (auto [w, h] : {std::pair{65536u, 65536u}, {0x80000000u, 1u}, {600000000u, 1u}, {1u, 0xFFFFFFFFu}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    // These sizes give byte counts past the int range: 65536 x 65536 is 2^32, and 0xFFFFFFFF does
    // not fit an int32.
    EXPECT_EQ(decoded(testdata::withSize(good, w, h)), nullptr);
  }
  // A header whose size disagrees with the library's: the chunk scan reads
  // the last IHDR, libpng the first.
  PngBytes twice = good;
  // The copy gets a second IHDR, taken from a 2 x 2 header and inserted right after the first;
  // ihdr.start and ihdr.size mark the whole chunk.
  PngBytes second = testdata::withSize(good, 2, 2);
  auto ihdr = testdata::pngChunks(good)[0];
  twice.insert(twice.begin() + static_cast<ptrdiff_t>(ihdr.start + ihdr.size),
               second.begin() + static_cast<ptrdiff_t>(ihdr.start), second.begin() + static_cast<ptrdiff_t>(ihdr.start + ihdr.size));
  Image* confused = decoded(twice);
  ASSERT_NE(confused, nullptr);
  // Width 2 shows the image was sized from the later header, and four 0 pixels show nothing from
  // the 16 x 16 data was written into it.
  EXPECT_EQ(confused->getWidth(), 2);
  EXPECT_EQ(pixelsOf(confused), Pixels(4, 0));
  // Empty input also yields a 0-width image rather than null.
  Image* none = decoded({});  // no IHDR at all
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->getWidth(), 0);
}

// A few bytes can declare any size; the pixels are allocated from the
// header before libpng reads anything. Sizes past 4096 a side or 4,194,304
// pixels are refused (null, logged); the largest allowed decode whole.
TEST_P(ImageCreationTest, HeadersBeyondTheImageLimitsAreRefused) {
  PngBytes small = testdata::rgbPng(1, 1, {0xFFFFFF});
  // No side here passes 4096 in the last two cases, but 2048 x 2049 = 4,196,352 and 4096 x 1025 =
  // 4,198,400 are both over 4,194,304 pixels; 4097 on either side fails the side limit.
  const std::pair<uint32_t, uint32_t> refused[] = {{16384, 16384}, {4097, 1}, {1, 4097}, {2048, 2049}, {4096, 1025}};
  for (auto [w, h] : refused) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    LogCapture log;
    EXPECT_EQ(decoded(testdata::withSize(small, w, h)), nullptr);
    EXPECT_TRUE(log.contains("createImage: " + std::to_string(w) + "x" + std::to_string(h) + " is larger than"))
        << log.text();
  }
  // The refused header fits in under 80 bytes, so the size check has to run before anything is
  // allocated.
  EXPECT_LT(testdata::withSize(small, 16384, 16384).size(), 80u);  // a gigabyte asked by a tiny file

  // 4096 x 1024 and 2048 x 2048 are exactly 4,194,304 pixels, and 1 x 4096 has the longest allowed
  // side, so each sits on a limit and is expected to decode.
  for (auto [w, h] : {std::pair{4096, 1024}, {2048, 2048}, {1, 4096}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    std::vector<uint32_t> rgb(static_cast<size_t>(w) * h, 0x123456);
    // A red last pixel shows the final row was decoded rather than left black; it reads back as
    // 0xF800.
    rgb.back() = 0xFF0000;
    Image* image = decoded(testdata::rgbPng(w, h, rgb));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), w);
    EXPECT_EQ(image->getHeight(), h);
    Pixels pixels = pixelsOf(image);
    ASSERT_EQ(pixels.size(), rgb.size());
    EXPECT_EQ(pixels.front(), rgb565(0x123456));
    EXPECT_EQ(pixels.back(), 0xF800);
  }
}

TEST_P(ImageCreationTest, BytesAreReadFromTheGivenRangeOnly) {
  PngBytes png = testdata::rgbPng(1, 1, {0xFF0000});
  // Three leading bytes and one trailing byte surround the PNG; decoding from offset 3 for the
  // PNG's length succeeds only if both are skipped.
  PngBytes padded = {1, 2, 3};
  padded.insert(padded.end(), png.begin(), png.end());
  padded.push_back(9);
  ByteArray* data = byteArrayOf(padded);
  Image* image = Image::createImageFromBytes(data, 3, static_cast<int32_t>(png.size()));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(pixelsOf(image), (Pixels{0xF800}));
  LogCapture log;
  // Refused ranges: a negative offset, a negative length, an offset at the end, a length running
  // past the end, and INT32_MAX twice, whose sum exceeds int32.
  const int32_t n = static_cast<int32_t>(padded.size());
  for (auto [offset, length] : {std::pair{-1, 5}, {0, -1}, {n, 1}, {3, n}, {INT32_MAX, INT32_MAX}})
    EXPECT_EQ(Image::createImageFromBytes(data, offset, length), nullptr) << offset << " " << length;
  // A null array is refused as well.
  EXPECT_EQ(Image::createImageFromBytes(nullptr, 0, 0), nullptr);
}

// A stream that claims bytes are available but never gives any.
class StuckStream : public java_io_InputStream {
 public:
  // available() keeps promising 100 bytes, so only a read's return value can end the loop.
  int32_t available() override { return 100; }
  // The first two reads report 0 bytes and later ones -1; since the test then counts a single
  // read, a read of 0 is enough to stop the loop.
  int32_t readBytesRange(ByteArray*, int32_t, int32_t) override { return reads++ < 2 ? 0 : -1; }
  int32_t reads;
};

// A stream whose read throws.
class FailingStream : public java_io_InputStream {
 public:
  // One byte is claimed so that the reader goes on to call readBytesRange.
  int32_t available() override { return 1; }
  int32_t readBytesRange(ByteArray*, int32_t, int32_t) override {
    // throwNew leaves an IOException pending on the thread; the 0 returned after it is what the
    // reader gets.
    throwNew<java_io_IOException>();
    return 0;
  }
};

TEST_P(ImageCreationTest, StreamsAreReadUntilNothingIsLeftOrTheyStopGiving) {
  std::vector<uint32_t> rgb(40 * 30, 0x00FF00);  // more than one 512-byte read
  PngBytes png = testdata::rgbPng(40, 30, rgb);
  auto* in = newInstance<java_io_ByteArrayInputStream>(byteArrayOf(png));
  Image* image = Image::createImageFromStream(in);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getWidth(), 40);
  // The last pixel is green (0x07E0), so the whole file was gathered across several reads.
  EXPECT_EQ(pixelsOf(image)[40 * 30 - 1], 0x07E0);

  EXPECT_EQ(Image::createImageFromStream(nullptr), nullptr);
  auto* stuck = newInstance<StuckStream>();
  Image* empty = Image::createImageFromStream(stuck);  // ends at the first read of nothing
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->getWidth(), 0);
  // Only one read was made: its 0 answer ended reading before any -1 came back.
  EXPECT_EQ(stuck->reads, 1);

  // The failed read gives null and leaves the exception pending; TearDown clears it afterwards.
  EXPECT_EQ(Image::createImageFromStream(newInstance<FailingStream>()), nullptr);
  ASSERT_NE(currentThreadState()->pendingException, nullptr);  // left for the caller
  EXPECT_EQ(currentThreadState()->pendingException->classId, cid::java_io_IOException);
}

// The same fixture plus device folders; the archive installed through them is what
// createImageFromResource reads.
class ImageResourceTest : public ImageCreationTest {
 protected:
  testdata::ScopedDeviceFolders folders;
};
NF_MOVING_HEAP_SUITE(ImageResourceTest);

TEST_P(ImageResourceTest, ResourcesAreDecodedFromTheArchive) {
  testdata::ArchiveWriter archive;
  PngBytes png = testdata::rgbPng(2, 1, {0x0000FF, 0xFF00FF});
  // The entry is stored without a leading slash, while the lookup below uses "/img/a.png".
  archive.add(u"img/a.png", testdata::Bytes(png.begin(), png.end()));
  folders.installArchive(archive.build());
  auto name = [](const char* text) { return newStringFromCString(text); };
  Image* image = Image::createImageFromResource(name("/img/a.png"));
  ASSERT_NE(image, nullptr);
  // The magenta second pixel is the key, which makes the image type 1.
  EXPECT_EQ(image->m_pixelType, 1);
  EXPECT_EQ(pixelsOf(image), (Pixels{0x001F, 0xF81F}));
  // A name absent from the archive gives null.
  EXPECT_EQ(Image::createImageFromResource(name("/img/missing.png")), nullptr);
}

// ---- ARGB arrays ---------------------------------------------------------------------

TEST_P(ImageCreationTest, RgbImageTypeFollowsTheAlphaFound) {
  struct Case {
    const char* name;
    std::vector<uint32_t> argb;
    bool processAlpha;
    int32_t type;
    Pixels want;
  };
  // Alpha decides the type: all opaque gives 0; alpha only 0 or 255 gives 1, with alpha 0 turned
  // into the key; any other alpha gives 2 with four bits per channel, so 0x80FF0000 becomes 0x8F00
  // and opaque green 0xF0F0; with processAlpha false every pixel is taken as opaque.
  const Case cases[] = {
      {"opaque", {0xFFFF0000, 0xFF00FF00}, true, 0, {0xF800, 0x07E0}},
      {"alpha 0 and 255", {0x00123456, 0xFF00FF00}, true, 1, {0xF81F, 0x07E0}},
      {"alpha 128", {0x80FF0000, 0xFF00FF00}, true, 2, {0x8F00, 0xF0F0}},
      // The key colour at any alpha is not partial alpha: it blends onto the
      // key and stays transparent.
      {"half-transparent key colour", {0x80FF00FF, 0x00000000}, true, 1, {0xF81F, 0xF81F}},
      {"alpha ignored", {0x00FF0000, 0x80FFFFFF}, false, 0, {0xF800, 0xFFFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image* image = Image::createRGBImage(intsOf(c.argb), 2, 1, c.processAlpha);
    ASSERT_NE(image, nullptr);
    // Images made from ARGB arrays are immutable in every case here.
    EXPECT_FALSE(image->isMutable());
    EXPECT_EQ(image->m_pixelType, c.type);
    EXPECT_EQ(pixelsOf(image), c.want);
  }
}

TEST_P(ImageCreationTest, RgbImageRefusesBadArguments) {
  struct Case {
    IntArray* rgb;
    int32_t w, h;
    const char* log;
  };
  // 3 x 2 needs 6 ints but the array holds 4; 65536 x 65536 is 2^32, which is 0 in 32-bit
  // arithmetic, yet it is still expected to be refused with the length line.
  const Case cases[] = {
      {nullptr, 1, 1, "createRGBImage rgbData"},
      {newIntArray(4), 0, 4, "createRGBImage width, height"},
      {newIntArray(4), 2, -2, "createRGBImage width, height"},
      {newIntArray(4), 3, 2, "createRGBImage length"},
      {newIntArray(4), 65536, 65536, "createRGBImage length"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    LogCapture log;
    EXPECT_EQ(Image::createRGBImage(c.rgb, c.w, c.h, true), nullptr);
    EXPECT_TRUE(log.contains(c.log));
  }
}

// ---- Read-back --------------------------------------------------------------------------

TEST_P(ImageCreationTest, GetRGBWidensEachChannel) {
  // A keyed 3 x 2 image read into 8 ints at offset 1 with scan 3: row 0 fills indices 1..3, row 1
  // fills 4..6, and indices 0 and 7 stay 0.
  Image* keyed = imageOf(3, 2, {0xF81F, 0xF800, 0x0800, 0x07E0, 0x001F, 0x0001}, 1);
  IntArray* out = newIntArray(8);
  keyed->getRGB(out, 1, 3, 0, 0, 3, 2);
  // The key pixel reads as 0 (fully transparent); the others come back opaque, with red 31 as
  // 0xFF, red 1 as 0x08, green 63 as 0xFF and blue 1 as 0x08.
  EXPECT_EQ(valuesOf(out), (std::vector<uint32_t>{0, 0, 0xFFFF0000, 0xFF080000, 0xFF00FF00, 0xFF0000FF, 0xFF000008, 0}));
  // The same pixels in an unkeyed image, and a region of an odd-width one.
  keyed->m_pixelType = 0;
  // A 1 x 1 region at (0, 1) reads the pixel 0x07E0 as opaque green.
  keyed->getRGB(out, 0, 1, 0, 1, 1, 1);
  EXPECT_EQ(static_cast<uint32_t>(out->elements()[0]), 0xFF00FF00u);
  keyed->getRGB(out, 0, 1, 0, 0, 1, 1);
  EXPECT_EQ(static_cast<uint32_t>(out->elements()[0]), 0xFFFF00FFu);

  // Type 2 nibbles widen by repeating: alpha 8 becomes 0x88, red F 0xFF and green 4 0x44, so
  // 0x8F40 reads as 0x88FF4400; a 0 pixel stays fully transparent.
  Image* argb = imageOf(2, 1, {0x8F40, 0x0000}, 2);
  argb->getRGB(out, 0, 2, 0, 0, 2, 1);
  EXPECT_EQ(static_cast<uint32_t>(out->elements()[0]), 0x88FF4400u);
  EXPECT_EQ(out->elements()[1], 0);
}

TEST_P(ImageCreationTest, GetRGBChecksStopTheCopy) {
  // Pixels 1..6 row by row, so each value shows where it came from.
  Image* image = imageOf(3, 2, {1, 2, 3, 4, 5, 6});
  struct Case {
    int32_t length, offset, scan, x, y, w, h;
    const char* log;
  };
  // Each case places pixels at offset + row * scan + column: offset 1 puts the last one at 1 + 3 +
  // 2 = 6, scan 4 at 4 + 2 = 6, and offset 2 with scan -3 starts row 1 at 2 - 3 = -1; x 1 with
  // width 3 reaches column 4 of 3, and y 1 with height 2 reaches row 3 of 2.
  const Case cases[] = {
      {5, 0, 3, 0, 0, 3, 2, "getRGB length"},    // one short
      {6, 1, 3, 0, 0, 3, 2, "getRGB length"},    // the last row ends past the array
      {6, 0, 4, 0, 0, 3, 2, "getRGB length"},    // the scan length pushes the last row out
      {6, 2, -3, 0, 0, 3, 2, "getRGB length"},   // upward rows start before the array
      {6, -1, 3, 0, 0, 1, 1, "getRGB length"},
      {6, 0, 3, -1, 0, 2, 1, "getRGB x,y outside"},
      {6, 0, 3, 1, 0, 3, 1, "getRGB width,height outside"},
      {6, 0, 3, 0, 1, 1, 2, "getRGB width,height outside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    IntArray* out = newIntArray(c.length);
    LogCapture log;
    image->getRGB(out, c.offset, c.scan, c.x, c.y, c.w, c.h);
    EXPECT_TRUE(log.contains(c.log));
    // Every rejected call leaves the array all 0, so the checks run before the first write.
    EXPECT_EQ(valuesOf(out), std::vector<uint32_t>(c.length, 0));
  }
  LogCapture log;
  image->getRGB(nullptr, 0, 3, 0, 0, 1, 1);
  EXPECT_TRUE(log.contains("getRGB argb null"));
  // A negative scan length that stays inside writes the rows upward.
  IntArray* out = newIntArray(6);
  // With offset 3 and scan -3, row 0 lands at indices 3..5 and row 1 at 0..2, so pixel 4 at (0, 1)
  // lands at index 0.
  image->getRGB(out, 3, -3, 0, 0, 3, 2);
  EXPECT_EQ(out->elements()[0] & 0xFF, 0x20);  // pixel 4 (blue 4) lands in the first row of the array
}

// ---- Regions -------------------------------------------------------------------------

TEST_P(ImageCreationTest, RegionImageIsTurnedAndKeepsBlackUnderTransparentPixels) {
  Pixels src(100 * 80);
  // Every value is odd, so no source pixel is 0, and a 0 in the result can only come from the key.
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint16_t>(i | 1);
  src[10 + 5 * 100] = 0xF81F;
  Image* keyed = imageOf(100, 80, src, 1);
  // Transform 5 is TRANS_ROT90 among MIDP's Sprite constants: the 80-wide, 60-high region at (10,
  // 5) comes out 60 wide and 80 high.
  Image* region = Image::createImageRegion(keyed, 10, 5, 80, 60, 5);
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->getWidth(), 60);
  EXPECT_EQ(region->getHeight(), 80);
  EXPECT_TRUE(region->isMutable());
  // The result is mutable and type 0, so the key pixel is stored as black (0) rather than kept as
  // 0xF81F.
  EXPECT_EQ(region->m_pixelType, 0);
  Pixels got = pixelsOf(region);
  EXPECT_EQ(got[59], 0);  // the key pixel (source 10, 5) lands at (59, 0)
  // The mapping is source x = 10 + dy and source y = 5 + 59 - dx: destination (58, 3) comes from
  // (13, 6), and (59, 0) from (10, 5), the key.
  EXPECT_EQ(got[58 + 3 * 60], src[(10 + 3) + (5 + 1) * 100]);
}

}  // namespace
