/*
 * Finds the orientation number in a picture's bytes and rearranges decoded pixels to suit it. The
 * signature picks a walk through JPEG, PNG or WebP that looks for the EXIF payload; these walks
 * share one TIFF reader, which also takes bytes that match no container. A step that fails gives
 * an empty optional, which becomes 1 only at the end. Turning shares no state with reading: the
 * caller passes the number on, and a small formula gives the source position of each output pixel.
 */
#include "printer/commands_esc_pos/image_escpos/exif_orientation.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

#include "printer/commands_esc_pos/image_escpos/byte_order.hpp"

namespace qv::printer {
namespace {

using image_formats::Endian;
using image_formats::in_bounds;
using image_formats::read_u16;
using image_formats::read_u32;

constexpr std::uint32_t kAsDecoded = 1;
constexpr std::uint16_t kOrientationTag = 0x0112;

// The length comes from the string_view, so a magic that holds zero bytes needs the sv suffix;
// without it the text would be cut at the first zero.
bool starts_with(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view magic) {
  if (!in_bounds(bytes, offset, magic.size())) return false;
  return std::equal(magic.begin(), magic.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// EXIF data is a small TIFF structure: byte order, 42, the offset of the first IFD (the
// primary image), then 12-byte entries of tag, type, count and value or value offset.
std::optional<std::uint32_t> orientation_from_tiff(std::span<const std::uint8_t> tiff) {
  Endian endian = Endian::Little;
  if (starts_with(tiff, 0, "II")) {
    endian = Endian::Little;
  } else if (starts_with(tiff, 0, "MM")) {
    endian = Endian::Big;
  } else {
    return std::nullopt;
  }
  // An empty optional is unequal to 42, so data that ends too early also stops here.
  if (read_u16(tiff, 2, endian) != 42) return std::nullopt;
  const auto ifd = read_u32(tiff, 4, endian);
  if (!ifd) return std::nullopt;
  // Offsets count from the byte order mark, so callers must pass a span that starts there.
  const auto entries = read_u16(tiff, *ifd, endian);
  if (!entries) return std::nullopt;
  for (std::size_t i = 0; i < *entries; ++i) {
    // The 2 skips the entry count: with the IFD at 8, entry 0 starts at 10 and entry 1 at 22.
    const std::size_t entry = std::size_t{*ifd} + 2 + 12 * i;
    const auto tag = read_u16(tiff, entry, endian);
    if (!tag) return std::nullopt;
    if (*tag != kOrientationTag) continue;
    const auto type = read_u16(tiff, entry + 2, endian);
    const auto count = read_u32(tiff, entry + 4, endian);
    if (!type || !count || *count == 0) return std::nullopt;
    std::size_t size = 0;
    if (*type == 1)
      size = 1;  // BYTE
    else if (*type == 3)
      size = 2;  // SHORT
    else if (*type == 4)
      size = 4;  // LONG
    else
      return std::nullopt;
    // Values that fit in four bytes stand in the entry itself; longer ones at an offset.
    std::size_t value_at = entry + 8;
    // Widened to 64 bits so that a huge count cannot wrap to a small product. One SHORT takes 2
    // bytes and stays in the entry; three take 6, so the entry holds their offset.
    if (std::uint64_t{*count} * size > 4) {
      const auto offset = read_u32(tiff, entry + 8, endian);
      if (!offset) return std::nullopt;
      value_at = *offset;
    }
    if (size == 1) {
      if (!in_bounds(tiff, value_at, 1)) return std::nullopt;
      return tiff[value_at];
    }
    // Read at its own width, because a short value fills the front of the field: a big-endian 00
    // 06 00 00 is 6 as a SHORT but would be 393216 as four bytes.
    if (size == 2) {
      const auto value = read_u16(tiff, value_at, endian);
      return value ? std::optional<std::uint32_t>(*value) : std::nullopt;
    }
    return read_u32(tiff, value_at, endian);
  }
  return std::nullopt;
}

// Some writers keep the "Exif\0\0" header of a JPEG segment in front of the TIFF data.
std::span<const std::uint8_t> without_exif_header(std::span<const std::uint8_t> payload) {
  using namespace std::string_view_literals;
  return starts_with(payload, 0, "Exif\0\0"sv) ? payload.subspan(6) : payload;
}

std::optional<std::uint32_t> from_jpeg(std::span<const std::uint8_t> bytes) {
  using namespace std::string_view_literals;
  std::size_t offset = 2;  // after the start-of-image marker
  while (in_bounds(bytes, offset, 4) && bytes[offset] == 0xFF) {
    const std::uint8_t marker = bytes[offset + 1];
    if (marker == 0xDA || marker == 0xD9) break;  // the picture data, or its end
    if (marker == 0xFF) {                         // fill byte
      ++offset;
      continue;
    }
    // The length counts its own two bytes but not the marker: 16 means 14 bytes of payload and a
    // step of 18. Below 2, the payload size would wrap.
    const auto length = read_u16(bytes, offset + 2, Endian::Big);
    if (!length || *length < 2 || !in_bounds(bytes, offset + 2, *length)) break;
    const auto segment = bytes.subspan(offset + 4, *length - 2U);
    // Segments with this marker but no Exif prefix are stepped over. The first one that has it
    // decides, even if it yields no orientation.
    if (marker == 0xE1 && starts_with(segment, 0, "Exif\0\0"sv))
      return orientation_from_tiff(segment.subspan(6));
    offset += 2U + *length;
  }
  return std::nullopt;
}

std::optional<std::uint32_t> from_png(std::span<const std::uint8_t> bytes) {
  std::size_t offset = 8;  // after the signature
  while (true) {
    const auto length = read_u32(bytes, offset, Endian::Big);
    // Only the data must fit here; if the file ends before the next chunk, the next length read
    // fails and ends the loop.
    if (!length || !in_bounds(bytes, offset + 8, *length)) return std::nullopt;
    if (starts_with(bytes, offset + 4, "eXIf")) {
      return orientation_from_tiff(without_exif_header(bytes.subspan(offset + 8, *length)));
    }
    if (starts_with(bytes, offset + 4, "IEND")) return std::nullopt;
    offset += 12U + *length;  // length, type, data, CRC
  }
}

std::optional<std::uint32_t> from_webp(std::span<const std::uint8_t> bytes) {
  std::size_t offset = 12;  // after "RIFF", the size and "WEBP"
  while (true) {
    const auto length = read_u32(bytes, offset + 4, Endian::Little);
    if (!length || !in_bounds(bytes, offset + 8, *length)) return std::nullopt;
    if (starts_with(bytes, offset, "EXIF")) {
      return orientation_from_tiff(without_exif_header(bytes.subspan(offset + 8, *length)));
    }
    // A length of 5 moves on by 14: 8 for the header, 5 for the data and 1 for padding.
    offset += 8U + *length + (*length & 1U);  // chunks are padded to an even size
  }
}

struct Point {
  std::uint32_t x;
  std::uint32_t y;
};

// Builds the turned picture from "which source pixel lands at (x, y)".
template <typename Source>
PixelImage remap(const PixelImage& image, std::uint32_t width, std::uint32_t height,
                 Source source) {
  PixelImage out;
  out.width = width;
  out.height = height;
  out.format = image.format;
  const std::size_t channels = channel_count(image.format);
  // Turning only reorders pixels, so width × height must equal the source's pixel count. The
  // positions that source gives are not checked and must lie inside the picture.
  out.samples.resize(image.samples.size());
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const auto [sx, sy] = source(x, y);
      const std::uint8_t* from = &image.samples[(std::size_t{sy} * image.width + sx) * channels];
      std::copy(from, from + channels, &out.samples[(std::size_t{y} * width + x) * channels]);
    }
  }
  return out;
}

}  // namespace

std::uint32_t read_exif_orientation(std::span<const std::uint8_t> bytes) {
  using namespace std::string_view_literals;
  std::optional<std::uint32_t> value;
  if (starts_with(bytes, 0, "\xFF\xD8"sv)) {
    value = from_jpeg(bytes);
  } else if (starts_with(bytes, 0, "\x89PNG\r\n\x1A\n"sv)) {
    value = from_png(bytes);
  } else if (starts_with(bytes, 0, "RIFF") && starts_with(bytes, 8, "WEBP")) {
    value = from_webp(bytes);
  } else {
    value = orientation_from_tiff(bytes);
  }
  // The number is not limited to 1 to 8; apply_orientation ignores those it does not know.
  return value.value_or(kAsDecoded);
}

// w and h stay the source's sides. Cases 5 to 8 swap them for the output, so there x runs below h
// and y below w, and no subtraction wraps.
PixelImage apply_orientation(PixelImage image, std::uint32_t orientation) {
  const std::uint32_t w = image.width;
  const std::uint32_t h = image.height;
  switch (orientation) {
    case 2:  // mirror left-right
      return remap(image, w, h, [&](std::uint32_t x, std::uint32_t y) {
        return Point{w - 1 - x, y};
      });
    case 3:  // rotate 180 degrees
      return remap(image, w, h, [&](std::uint32_t x, std::uint32_t y) {
        return Point{w - 1 - x, h - 1 - y};
      });
    case 4:  // mirror top-bottom
      return remap(image, w, h, [&](std::uint32_t x, std::uint32_t y) {
        return Point{x, h - 1 - y};
      });
    case 5:  // rotate 90 clockwise, then mirror left-right: a transpose
      return remap(image, h, w, [](std::uint32_t x, std::uint32_t y) { return Point{y, x}; });
    // A 3 × 2 source becomes 2 × 3, and output (0, 0) comes from source (0, 1), the bottom-left
    // corner.
    case 6:  // rotate 90 clockwise
      return remap(image, h, w, [&](std::uint32_t x, std::uint32_t y) {
        return Point{y, h - 1 - x};
      });
    case 7:  // rotate 270 clockwise, then mirror left-right
      return remap(image, h, w, [&](std::uint32_t x, std::uint32_t y) {
        return Point{w - 1 - y, h - 1 - x};
      });
    case 8:  // rotate 270 clockwise
      return remap(image, h, w, [&](std::uint32_t x, std::uint32_t y) {
        return Point{w - 1 - y, x};
      });
    default:
      return image;
  }
}

}  // namespace qv::printer
