#pragma once
// Bounds-checked reads of fixed-size numbers from untrusted bytes, for the small parsers of
// the image path (BMP and PNM headers, EXIF). A read that would leave the bytes gives nothing.

#include <cstdint>
#include <optional>
#include <span>

namespace qv::printer::image_formats {

enum class Endian : std::uint8_t { Little, Big };

inline bool in_bounds(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t count) {
  return offset <= bytes.size() && count <= bytes.size() - offset;
}

inline std::optional<std::uint16_t> read_u16(std::span<const std::uint8_t> bytes,
                                             std::size_t offset, Endian endian) {
  if (!in_bounds(bytes, offset, 2)) return std::nullopt;
  const std::uint32_t a = bytes[offset];
  const std::uint32_t b = bytes[offset + 1];
  return static_cast<std::uint16_t>(endian == Endian::Little ? a | (b << 8) : (a << 8) | b);
}

inline std::optional<std::uint32_t> read_u32(std::span<const std::uint8_t> bytes,
                                             std::size_t offset, Endian endian) {
  const auto first = read_u16(bytes, offset, endian);
  const auto second = read_u16(bytes, offset + 2, endian);
  if (!first || !second) return std::nullopt;
  return endian == Endian::Little ? *first | (std::uint32_t{*second} << 16)
                                  : (std::uint32_t{*first} << 16) | *second;
}

}  // namespace qv::printer::image_formats
