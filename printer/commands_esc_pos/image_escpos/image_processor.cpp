#include "printer/commands_esc_pos/image_escpos/image_processor.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "printer/commands_esc_pos/escpos.hpp"
#include "printer/commands_esc_pos/image_escpos/base64.hpp"
#include "printer/commands_esc_pos/image_escpos/exif_orientation.hpp"
#include "printer/commands_esc_pos/image_escpos/image_decoder.hpp"
#include "printer/commands_esc_pos/image_escpos/lanczos.hpp"

namespace qv::printer {
namespace {

constexpr std::uint8_t kPaper = 255;
constexpr int kThreshold = 127;  // gray below this prints

// A data URL carries its base64 after the first comma (up to a second one, if any); the
// media type before it is not looked at.
std::string_view base64_payload(std::string_view data) {
  const std::size_t comma = data.find(',');
  if (comma == std::string_view::npos) return data;
  const std::string_view rest = data.substr(comma + 1);
  return rest.substr(0, rest.find(','));
}

// How colour becomes gray depends on whether the decoded picture had alpha.
enum class GrayRule : std::uint8_t {
  // Rec. 709 luma in integers; gray pictures keep their values.
  Luma,
  // Rec. 601 weights in single precision; a pixel less than half opaque is paper.
  TransparentIsPaper,
};

// Partly transparent pixels laid over white paper first, so that a shrunk picture's edges
// blend into paper rather than into whatever colour hides under alpha 0. Only pictures that
// are scaled are laid over white.
enum class OverWhite : std::uint8_t { No, Yes };

// c × a + (1 − a) × 255 with a = alpha / 255, in single precision, for every value and
// alpha: a table built once instead of a division per channel of every pixel.
using BlendTable = std::array<std::array<std::uint8_t, 256>, 256>;

const BlendTable& blend_table() {
  static const BlendTable table = [] {
    BlendTable built{};
    for (std::size_t alpha = 0; alpha < 256; ++alpha) {
      const float a = static_cast<float>(alpha) / 255.0F;
      const float paper = (1.0F - a) * 255.0F;
      for (std::size_t value = 0; value < 256; ++value) {
        const float blended = static_cast<float>(value) * a + paper;
        built[alpha][value] = static_cast<std::uint8_t>(std::clamp(blended, 0.0F, 255.0F));
      }
    }
    return built;
  }();
  return table;
}

std::uint8_t weighted_gray(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const float weighted = 0.299F * static_cast<float>(r) + 0.587F * static_cast<float>(g) +
                         0.114F * static_cast<float>(b);
  // min and max rather than std::clamp: they compile to branch-free instructions.
  return static_cast<std::uint8_t>(std::min(std::max(weighted, 0.0F), 255.0F));
}

// A pixel's samples as one number, to tell a pixel that repeats the one before it.
template <std::size_t kChannels>
std::uint32_t pixel_key(const std::uint8_t* in) {
  std::uint32_t key = 0;
  std::memcpy(&key, in, kChannels);
  return key;
}

// One row's gray, the pixel format fixed at compile time so the loop has no branches on it.
// Logos are mostly runs of one colour (paper, ink, transparency), so a pixel equal to the one
// before it takes that one's gray without the arithmetic.
template <PixelFormat kFormat>
void to_gray_as(const std::uint8_t* in, std::size_t width, GrayRule rule, OverWhite over_white,
                std::uint8_t* gray) {
  constexpr std::size_t kChannels = channel_count(kFormat);
  constexpr bool kColour = kFormat == PixelFormat::Rgb || kFormat == PixelFormat::Rgba;
  const BlendTable& blends = blend_table();
  const auto gray_of = [&](const std::uint8_t* pixel) -> std::uint8_t {
    std::uint8_t r = pixel[0];
    std::uint8_t g = kColour ? pixel[1] : pixel[0];
    std::uint8_t b = kColour ? pixel[2] : pixel[0];
    std::uint8_t alpha = has_alpha(kFormat) ? pixel[kChannels - 1] : 255;
    if (over_white == OverWhite::Yes && alpha < 255) {
      const auto& blend = blends[alpha];
      r = blend[r];
      g = blend[g];
      b = blend[b];
      alpha = 255;
    }
    if (rule == GrayRule::Luma) {
      return kColour ? static_cast<std::uint8_t>((2126U * r + 7152U * g + 722U * b) / 10000U) : r;
    }
    return alpha < 128 ? kPaper : weighted_gray(r, g, b);
  };
  if (width == 0) return;
  std::uint32_t last_key = pixel_key<kChannels>(in);
  std::uint8_t last_gray = gray_of(in);
  for (std::size_t x = 0; x < width; ++x) {
    const std::uint8_t* pixel = in + x * kChannels;
    const std::uint32_t key = pixel_key<kChannels>(pixel);
    if (key != last_key) {
      last_key = key;
      last_gray = gray_of(pixel);
    }
    gray[x] = last_gray;
  }
}

// Row y of the picture in gray.
void gray_row(const PixelImage& image, std::uint32_t y, GrayRule rule, OverWhite over_white,
              std::span<std::uint8_t> gray) {
  const std::uint8_t* in =
      image.samples.data() + std::size_t{y} * image.width * channel_count(image.format);
  switch (image.format) {
    case PixelFormat::Gray:
      to_gray_as<PixelFormat::Gray>(in, gray.size(), rule, over_white, gray.data());
      break;
    case PixelFormat::GrayAlpha:
      to_gray_as<PixelFormat::GrayAlpha>(in, gray.size(), rule, over_white, gray.data());
      break;
    case PixelFormat::Rgb:
      to_gray_as<PixelFormat::Rgb>(in, gray.size(), rule, over_white, gray.data());
      break;
    case PixelFormat::Rgba:
      to_gray_as<PixelFormat::Rgba>(in, gray.size(), rule, over_white, gray.data());
      break;
  }
}

// Gray rows, top to bottom, made black and white straight into the raster's bits: by the
// threshold, or by Floyd-Steinberg error diffusion in integers. Accumulated values are not
// clamped, and each share is its own e × k / 16 truncated toward zero. Only one row of values
// is held: the shares the row below has gathered so far.
class BlackAndWhite {
 public:
  BlackAndWhite(MonoImage& image, Dithering dithering)
      : image_(image),
        dithering_(dithering),
        below_(dithering == Dithering::On ? image.width : 0, 0) {}

