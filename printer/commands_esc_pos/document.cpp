#include "printer/commands_esc_pos/document.hpp"

#include <algorithm>
#include <variant>

#include "printer/commands_esc_pos/codes/codes.hpp"
#include "printer/commands_esc_pos/encoding/encoding.hpp"
#include "printer/commands_esc_pos/image_escpos/image_processor.hpp"
#include "printer/commands_esc_pos/styles.hpp"
#include "printer/commands_esc_pos/table_render.hpp"
#include "printer/commands_esc_pos/text.hpp"

namespace qv::printer {
namespace {

constexpr std::uint8_t kLf = 0x0A;

// Renders the sections of one job in order. Only GlobalStyles sections change `current_`.
class Renderer {
 public:
  explicit Renderer(const PrintJobRequest& request)
      : options_(request.options),
        settings_(encoding_settings(request.options.code_page)),
        metrics_(paper_metrics(request.paper_size)),
        current_(starting_styles()) {}

  Result<Bytes> operator()(const Title& s) const { return render_text(s, current_, settings_); }
  Result<Bytes> operator()(const Subtitle& s) const { return render_text(s, current_, settings_); }
  Result<Bytes> operator()(const Text& s) const { return render_text(s, current_, settings_); }
  Result<Bytes> operator()(const Feed& s) const { return render_feed(s); }
  Result<Bytes> operator()(const Cut& s) const { return render_cut(s, options_.cut_paper); }
  Result<Bytes> operator()(const Beep& s) const { return render_beep(s, options_.beep); }
  Result<Bytes> operator()(const Drawer& s) const { return render_drawer(s); }
  Result<Bytes> operator()(const Logo& s) const { return render_logo(s); }
  Result<Bytes> operator()(const Line& s) const {
    return render_line(s, current_, metrics_.chars_per_line);
  }
  Result<Bytes> operator()(const Table& s) const {
    return render_table(s, metrics_.chars_per_line, settings_);
  }
  Result<Bytes> operator()(const GlobalStyles& s) {
    Bytes out = style_change(current_, s);
    current_ = s;
    return out;
  }

  Result<Bytes> operator()(const Qr& s) const { return render_qr(s, current_); }
  Result<Bytes> operator()(const Barcode& s) const { return render_barcode(s, current_); }
  Result<Bytes> operator()(const DataMatrixModel& s) const { return render_datamatrix(s); }
  Result<Bytes> operator()(const Pdf417& s) const { return render_pdf417(s); }
  Result<Bytes> operator()(const Image& s) const {
    return render_image(s, static_cast<std::uint32_t>(metrics_.dots_per_line));
  }

 private:
  PrinterOptions options_;
  EncodingSettings settings_;
  PaperMetrics metrics_;
  GlobalStyles current_;
};

}  // namespace

Result<Bytes> render_feed(const Feed& section) {
  if (section.feed_type == "lines") return Bytes{0x1B, 0x64, section.value};
  if (section.feed_type == "dots") return Bytes{0x1B, 0x4A, section.value};
  if (section.feed_type == "line_feed") return Bytes(section.value, kLf);
  return fail("Unknown feed type");
}

Bytes render_cut(const Cut& section, bool cut_paper) {
  // Parentheses on purpose: braces would give the two bytes 08 0A.
  if (!cut_paper) return Bytes(8, kLf);
  const std::uint8_t mode = section.mode == "partial_alt2" ? 0x42 : 0x41;
  return {0x1D, 0x56, mode, section.feed};
}

Bytes render_beep(const Beep& section, bool beep) {
  if (!beep) return {};
  const auto times = std::clamp<std::uint8_t>(section.times, 1, 9);
  const std::uint8_t duration =
      (section.duration == 0 || section.duration > 9) ? 9 : section.duration;
  return {0x1B, 0x28, 0x41, 0x03, 0x00, 0x61, times, duration};
}

Bytes render_drawer(const Drawer& section) {
  const std::uint8_t pin = section.pin == 2 ? 0 : 1;
  const auto pulse = static_cast<std::uint8_t>(std::min(section.pulse_time / 2, 255));
  return {0x1B, 0x70, pin, pulse, pulse};
}

Bytes render_logo(const Logo& section) {
  std::uint8_t mode = 0;
  if (section.mode == "double_width") mode = 1;
  if (section.mode == "double_height") mode = 2;
  if (section.mode == "quadruple") mode = 3;
  return {0x1C, 0x70, section.key_code, mode, kLf};
}

Result<Bytes> generate_document(const PrintJobRequest& request) {
  if (request.sections.empty()) return fail("No sections to print");
  if (request.printer.empty()) return fail("Printer not specified");

  Bytes out{0x1B, 0x40, 0x1B, 0x74, request.options.code_page.code_page};
  Renderer renderer(request);
  for (const PrintSection& section : request.sections) {
    QV_TRY_ASSIGN(auto bytes, std::visit(renderer, section));
    append(out, bytes);
  }

  if (request.options.cut_paper) {
    append(out, {0x1D, 0x56, 0x41, 0x00});
  } else {
    append(out, {0x1B, 0x64, 0x05});
  }
  if (request.options.open_cash_drawer) append(out, {0x1B, 0x70, 0x00, 0x32, 0x32});
  return out;
}

}  // namespace qv::printer
