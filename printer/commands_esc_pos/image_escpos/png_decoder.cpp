// PNG through libpng. libpng reports errors by longjmp, so every object with a destructor
// lives in the frame that calls setjmp and is created before it: a jump back never skips
// a destructor.

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "printer/commands_esc_pos/image_escpos/byte_order.hpp"
#include "printer/commands_esc_pos/image_escpos/format_decoders.hpp"

namespace qv::printer::image_formats {
namespace {

struct PngSource {
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;
  std::string error;
};

void read_bytes(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (length > source->bytes.size() - source->offset) png_error(png, "unexpected end of data");
  std::memcpy(out, source->bytes.data() + source->offset, length);
  source->offset += length;
}

void on_error(png_structp png, png_const_charp message) {
  static_cast<PngSource*>(png_get_error_ptr(png))->error = message;
  png_longjmp(png, 1);
}

void on_warning(png_structp /*png*/, png_const_charp /*message*/) {}

class PngReader {
 public:
  explicit PngReader(PngSource& source)
      : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, on_error, on_warning)),
        info_(png_ != nullptr ? png_create_info_struct(png_) : nullptr) {}
  ~PngReader() { png_destroy_read_struct(&png_, &info_, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;
  PngReader(PngReader&&) = delete;
  PngReader& operator=(PngReader&&) = delete;

  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_;
  png_infop info_;
};

PixelFormat format_of(png_byte color_type) {
  switch (color_type) {
    case PNG_COLOR_TYPE_GRAY:
      return PixelFormat::Gray;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return PixelFormat::GrayAlpha;
    case PNG_COLOR_TYPE_RGB:
      return PixelFormat::Rgb;
    default:
      return PixelFormat::Rgba;
  }
}

}  // namespace

Result<PixelImage> decode_png(std::span<const std::uint8_t> bytes) {
  // libpng reads every chunk up to the pixel data before it reports the size, so the size
  // is taken from the header chunk, which must come first, before libpng sees anything.
  constexpr std::uint32_t kHeaderChunk = 0x49484452;  // "IHDR"
  const auto width = read_u32(bytes, 16, Endian::Big);
  const auto height = read_u32(bytes, 20, Endian::Big);
  if (read_u32(bytes, 12, Endian::Big) != kHeaderChunk || !width || !height) {
    return fail("the PNG file does not start with its header chunk");
  }
  QV_TRY(check_dimensions(*width, *height));
  if (std::optional<PixelImage> quick = decode_png_quickly(bytes)) return std::move(*quick);
  return decode_png_with_libpng(bytes);
}

Result<PixelImage> decode_png_with_libpng(std::span<const std::uint8_t> bytes) {
  PngSource source{bytes, 0, {}};
  PngReader reader(source);
  PixelImage image;
  std::vector<std::uint8_t> raw;
  std::vector<png_bytep> rows;
  if (reader.png() == nullptr || reader.info() == nullptr) return fail("out of memory");
  png_structp png = reader.png();
  png_infop info = reader.info();
  if (setjmp(png_jmpbuf(png))) return fail(source.error);

  png_set_read_fn(png, &source, read_bytes);
  // Every chunk, the pixel data's included, carries a CRC that libpng checks; the zlib
  // stream's own Adler-32 inside them adds nothing but time.
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  png_read_info(png, info);

  const png_byte color_type = png_get_color_type(png, info);
  if (color_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (color_type == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) {
    png_set_expand_gray_1_2_4_to_8(png);
  }
  if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  image.width = png_get_image_width(png, info);
  image.height = png_get_image_height(png, info);
  image.format = format_of(png_get_color_type(png, info));
  const bool wide = png_get_bit_depth(png, info) == 16;
  const std::size_t row_bytes = png_get_rowbytes(png, info);
  raw.resize(row_bytes * image.height);
  rows.resize(image.height);
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = raw.data() + y * row_bytes;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);

  if (wide) {
    // 16-bit samples are stored big-endian; bring each to 8 bits.
    image.samples.resize(raw.size() / 2);
    for (std::size_t i = 0; i < image.samples.size(); ++i) {
      image.samples[i] = scale_16_to_8((std::uint32_t{raw[2 * i]} << 8) | raw[2 * i + 1]);
    }
  } else {
    image.samples = std::move(raw);
  }
  return image;
}

}  // namespace qv::printer::image_formats
