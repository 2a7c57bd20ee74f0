/*
 * Checks reading the EXIF orientation and applying it to pixels, as two separate tables. For
 * reading, tiff() builds a small block that in_jpeg, in_png and in_webp wrap in just enough of a
 * container, and two more helpers damage the result. For applying, small pictures with distinct
 * sample values show where each pixel lands.
 */
#include "printer/commands_esc_pos/image_escpos/exif_orientation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::printer {
namespace {

using Bytes8 = std::vector<std::uint8_t>;

void put16(Bytes8& out, std::uint32_t value, bool big) {
  if (big) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
  } else {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
  }
}

void put32(Bytes8& out, std::uint32_t value, bool big) {
  // The half that goes first depends on the byte order; put16 then orders the bytes within each
  // half.
  put16(out, big ? value >> 16 : value & 0xFFFF, big);
  put16(out, big ? value & 0xFFFF : value >> 16, big);
}

// A TIFF header and one IFD: a harmless tag first, then the orientation entry with its four
// value bytes as given.
Bytes8 tiff(bool big, std::uint16_t type, std::uint32_t count, Bytes8 value,
            std::uint16_t tag = 0x0112) {
  Bytes8 out = big ? Bytes8{'M', 'M', 0, 42} : Bytes8{'I', 'I', 42, 0};
  // The directory starts at offset 8, right after this header. Its count takes bytes 8-9, the
  // entries start at 10 and 22, and the whole block is 38 bytes.
  put32(out, 8, big);
  put16(out, 2, big);
  put16(out, 0x010F, big);  // Make, ASCII, in the entry: not ours
  put16(out, 2, big);
  put32(out, 4, big);
  out.insert(out.end(), {'A', 'B', 'C', 0});
  put16(out, tag, big);
  put16(out, type, big);
  put32(out, count, big);
  // Short values sit at the front of the four-byte field in both byte orders, so padding goes
  // after them: {0, 6} becomes 0, 6, 0, 0.
  value.resize(4, 0);
  out.insert(out.end(), value.begin(), value.end());
  put32(out, 0, big);
  return out;
}

Bytes8 short_six() { return tiff(true, 3, 1, {0, 6}); }

Bytes8 in_jpeg(const Bytes8& exif) {
  Bytes8 out = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00};  // SOI, a tiny APP0
  out.insert(out.end(), {0xFF, 0xE1});
  // The segment length counts its own two bytes and the six of the "Exif" prefix, hence 8 more
  // than the block. JPEG lengths are big-endian whatever the block's own order.
  put16(out, static_cast<std::uint32_t>(exif.size() + 8), true);
  out.insert(out.end(), {'E', 'x', 'i', 'f', 0, 0});
  out.insert(out.end(), exif.begin(), exif.end());
  out.insert(out.end(), {0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9});
  return out;
}

Bytes8 in_png(const Bytes8& exif) {
  Bytes8 out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  put32(out, 13, true);
  out.insert(out.end(), {'I', 'H', 'D', 'R', 0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0, 0, 0, 0, 0});
  // Here the block follows the chunk name with no "Exif" prefix, so the length is the bare block
  // size. The checksums are left zero, and the Png row still expects its value to be found.
  put32(out, static_cast<std::uint32_t>(exif.size()), true);
  out.insert(out.end(), {'e', 'X', 'I', 'f'});
  out.insert(out.end(), exif.begin(), exif.end());
  out.insert(out.end(), {0, 0, 0, 0, 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0, 0, 0, 0});
  return out;
}

Bytes8 in_webp(const Bytes8& exif) {
  Bytes8 out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'X'};
  put32(out, 10, false);
  out.insert(out.end(), 10, 0);
  out.insert(out.end(), {'E', 'X', 'I', 'F'});
  // The 6 covers the prefix. The RIFF size above stays zero, and the WebP row still expects 5.
  put32(out, static_cast<std::uint32_t>(exif.size() + 6), false);
  out.insert(out.end(), {'E', 'x', 'i', 'f', 0, 0});
  out.insert(out.end(), exif.begin(), exif.end());
  return out;
}

struct ExifCase {
  std::string name;
  Bytes8 bytes;
  std::uint32_t orientation;
};

class ExifOrientationTest : public ::testing::TestWithParam<ExifCase> {};

TEST_P(ExifOrientationTest, ReadsTheFirstValueOrFallsBackToOne) {
  EXPECT_EQ(read_exif_orientation(GetParam().bytes), GetParam().orientation);
}

