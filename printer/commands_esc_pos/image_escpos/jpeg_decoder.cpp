// JPEG through libjpeg-turbo. Its errors arrive by longjmp, so every object with a
// destructor lives in the frame that calls setjmp and is created before it.

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE declared first

#include <jpeglib.h>

#include <array>

#include <string>

#include "printer/commands_esc_pos/image_escpos/format_decoders.hpp"

namespace qv::printer::image_formats {
namespace {

struct ErrorManager {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  std::array<char, JMSG_LENGTH_MAX> message;
};

void on_error(j_common_ptr info) {
  // The manager is the first member, so libjpeg's pointer to it points at the whole.
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  info->err->format_message(info, errors->message.data());
  // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-array-to-pointer-decay): a C jmp_buf
  std::longjmp(errors->jump, 1);
}

// Warnings (a corrupt but decodable stream) are not printed anywhere.
void on_message(j_common_ptr /*info*/) {}

// A progressive JPEG may hold any number of scans, and each one runs over the whole
// picture: a few kilobytes of repeated scans could keep the decoder busy for minutes.
// Real pictures have about ten.
constexpr int kMaxScans = 500;

void on_progress(j_common_ptr info) {
  // The common part heads the decompressor, as libjpeg itself relies on.
  const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number <= kMaxScans) return;
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  std::snprintf(errors->message.data(), errors->message.size(),
                "the JPEG file has more than %d scans", kMaxScans);
  // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-array-to-pointer-decay): a C jmp_buf
  std::longjmp(errors->jump, 1);
}

class Decompressor {
 public:
  explicit Decompressor(ErrorManager& errors) {
    info_.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = on_error;
    errors.manager.output_message = on_message;
    progress_.progress_monitor = on_progress;
  }
  ~Decompressor() {
    if (created_) jpeg_destroy_decompress(&info_);
  }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
  Decompressor(Decompressor&&) = delete;
  Decompressor& operator=(Decompressor&&) = delete;

  // Called after setjmp: creation itself may fail through the error manager.
  void create() {
    jpeg_create_decompress(&info_);
    info_.progress = &progress_;
    created_ = true;
  }
  jpeg_decompress_struct& info() { return info_; }

 private:
  jpeg_decompress_struct info_{};
  jpeg_progress_mgr progress_{};
  bool created_ = false;
};

// Four-colour pixels to RGB. Adobe's writers store CMYK inverted, which is what nearly every
// CMYK JPEG carries; other writers store it plain.
void cmyk_to_rgb(std::vector<std::uint8_t>& samples, bool inverted) {
  const std::size_t pixels = samples.size() / 4;
  for (std::size_t i = 0; i < pixels; ++i) {
    std::uint32_t c = samples[4 * i];
    std::uint32_t m = samples[4 * i + 1];
    std::uint32_t y = samples[4 * i + 2];
    std::uint32_t k = samples[4 * i + 3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    samples[3 * i] = static_cast<std::uint8_t>(c * k / 255);
    samples[3 * i + 1] = static_cast<std::uint8_t>(m * k / 255);
    samples[3 * i + 2] = static_cast<std::uint8_t>(y * k / 255);
  }
  samples.resize(pixels * 3);
}

}  // namespace

Result<PixelImage> decode_jpeg(std::span<const std::uint8_t> bytes) {
  ErrorManager errors{};
  Decompressor decompressor(errors);
  PixelImage image;
  Status limits;
  jpeg_decompress_struct& info = decompressor.info();
  // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-array-to-pointer-decay): a C jmp_buf
  if (setjmp(errors.jump)) return fail(std::string(errors.message.data()));

  decompressor.create();
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  limits = check_dimensions(info.image_width, info.image_height);
  if (!limits) return limits.failure();

  const bool four_colour = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  if (info.jpeg_color_space == JCS_GRAYSCALE) {
    info.out_color_space = JCS_GRAYSCALE;
  } else {
    info.out_color_space = four_colour ? JCS_CMYK : JCS_RGB;
  }
  jpeg_start_decompress(&info);

  image.width = info.output_width;
  image.height = info.output_height;
  image.format = info.out_color_space == JCS_GRAYSCALE ? PixelFormat::Gray : PixelFormat::Rgb;
  const std::size_t row_bytes =
      std::size_t{info.output_width} * static_cast<std::size_t>(info.output_components);
  image.samples.resize(row_bytes * image.height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image.samples.data() + std::size_t{info.output_scanline} * row_bytes;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);

  if (four_colour) cmyk_to_rgb(image.samples, info.saw_Adobe_marker != 0);
  return image;
}

}  // namespace qv::printer::image_formats
