// WebP through libwebp: still pictures only.

#include <webp/decode.h>

#include <algorithm>
#include <string>

#include "printer/commands_esc_pos/image_escpos/format_decoders.hpp"

namespace qv::printer::image_formats {
namespace {

std::string describe(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
      return "out of memory";
    case VP8_STATUS_INVALID_PARAM:
      return "invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR:
      return "the WebP bitstream is corrupt";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      return "the WebP file uses a feature that is not supported";
    // Both codes mean the decoder wanted more input than it was given, so they share one message.
    case VP8_STATUS_SUSPENDED:
    case VP8_STATUS_NOT_ENOUGH_DATA:
      return "the WebP data ends early";
    default:
      return "the WebP data could not be decoded";
  }
}

}  // namespace

Result<PixelImage> decode_webp(std::span<const std::uint8_t> bytes) {
  WebPBitstreamFeatures features{};
  // This reads only the header, so animation and size are checked before any memory is set aside
  // for pixels.
  const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
  if (status != VP8_STATUS_OK) return fail(describe(status));
  if (features.has_animation != 0) return fail("animated WebP files are not supported");
  // The features hold signed sizes; clamping at 0 keeps a negative one from turning into a huge
  // unsigned number.
  const auto width = static_cast<std::uint32_t>(std::max(features.width, 0));
  const auto height = static_cast<std::uint32_t>(std::max(features.height, 0));
  QV_TRY(check_dimensions(width, height));

  PixelImage image;
  image.width = width;
  image.height = height;
  image.format = features.has_alpha != 0 ? PixelFormat::Rgba : PixelFormat::Rgb;
  // Rows are packed with no padding: 100 pixels of three-channel RGB take 300 bytes. The buffer
  // must have its full size before decoding, because libwebp writes straight into it.
  const std::size_t stride = std::size_t{width} * channel_count(image.format);
  image.samples.resize(stride * height);
  const std::uint8_t* decoded =
      image.format == PixelFormat::Rgba
          ? WebPDecodeRGBAInto(bytes.data(), bytes.size(), image.samples.data(),
                               image.samples.size(), static_cast<int>(stride))
          : WebPDecodeRGBInto(bytes.data(), bytes.size(), image.samples.data(),
                              image.samples.size(), static_cast<int>(stride));
  // These calls report failure only as null, with no status to describe. A file with a sound
  // header but damaged pixel data ends up here.
  if (decoded == nullptr) return fail("the WebP data could not be decoded");
  return image;
}

}  // namespace qv::printer::image_formats
