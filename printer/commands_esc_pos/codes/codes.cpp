#include "printer/commands_esc_pos/codes/codes.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "printer/commands_esc_pos/styles.hpp"

namespace qv::printer {
namespace {

constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kQrSymbol = 0x31;
constexpr std::uint8_t kPdf417Symbol = 0x30;
// DataMatrix in the GS ( k family of the printers we drive.
constexpr std::uint8_t kDataMatrixSymbol = 0x36;

// GS ( k pL pH cn fn params: pL pH count cn, fn and the parameters.
void append_function(Bytes& out, std::uint8_t symbol, std::uint8_t function,
                     std::initializer_list<std::uint8_t> parameters) {
  const std::size_t length = parameters.size() + 2;
  append(out, {0x1D, 0x28, 0x6B, static_cast<std::uint8_t>(length & 0xFF),
               static_cast<std::uint8_t>(length >> 8), symbol, function});
  append(out, parameters);
}

// Store the data in the symbol buffer (fn 0x50, m 0x30), then print it (fn 0x51, m 0x30).
void append_store_and_print(Bytes& out, std::uint8_t symbol, std::string_view data) {
  const std::size_t length = data.size() + 3;
  append(out, {0x1D, 0x28, 0x6B, static_cast<std::uint8_t>(length & 0xFF),
               static_cast<std::uint8_t>(length >> 8), symbol, 0x50, 0x30});
  append(out, data);
  append_function(out, symbol, 0x51, {0x30});
}

struct BarcodeType {
  std::string_view name;
  Symbology symbology;
  bool digits_only;
};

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
  return {name, Symbology::Code128, false};
}

HriPosition hri_position(std::string_view text) {
  if (text == "above") return HriPosition::Above;
  if (text == "below") return HriPosition::Below;
  if (text == "both") return HriPosition::Both;
  return HriPosition::None;
}

QrLevel qr_level(std::string_view text) {
  if (text == "L") return QrLevel::L;
  if (text == "Q") return QrLevel::Q;
  if (text == "H") return QrLevel::H;
  return QrLevel::M;
}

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
  return 0;
}

Bytes barcode_bytes(const BarcodeCommand& command) {
  Bytes out;
  append(out, {0x1D, 0x68, command.height});
  append(out, {0x1D, 0x77, command.width});
  append(out, {0x1D, 0x48, static_cast<std::uint8_t>(command.text_position)});
  append(out, {0x1D, 0x6B, static_cast<std::uint8_t>(command.symbology),
               static_cast<std::uint8_t>(command.data.size())});
  append(out, command.data);
  return out;
}

Bytes qr_bytes(const QrCommand& command) {
  Bytes out;
  append_function(out, kQrSymbol, 0x41, {command.model, 0x00});
  append_function(out, kQrSymbol, 0x43, {command.module_size});
  append_function(out, kQrSymbol, 0x45, {static_cast<std::uint8_t>(command.level)});
  append_store_and_print(out, kQrSymbol, command.data);
  return out;
}

Bytes datamatrix_bytes(const DataMatrixCommand& command) {
  Bytes out;
  append_function(out, kDataMatrixSymbol, 0x43, {command.module_size});
  append_store_and_print(out, kDataMatrixSymbol, command.data);
  return out;
}

Bytes pdf417_bytes(const Pdf417Command& command) {
  Bytes out;
  append_function(out, kPdf417Symbol, 0x41, {command.columns});
  append_function(out, kPdf417Symbol, 0x42, {command.rows});
  append_function(out, kPdf417Symbol, 0x43, {command.module_width});
  append_function(out, kPdf417Symbol, 0x44, {command.row_height});
  // Error correction "by level": m 0x30, then the level as a digit.
  append_function(out, kPdf417Symbol, 0x45,
                  {0x30, static_cast<std::uint8_t>(0x30 + command.level)});
  append_store_and_print(out, kPdf417Symbol, command.data);
  return out;
}

Result<Bytes> render_barcode(const Barcode& section, const GlobalStyles& current) {
  if (section.data.empty()) return fail("Barcode data cannot be empty");
  if (section.height == 0) return fail("Barcode height must be greater than 0");
  const BarcodeType type = barcode_type(section.barcode_type);
  if (type.digits_only && !std::all_of(section.data.begin(), section.data.end(),
                                       [](char c) { return c >= '0' && c <= '9'; })) {
    return fail("Barcode type '" + section.barcode_type + "' only accepts numeric digits");
  }
  if (section.data.size() > kMaxBarcodeData)
    return too_long("Barcode", section.data.size(), kMaxBarcodeData);
  const Bytes command =
      barcode_bytes({section.data, type.symbology, within_or(section.width, 2, 6, 3),
                     section.height, hri_position(section.text_position)});
  return alignment_wrap(current, section.align, command);
}

Result<Bytes> render_qr(const Qr& section, const GlobalStyles& current) {
  if (section.data.empty()) return fail("QR data cannot be empty");
  const QrLevel level = qr_level(section.error_correction);
  if (section.data.size() > qr_capacity(level)) {
    return fail("QR data length " + std::to_string(section.data.size()) + " exceeds maximum " +
                std::to_string(qr_capacity(level)) + " for error correction level '" +
                section.error_correction + "'");
  }
  const Bytes command =
      qr_bytes({section.data, static_cast<std::uint8_t>(section.model == 1 ? 0x31 : 0x32),
                within_or(section.size, 1, 16, 6), level});
  return alignment_wrap(current, section.align, command);
}

Result<Bytes> render_datamatrix(const DataMatrixModel& section) {
  if (section.data.size() > kMaxStoredData)
    return too_long("DataMatrix", section.data.size(), kMaxStoredData);
  Bytes out = datamatrix_bytes({section.data, within_or(section.size, 1, 16, 6)});
  out.push_back(kLf);
  return out;
}

Result<Bytes> render_pdf417(const Pdf417& section) {
  if (section.data.size() > kMaxStoredData)
    return too_long("PDF417", section.data.size(), kMaxStoredData);
  Bytes out =
      pdf417_bytes({section.data, section.columns <= 30 ? section.columns : std::uint8_t{0},
                    within_or(section.rows, 3, 90, 0), within_or(section.width, 2, 8, 3),
                    within_or(section.height, 2, 8, 3),
                    section.error_correction <= 8 ? section.error_correction : std::uint8_t{1}});
  out.push_back(kLf);
  return out;
}

}  // namespace qv::printer
