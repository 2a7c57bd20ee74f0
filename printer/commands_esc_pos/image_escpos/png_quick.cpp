// The PNG files receipts carry (8 or 16 bits, gray, colour, alpha or an 8-bit palette, not
// interlaced) decoded without libpng: the pixel data is inflated by libdeflate in one call,
// several times quicker than zlib, and unfiltered here row by row. Anything else, and any
// file that is not exactly well formed (a wrong signature, a bad checksum, a chunk out of
// place, a short or long data stream, a palette index past the palette), is left to libpng,
// which then gives the picture or the error as it always has. For every file this path
// takes, the samples are the ones libpng gives with the transforms decode_png asks of it.

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "printer/commands_esc_pos/image_escpos/byte_order.hpp"
#include "printer/commands_esc_pos/image_escpos/format_decoders.hpp"

namespace qv::printer::image_formats {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kSignatureSize = kSignature.size();
constexpr std::uint32_t kIhdr = 0x49484452;
constexpr std::uint32_t kPlte = 0x504C5445;
constexpr std::uint32_t kTrns = 0x74524E53;
constexpr std::uint32_t kIdat = 0x49444154;
constexpr std::uint32_t kIend = 0x49454E44;
constexpr std::uint8_t kGray = 0;
constexpr std::uint8_t kRgb = 2;
constexpr std::uint8_t kPalette = 3;
constexpr std::uint8_t kGrayAlpha = 4;
constexpr std::uint8_t kRgba = 6;

struct Chunk {
  std::uint32_t type;
  std::span<const std::uint8_t> data;
};

// libpng stops at a chunk whose name is anything but four ASCII letters, even an ancillary one.
bool is_chunk_name(std::uint32_t type) {
  for (int shift = 0; shift < 32; shift += 8) {
    const auto letter = static_cast<std::uint8_t>((type >> shift) | 0x20U);
    if (letter < 'a' || letter > 'z') return false;
  }
  return true;
}

// The chunk at `at`, its name and CRC checked; nothing when it is cut short, misnamed or its
// CRC is wrong.
std::optional<Chunk> chunk_at(std::span<const std::uint8_t> bytes, std::size_t at) {
  const auto length = read_u32(bytes, at, Endian::Big);
  const auto type = read_u32(bytes, at + 4, Endian::Big);
  if (!length || !type || !is_chunk_name(*type) || *length > 0x7FFFFFFFU ||
      !in_bounds(bytes, at + 8, *length + 4)) {
    return std::nullopt;
  }
  const std::uint32_t crc = libdeflate_crc32(0, bytes.data() + at + 4, std::size_t{*length} + 4);
  if (read_u32(bytes, at + 8 + *length, Endian::Big) != crc) return std::nullopt;
  return Chunk{*type, bytes.subspan(at + 8, *length)};
}

bool is_critical(std::uint32_t type) { return (type & 0x20000000U) == 0; }

std::uint8_t paeth(std::uint8_t left, std::uint8_t up, std::uint8_t up_left) {
  const int to_left = std::abs(int{up} - int{up_left});
  const int to_up = std::abs(int{left} - int{up_left});
  const int to_up_left = std::abs(int{left} + int{up} - 2 * int{up_left});
  if (to_left <= to_up && to_left <= to_up_left) return left;
  return to_up <= to_up_left ? up : up_left;
}

// Sixteen bytes added at once, wrapping as bytes do.
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));

// The filters that look left, for pixels of kPixelBytes bytes: the pixel to the left and the
// one above it are kept in registers, so each byte waits only on its own channel's last
// value, never on a store to memory.
template <std::size_t kPixelBytes, typename Predict>
void unfilter_leftward(const std::uint8_t* filtered, const std::uint8_t* above, std::uint8_t* row,
                       std::size_t length, Predict predict) {
  std::array<std::uint8_t, kPixelBytes> left{};
  std::array<std::uint8_t, kPixelBytes> up_left{};
  // Each channel's step written out by the compiler, at -O2 too, so the arrays stay registers.
  const auto pixel = [&]<std::size_t... kChannel>(std::size_t i, std::index_sequence<kChannel...>) {
    const auto channel = [&](std::size_t c) {
      const std::uint8_t up = above[i + c];
      const auto value =
          static_cast<std::uint8_t>(filtered[i + c] + predict(left[c], up, up_left[c]));
      row[i + c] = value;
      left[c] = value;
      up_left[c] = up;
    };
    (channel(kChannel), ...);
  };
  for (std::size_t i = 0; i < length; i += kPixelBytes) {
    pixel(i, std::make_index_sequence<kPixelBytes>{});
  }
}

