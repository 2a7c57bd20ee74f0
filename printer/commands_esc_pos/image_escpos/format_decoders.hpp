#pragma once
// The per-format decoders behind decode_image. Each is handed bytes whose signature
// already matched and gives the picture or a description of the fault.

#include <cstdint>
#include <optional>
#include <span>

#include "common/result.hpp"
#include "printer/commands_esc_pos/image_escpos/pixel_image.hpp"

namespace qv::printer::image_formats {

// Refuses sizes from a header that are empty or above the decoding limits.
Status check_dimensions(std::uint64_t width, std::uint64_t height);

Result<PixelImage> decode_png(std::span<const std::uint8_t> bytes);
// decode_png's two ways after the size check: the common PNG files without libpng (nothing
// when the file is one to leave to libpng), and libpng for every file.
std::optional<PixelImage> decode_png_quickly(std::span<const std::uint8_t> bytes);
Result<PixelImage> decode_png_with_libpng(std::span<const std::uint8_t> bytes);
Result<PixelImage> decode_jpeg(std::span<const std::uint8_t> bytes);
Result<PixelImage> decode_gif(std::span<const std::uint8_t> bytes);
Result<PixelImage> decode_webp(std::span<const std::uint8_t> bytes);
Result<PixelImage> decode_bmp(std::span<const std::uint8_t> bytes);
Result<PixelImage> decode_pnm(std::span<const std::uint8_t> bytes);

}  // namespace qv::printer::image_formats
