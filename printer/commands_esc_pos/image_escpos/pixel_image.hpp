#pragma once
// The in-memory picture between decoding and dithering: 8 bits per sample, rows top to
// bottom without padding. Decoders bring deeper samples down to 8 bits as they read.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv::printer {

enum class PixelFormat : std::uint8_t { Gray, GrayAlpha, Rgb, Rgba };

constexpr std::size_t channel_count(PixelFormat format) {
  switch (format) {
    case PixelFormat::Gray:
      return 1;
    case PixelFormat::GrayAlpha:
      return 2;
    case PixelFormat::Rgb:
      return 3;
    case PixelFormat::Rgba:
      return 4;
  }
  return 1;
}

constexpr bool has_alpha(PixelFormat format) {
  return format == PixelFormat::GrayAlpha || format == PixelFormat::Rgba;
}

struct PixelImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  PixelFormat format = PixelFormat::Gray;
  std::vector<std::uint8_t> samples;  // width × height × channel_count(format)
};

// 16-bit samples brought to 8 bits by rounding v / 257.
constexpr std::uint8_t scale_16_to_8(std::uint32_t value) {
  return static_cast<std::uint8_t>((value + 128) / 257);
}

}  // namespace qv::printer