Bytes8 truncated(Bytes8 bytes, std::size_t keep) {
  // keep must not exceed the current size, or resize would add zeros instead of cutting.
  bytes.resize(keep);
  return bytes;
}

Bytes8 ifd_offset_past_end() {
  Bytes8 bytes = short_six();
  // The low byte of the big-endian directory offset: 8 becomes 240, beyond the 38-byte block.
  bytes[7] = 0xF0;
  return bytes;
}

// Keeping 30 bytes cuts the orientation entry just before its value at offset 30. Keeping 20 of
// the JPEG leaves two bytes of the block, though the segment length still promises all of it.
// Names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExifOrientationTest,
    ::testing::Values(ExifCase{"TiffBigEndianShort", short_six(), 6},
                      ExifCase{"TiffLittleEndianShort", tiff(false, 3, 1, {8, 0}), 8},
                      ExifCase{"Byte", tiff(false, 1, 1, {3}), 3},
                      ExifCase{"Long", tiff(true, 4, 1, {0, 0, 0, 5}), 5},
                      ExifCase{"FirstOfTwoShorts", tiff(true, 3, 2, {0, 7, 0, 2}), 7},
                      ExifCase{"ValueOutsideTheStandardIsKept", tiff(true, 3, 1, {0, 9}), 9},
                      ExifCase{"AsciiTypeIsIgnored", tiff(true, 2, 1, {'6'}), 1},
                      ExifCase{"ZeroCount", tiff(true, 3, 0, {0, 6}), 1},
                      ExifCase{"NoOrientationTag", tiff(true, 3, 1, {0, 6}, 0x0110), 1},
                      ExifCase{"TruncatedEntry", truncated(short_six(), 30), 1},
                      ExifCase{"IfdPastTheEnd", ifd_offset_past_end(), 1}, ExifCase{"Empty", {}, 1},
                      ExifCase{"Jpeg", in_jpeg(short_six()), 6},
                      ExifCase{"JpegTruncatedSegment", truncated(in_jpeg(short_six()), 20), 1},
                      ExifCase{"Png", in_png(tiff(false, 3, 1, {3, 0})), 3},
                      ExifCase{"WebP", in_webp(tiff(false, 3, 1, {5, 0})), 5}),
    [](const auto& test) { return test.param.name; });

// A 3 × 2 gray picture
//   1 2 3
//   4 5 6
// turned by each orientation value, written row by row.
struct TurnCase {
  std::uint32_t orientation;
  std::uint32_t width;
  std::uint32_t height;
  Bytes8 samples;
};

class ApplyOrientationTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(ApplyOrientationTest, TurnsAsTheExifStandardDefines) {
  const TurnCase& c = GetParam();
  const PixelImage turned =
      apply_orientation({3, 2, PixelFormat::Gray, {1, 2, 3, 4, 5, 6}}, c.orientation);
  EXPECT_EQ(turned.width, c.width);
  EXPECT_EQ(turned.height, c.height);
  EXPECT_EQ(turned.samples, c.samples);
}

// Values 5 to 8 swap width and height. For 6, a quarter turn clockwise, the left column read
// upwards (4, 1) becomes the top row. Value 9, which the reader passes on, leaves the picture as
// it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyOrientationTest,
    ::testing::Values(TurnCase{1, 3, 2, {1, 2, 3, 4, 5, 6}}, TurnCase{2, 3, 2, {3, 2, 1, 6, 5, 4}},
                      TurnCase{3, 3, 2, {6, 5, 4, 3, 2, 1}}, TurnCase{4, 3, 2, {4, 5, 6, 1, 2, 3}},
                      TurnCase{5, 2, 3, {1, 4, 2, 5, 3, 6}}, TurnCase{6, 2, 3, {4, 1, 5, 2, 6, 3}},
                      TurnCase{7, 2, 3, {6, 3, 5, 2, 4, 1}}, TurnCase{8, 2, 3, {3, 6, 2, 5, 1, 4}},
                      TurnCase{9, 3, 2, {1, 2, 3, 4, 5, 6}}));

// Mirroring must keep each pixel's channels in order; reversing single samples would give 22, 21,
// 20, 12, 11, 10.
TEST(ApplyOrientationTest, MovesWholePixelsOfEveryChannel) {
  const PixelImage turned =
      apply_orientation({2, 1, PixelFormat::Rgb, {10, 11, 12, 20, 21, 22}}, 2);
  EXPECT_EQ(turned.samples, (Bytes8{20, 21, 22, 10, 11, 12}));
}

}  // namespace
}  // namespace qv::printer
