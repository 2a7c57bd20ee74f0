#include "printer/commands_esc_pos/image_escpos/image_processor.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "printer/commands_esc_pos/image_escpos/format_decoders.hpp"
#include "printer/commands_esc_pos/image_escpos/tests/image_test_support.hpp"

namespace qv::printer {
namespace {

using testing::bytes_of;
using testing::fixture_base64;
using ::testing::HasSubstr;
using testing::read_fixture;
using ::testing::StartsWith;
using testing::to_base64;

constexpr std::uint32_t kMm80 = 576;
constexpr std::uint32_t kMm58 = 384;

Image image_section(std::string data, std::int32_t max_width = 0, std::string align = "center",
                    std::string size = "normal") {
  return Image{std::move(data), max_width, std::move(align), false, std::move(size)};
}

MonoImage process(const std::string& base64, std::uint32_t target = kMm80,
                  Dithering dithering = Dithering::Off) {
  auto result = process_image(base64, target, dithering);
  EXPECT_TRUE(result.ok()) << result.error();
  return result.ok() ? *result : MonoImage{};
}

// 0 for a pixel that prints, 255 for paper.
std::uint8_t pixel(const MonoImage& image, std::uint32_t x, std::uint32_t y) {
  return image.prints(x, y) ? 0 : 255;
}

// Every pixel, rows top to bottom, as pixel() gives it.
std::vector<std::uint8_t> pixels(const MonoImage& image) {
  std::vector<std::uint8_t> all;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    for (std::uint32_t x = 0; x < image.width; ++x) all.push_back(pixel(image, x, y));
  }
  return all;
}

TEST(RenderImageTest, CentredBlackPictureOnEightyMillimetrePaper) {
  const auto bytes = render_image(image_section(fixture_base64("black_40x2.png")), kMm80);
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  Bytes expected = {0x1B, 0x61, 0x01, 0x1D, 0x76, 0x30, 0x00, 0x05, 0x00, 0x02, 0x00};
  expected.insert(expected.end(), 10, 0xFF);
  expected.insert(expected.end(), {0x1B, 0x61, 0x00, 0x0A});
  EXPECT_EQ(*bytes, expected);
}

struct HeaderCase {
  std::string name;
  std::string fixture;
  std::int32_t max_width;
  std::uint32_t dots;
  std::string align;
  std::string size;
  Bytes header;  // ESC a n, GS v 0 m xL xH yL yH
};

class RenderImageHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

// Sizes and the section's words: only wider pictures shrink, to max_width when it is
// positive and narrower than the paper, keeping the aspect ratio.
TEST_P(RenderImageHeaderTest, ScalesAndAligns) {
  const HeaderCase& c = GetParam();
  const auto bytes =
      render_image(image_section(fixture_base64(c.fixture), c.max_width, c.align, c.size), c.dots);
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  ASSERT_GE(bytes->size(), 11U);
  EXPECT_EQ(Bytes(bytes->begin(), bytes->begin() + 11), c.header);
  const std::size_t row_bytes = c.header[7] + std::size_t{c.header[8]} * 256;
  const std::size_t rows = c.header[9] + std::size_t{c.header[10]} * 256;
  EXPECT_EQ(bytes->size(), 11 + row_bytes * rows + 4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderImageHeaderTest,
    ::testing::Values(HeaderCase{"ShrinksToThePaper",
                                 "gray_1000x500.png",
                                 0,
                                 kMm80,
                                 "center",
                                 "normal",
                                 {0x1B, 0x61, 1, 0x1D, 0x76, 0x30, 0, 72, 0, 0x20, 0x01}},
                      HeaderCase{"ShrinksToMaxWidth",
                                 "gray_1000x500.png",
                                 200,
                                 kMm80,
                                 "left",
                                 "normal",
                                 {0x1B, 0x61, 0, 0x1D, 0x76, 0x30, 0, 25, 0, 100, 0}},
                      HeaderCase{"MaxWidthAboveThePaper",
                                 "gray_1000x500.png",
                                 600,
                                 kMm80,
                                 "right",
                                 "quadruple",
                                 {0x1B, 0x61, 2, 0x1D, 0x76, 0x30, 3, 72, 0, 0x20, 0x01}},
                      HeaderCase{"NegativeMaxWidth",
                                 "gray_1000x500.png",
                                 -5,
                                 kMm58,
                                 "Right",
                                 "double_width",
                                 {0x1B, 0x61, 1, 0x1D, 0x76, 0x30, 1, 48, 0, 192, 0}},
                      HeaderCase{"NarrowPictureKeepsItsSize",
                                 "black_300x20.png",
                                 0,
                                 kMm80,
                                 "CENTER",
                                 "double_height",
                                 {0x1B, 0x61, 1, 0x1D, 0x76, 0x30, 2, 38, 0, 20, 0}},
                      HeaderCase{"SizeWordsAreExact",
                                 "black_300x20.png",
                                 0,
                                 kMm80,
                                 "center",
                                 "QUADRUPLE",
                                 {0x1B, 0x61, 1, 0x1D, 0x76, 0x30, 0, 38, 0, 20, 0}}),
    [](const auto& test) { return test.param.name; });

TEST(ProcessImageTest, ShrunkFlatPictureStaysFlat) {
  const MonoImage image = process(fixture_base64("gray_1000x500.png"));
  ASSERT_EQ(image.width, 576U);
  ASSERT_EQ(image.height, 288U);
  EXPECT_EQ(image.raster, Bytes(std::size_t{72} * 288, 0xFF));
}

// Puts an EXIF segment with the Orientation value right after the JPEG's start marker.
std::vector<std::uint8_t> with_orientation(std::vector<std::uint8_t> jpeg,
                                           std::uint8_t orientation) {
  const std::vector<std::uint8_t> segment = {
      0xFF, 0xE1, 0x00, 0x22, 'E',  'x',         'i',  'f',  0x00, 0x00, 'M',  'M',
      0x00, 0x2A, 0x00, 0x00, 0x00, 0x08,        0x00, 0x01, 0x01, 0x12, 0x00, 0x03,
      0x00, 0x00, 0x00, 0x01, 0x00, orientation, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
  return jpeg;
}

TEST(ProcessImageTest, TurnsByExifOrientationBeforeScaling) {
  // 400 × 800 with the top half black; orientation 6 makes it 800 × 400 with the right half
  // black, which then shrinks to 576 × 288.
  const MonoImage turned =
      process(to_base64(with_orientation(read_fixture("halves_400x800.jpg"), 6)));
  ASSERT_EQ(turned.width, 576U);
  ASSERT_EQ(turned.height, 288U);
  for (std::uint32_t y : {10U, 144U, 277U}) {
    EXPECT_EQ(pixel(turned, 100, y), 255) << y;
    EXPECT_EQ(pixel(turned, 476, y), 0) << y;
  }

  const MonoImage upright = process(fixture_base64("halves_400x800.jpg"));
  ASSERT_EQ(upright.width, 400U);
  ASSERT_EQ(upright.height, 800U);
  EXPECT_EQ(pixel(upright, 200, 100), 0);
  EXPECT_EQ(pixel(upright, 200, 700), 255);
}

TEST(ProcessImageTest, TransparentPicturePrintsBlankWhetherScaledOrNot) {
  const auto cases = std::to_array<std::pair<std::string, std::uint32_t>>(
      {{"transparent_300x20.png", 300}, {"transparent_700x20.png", 576}});
  for (const auto& [name, width] : cases) {
    const MonoImage image = process(fixture_base64(name));
    EXPECT_EQ(image.width, width) << name;
    EXPECT_EQ(image.raster, Bytes(image.row_bytes() * image.height, 0x00)) << name;
  }
}

struct PixelCase {
  std::string fixture;
  std::uint8_t printed;
};

class GrayRuleTest : public ::testing::TestWithParam<PixelCase> {};

// Rec. 709 integer luma without alpha, Rec. 601 with alpha, alpha below 128 as paper.
TEST_P(GrayRuleTest, OnePixel) {
  const MonoImage image = process(fixture_base64(GetParam().fixture));
  ASSERT_EQ(pixels(image).size(), 1U);
  EXPECT_EQ(pixel(image, 0, 0), GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(Cases, GrayRuleTest,
                         ::testing::Values(PixelCase{"orange_rgb.png", 0},
                                           PixelCase{"orange_rgba.png", 255},
                                           PixelCase{"black_alpha127.png", 255},
                                           PixelCase{"black_alpha128.png", 0}));

class FormatTest : public ::testing::TestWithParam<std::string> {};

// Every decoder gives the same 16 × 8 picture: left half ink, right half paper.
TEST_P(FormatTest, DecodesLeftHalfBlack) {
  const MonoImage image = process(fixture_base64(GetParam()));
  ASSERT_EQ(image.width, 16U);
  ASSERT_EQ(image.height, 8U);
  for (std::uint32_t y = 0; y < 8; ++y) {
    for (std::uint32_t x = 0; x < 16; ++x) {
      EXPECT_EQ(pixel(image, x, y), x < 8 ? 0 : 255) << GetParam() << " at " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatTest,
                         ::testing::Values("halves.png", "halves16.png", "halves_interlaced.png",
                                           "halves.jpg", "halves_gray.jpg",
                                           "halves_progressive.jpg", "halves.gif",
                                           "halves_interlaced.gif", "halves_transparent.gif",
                                           "halves.webp", "halves24.bmp", "halves32.bmp",
                                           "halves8.bmp", "halves_rle8.bmp", "halves.ppm",
                                           "halves16.pgm", "halves.pbm", "halves_plain.ppm"));

// The progressive fixture with its last scan repeated: every repeat is one more scan over
// the whole picture.
std::string jpeg_with_scans_repeated(std::size_t repeats) {
  std::vector<std::uint8_t> jpeg = read_fixture("halves_progressive.jpg");
  std::size_t last_scan = 0;
  for (std::size_t i = 0; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) last_scan = i;
  }
  const std::vector<std::uint8_t> scan(jpeg.begin() + static_cast<std::ptrdiff_t>(last_scan),
                                       jpeg.end() - 2);
  jpeg.erase(jpeg.end() - 2, jpeg.end());  // the end-of-image marker goes back at the end
  for (std::size_t i = 0; i < repeats; ++i) jpeg.insert(jpeg.end(), scan.begin(), scan.end());
  jpeg.insert(jpeg.end(), {0xFF, 0xD9});
  return to_base64(jpeg);
}

std::string png_header_only(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
  std::vector<std::uint8_t> chunk = {'I', 'H', 'D', 'R'};
  for (std::uint32_t value : {width, height}) {
    for (int shift : {24, 16, 8, 0}) chunk.push_back(static_cast<std::uint8_t>(value >> shift));
  }
  chunk.insert(chunk.end(), {8, 2, 0, 0, 0});
  const auto crc =
      static_cast<std::uint32_t>(crc32(0, chunk.data(), static_cast<uInt>(chunk.size())));
  png.insert(png.end(), chunk.begin(), chunk.end());
  for (int shift : {24, 16, 8, 0}) png.push_back(static_cast<std::uint8_t>(crc >> shift));
  return to_base64(png);
}

// A BMP file header and a 40-byte info header for a 24-bit picture, and no pixels.
std::string bmp_header_only(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> bmp = {'B', 'M'};
  const auto put32 = [&bmp](std::uint32_t value) {
    for (int shift : {0, 8, 16, 24}) bmp.push_back(static_cast<std::uint8_t>(value >> shift));
  };
  put32(0);   // file size, not read
  put32(0);   // reserved
  put32(54);  // pixel data offset
  put32(40);  // info header size
  put32(width);
  put32(height);
  bmp.insert(bmp.end(), {1, 0, 24, 0});  // planes, bits per pixel
  bmp.resize(54, 0);
  return to_base64(bmp);
}

struct FailureCase {
  std::string name;
  std::string data;
  std::string error;
};

class ProcessImageFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ProcessImageFailureTest, FailsWithItsText) {
  const auto result = process_image(GetParam().data, kMm80, Dithering::On);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessImageFailureTest,
    ::testing::Values(
        FailureCase{"Empty", "", "Image data cannot be empty"},
        FailureCase{"DataUrlWithNothingAfterTheComma", "data:image/png;base64,",
                    "Error loading image: the image format could not be determined"},
        FailureCase{"MissingPadding", "iVBORw0KGgo",
                    "Error decoding base64: invalid length 11 (base64 text comes "
                    "in groups of four symbols with \"=\" padding)"},
        FailureCase{"LineBreak", "iVBO\nRw0",
                    "Error decoding base64: invalid symbol 0x0A at offset 4"},
        FailureCase{"NotAPicture", to_base64(bytes_of("hello world!")),
                    "Error loading image: the image format could not be determined"},
        FailureCase{"UnsupportedFormat", fixture_base64("halves.tif"),
                    "Error loading image: the TIFF format is not supported"},
        FailureCase{"JpegWithTooManyScans", jpeg_with_scans_repeated(600),
                    "Error loading image: the JPEG file has more than 500 scans"},
        FailureCase{"TruncatedPng", png_header_only(16, 8),
                    "Error loading image: unexpected end of data"},
        // Refused from the header alone: none of these carries pixel data.
        FailureCase{
            "PngTooWide", png_header_only(16385, 1),
            "Error loading image: image size 16385 x 1 exceeds the limit of 16384 pixels per side"},
        FailureCase{
            "GifTooManyPixels",
            to_base64(bytes_of(std::string("GIF89a\x58\x1B\x58\x1B\x00\x00\x00", 13))),
            "Error loading image: image size 7000 x 7000 exceeds the limit of 40 megapixels"},
        FailureCase{
            "PnmTooManyPixels", to_base64(bytes_of("P5 16384 16384 255\n")),
            "Error loading image: image size 16384 x 16384 exceeds the limit of 40 megapixels"},
        FailureCase{"BmpTooTall", bmp_header_only(16, 30000),
                    "Error loading image: image size 16 x 30000 exceeds the limit of 16384 pixels "
                    "per side"}),
    [](const auto& test) { return test.param.name; });

// The quick PNG path gives exactly what libpng gives, for every PNG fixture it takes; and it
// takes the common layouts, leaving interlaced files to libpng.
TEST(QuickPng, GivesLibpngsSamplesForEveryFileItTakes) {
  std::vector<std::string> taken;
  for (const auto& entry : std::filesystem::directory_iterator(QV_IMAGE_FIXTURES)) {
    if (entry.path().extension() != ".png") continue;
    const std::string name = entry.path().filename().string();
    const std::vector<std::uint8_t> bytes = read_fixture(name);
    const auto quick = image_formats::decode_png_quickly(bytes);
    if (!quick) continue;
    taken.push_back(name);
    const auto reference = image_formats::decode_png_with_libpng(bytes);
    ASSERT_TRUE(reference) << name << ": " << reference.error();
    EXPECT_EQ(quick->width, reference->width) << name;
    EXPECT_EQ(quick->height, reference->height) << name;
    EXPECT_EQ(quick->format, reference->format) << name;
    EXPECT_TRUE(quick->samples == reference->samples) << name;
  }
  for (const char* name :
       {"logo_1000.png", "halves16.png", "orange_rgb.png", "halves_palette_alpha.png",
        "halves_gray_alpha.png", "halves_rgba16.png", "gray_1000x500.png"}) {
    EXPECT_NE(std::find(taken.begin(), taken.end(), name), taken.end()) << name;
  }
  EXPECT_FALSE(image_formats::decode_png_quickly(read_fixture("halves_interlaced.png")));
}

// A damaged copy of a file the quick path takes whole: it must refuse it damaged, and
// decode_png then gives exactly libpng's answer, the picture or the error.
struct DamagedPngCase {
  std::string name;
  std::string fixture;
  void (*damage)(std::vector<std::uint8_t>& bytes);
  bool libpng_reads_it;
};

// Puts an empty chunk (name and CRC given) at `at`, right after the header chunk by default.
void insert_empty_chunk(std::vector<std::uint8_t>& bytes, const std::array<std::uint8_t, 8>& chunk,
                        std::ptrdiff_t at = 33) {
  std::vector<std::uint8_t> whole = {0, 0, 0, 0};
  whole.insert(whole.end(), chunk.begin(), chunk.end());
  bytes.insert(bytes.begin() + at, whole.begin(), whole.end());
}

class QuickPngLeavesToLibpngTest : public ::testing::TestWithParam<DamagedPngCase> {};

TEST_P(QuickPngLeavesToLibpngTest, RefusesAndDecodePngGivesLibpngsAnswer) {
  std::vector<std::uint8_t> bytes = read_fixture(GetParam().fixture);
  ASSERT_TRUE(image_formats::decode_png_quickly(bytes));
  GetParam().damage(bytes);
  EXPECT_FALSE(image_formats::decode_png_quickly(bytes));
  const auto decoded = image_formats::decode_png(bytes);
  ASSERT_EQ(static_cast<bool>(decoded), GetParam().libpng_reads_it)
      << (decoded ? "decoded" : decoded.error());
  if (decoded) {
    EXPECT_EQ(decoded->width, 16U);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuickPngLeavesToLibpngTest,
    ::testing::Values(
        // A tEXt chunk with a wrong CRC right after the header chunk: libpng only warns.
        DamagedPngCase{"AncillaryChunkWithBadChecksum", "halves16.png",
                       [](std::vector<std::uint8_t>& bytes) {
                         const std::vector<std::uint8_t> text = {0,   0, 0,   3, 't', 'E', 'X', 't',
                                                                 'a', 0, 'b', 0, 0,   0,   0};
                         bytes.insert(bytes.begin() + 33, text.begin(), text.end());
                       },
                       true},
        // Every chunk intact but one signature byte changed: libpng refuses the file.
        DamagedPngCase{"WrongSignatureByte", "halves16.png",
                       [](std::vector<std::uint8_t>& bytes) { bytes[3] = 'J'; }, false},
        // An ancillary chunk, CRC right, named "a1cd": libpng refuses the name.
        DamagedPngCase{"ChunkNameWithADigit", "halves16.png",
                       [](std::vector<std::uint8_t>& bytes) {
                         insert_empty_chunk(bytes, {'a', '1', 'c', 'd', 0x83, 0x78, 0x5D, 0xF8});
                       },
                       false},
        // The palette's transparency emptied: libpng ignores it and gives RGB, not RGBA.
        DamagedPngCase{
            "EmptyPaletteTransparency", "halves_palette_alpha.png",
            [](std::vector<std::uint8_t>& bytes) {
              const auto at =
                  std::search(bytes.begin(), bytes.end(), std::begin("tRNS"), std::end("tRNS") - 1);
              const auto length = (std::size_t{at[-2]} << 8) | at[-1];
              const auto start = at - 4 - bytes.begin();
              bytes.erase(at - 4, at + 8 + static_cast<std::ptrdiff_t>(length));
              insert_empty_chunk(bytes, {'t', 'R', 'N', 'S', 0x36, 0xB9, 0x70, 0xCC}, start);
            },
            true}),
    [](const auto& test) { return test.param.name; });

// A 16 × 8 RLE4 BMP with a black (0) and a white (1) palette entry and the given stream.
std::string rle4_bmp(const std::vector<std::uint8_t>& stream) {
  std::vector<std::uint8_t> bmp = {'B', 'M'};
  const auto put = [&bmp](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  put(62 + static_cast<std::uint32_t>(stream.size()), 4);  // file size
  put(0, 4);
  put(62, 4);  // pixel data offset: headers and two palette entries
  put(40, 4);
  put(16, 4);
  put(8, 4);
  put(1, 2);
  put(4, 2);  // bits per pixel
  put(2, 4);  // RLE4
  put(static_cast<std::uint32_t>(stream.size()), 4);
  put(0, 4);
  put(0, 4);
  put(2, 4);  // colours used
  put(0, 4);
  bmp.insert(bmp.end(), {0, 0, 0, 0, 255, 255, 255, 0});
  bmp.insert(bmp.end(), stream.begin(), stream.end());
  return to_base64(bmp);
}

// Every command of the stream: runs, literal spans (padded to a word), a move that leaves
// pixels at index 0, end of line and end of picture. Rows go bottom-up.
TEST(BmpRunLength, Rle4DecodesEveryCommand) {
  std::vector<std::uint8_t> stream;
  for (int row = 0; row < 3; ++row) stream.insert(stream.end(), {8, 0x00, 8, 0x11, 0, 0});
  for (int row = 0; row < 3; ++row) {
    stream.insert(stream.end(), {0, 8, 0x00, 0x00, 0x00, 0x00, 0, 5, 0x11, 0x11, 0x10, 0});
    stream.insert(stream.end(), {3, 0x11, 0, 0});
  }
  // The last two rows: a move over the black half, then white; the top row ends early.
  stream.insert(stream.end(), {0, 2, 8, 0, 8, 0x11, 0, 0, 0, 2, 8, 0, 8, 0x11, 0, 1});
  const MonoImage image = process(rle4_bmp(stream));
  ASSERT_EQ(image.width, 16U);
  ASSERT_EQ(image.height, 8U);
  for (std::uint32_t y = 0; y < 8; ++y) {
    for (std::uint32_t x = 0; x < 16; ++x) {
      EXPECT_EQ(pixel(image, x, y), x < 8 ? 0 : 255) << x << "," << y;
    }
  }
}

TEST(BmpRunLength, RefusesAStreamThatStopsMidCommand) {
  const auto refused = process_image(rle4_bmp({8, 0x00, 0, 8, 0x00}), 576, Dithering::Off);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Error loading image: the BMP pixel data is truncated");
}

TEST(ProcessImageTest, DataUrlPayloadEndsAtASecondComma) {
  const std::string base64 = fixture_base64("black_40x2.png");
  for (const std::string& data :
       {"data:image/png;base64," + base64, "whatever," + base64 + ",trailing, text"}) {
    const MonoImage image = process(data);
    EXPECT_EQ(image.width, 40U);
    EXPECT_EQ(image.height, 2U);
  }
}

// A PGM built in the test: P5, width, height, 255, then the gray bytes.
std::string gray_picture(std::uint32_t width, std::uint32_t height,
                         const std::vector<std::uint8_t>& gray) {
  std::vector<std::uint8_t> pgm =
      bytes_of("P5 " + std::to_string(width) + " " + std::to_string(height) + " 255\n");
  pgm.insert(pgm.end(), gray.begin(), gray.end());
  return to_base64(pgm);
}

// A 1000 × 700 colour picture made here: a gradient and noise side by side across, a
// gradient down, and products of the two, so that scaling, gray and dithering all matter.
std::string pattern_picture() {
  constexpr std::uint64_t kWidth = 1000;
  constexpr std::uint64_t kHeight = 700;
  std::vector<std::uint8_t> ppm = bytes_of("P6 1000 700 255\n");
  for (std::uint64_t y = 0; y < kHeight; ++y) {
    for (std::uint64_t x = 0; x < kWidth; ++x) {
      const std::uint64_t noise = (((x * 2654435761U) ^ (y * 40503U)) >> 24U) & 255U;
      ppm.push_back(static_cast<std::uint8_t>(x < kWidth / 2 ? x * 255 / (kWidth - 1) : noise));
      ppm.push_back(static_cast<std::uint8_t>(y * 255 / (kHeight - 1)));
      ppm.push_back(static_cast<std::uint8_t>((x * y >> 5U) & 255U));
    }
  }
  return to_base64(ppm);
}

std::uint64_t fnv1a(const Bytes& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325U;
  for (const std::uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001b3U;
  return hash;
}

// The raster of the picture above, pinned by its hash at each paper width, shrunk or not,
// with and without dithering: any change to gray, scaling or dithering shows here.
TEST(ProcessImageTest, PatternRasterStaysTheSame) {
  struct Case {
    std::uint32_t target;
    Dithering dithering;
    std::uint32_t height;
    std::uint64_t hash;
  };
  const std::string picture = pattern_picture();
  for (const Case& c : {Case{kMm80, Dithering::On, 403, 0xc93f492103efa4bcU},
                        Case{kMm80, Dithering::Off, 403, 0x3988ca4dce2d5597U},
                        Case{kMm58, Dithering::On, 268, 0x2cb4ff22966eba4dU},
                        Case{17, Dithering::On, 11, 0x3fcb58e870edfcddU},
                        Case{5000, Dithering::On, 700, 0xe33ebeb33e6f076bU},
                        Case{5000, Dithering::Off, 700, 0xa1f5465cfb08e400U}}) {
    const MonoImage image = process(picture, c.target, c.dithering);
    EXPECT_EQ(image.height, c.height) << c.target;
    EXPECT_EQ(fnv1a(image.raster), c.hash) << c.target << " " << static_cast<int>(c.dithering);
  }
}

TEST(ProcessImageTest, ThresholdPrintsBelow127) {
  const MonoImage image = process(gray_picture(4, 1, {0, 126, 127, 255}));
  EXPECT_EQ(pixels(image), (std::vector<std::uint8_t>{0, 0, 255, 255}));
}

TEST(ProcessImageTest, DitheringSpreadsTruncatedIntegerErrors) {
  // Uniform 128 worked by hand: row 0 accumulates 128, 73, 159, 86; row 1 102, 169, 81, 183
  // (a share of -127 × 7 / 16 is -55, truncated toward zero, not -56).
  const MonoImage image =
      process(gray_picture(4, 2, std::vector<std::uint8_t>(8, 128)), kMm80, Dithering::On);
  EXPECT_EQ(pixels(image), (std::vector<std::uint8_t>{255, 0, 255, 0, 0, 255, 0, 255}));
  EXPECT_EQ(image.raster, (Bytes{0x50, 0xA0}));
}

TEST(ProcessImageTest, VeryWidePictureShrinksToNoRows) {
  // 1 × 576 / 1000 truncates to 0 rows: an empty raster, not a crash.
  const MonoImage image = process(gray_picture(1000, 1, std::vector<std::uint8_t>(1000, 0)));
  EXPECT_EQ(image.width, 576U);
  EXPECT_EQ(image.height, 0U);
  EXPECT_TRUE(image.raster.empty());
}

TEST(ProcessImageTest, PartialLastByteCarriesPixelsInTheTopBits) {
  std::vector<std::uint8_t> gray(18, 255);
  gray[8] = 0;    // row 0, last pixel
  gray[9] = 126;  // row 1, first pixel: 126 or less sets the bit
  gray[10] = 127;
  for (const Dithering dithering : {Dithering::Off, Dithering::On}) {
    EXPECT_EQ(process(gray_picture(9, 2, gray), kMm80, dithering).raster,
              (Bytes{0x00, 0x80, 0x80, 0x00}));
  }
}

TEST(RasterBytesTest, RefusesMoreRowsThanTheCommandCounts) {
  const MonoImage tallest{1, 65535, Bytes(65535, 0)};
  const auto fits = raster_bytes(tallest, RasterAlign::Left, 0);
  ASSERT_TRUE(fits.ok());
  EXPECT_EQ(Bytes(fits->begin() + 7, fits->begin() + 11), (Bytes{1, 0, 0xFF, 0xFF}));

  const MonoImage too_tall{1, 65536, Bytes(65536, 0)};
  const auto refused = raster_bytes(too_tall, RasterAlign::Left, 0);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Image height 65536 exceeds the maximum of 65535 raster rows");
}

}  // namespace
}  // namespace qv::printer