template <std::size_t kPixelBytes>
bool unfilter_as(std::uint8_t type, const std::uint8_t* filtered, const std::uint8_t* above,
                 std::uint8_t* row, std::size_t length) {
  switch (type) {
    case 1:
      unfilter_leftward<kPixelBytes>(
          filtered, above, row, length,
          [](std::uint8_t left, std::uint8_t, std::uint8_t) { return left; });
      return true;
    case 3:
      unfilter_leftward<kPixelBytes>(
          filtered, above, row, length, [](std::uint8_t left, std::uint8_t up, std::uint8_t) {
            return static_cast<std::uint8_t>((unsigned{left} + unsigned{up}) / 2);
          });
      return true;
    case 4:
      unfilter_leftward<kPixelBytes>(filtered, above, row, length,
                                     [](std::uint8_t left, std::uint8_t up, std::uint8_t up_left) {
                                       return paeth(left, up, up_left);
                                     });
      return true;
    default:
      return false;
  }
}

// Undoes one row's filter into `row`, from its filtered bytes and the row above (zeros for
// the first). `filtered` may lie at or after `row` in the same buffer: every byte is read
// before a write reaches it. False for a filter type that does not exist.
bool unfilter(std::uint8_t type, const std::uint8_t* filtered, const std::uint8_t* above,
              std::uint8_t* row, std::size_t length, std::size_t pixel_bytes) {
  if (type == 0) {
    std::memmove(row, filtered, length);
    return true;
  }
  if (type == 2) {
    // Sixteen bytes are read before any of them is written, and a later block's bytes lie
    // past this block's writes.
    std::size_t i = 0;
    for (; i + sizeof(Bytes16) <= length; i += sizeof(Bytes16)) {
      Bytes16 sum;
      Bytes16 up;
      std::memcpy(&sum, filtered + i, sizeof sum);
      std::memcpy(&up, above + i, sizeof up);
      sum += up;
      std::memcpy(row + i, &sum, sizeof sum);
    }
    for (; i < length; ++i) row[i] = static_cast<std::uint8_t>(filtered[i] + above[i]);
    return true;
  }
  switch (pixel_bytes) {
    case 1:
      return unfilter_as<1>(type, filtered, above, row, length);
    case 2:
      return unfilter_as<2>(type, filtered, above, row, length);
    case 3:
      return unfilter_as<3>(type, filtered, above, row, length);
    case 4:
      return unfilter_as<4>(type, filtered, above, row, length);
    case 6:
      return unfilter_as<6>(type, filtered, above, row, length);
    default:
      return unfilter_as<8>(type, filtered, above, row, length);
  }
}

struct Header {
  std::uint32_t width;
  std::uint32_t height;
  std::uint8_t depth;
  std::uint8_t colour;
};

std::size_t channels_of(std::uint8_t colour) {
  switch (colour) {
    case kGray:
    case kPalette:
      return 1;
    case kGrayAlpha:
      return 2;
    case kRgb:
      return 3;
    default:
      return 4;
  }
}

}  // namespace

