#pragma once
// The EXIF Orientation tag (0x0112) of a picture's primary image, read from a JPEG, PNG,
// WebP or TIFF container, and the turn it asks for. Any problem with the EXIF data reads
// as "no orientation": a damaged tag must never stop a receipt from printing.

#include <cstdint>
#include <span>

#include "printer/commands_esc_pos/image_escpos/pixel_image.hpp"

namespace qv::printer {

// The tag's first value (a BYTE, SHORT or LONG field), or 1 (as decoded) when there is none.
std::uint32_t read_exif_orientation(std::span<const std::uint8_t> bytes);

// Turns and mirrors the picture as the EXIF standard defines values 2 to 8; other values
// leave it as it is.
PixelImage apply_orientation(PixelImage image, std::uint32_t orientation);

}  // namespace qv::printer
