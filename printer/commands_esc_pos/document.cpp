/*
 * Turns one print job into a single ESC/POS byte buffer. generate_document refuses a job without
 * sections or a printer, reserves room from the SizeEstimate totals, writes the start-up commands
 * and then visits the sections in order with one Renderer. That object carries the current styles
 * from section to section, so what a section prints can depend on the GlobalStyles before it. All
 * output goes to the same buffer, whose size is checked against kMaxDocumentBytes along the way,
 * and the closing commands follow the last section.
 */
#include "printer/commands_esc_pos/document.hpp"

#include <algorithm>
#include <variant>

#include "printer/commands_esc_pos/codes/codes.hpp"
#include "printer/commands_esc_pos/encoding/encoding.hpp"
#include "printer/commands_esc_pos/escpos.hpp"
#include "printer/commands_esc_pos/image_escpos/image_processor.hpp"
#include "printer/commands_esc_pos/styles.hpp"
#include "printer/commands_esc_pos/table_render.hpp"
#include "printer/commands_esc_pos/text.hpp"

namespace qv::printer {
namespace {

// Room for the commands around a section's own bytes (styles in and out, LF).
constexpr std::size_t kSectionOverhead = 32;

std::size_t text_size(const std::vector<Text>& cells) {
  std::size_t size = 0;
  for (const Text& cell : cells) size += cell.text.size();
  return size;
}

// What a section will most likely take: its text once (ASCII is one byte a character), a
// table's padding of every line, a code's data with its commands. Pictures grow the buffer.
struct SizeEstimate {
  // Columns of the job's paper; only the table and line estimates depend on it.
  int chars_per_line;

  std::size_t operator()(const Text& s) const { return s.text.size() + kSectionOverhead; }
  std::size_t operator()(const Table& s) const {
    std::size_t size = s.header ? text_size(*s.header) : 0;
    for (const std::vector<Text>& row : s.body) size += text_size(row);
    const std::size_t rows = s.body.size() + (s.header ? 1 : 0);
    // One full line and its line feed per row, on top of the text: at 48 columns, a header and
    // three body rows add 4 * 49 = 196 bytes.
    return size + rows * (static_cast<std::size_t>(chars_per_line) + 1) + kSectionOverhead;
  }
  std::size_t operator()(const Qr& s) const { return s.data.size() + 2 * kSectionOverhead; }
  std::size_t operator()(const Barcode& s) const { return s.data.size() + kSectionOverhead; }
  std::size_t operator()(const DataMatrixModel& s) const {
    return s.data.size() + kSectionOverhead;
  }
  std::size_t operator()(const Pdf417& s) const { return s.data.size() + 2 * kSectionOverhead; }
  // Sized for the "line_feed" type, which writes one byte per unit.
  std::size_t operator()(const Feed& s) const { return std::size_t{s.value} + 3; }
  std::size_t operator()(const Line& /*s*/) const {
    return 2 * static_cast<std::size_t>(chars_per_line) + 1;
  }
  // Catches the section types without an overload above, so a new type gets this flat guess and
  // still compiles here.
  template <typename Other>
  std::size_t operator()(const Other& /*s*/) const {
    return kSectionOverhead;
  }
};

std::size_t estimated_size(const PrintJobRequest& request, int chars_per_line) {
  std::size_t size = 2 * kSectionOverhead;
  const SizeEstimate estimate{chars_per_line};
  for (const PrintSection& section : request.sections) size += std::visit(estimate, section);
  // The cap keeps an oversized job from reserving more than the largest document allowed.
  return std::min(size, kMaxDocumentBytes);
}

// The type is matched by its exact text, and an unknown one fails the whole job instead of being
// skipped.
Status feed(const Feed& section, Bytes& out) {
  if (section.feed_type == "lines") {
    escpos::feed_lines(out, section.value);
  } else if (section.feed_type == "dots") {
    escpos::feed_dots(out, section.value);
  } else if (section.feed_type == "line_feed") {
    out.insert(out.end(), section.value, escpos::kLf);
  } else {
    return fail("Unknown feed type");
  }
  return {};
}

// With cutting switched off, the section still moves the paper by eight line feeds, and its own
// mode and feed are ignored.
void cut(const Cut& section, bool cut_paper, Bytes& out) {
  if (!cut_paper) {
    out.insert(out.end(), 8, escpos::kLf);
    return;
  }
  escpos::cut(out,
              section.mode == "partial_alt2" ? escpos::CutMode::FeedThenCutAlt
                                             : escpos::CutMode::FeedThenCut,
              section.feed);
}

// Out-of-range values are adjusted, not refused. A count of 0 becomes 1 and 12 becomes 9, while a
// duration of 0 or above 9 becomes 9, the longest.
void beep(const Beep& section, bool beep_on, Bytes& out) {
  if (!beep_on) return;
  const auto times = std::clamp<std::uint8_t>(section.times, 1, 9);
  const std::uint8_t duration =
      (section.duration == 0 || section.duration > 9) ? 9 : section.duration;
  escpos::beep(out, times, duration);
}

void drawer(const Drawer& section, Bytes& out) {
  // Halved, then capped to fit one byte: 100 gives 50, and 600 gives 300, so 255. The same value
  // serves as both pulse arguments.
  const auto pulse = static_cast<std::uint8_t>(std::min(section.pulse_time / 2, 255));
  escpos::drawer_pulse(out, section.pin == 2 ? 0 : 1, pulse, pulse);
}

void logo(const Logo& section, Bytes& out) {
  // Stays 0 for any mode text not matched below.
  std::uint8_t mode = 0;
  if (section.mode == "double_width") mode = 1;
  if (section.mode == "double_height") mode = 2;
  if (section.mode == "quadruple") mode = 3;
  escpos::stored_logo(out, section.key_code, mode);
  escpos::line_feed(out);
}

// Renders the sections of one job in order into `out`. Only GlobalStyles sections change
// `current_`.
class Renderer {
 public:
  Renderer(const PrintJobRequest& request, Bytes& out)
      : options_(request.options),
        settings_(encoding_settings(request.options.code_page)),
        metrics_(paper_metrics(request.paper_size)),
        current_(starting_styles()),
        out_(out) {}