std::optional<PixelImage> decode_png_quickly(std::span<const std::uint8_t> bytes) {
  // libpng refuses a file whose signature is off by a single byte, so this path must too.
  if (bytes.size() < kSignatureSize ||
      !std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) {
    return std::nullopt;
  }
  const auto header_chunk = chunk_at(bytes, kSignatureSize);
  if (!header_chunk || header_chunk->type != kIhdr || header_chunk->data.size() != 13) {
    return std::nullopt;
  }
  const auto& fields = header_chunk->data;
  const Header header{*read_u32(fields, 0, Endian::Big), *read_u32(fields, 4, Endian::Big),
                      fields[8], fields[9]};
  const bool supported_depth =
      header.depth == 8 || (header.depth == 16 && header.colour != kPalette);
  const bool known_colour = header.colour == kGray || header.colour == kRgb ||
                            header.colour == kPalette || header.colour == kGrayAlpha ||
                            header.colour == kRgba;
  // Compression 0, filter method 0, not interlaced; and within the decoding limits.
  if (!check_dimensions(header.width, header.height) || !supported_depth || !known_colour ||
      fields[10] != 0 || fields[11] != 0 || fields[12] != 0) {
    return std::nullopt;
  }

  std::array<std::array<std::uint8_t, 4>, 256> palette{};
  std::size_t palette_size = 0;
  bool transparency = false;
  std::vector<std::uint8_t> compressed;
  bool data_seen = false;
  bool data_ended = false;
  std::size_t at = kSignatureSize + 25;
  for (;;) {
    const auto chunk = chunk_at(bytes, at);
    if (!chunk) return std::nullopt;
    at += chunk->data.size() + 12;
    if (chunk->type == kIend) break;
    if (chunk->type == kIdat) {
      if (data_ended) return std::nullopt;
      data_seen = true;
      compressed.insert(compressed.end(), chunk->data.begin(), chunk->data.end());
      continue;
    }
    data_ended = data_seen;
    if (chunk->type == kPlte) {
      // A palette in a gray file, a second one or one after the data: libpng's to judge.
      if ((header.colour & 2U) == 0 || data_seen || palette_size != 0 ||
          chunk->data.size() % 3 != 0 || chunk->data.empty() || chunk->data.size() > 768) {
        return std::nullopt;
      }
      palette_size = chunk->data.size() / 3;
      for (std::size_t i = 0; i < palette_size; ++i) {
        palette[i] = {chunk->data[3 * i], chunk->data[3 * i + 1], chunk->data[3 * i + 2], 255};
      }
    } else if (chunk->type == kTrns) {
      // Only a palette's: libpng turns a gray or colour key into an alpha channel, and it
      // ignores an empty one, which would leave the picture without alpha.
      if (header.colour != kPalette || palette_size == 0 || data_seen || transparency ||
          chunk->data.empty() || chunk->data.size() > palette_size) {
        return std::nullopt;
      }
      transparency = true;
      for (std::size_t i = 0; i < chunk->data.size(); ++i) palette[i][3] = chunk->data[i];
    } else if (is_critical(chunk->type)) {
      return std::nullopt;
    }
  }
  if (!data_seen || (header.colour == kPalette && palette_size == 0)) return std::nullopt;

  const std::size_t channels = channels_of(header.colour);
  const std::size_t pixel_bytes = channels * header.depth / 8;
  const std::size_t row_bytes = std::size_t{header.width} * pixel_bytes;
  std::vector<std::uint8_t> filtered((row_bytes + 1) * header.height);
  const std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)>
      decompressor(libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
  if (!decompressor) return std::nullopt;
  if (libdeflate_zlib_decompress(decompressor.get(), compressed.data(), compressed.size(),
                                 filtered.data(), filtered.size(), nullptr) != LIBDEFLATE_SUCCESS) {
    return std::nullopt;
  }

  PixelImage image;
  image.width = header.width;
  image.height = header.height;
  if (header.colour == kPalette) {
    image.format = transparency ? PixelFormat::Rgba : PixelFormat::Rgb;
  } else {
    image.format = header.colour == kGray        ? PixelFormat::Gray
                   : header.colour == kGrayAlpha ? PixelFormat::GrayAlpha
                   : header.colour == kRgb       ? PixelFormat::Rgb
                                                 : PixelFormat::Rgba;
  }
  // Each row is unfiltered where it lies, against the row above it in the same buffer, and
  // moved down over the filter bytes before it: the inflated data becomes the samples, with
  // no second picture-sized buffer. Only a palette picture, which grows as it is expanded,
  // gets one of its own.
  std::uint8_t* rows = filtered.data();
  const std::vector<std::uint8_t> zero_row(row_bytes, 0);
  for (std::size_t y = 0; y < header.height; ++y) {
    const std::uint8_t type = rows[y * (row_bytes + 1)];
    std::uint8_t* row = rows + y * row_bytes;
    const std::uint8_t* above = y == 0 ? zero_row.data() : row - row_bytes;
    // The filtered bytes sit y + 1 bytes further on; unfiltering runs left to right and
    // reads each byte before any write reaches it, so it may write over them in place.
    if (!unfilter(type, row + y + 1, above, row, row_bytes, pixel_bytes)) return std::nullopt;
  }
  filtered.resize(row_bytes * header.height);

  if (header.colour == kPalette) {
    const std::size_t out_channels = channel_count(image.format);
    image.samples.resize(filtered.size() * out_channels);
    for (std::size_t i = 0; i < filtered.size(); ++i) {
      if (filtered[i] >= palette_size) return std::nullopt;
      std::memcpy(&image.samples[i * out_channels], palette[filtered[i]].data(), out_channels);
    }
  } else if (header.depth == 16) {
    for (std::size_t i = 0; i < filtered.size() / 2; ++i) {
      filtered[i] = scale_16_to_8((std::uint32_t{filtered[2 * i]} << 8) | filtered[2 * i + 1]);
    }
    filtered.resize(filtered.size() / 2);
    image.samples = std::move(filtered);
  } else {
    image.samples = std::move(filtered);
  }
  return image;
}

}  // namespace qv::printer::image_formats
