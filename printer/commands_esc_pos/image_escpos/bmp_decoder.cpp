// BMP: uncompressed palette pictures (1, 4, 8 bits), run-length encoded palette pictures
// (RLE8, RLE4), 24-bit pictures and 16- or 32-bit pictures with default or bit-field masks.
// Embedded JPEG/PNG are refused.

#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <vector>

#include "printer/commands_esc_pos/image_escpos/byte_order.hpp"
#include "printer/commands_esc_pos/image_escpos/format_decoders.hpp"

namespace qv::printer::image_formats {
namespace {

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;
// The file header has a fixed size, and the picture header that follows starts with its own size.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;

// One channel's bits inside a 16- or 32-bit pixel, scaled to 0..255.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;

  // The mask is taken as one unbroken run of bits: 0x7C00 gives shift 10 and max 31. A zero mask
  // leaves max at 0, which read() answers with 0 instead of dividing by it.
  explicit Channel(std::uint32_t channel_mask) : mask(channel_mask) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    max = mask >> shift;
  }
  std::uint8_t read(std::uint32_t pixel) const {
    if (max == 0) return 0;
    // Widened to 64 bits because a channel may fill up to 32 bits, and times 255 that would
    // overflow. Adding max / 2 rounds to nearest: 16 of 31 becomes (4080 + 15) / 31 = 132.
    const std::uint64_t value = (pixel & mask) >> shift;
    return static_cast<std::uint8_t>((value * 255 + max / 2) / max);
  }
};

struct Header {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool top_down = false;
  std::uint32_t bits = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t colours_used = 0;
  std::size_t palette_offset = 0;
  std::size_t palette_entry_size = 4;
  // Stays all zero unless the file carries masks; decode_bmp fills in the defaults for plain 16-
  // and 32-bit pictures.
  std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha
};

// Reads the fields of either header layout into one form. It checks that they are present and that
// the size fields make sense, but leaves the bit depth and compression for decode_bmp to judge.
Result<Header> read_header(std::span<const std::uint8_t> bytes) {
  const auto header_size = read_u32(bytes, kFileHeaderSize, Endian::Little);
  if (!header_size) return fail("the BMP header is truncated");
  Header header;
  header.palette_offset = kFileHeaderSize + *header_size;
  // The short header has 16-bit sizes and no compression or height sign, so the defaults of Header
  // stand: uncompressed, rows bottom-up. Its colour entries take three bytes instead of four.
  if (*header_size == kCoreHeaderSize) {
    const auto width = read_u16(bytes, 18, Endian::Little);
    const auto height = read_u16(bytes, 20, Endian::Little);
    const auto bits = read_u16(bytes, 24, Endian::Little);
    if (!width || !height || !bits) return fail("the BMP header is truncated");
    header.width = *width;
    header.height = *height;
    header.bits = *bits;
    header.palette_entry_size = 3;
    return header;
  }
  if (*header_size < 40)
    return fail("the BMP header size " + std::to_string(*header_size) + " is not supported");
  const auto width = read_u32(bytes, 18, Endian::Little);
  const auto height = read_u32(bytes, 22, Endian::Little);
  const auto bits = read_u16(bytes, 28, Endian::Little);
  const auto compression = read_u32(bytes, 30, Endian::Little);
  const auto colours_used = read_u32(bytes, 46, Endian::Little);
  if (!width || !height || !bits || !compression || !colours_used)
    return fail("the BMP header is truncated");
  // Both sizes are signed in this layout: a negative height means rows stored top-down, while a
  // width of zero or less is refused.
  const auto signed_width = static_cast<std::int32_t>(*width);
  const auto signed_height = static_cast<std::int32_t>(*height);
  if (signed_width <= 0)
    return fail("the BMP width " + std::to_string(signed_width) + " is not valid");
  header.width = *width;
  header.top_down = signed_height < 0;
  // Negating in 64 bits keeps the most negative height from overflowing.
  header.height = static_cast<std::uint32_t>(std::min<std::int64_t>(
      header.top_down ? -std::int64_t{signed_height} : signed_height, 0xFFFFFFFF));
  header.bits = *bits;
  header.compression = *compression;
  header.colours_used = *colours_used;
  if (header.compression == kBitFields || header.compression == kAlphaBitFields) {
    // The masks follow a 40-byte header, or are its own fields in the longer ones.
    const std::size_t mask_count =
        header.compression == kAlphaBitFields || *header_size >= 56 ? 4 : 3;
    // Masks start at 54 = 14 + 40. The fourth one ends at byte 70 = 14 + 56, which is why a header
    // of 56 bytes or more is read as having an alpha mask.
    for (std::size_t i = 0; i < mask_count; ++i) {
      const auto mask = read_u32(bytes, 54 + 4 * i, Endian::Little);
      if (!mask) return fail("the BMP header is truncated");
      header.masks[i] = *mask;
    }
  }
  return header;
}

