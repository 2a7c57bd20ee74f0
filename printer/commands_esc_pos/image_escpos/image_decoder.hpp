#pragma once
// Bytes → picture. The format is recognised from the bytes themselves; PNG, JPEG, GIF,
// WebP, BMP and PNM are decoded. Which decoder output counts as "has alpha" (it decides
// the gray rule and the laying over white later on):
//   PNG   a colour type with an alpha channel, or a tRNS chunk (expanded into alpha);
//   GIF   a transparent colour in the first frame's control block, or a first frame that
//         leaves part of the logical screen uncovered (that part is transparent);
//   WebP  the bitstream's own alpha flag;
//   BMP   16- or 32-bit bit-field pixels whose header gives a non-zero alpha mask;
//   JPEG and PNM never.

#include <cstdint>
#include <span>

#include "common/result.hpp"
#include "printer/commands_esc_pos/image_escpos/pixel_image.hpp"

namespace qv::printer {

// Pictures larger than this are refused from their header, before any pixel is decoded, so
// a few bytes of job cannot ask for gigabytes of memory.
inline constexpr std::uint32_t kMaxImageSide = 16384;
inline constexpr std::uint64_t kMaxImagePixels = 40'000'000;

// Gives the picture or the decoder's description of what is wrong with the bytes.
Result<PixelImage> decode_image(std::span<const std::uint8_t> bytes);

}  // namespace qv::printer
