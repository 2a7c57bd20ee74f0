/*
 * Turns barcode, QR, DataMatrix and PDF417 sections into ESC/POS bytes. A render function checks
 * the section, replaces unusable settings with defaults, packs the result into a command struct
 * and hands it to the matching append function, which writes the settings first and the data last.
 * Checks that can fail come before the first write, so a refused section leaves the caller's
 * buffer as it was. The command structs only view the section's data, so the section must outlive
 * them. The overloads that return bytes run the same path on an empty buffer.
 */
#include "printer/commands_esc_pos/codes/codes.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "printer/commands_esc_pos/escpos.hpp"
#include "printer/commands_esc_pos/styles.hpp"

namespace qv::printer {
namespace {

// These symbol bytes go out as cn, right after the length, and tell the printer which kind of code
// a function is meant for.
constexpr std::uint8_t kQrSymbol = 0x31;
constexpr std::uint8_t kPdf417Symbol = 0x30;
// DataMatrix in the GS ( k family of the printers we drive.
constexpr std::uint8_t kDataMatrixSymbol = 0x36;

// GS ( k pL pH cn fn params: pL pH count cn, fn and the parameters.
void append_function(Bytes& out, std::uint8_t symbol, std::uint8_t function,
                     std::initializer_list<std::uint8_t> parameters) {
  // The count covers cn and fn as well: one parameter gives 3, so QR module size 6 goes out as 1D
  // 28 6B 03 00 31 43 06.
  escpos::code_function(out, parameters.size() + 2, symbol, function);
  append(out, parameters);
}

// Store the data in the symbol buffer (fn 0x50, m 0x30), then print it (fn 0x51, m 0x30).
void append_store_and_print(Bytes& out, std::uint8_t symbol, std::string_view data) {
  // Three more than the data, for cn, fn and the 0x30 below: ten bytes of data give 13, sent as 0D
  // 00. The count must fit 16 bits, which the render functions check beforehand.
  escpos::code_function(out, data.size() + 3, symbol, 0x50);
  out.push_back(0x30);
  append(out, data);
  // Printing takes what the symbol buffer holds, so it has to follow the store.
  append_function(out, symbol, 0x51, {0x30});
}

// Runs an append function on a fresh buffer, so the by-value builders cannot drift from the
// appending ones.
template <typename Command>
Bytes bytes_of(void (*append_command)(Bytes&, const Command&), const Command& command) {
  Bytes out;
  append_command(out, command);
  return out;
}

// The buffer is moved out on success; on failure it is left behind and the error text is passed
// on.
Result<Bytes> bytes_or_failure(Bytes&& out, const Status& status) {
  if (!status) return status.failure();
  return std::move(out);
}

// The name is a view: of a literal for table entries, of the section's own string for the
// fallback, so a fallback entry must not outlive its section.
struct BarcodeType {
  std::string_view name;
  Symbology symbology;
  bool digits_only;
};

// Names match exactly, case included: "ean13" misses and becomes CODE128. The flag limits the
// characters, not how many there are: "12" passes as UPC-A.
constexpr auto kBarcodeTypes = std::to_array<BarcodeType>({
    {"UPC-A", Symbology::UpcA, true},
    {"UPC-E", Symbology::UpcE, true},
    {"EAN13", Symbology::Ean13, true},
    {"EAN8", Symbology::Ean8, true},
    {"CODE39", Symbology::Code39, false},
    {"ITF", Symbology::Itf, true},
    {"CODABAR", Symbology::Codabar, false},
    {"CODE93", Symbology::Code93, false},
});

// Any name that is not in the table, "CODE128" among them, is CODE128.
BarcodeType barcode_type(std::string_view name) {
  for (const BarcodeType& type : kBarcodeTypes) {
    if (type.name == name) return type;
  }
  // With digits_only false, an unknown name also skips the digit check.
  return {name, Symbology::Code128, false};
}

// Exact lower-case match; other text, "BELOW" included, prints no digits rather than failing the
// job.
HriPosition hri_position(std::string_view text) {
  if (text == "above") return HriPosition::Above;
  if (text == "below") return HriPosition::Below;
  if (text == "both") return HriPosition::Both;
  return HriPosition::None;
}

// "M" needs no line of its own: it shares the fallback with unknown text such as "h" or "HH".
QrLevel qr_level(std::string_view text) {
  if (text == "L") return QrLevel::L;
  if (text == "Q") return QrLevel::Q;
  if (text == "H") return QrLevel::H;
  return QrLevel::M;
}

// Out-of-range values take the fallback, not the nearest bound: a barcode width of 7 becomes 3,
// not 6. Both bounds are inclusive.
std::uint8_t within_or(std::uint8_t value, std::uint8_t low, std::uint8_t high,
                       std::uint8_t fallback) {
  return value >= low && value <= high ? value : fallback;
}

Failure too_long(std::string_view what, std::size_t length, std::size_t maximum) {
  return fail(std::string(what) + " data length " + std::to_string(length) + " exceeds maximum " +
              std::to_string(maximum) + " bytes");
}

}  // namespace

std::size_t qr_capacity(QrLevel level) {
  switch (level) {
    case QrLevel::L:
      return 2953;
    case QrLevel::M:
      return 2331;
    case QrLevel::Q:
      return 1663;
    case QrLevel::H:
      return 1273;
  }
  // Reached only by a value outside the enum; a capacity of 0 then refuses whatever data is not
  // empty.
  return 0;
}

void append_barcode(Bytes& out, const BarcodeCommand& command) {
  // Height, width and digit position apply to the barcode printed after them, so GS k must come
  // last.
  escpos::barcode_height(out, command.height);
  escpos::barcode_width(out, command.width);
  escpos::barcode_digits(out, static_cast<std::uint8_t>(command.text_position));
  escpos::barcode(out, static_cast<std::uint8_t>(command.symbology), command.data);
}

void append_qr(Bytes& out, const QrCommand& command) {
  // The model function takes two parameters, so its count is 4 where the next two send 3.
  append_function(out, kQrSymbol, 0x41, {command.model, 0x00});
  append_function(out, kQrSymbol, 0x43, {command.module_size});
  append_function(out, kQrSymbol, 0x45, {static_cast<std::uint8_t>(command.level)});
  append_store_and_print(out, kQrSymbol, command.data);
}

void append_datamatrix(Bytes& out, const DataMatrixCommand& command) {
  append_function(out, kDataMatrixSymbol, 0x43, {command.module_size});
  append_store_and_print(out, kDataMatrixSymbol, command.data);
}

void append_pdf417(Bytes& out, const Pdf417Command& command) {
  append_function(out, kPdf417Symbol, 0x41, {command.columns});
  append_function(out, kPdf417Symbol, 0x42, {command.rows});
  append_function(out, kPdf417Symbol, 0x43, {command.module_width});
  append_function(out, kPdf417Symbol, 0x44, {command.row_height});
  // Error correction "by level": m 0x30, then the level as a digit.
  append_function(out, kPdf417Symbol, 0x45,
                  {0x30, static_cast<std::uint8_t>(0x30 + command.level)});
  append_store_and_print(out, kPdf417Symbol, command.data);
}

Bytes barcode_bytes(const BarcodeCommand& command) { return bytes_of(append_barcode, command); }
Bytes qr_bytes(const QrCommand& command) { return bytes_of(append_qr, command); }
Bytes datamatrix_bytes(const DataMatrixCommand& command) {
  return bytes_of(append_datamatrix, command);
}
Bytes pdf417_bytes(const Pdf417Command& command) { return bytes_of(append_pdf417, command); }

Status render_barcode(const Barcode& section, const GlobalStyles& current, Bytes& out) {
  // Empty data is reported before a zero height when a section has both; the tests rely on that
  // order.
  if (section.data.empty()) return fail("Barcode data cannot be empty");
  if (section.height == 0) return fail("Barcode height must be greater than 0");
  const BarcodeType type = barcode_type(section.barcode_type);
  // Compares with '0' to '9' directly, so spaces, letters and the bytes of UTF-8 characters are
  // refused whatever the locale.
  if (type.digits_only && !std::all_of(section.data.begin(), section.data.end(),
                                       [](char c) { return c >= '0' && c <= '9'; })) {
    return fail("Barcode type '" + section.barcode_type + "' only accepts numeric digits");
  }
  // Counts bytes, not characters: "Ñ" takes two of the 255.
  if (section.data.size() > kMaxBarcodeData)
    return too_long("Barcode", section.data.size(), kMaxBarcodeData);
  const BarcodeCommand command{section.data, type.symbology, within_or(section.width, 2, 6, 3),
                               section.height, hri_position(section.text_position)};
  // First write to the buffer. The wrap adds the alignment commands and the LF, so the lambda must
  // not add its own.
  append_aligned(out, current, section.align,
                 [&](Bytes& bytes) { append_barcode(bytes, command); });
  return {};
}

Status render_qr(const Qr& section, const GlobalStyles& current, Bytes& out) {
  if (section.data.empty()) return fail("QR data cannot be empty");
  // Settled before the length check, because the capacity depends on it.
  const QrLevel level = qr_level(section.error_correction);
  if (section.data.size() > qr_capacity(level)) {
    // Quotes the level as the job gave it: 2332 bytes at "h" are held to level M's 2331, yet the
    // message says 'h'.
    return fail("QR data length " + std::to_string(section.data.size()) + " exceeds maximum " +
                std::to_string(qr_capacity(level)) + " for error correction level '" +
                section.error_correction + "'");
  }
  // Model 1 is sent as 0x31; other numbers, 0 and 3 included, mean model 2.
  const QrCommand command{section.data, static_cast<std::uint8_t>(section.model == 1 ? 0x31 : 0x32),
                          within_or(section.size, 1, 16, 6), level};
  append_aligned(out, current, section.align, [&](Bytes& bytes) { append_qr(bytes, command); });
  return {};
}

// Empty data is accepted here, unlike in the barcode and QR sections: the store command then
// counts just its own 3 bytes.
Status render_datamatrix(const DataMatrixModel& section, Bytes& out) {
  if (section.data.size() > kMaxStoredData)
    return too_long("DataMatrix", section.data.size(), kMaxStoredData);
  append_datamatrix(out, {section.data, within_or(section.size, 1, 16, 6)});
  escpos::line_feed(out);
  return {};
}

Status render_pdf417(const Pdf417& section, Bytes& out) {
  if (section.data.size() > kMaxStoredData)
    return too_long("PDF417", section.data.size(), kMaxStoredData);
  // Too many columns or unusable rows fall back to 0, automatic; a level above 8 becomes 1. The
  // std::uint8_t{0} and {1} keep each conditional a byte: a plain 0 would make it an int, which
  // braces refuse to narrow. The order must follow Pdf417Command's fields.
  append_pdf417(out, {section.data, section.columns <= 30 ? section.columns : std::uint8_t{0},
                      within_or(section.rows, 3, 90, 0), within_or(section.width, 2, 8, 3),
                      within_or(section.height, 2, 8, 3),
                      section.error_correction <= 8 ? section.error_correction : std::uint8_t{1}});
  escpos::line_feed(out);
  return {};
}

Result<Bytes> render_barcode(const Barcode& section, const GlobalStyles& current) {
  Bytes out;
  const Status status = render_barcode(section, current, out);
  return bytes_or_failure(std::move(out), status);
}
Result<Bytes> render_qr(const Qr& section, const GlobalStyles& current) {
  Bytes out;
  const Status status = render_qr(section, current, out);
  return bytes_or_failure(std::move(out), status);
}
Result<Bytes> render_datamatrix(const DataMatrixModel& section) {
  Bytes out;
  const Status status = render_datamatrix(section, out);
  return bytes_or_failure(std::move(out), status);
}
Result<Bytes> render_pdf417(const Pdf417& section) {
  Bytes out;
  const Status status = render_pdf417(section, out);
  return bytes_or_failure(std::move(out), status);
}

}  // namespace qv::printer
