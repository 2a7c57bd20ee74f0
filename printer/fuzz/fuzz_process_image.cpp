// libFuzzer target: the image path of an Image section. The first byte chooses the target
// width, dithering and whether the rest goes in as picture bytes (base64-encoded here, so the
// decoders see them) or as the section's text itself (data URL and base64 handling). Picture
// bytes that the quick PNG path takes must decode to exactly what libpng gives.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "printer/commands_esc_pos/image_escpos/format_decoders.hpp"
#include "printer/commands_esc_pos/image_escpos/image_processor.hpp"

namespace {

std::string to_base64(const std::uint8_t* data, std::size_t size) {
  constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < size; i += 3) {
    const std::size_t left = size - i;
    const std::uint32_t group = (std::uint32_t{data[i]} << 16) |
                                (left > 1 ? std::uint32_t{data[i + 1]} << 8 : 0u) |
                                (left > 2 ? std::uint32_t{data[i + 2]} : 0u);
    text += kAlphabet[(group >> 18) & 63];
    text += kAlphabet[(group >> 12) & 63];
    text += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
    text += left > 2 ? kAlphabet[group & 63] : '=';
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  const std::uint32_t target_width = 8u + (choice >> 2) * 12u;  // 8 to 764 dots
  const auto dithering =
      (choice & 1) != 0 ? qv::printer::Dithering::On : qv::printer::Dithering::Off;
  const std::string text = (choice & 2) != 0
                               ? std::string(reinterpret_cast<const char*>(data + 1), size - 1)
                               : to_base64(data + 1, size - 1);
  if ((choice & 2) == 0) {
    namespace formats = qv::printer::image_formats;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    if (const auto quick = formats::decode_png_quickly(bytes)) {
      const auto reference = formats::decode_png_with_libpng(bytes);
      if (!reference || quick->width != reference->width || quick->height != reference->height ||
          quick->format != reference->format || quick->samples != reference->samples) {
        std::abort();
      }
    }
  }
  const auto image = qv::printer::process_image(text, target_width, dithering);
  if (image.ok()) {
    (void)qv::printer::raster_bytes(*image, qv::printer::RasterAlign::Center, 0).ok();
  }
  return 0;
}
