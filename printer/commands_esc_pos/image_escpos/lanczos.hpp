#pragma once
// Lanczos resampling with radius 3: kernel sinc(x)·sinc(x/3) on |x| < 3. When shrinking, the
// kernel is stretched by the scale factor so every source pixel contributes (no aliasing).

#include <cstdint>
#include <functional>
#include <span>

#include "printer/commands_esc_pos/image_escpos/pixel_image.hpp"

namespace qv::printer {

// Fills one source row (source_width gray samples) of the given row number.
using ReadGrayRow = std::function<void(std::uint32_t, std::span<std::uint8_t>)>;
// Takes one output row (width gray samples); rows come top to bottom.
using TakeGrayRow = std::function<void(std::span<const std::uint8_t>)>;

// Scales a gray picture that arrives and leaves row by row: each source row is read once, in
// order, and only the few source rows one strip of output rows needs are held. Pictures are
// made gray before they are scaled, so only one channel is ever resampled.
void resample_lanczos3_rows(std::uint32_t source_width, std::uint32_t source_height,
                            std::uint32_t width, std::uint32_t height, const ReadGrayRow& read_row,
                            const TakeGrayRow& take_row);

// The same for a whole Gray picture: exactly width × height (no pixels when either is 0).
PixelImage resample_lanczos3(const PixelImage& gray, std::uint32_t width, std::uint32_t height);

}  // namespace qv::printer