  void take(std::span<const std::uint8_t> gray) {
    std::uint8_t* bits = image_.raster.data() + std::size_t{next_row_} * image_.row_bytes();
    const bool has_below = ++next_row_ < image_.height;
    if (dithering_ == Dithering::Off) {
      Bits out(bits);
      for (const std::uint8_t value : gray) out.push(value < kThreshold);
      out.flush();
    } else if (has_below) {
      diffuse<true>(gray, bits);
    } else {
      diffuse<false>(gray, bits);
    }
  }

 private:
  // Packs one row's dots into its bytes, eight at a time, so each byte is written once.
  class Bits {
   public:
    explicit Bits(std::uint8_t* out) : out_(out) {}
    void push(bool ink) {
      byte_ = static_cast<unsigned>(byte_ << 1U) | static_cast<unsigned>(ink);
      if (++count_ == 8) {
        *out_++ = static_cast<std::uint8_t>(byte_);
        byte_ = 0;
        count_ = 0;
      }
    }
    // The last byte's pixels go to its top bits.
    void flush() {
      if (count_ > 0) *out_ = static_cast<std::uint8_t>(byte_ << (8 - count_));
    }

   private:
    std::uint8_t* out_;
    unsigned byte_ = 0;
    unsigned count_ = 0;
  };

  // The shares for the pixel to the right and for the two not yet final pixels of the row
  // below are carried in registers; below_[x - 1] is final once pixel x has given its share,
  // and is written over the value the row just read there.
  template <bool kHasBelow>
  void diffuse(std::span<const std::uint8_t> gray, std::uint8_t* bits) {
    const std::size_t width = gray.size();
    std::int32_t right = 0;
    std::int32_t below_left = 0;
    std::int32_t below_here = 0;
    Bits out(bits);
    for (std::size_t x = 0; x < width; ++x) {
      const std::int32_t value = gray[x] + below_[x] + right;
      // Without a branch: after diffusion the outcome is close to random, and a mispredicted
      // jump per pixel would cost more than the arithmetic.
      const bool paper = value >= kThreshold;
      out.push(!paper);
      const std::int32_t error = value - static_cast<std::int32_t>(paper) * kPaper;
      right = error * 7 / 16;
      if constexpr (kHasBelow) {
        if (x > 0) below_[x - 1] = below_left + error * 3 / 16;
        below_left = below_here + error * 5 / 16;
        below_here = error * 1 / 16;
      }
    }
    out.flush();
    if constexpr (kHasBelow) {
      if (width > 0) below_[width - 1] = below_left;
    }
  }

