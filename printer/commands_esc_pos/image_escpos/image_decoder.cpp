/*
 * Recognises a picture format by its leading bytes and hands the bytes to the decoder for it. A
 * table pairs signatures with decoders, and a null decoder marks a format that is refused by name.
 * PNM is tried after the table, as it has a range of digits rather than one fixed magic. The size
 * check here is shared with the format decoders, which call it themselves.
 */
#include "printer/commands_esc_pos/image_escpos/image_decoder.hpp"

#include <array>
#include <string>
#include <string_view>

#include "printer/commands_esc_pos/image_escpos/format_decoders.hpp"

namespace qv::printer {
namespace image_formats {

Status check_dimensions(std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0) {
    return fail("image size " + std::to_string(width) + " x " + std::to_string(height) +
                " has no pixels");
  }
  if (width > kMaxImageSide || height > kMaxImageSide) {
    return fail("image size " + std::to_string(width) + " x " + std::to_string(height) +
                " exceeds the limit of " + std::to_string(kMaxImageSide) + " pixels per side");
  }
  // The side limit comes first and keeps this product small. 8000 × 5000 is exactly 40,000,000 and
  // passes; 8000 × 5001 is refused.
  if (width * height > kMaxImagePixels) {
    return fail("image size " + std::to_string(width) + " x " + std::to_string(height) +
                " exceeds the limit of " + std::to_string(kMaxImagePixels / 1'000'000) +
                " megapixels");
  }
  return {};
}

}  // namespace image_formats

namespace {

using Decoder = Result<PixelImage> (*)(std::span<const std::uint8_t>);

struct Signature {
  std::string_view name;
  std::string_view magic;           // at offset 0
  Decoder decoder;                  // null: recognised, but not a format we print
  std::string_view form_type = {};  // at offset 8, for formats inside a RIFF container
};

bool has_at(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view magic) {
  if (bytes.size() < offset + magic.size()) return false;
  for (std::size_t i = 0; i < magic.size(); ++i) {
    // The cast matters for magic bytes above 0x7F: where char is signed, 0x89 would be -119 and
    // never equal 137.
    if (bytes[offset + i] != static_cast<std::uint8_t>(magic[i])) return false;
  }
  return true;
}

bool matches(std::span<const std::uint8_t> bytes, const Signature& signature) {
  return has_at(bytes, 0, signature.magic) && has_at(bytes, 8, signature.form_type);
}

bool is_pnm(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6';
}

using namespace std::string_view_literals;

// The sv suffix keeps zero bytes in the magic; without it "II*\x00" would lose its last byte and
// ICO's would be cut at its first.
constexpr std::array<Signature, 13> kSignatures = {{
    {"PNG", "\x89PNG\r\n\x1A\n"sv, image_formats::decode_png},
    {"JPEG", "\xFF\xD8\xFF"sv, image_formats::decode_jpeg},
    {"GIF", "GIF87a"sv, image_formats::decode_gif},
    {"GIF", "GIF89a"sv, image_formats::decode_gif},
    {"WebP", "RIFF"sv, image_formats::decode_webp, "WEBP"sv},
    {"BMP", "BM"sv, image_formats::decode_bmp},
    {"ICO", "\x00\x00\x01\x00"sv, nullptr},
    {"TIFF", "II*\x00"sv, nullptr},
    {"TIFF", "MM\x00*"sv, nullptr},
    {"DDS", "DDS "sv, nullptr},
    {"Radiance HDR", "#?RADIANCE"sv, nullptr},
    {"Radiance HDR", "#?RGBE"sv, nullptr},
    {"OpenEXR", "\x76\x2F\x31\x01"sv, nullptr},
}};

}  // namespace

Result<PixelImage> decode_image(std::span<const std::uint8_t> bytes) {
  for (const Signature& signature : kSignatures) {
    // The first match is final: if its decoder fails, that failure is returned and no other format
    // is tried.
    if (!matches(bytes, signature)) continue;
    if (signature.decoder == nullptr) {
      return fail("the " + std::string(signature.name) + " format is not supported");
    }
    return signature.decoder(bytes);
  }
  if (is_pnm(bytes)) return image_formats::decode_pnm(bytes);
  return fail("the image format could not be determined");
}

}  // namespace qv::printer
