// GIF through giflib: the first frame, laid on the logical screen.

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "printer/commands_esc_pos/image_escpos/format_decoders.hpp"
#include "printer/commands_esc_pos/image_escpos/image_decoder.hpp"

namespace qv::printer::image_formats {
namespace {

// The read position over the caller's bytes. giflib keeps a pointer to it, so it must outlive the
// GifFile opened on it; offset never passes the end, as read_bytes advances by no more than what
// is left.
struct GifSource {
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;
};

// Near the end it gives fewer bytes than asked for, which giflib takes as a read error.
int read_bytes(GifFileType* gif, GifByteType* out, int length) {
  auto* source = static_cast<GifSource*>(gif->UserData);
  const std::size_t wanted = length > 0 ? static_cast<std::size_t>(length) : 0;
  const std::size_t count = std::min(wanted, source->bytes.size() - source->offset);
  std::memcpy(out, source->bytes.data() + source->offset, count);
  source->offset += count;
  return static_cast<int>(count);
}

// Owns the giflib handle and closes it on every return path. Copies and moves are deleted because
// two owners would close the same handle twice.
class GifFile {
 public:
  explicit GifFile(GifSource& source) : gif_(DGifOpen(&source, read_bytes, &open_error_)) {}
  ~GifFile() {
    int ignored = 0;
    if (gif_ != nullptr) DGifCloseFile(gif_, &ignored);
  }
  GifFile(const GifFile&) = delete;
  GifFile& operator=(const GifFile&) = delete;
  GifFile(GifFile&&) = delete;
  GifFile& operator=(GifFile&&) = delete;

  GifFileType* get() const { return gif_; }
  // For use when get() gives null; failure() reads the error from the handle and so needs an open
  // one.
  Failure open_failure() const { return describe(open_error_); }
  Failure failure() const { return describe(gif_->Error); }

 private:
  static Failure describe(int code) {
    const char* text = GifErrorString(code);
    return fail(text != nullptr ? text : "unknown GIF error " + std::to_string(code));
  }

  // Must stay declared before gif_: members are initialised in this order, and a later zero would
  // wipe out the code that DGifOpen stored.
  int open_error_ = 0;
  GifFileType* gif_;
};

// Outside the 0 to 255 of a pixel index, so the comparison while drawing never matches it.
constexpr int kNoTransparency = -1;

// Reads one extension; a graphic control block gives the coming frame's transparent colour.
bool read_extension(GifFileType* gif, int& transparent_index) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
  // block[0] is the byte count, bit 0 of block[1] says whether a transparent colour is set, and
  // block[4] is its index. A later control block replaces the result of an earlier one.
  if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
    transparent_index = (block[1] & 0x01) != 0 ? block[4] : kNoTransparency;
  }
  // The remaining sub-blocks must be read through before giflib can reach the next record.
  while (block != nullptr) {
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  }
  return true;
}

}  // namespace

Result<PixelImage> decode_gif(std::span<const std::uint8_t> bytes) {
  GifSource source{bytes, 0};
  GifFile file(source);
  GifFileType* gif = file.get();
  if (gif == nullptr) return file.open_failure();
  // A negative side becomes 0, which check_dimensions refuses, rather than a huge unsigned number.
  const auto screen_width = static_cast<std::uint32_t>(std::max(gif->SWidth, 0));
  const auto screen_height = static_cast<std::uint32_t>(std::max(gif->SHeight, 0));
  QV_TRY(check_dimensions(screen_width, screen_height));

  int transparent_index = kNoTransparency;
  for (;;) {
    GifRecordType record{};
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) return file.failure();
    if (record == TERMINATE_RECORD_TYPE) return fail("the GIF file holds no image");
    if (record == EXTENSION_RECORD_TYPE) {
      if (!read_extension(gif, transparent_index)) return file.failure();
      continue;
    }
    if (record == IMAGE_DESC_RECORD_TYPE) break;
  }
  if (DGifGetImageDesc(gif) == GIF_ERROR) return file.failure();

  const GifImageDesc& frame = gif->Image;
  // The frame's own colour table takes precedence over the one for the whole screen.
  const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  if (colours == nullptr) return fail("the GIF file has no colour table");
  // The frame has its own size, apart from the screen checked above, and its width sets the size
  // of the line buffer.
  if (frame.Width <= 0 || frame.Height <= 0 || frame.Width > static_cast<int>(kMaxImageSide) ||
      frame.Height > static_cast<int>(kMaxImageSide)) {
    return fail("the GIF frame size " + std::to_string(frame.Width) + " x " +
                std::to_string(frame.Height) + " is out of range");
  }
  const auto left = static_cast<std::uint32_t>(std::max(frame.Left, 0));
  const auto top = static_cast<std::uint32_t>(std::max(frame.Top, 0));
  const auto frame_width = static_cast<std::uint32_t>(frame.Width);
  const auto frame_height = static_cast<std::uint32_t>(frame.Height);
  // On a 100 × 50 screen, a 100 × 40 frame leaves ten rows uncovered, so the picture gets alpha
  // and those rows stay transparent.
  const bool covers_screen =
      left == 0 && top == 0 && frame_width >= screen_width && frame_height >= screen_height;

  PixelImage image;
  image.width = screen_width;
  image.height = screen_height;
  image.format =
      transparent_index == kNoTransparency && covers_screen ? PixelFormat::Rgb : PixelFormat::Rgba;
  const std::size_t channels = channel_count(image.format);
  // Zero means transparent in Rgba and black in Rgb; pixels skipped below keep it.
  image.samples.assign(std::size_t{screen_width} * screen_height * channels, 0);

  // Interlaced frames arrive in four passes of rows.
  static constexpr std::array<std::uint32_t, 4> kPassStart = {0, 4, 2, 1};
  // For ten rows the passes bring 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9.
  static constexpr std::array<std::uint32_t, 4> kPassStep = {8, 8, 4, 2};
  const std::size_t passes = frame.Interlace ? 4 : 1;
  std::vector<GifPixelType> line(frame_width);
  for (std::size_t pass = 0; pass < passes; ++pass) {
    const std::uint32_t start = frame.Interlace ? kPassStart[pass] : 0;
    const std::uint32_t step = frame.Interlace ? kPassStep[pass] : 1;
    for (std::uint32_t row = start; row < frame_height; row += step) {
      // Read even when the row falls below the screen, since lines come in sequence and skipping
      // the read would shift the later ones.
      if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return file.failure();
      const std::uint32_t y = top + row;
      if (y >= screen_height) continue;
      for (std::uint32_t column = 0; column < frame_width && left + column < screen_width;
           ++column) {
        const int index = line[column];
        if (index == transparent_index || index >= colours->ColorCount) continue;
        std::uint8_t* pixel =
            &image.samples[(std::size_t{y} * screen_width + left + column) * channels];
        const GifColorType& colour = colours->Colors[index];
        pixel[0] = colour.Red;
        pixel[1] = colour.Green;
        pixel[2] = colour.Blue;
        if (channels == 4) pixel[3] = 255;
      }
    }
  }
  return image;
}

}  // namespace qv::printer::image_formats
