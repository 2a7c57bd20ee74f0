#pragma once
// Lanczos resampling with radius 3: kernel sinc(x)·sinc(x/3) on |x| < 3. When shrinking, the
// kernel is stretched by the scale factor so every source pixel contributes (no aliasing).

#include <cstdint>

#include "printer/commands_esc_pos/image_escpos/pixel_image.hpp"

namespace qv::printer {

// Gives a Gray picture at exactly width × height (no pixels when either is 0). Pictures
// are made gray before they are scaled, so only one channel is ever resampled.
PixelImage resample_lanczos3(const PixelImage& gray, std::uint32_t width, std::uint32_t height);

}  // namespace qv::printer