  MonoImage& image_;
  Dithering dithering_;
  std::uint32_t next_row_ = 0;
  std::vector<std::int32_t> below_;
};

std::uint8_t size_mode(std::string_view size) {
  if (size == "double_width") return 1;
  if (size == "double_height") return 2;
  if (size == "quadruple") return 3;
  return 0;
}

RasterAlign raster_align(std::string_view align) {
  if (align == "left") return RasterAlign::Left;
  if (align == "right") return RasterAlign::Right;
  return RasterAlign::Center;
}

}  // namespace

Result<MonoImage> process_image(std::string_view data, std::uint32_t target_width,
                                Dithering dithering) {
  if (data.empty()) return fail("Image data cannot be empty");
  auto bytes = decode_base64(base64_payload(data));
  if (!bytes) return fail("Error decoding base64: " + bytes.error());
  auto decoded = decode_image(*bytes);
  if (!decoded) return fail("Error loading image: " + decoded.error());

  const GrayRule rule = has_alpha(decoded->format) ? GrayRule::TransparentIsPaper : GrayRule::Luma;
  const PixelImage image = apply_orientation(std::move(*decoded), read_exif_orientation(*bytes));
  // Decoded rows are made gray, scaled and made black and white one at a time, so nothing
  // picture-sized is held besides the decoded picture and the result.
  MonoImage mono{image.width, image.height, {}};
  if (image.width > target_width) {
    const double height = static_cast<double>(image.height) * target_width / image.width;
    mono.width = target_width;
    mono.height = static_cast<std::uint32_t>(std::clamp(height, 0.0, 4294967295.0));
  }
  mono.raster.resize(mono.row_bytes() * mono.height);
  BlackAndWhite black_and_white(mono, dithering);
  if (image.width > target_width) {
    // Both gray rules are weighted sums of the colour channels, and resampling is linear, so
    // taking gray first gives what resampling every channel would, up to one gray level of
    // rounding, for a third of the work.
    resample_lanczos3_rows(
        image.width, image.height, mono.width, mono.height,
        [&](std::uint32_t y, std::span<std::uint8_t> gray) {
          gray_row(image, y, rule, OverWhite::Yes, gray);
        },
        [&](std::span<const std::uint8_t> gray) { black_and_white.take(gray); });
  } else {
    std::vector<std::uint8_t> gray(image.width);
    for (std::uint32_t y = 0; y < image.height; ++y) {
      gray_row(image, y, rule, OverWhite::No, gray);
      black_and_white.take(gray);
    }
  }
  return mono;
}

Result<Bytes> raster_bytes(const MonoImage& image, RasterAlign align, std::uint8_t mode) {
  const std::uint32_t row_bytes = (image.width + 7) / 8;
  if (image.height > kMaxRasterRows) {
    return fail("Image height " + std::to_string(image.height) + " exceeds the maximum of " +
                std::to_string(kMaxRasterRows) + " raster rows");
  }
  Bytes out;
  escpos::justify(out, static_cast<Align>(align));
  escpos::raster_head(out, mode, static_cast<std::uint16_t>(row_bytes),
                      static_cast<std::uint16_t>(image.height));
  append(out, image.raster);
  escpos::justify(out, Align::Left);
  escpos::line_feed(out);
  return out;
}

Result<Bytes> render_image(const Image& section, std::uint32_t dots_per_line) {
  const std::uint32_t target =
      section.max_width > 0 && static_cast<std::uint32_t>(section.max_width) < dots_per_line
          ? static_cast<std::uint32_t>(section.max_width)
          : dots_per_line;
  QV_TRY_ASSIGN(auto mono, process_image(section.data, target,
                                         section.dithering ? Dithering::On : Dithering::Off));
  return raster_bytes(mono, raster_align(section.align), size_mode(section.size));
}

}  // namespace qv::printer