// The palette indices of a run-length encoded picture, rows top to bottom. Runs and literal
// spans that reach past the row's end are cut there; pixels that the stream skips (by a
// move, an early end of line or of the picture) keep index 0, as the system's own decoder
// leaves them.
Result<std::vector<std::uint8_t>> decode_rle(std::span<const std::uint8_t> data,
                                             const Header& header) {
  const std::size_t width = header.width;
  const std::size_t height = header.height;
  // The size is bounded by the caller, which runs check_dimensions before decoding.
  std::vector<std::uint8_t> indices(width * height, 0);
  const bool four = header.compression == kRle4;
  std::size_t x = 0;
  std::size_t stored_row = 0;  // counted from the bottom, as the stream goes
  std::size_t at = 0;
  // x moves on even when nothing is written, so the excess of a long run is dropped instead of
  // wrapping into the next row. Stored row 0 lands in the last row of the output.
  const auto put = [&](std::uint8_t index) {
    if (x < width && stored_row < height) indices[(height - 1 - stored_row) * width + x] = index;
    ++x;
  };
  const auto truncated = [] { return fail("the BMP pixel data is truncated"); };
  // Ends once all rows are complete, so a stream without an end-of-picture mark is accepted if its
  // last line is closed.
  while (stored_row < height) {
    if (at + 2 > data.size()) return truncated();
    const std::uint8_t count = data[at];
    const std::uint8_t value = data[at + 1];
    at += 2;
    if (count > 0) {
      // A run: the one index, or the byte's two nibbles in turn.
      for (std::size_t i = 0; i < count; ++i) {
        // In RLE4, count 3 with value 0x5A gives the indices 5, 10, 5.
        put(four ? static_cast<std::uint8_t>(i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
      }
    } else if (value == 0) {  // end of line
      x = 0;
      ++stored_row;
    } else if (value == 1) {  // end of picture
      break;
    } else if (value == 2) {  // move right and up
      if (at + 2 > data.size()) return truncated();
      // The move may leave the picture. put() then drops what follows in that row, and the loop
      // ends if the rows have run out.
      x += data[at];
      stored_row += data[at + 1];
      at += 2;
    } else {  // `value` indices written out, padded to a whole 16-bit word
      // Five 4-bit indices take three bytes, and `at` then moves on by four. Only the three are
      // checked here; if the padding byte is missing, the check at the top of the loop reports the
      // truncation.
      const std::size_t bytes = four ? (std::size_t{value} + 1) / 2 : std::size_t{value};
      if (at + bytes > data.size()) return truncated();
      for (std::size_t i = 0; i < value; ++i) {
        const std::uint8_t byte = data[at + (four ? i / 2 : i)];
        put(four ? static_cast<std::uint8_t>(i % 2 == 0 ? byte >> 4 : byte & 0x0F) : byte);
      }
      at += (bytes + 1) / 2 * 2;
    }
  }
  return indices;
}

}  // namespace

// Works in a fixed order: header, dimensions, format, colour table, pixels. Each step relies on
// the earlier ones, so the pixel loops need no format checks of their own beyond picking a branch.
Result<PixelImage> decode_bmp(std::span<const std::uint8_t> bytes) {
  const auto pixel_offset = read_u32(bytes, 10, Endian::Little);
  if (!pixel_offset) return fail("the BMP header is truncated");
  QV_TRY_ASSIGN(Header header, read_header(bytes));
  // Comes ahead of every buffer and offset computed from the width and height.
  QV_TRY(check_dimensions(header.width, header.height));

  const bool palette = header.bits == 1 || header.bits == 4 || header.bits == 8;
  const bool masked = header.bits == 16 || header.bits == 32;
  const bool run_length = (header.compression == kRle8 && header.bits == 8) ||
                          (header.compression == kRle4 && header.bits == 4);
  if (run_length) {
    // The stream runs from the bottom row up; a top-down picture cannot be encoded so.
    if (header.top_down) return fail("a top-down BMP picture cannot be run-length encoded");
  } else if (header.compression == kRgb) {
    if (!palette && !masked && header.bits != 24) {
      return fail("BMP pictures of " + std::to_string(header.bits) +
                  " bits per pixel are not supported");
    }
    // Five bits per channel, with the top bit ignored.
    if (header.bits == 16) header.masks = {0x7C00, 0x03E0, 0x001F, 0};
    // The fourth byte of each pixel is ignored, and the zero alpha mask makes the output plain
    // RGB.
    if (header.bits == 32) header.masks = {0xFF0000, 0x00FF00, 0x0000FF, 0};
  } else if (!masked ||
             (header.compression != kBitFields && header.compression != kAlphaBitFields)) {
    return fail("BMP compression " + std::to_string(header.compression) + " is not supported");
  }

  // Sized for any 8-bit index. An index past the stored entries finds zeros and comes out black.
  std::array<std::array<std::uint8_t, 3>, 256> colours{};
  if (palette) {
    // A count of zero stands for the full table, and a count too large for the bit depth is cut to
    // it, which also keeps i below 256.
    const std::uint32_t entries =
        header.colours_used == 0 || header.colours_used > (1U << header.bits) ? 1U << header.bits
                                                                              : header.colours_used;
    for (std::uint32_t i = 0; i < entries; ++i) {
      const std::size_t at = header.palette_offset + i * header.palette_entry_size;
      if (!in_bounds(bytes, at, 3)) return fail("the BMP colour table is truncated");
      colours[i] = {bytes[at + 2], bytes[at + 1], bytes[at]};  // stored blue, green, red
    }
  }

  if (run_length) {
    // subspan requires an offset within the data. An offset equal to the size passes and leaves an
    // empty stream, which decode_rle reports as truncated.
    if (*pixel_offset > bytes.size()) return fail("the BMP pixel data is truncated");
    auto indices = decode_rle(bytes.subspan(*pixel_offset), header);
    if (!indices) return indices.failure();
    PixelImage image;
    image.width = header.width;
    image.height = header.height;
    image.format = PixelFormat::Rgb;
    image.samples.resize(indices->size() * 3);
    for (std::size_t i = 0; i < indices->size(); ++i) {
      const auto& colour = colours[(*indices)[i]];
      std::copy(colour.begin(), colour.end(),
                image.samples.begin() + static_cast<std::ptrdiff_t>(3 * i));
    }
    return image;
  }

  // Rows are padded to whole 32-bit words. Ten pixels of 24 bits are 240 bits, so (240 + 31) / 32
  // × 4 = 32 bytes, two of them padding.
  const std::size_t stride = (std::size_t{header.width} * header.bits + 31) / 32 * 4;
  // One check covers all rows, so the loops below read through plain pointers without testing each
  // access.
  if (!in_bounds(bytes, *pixel_offset, stride * header.height)) {
    return fail("the BMP pixel data is truncated");
  }
  const std::array<Channel, 4> channels = {Channel(header.masks[0]), Channel(header.masks[1]),
                                           Channel(header.masks[2]), Channel(header.masks[3])};
  PixelImage image;
  image.width = header.width;
  image.height = header.height;
  // Alpha is produced only when the file names bits for it.
  image.format = masked && header.masks[3] != 0 ? PixelFormat::Rgba : PixelFormat::Rgb;
  const std::size_t out_channels = channel_count(image.format);
  image.samples.resize(std::size_t{image.width} * image.height * out_channels);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    // Rows are stored bottom-up unless the height was negative.
    const std::uint32_t stored_row = header.top_down ? y : image.height - 1 - y;
    const std::uint8_t* row = bytes.data() + *pixel_offset + stored_row * stride;
    std::uint8_t* out = image.samples.data() + std::size_t{y} * image.width * out_channels;
    for (std::uint32_t x = 0; x < image.width; ++x, out += out_channels) {
      if (palette) {
        const std::size_t bit = std::size_t{x} * header.bits;
        // The leftmost pixel sits in the highest bits. With 4 bits per pixel, x = 1 gives bit 4
        // and shift 0, the low nibble; x = 0 gives shift 4, the high one.
        const unsigned shift = 8 - header.bits - bit % 8;
        const auto index =
            static_cast<std::size_t>((row[bit / 8] >> shift) & ((1U << header.bits) - 1));
        std::copy(colours[index].begin(), colours[index].end(), out);
      } else if (header.bits == 24) {
        const std::size_t at = 3 * std::size_t{x};
        out[0] = row[at + 2];
        out[1] = row[at + 1];
        out[2] = row[at];
      } else {
        // The results are dereferenced unchecked because x is below the width and the stride
        // covers the whole row.
        const std::uint32_t pixel =
            header.bits == 16
                ? std::uint32_t{*read_u16({row, stride}, 2 * std::size_t{x}, Endian::Little)}
                : *read_u32({row, stride}, 4 * std::size_t{x}, Endian::Little);
        // Without an alpha mask only three channels are read, in the red, green, blue order of the
        // masks.
        for (std::size_t c = 0; c < out_channels; ++c) out[c] = channels[c].read(pixel);
      }
    }
  }
  return image;
}

}  // namespace qv::printer::image_formats
