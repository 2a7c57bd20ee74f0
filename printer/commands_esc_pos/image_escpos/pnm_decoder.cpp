// PNM: the six Netpbm formats, plain (P1-P3) and raw (P4-P6), any maximum value.

#include <optional>
#include <string>

#include "printer/commands_esc_pos/image_escpos/format_decoders.hpp"

namespace qv::printer::image_formats {
namespace {

// A forward-only cursor over bytes it borrows, so the caller's buffer must outlive it. Reads move
// offset_ on, and rest() then gives what is left from that point without moving it.
class PnmReader {
 public:
  explicit PnmReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // A decimal number after white space and comments; nothing at the end of the data or
  // for a number past 32 bits.
  std::optional<std::uint32_t> number() {
    skip_space();
    if (offset_ >= bytes_.size() || !is_digit(bytes_[offset_])) return std::nullopt;
    std::uint64_t value = 0;
    while (offset_ < bytes_.size() && is_digit(bytes_[offset_])) {
      value = value * 10 + (bytes_[offset_++] - '0');
      // Tested after each digit, so the 64-bit value cannot wrap: it is at most 4294967295 before
      // the next multiplication by ten.
      if (value > 0xFFFFFFFF) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
  }

  // A plain bitmap's pixels are single digits that need no space between them.
  std::optional<std::uint32_t> bit() {
    // Takes one digit per call, so "1011" gives four pixels where number() would read a single
    // value.
    skip_space();
    if (offset_ >= bytes_.size() || (bytes_[offset_] != '0' && bytes_[offset_] != '1'))
      return std::nullopt;
    return static_cast<std::uint32_t>(bytes_[offset_++] - '0');
  }

  // The single white-space byte between the header and a raw raster.
  bool skip_one_space() {
    // Exactly one byte goes: raster bytes may themselves equal a space, a line feed or '#', and
    // skip_space() would swallow them as text.
    if (offset_ >= bytes_.size() || !is_space(bytes_[offset_])) return false;
    ++offset_;
    return true;
  }

  std::span<const std::uint8_t> rest() const { return bytes_.subspan(offset_); }

 private:
  static bool is_digit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }
  static bool is_space(std::uint8_t byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\v' ||
           byte == '\f';
  }
  void skip_space() {
    while (offset_ < bytes_.size()) {
      // A comment stops before its line break, which the next pass of the outer loop skips as
      // white space.
      if (bytes_[offset_] == '#') {
        while (offset_ < bytes_.size() && bytes_[offset_] != '\n' && bytes_[offset_] != '\r')
          ++offset_;
      } else if (is_space(bytes_[offset_])) {
        ++offset_;
      } else {
        return;
      }
    }
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
};

}  // namespace

Result<PixelImage> decode_pnm(std::span<const std::uint8_t> bytes) {
  // Needs at least two bytes, the second being the format digit; neither is checked here.
  const char kind = static_cast<char>(bytes[1]);
  PnmReader reader(bytes.subspan(2));
  const auto width = reader.number();
  const auto height = reader.number();
  if (!width || !height) return fail("the PNM header is not valid");
  // Must come before the samples are sized from the header. The divisions below also need a width
  // above zero.
  QV_TRY(check_dimensions(*width, *height));
  const bool bitmap = kind == '1' || kind == '4';
  std::uint32_t max_value = 1;
  // Bitmaps carry no maximum value in the header, so the raster or digits follow the height
  // directly.
  if (!bitmap) {
    const auto read_max = reader.number();
    if (!read_max || *read_max == 0 || *read_max > 65535)
      return fail("the PNM maximum value is not valid");
    max_value = *read_max;
  }
  const bool raw = kind >= '4';
  if (raw && !reader.skip_one_space()) return fail("the PNM header is not valid");

  PixelImage image;
  image.width = *width;
  image.height = *height;
  image.format = kind == '3' || kind == '6' ? PixelFormat::Rgb : PixelFormat::Gray;
  const std::size_t samples_per_row = std::size_t{image.width} * channel_count(image.format);
  image.samples.resize(samples_per_row * image.height);

  if (bitmap) {
    // In a bitmap 1 is black ink, the opposite of a gray value.
    const std::size_t row_bytes = (std::size_t{image.width} + 7) / 8;
    const std::span<const std::uint8_t> data = reader.rest();
    // Rows are padded to whole bytes: width 9 takes 2 bytes, so 5 bytes hold 2 rows and a height
    // of 3 fails.
    if (raw && data.size() / row_bytes < image.height)
      return fail("the PNM pixel data is truncated");
    for (std::size_t y = 0; y < image.height; ++y) {
      for (std::size_t x = 0; x < image.width; ++x) {
        std::uint32_t ink = 0;
        if (raw) {
          // The top bit is the leftmost pixel: x = 10 reads the row's byte 1, shifted right by 5.
          ink = (static_cast<std::uint32_t>(data[y * row_bytes + x / 8]) >> (7U - x % 8U)) & 1U;
        } else {
          const auto value = reader.bit();
          if (!value) return fail("the PNM pixel data is truncated or not valid");
          ink = *value;
        }
        image.samples[y * image.width + x] = ink != 0 ? 0 : 255;
      }
    }
    return image;
  }

  const std::size_t sample_bytes = max_value > 255 ? 2 : 1;
  const std::span<const std::uint8_t> data = reader.rest();
  // Only raw data can be measured up front; plain numbers vary in length, so each read below
  // reports its own end.
  if (raw && data.size() / sample_bytes / samples_per_row < image.height) {
    return fail("the PNM pixel data is truncated");
  }
  for (std::size_t i = 0; i < image.samples.size(); ++i) {
    std::uint32_t value = 0;
    if (raw) {
      // Two-byte samples come high byte first: 0x01 0x02 is 258.
      value = sample_bytes == 2 ? (std::uint32_t{data[2 * i]} << 8) | data[2 * i + 1] : data[i];
    } else {
      const auto read = reader.number();
      if (!read) return fail("the PNM pixel data is truncated or not valid");
      value = *read;
    }
    if (value > max_value) return fail("a PNM sample exceeds the maximum value");
    // Scales to 0-255, and adding half the maximum rounds to nearest: 100 of 1000 gives 26000 /
    // 1000 = 26. A maximum of 255 leaves values unchanged.
    image.samples[i] =
        static_cast<std::uint8_t>((std::uint64_t{value} * 255 + max_value / 2) / max_value);
  }
  return image;
}

}  // namespace qv::printer::image_formats
