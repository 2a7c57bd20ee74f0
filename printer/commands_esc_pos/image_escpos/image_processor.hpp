#pragma once
// An `Image` section: base64 picture → upright, scaled, black-and-white dots → the GS v 0
// raster command. The test page prints its sample picture through the same steps.

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "printer/commands_esc_pos/bytes.hpp"
#include "printer/job.hpp"

namespace qv::printer {

// Rows top to bottom of (width + 7) / 8 bytes each, the leftmost pixel in the top bit: a set
// bit prints, a clear one is paper (as is the unused end of a row's last byte).
struct MonoImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  Bytes raster;

  [[nodiscard]] std::size_t row_bytes() const { return (std::size_t{width} + 7) / 8; }
  [[nodiscard]] bool prints(std::uint32_t x, std::uint32_t y) const {
    const unsigned byte = raster[y * row_bytes() + x / 8];
    return ((byte >> (7U - x % 8U)) & 1U) != 0;
  }
};

enum class Dithering : std::uint8_t { Off, On };

// ESC a alignment byte: 0 left, 1 centre, 2 right.
enum class RasterAlign : std::uint8_t { Left = 0, Center = 1, Right = 2 };

// The GS v 0 command counts rows in 16 bits.
inline constexpr std::uint32_t kMaxRasterRows = 65535;

// Data URL or bare base64 text → decoded, turned by its EXIF orientation, narrowed to
// target_width when wider (never enlarged) and made black and white. Fails with
// "Image data cannot be empty", "Error decoding base64: " + reason or
// "Error loading image: " + reason.
Result<MonoImage> process_image(std::string_view data, std::uint32_t target_width,
                                Dithering dithering);

// ESC a align, GS v 0 mode with the size, the raster, ESC a 0, LF. Fails for a picture
// taller than the command can carry.
Result<Bytes> raster_bytes(const MonoImage& image, RasterAlign align, std::uint8_t mode);

// The whole `Image` section on paper of dots_per_line dots.
Result<Bytes> render_image(const Image& section, std::uint32_t dots_per_line);

}  // namespace qv::printer