  Status operator()(const Title& s) { return text(s); }
  Status operator()(const Subtitle& s) { return text(s); }
  Status operator()(const Text& s) { return text(s); }
  Status operator()(const Feed& s) { return feed(s, out_); }
  Status operator()(const Cut& s) {
    cut(s, options_.cut_paper, out_);
    return {};
  }
  Status operator()(const Beep& s) {
    beep(s, options_.beep, out_);
    return {};
  }
  Status operator()(const Drawer& s) {
    drawer(s, out_);
    return {};
  }
  Status operator()(const Logo& s) {
    logo(s, out_);
    return {};
  }
  Status operator()(const Line& s) {
    render_line(s, current_, metrics_.chars_per_line, out_);
    return {};
  }
  Status operator()(const Table& s) {
    // The table gets the limit itself, so it can be applied while the rows are being written and
    // not just once the section is done.
    return render_table(s, metrics_.chars_per_line, settings_, out_, kMaxDocumentBytes);
  }
  Status operator()(const GlobalStyles& s) {
    // Must run before the assignment: it needs the old styles as well as the new ones to write the
    // change between them.
    style_change(current_, s, out_);
    current_ = s;
    return {};
  }
  Status operator()(const Qr& s) { return render_qr(s, current_, out_); }
  Status operator()(const Barcode& s) { return render_barcode(s, current_, out_); }
  Status operator()(const DataMatrixModel& s) { return render_datamatrix(s, out_); }
  Status operator()(const Pdf417& s) { return render_pdf417(s, out_); }
  Status operator()(const Image& s) {
    // The picture is built in a buffer of its own, so its exact size is known and a document that
    // would grow too large is refused before anything is appended.
    Result<Bytes> raster = render_image(s, static_cast<std::uint32_t>(metrics_.dots_per_line));
    if (!raster) return raster.failure();
    if (out_.size() + raster->size() > kMaxDocumentBytes) {
      return document_too_large(kMaxDocumentBytes);
    }
    append(out_, *raster);
    return {};
  }

 private:
  // Shared by Title, Subtitle and Text; render_text picks its overload from the section type.
  template <typename Section>
  Status text(const Section& s) {
    // Every character takes at least one byte: a text that cannot fit is refused unread.
    if (out_.size() + s.text.size() > kMaxDocumentBytes) {
      return document_too_large(kMaxDocumentBytes);
    }
    render_text(s, current_, settings_, out_);
    return {};
  }

  PrinterOptions options_;
  EncodingSettings settings_;
  PaperMetrics metrics_;
  // The styles in force between sections. They are handed to the text, line, QR and barcode
  // renderers.
  GlobalStyles current_;
  // Refers to the caller's buffer, which must outlive the renderer.
  Bytes& out_;
};

}  // namespace

Result<Bytes> generate_document(const PrintJobRequest& request) {
  if (request.sections.empty()) return fail("No sections to print");
  if (request.printer.empty()) return fail("Printer not specified");

  Bytes out;
  out.reserve(estimated_size(request, paper_metrics(request.paper_size).chars_per_line));
  escpos::initialize(out);
  // Has to follow the initialisation, because an ESC/POS reset puts the character table back to
  // its default.
  escpos::code_table(out, request.options.code_page.code_page);
  Renderer renderer(request, out);
  for (const PrintSection& section : request.sections) {
    // The renderer is passed as an lvalue, so the styles set by one section are still there for
    // the next.
    QV_TRY(std::visit(renderer, section));
    // Catches sections that grew past the limit while being written, such as text whose encoding
    // or style commands take more bytes than its source.
    if (out.size() > kMaxDocumentBytes) return document_too_large(kMaxDocumentBytes);
  }

  // Added after every job, even one whose last section was already a cut.
  if (request.options.cut_paper) {
    escpos::cut(out, escpos::CutMode::FeedThenCut, 0);
  } else {
    escpos::feed_lines(out, 5);
  }
  if (request.options.open_cash_drawer) escpos::drawer_pulse(out, 0, 0x32, 0x32);
  return out;
}

}  // namespace qv::printer
