#pragma once
// Barcodes and two-dimensional codes: the printer draws the symbol; we check the data, map
// the section's values to command bytes and send the data as its UTF-8 bytes. The
// *_bytes builders take values that are already checked; the render_* functions check a
// section and give its whole bytes or the error text that ends the job.

#include <cstdint>
#include <string_view>

#include "common/result.hpp"
#include "printer/commands_esc_pos/bytes.hpp"
#include "printer/job.hpp"

namespace qv::printer {

// GS k symbology byte m.
enum class Symbology : std::uint8_t {
  UpcA = 0x41,
  UpcE = 0x42,
  Ean13 = 0x43,
  Ean8 = 0x44,
  Code39 = 0x45,
  Itf = 0x46,
  Codabar = 0x47,
  Code93 = 0x48,
  Code128 = 0x49,
};

// GS H: where the human-readable digits go.
enum class HriPosition : std::uint8_t { None = 0, Above = 1, Below = 2, Both = 3 };

// GS ( k QR error-correction byte.
enum class QrLevel : std::uint8_t { L = 0x30, M = 0x31, Q = 0x32, H = 0x33 };

// The GS k length is one byte.
inline constexpr std::size_t kMaxBarcodeData = 255;
// The GS ( k store command counts its data plus three bytes in 16 bits.
inline constexpr std::size_t kMaxStoredData = 65535 - 3;

// Byte-mode capacity of the largest QR symbol (version 40) at each level.
std::size_t qr_capacity(QrLevel level);

struct BarcodeCommand {
  std::string_view data;  // at most kMaxBarcodeData bytes
  Symbology symbology = Symbology::Code128;
  std::uint8_t width = 3;   // 2 to 6
  std::uint8_t height = 0;  // 1 to 255
  HriPosition text_position = HriPosition::None;
};

struct QrCommand {
  std::string_view data;      // within qr_capacity(level)
  std::uint8_t model = 0x32;  // 0x31 model 1, 0x32 model 2
  std::uint8_t module_size = 6;
  QrLevel level = QrLevel::M;
};

struct DataMatrixCommand {
  std::string_view data;  // at most kMaxStoredData bytes
  std::uint8_t module_size = 6;
};

struct Pdf417Command {
  std::string_view data;     // at most kMaxStoredData bytes
  std::uint8_t columns = 0;  // 0 automatic
  std::uint8_t rows = 0;     // 0 automatic
  std::uint8_t module_width = 3;
  std::uint8_t row_height = 3;
  std::uint8_t level = 1;  // 0 to 8
};

// GS h, GS w, GS H, GS k m L data. No LF.
void append_barcode(Bytes& out, const BarcodeCommand& command);
Bytes barcode_bytes(const BarcodeCommand& command);
// Model, module size, error correction, store and print. No LF.
void append_qr(Bytes& out, const QrCommand& command);
Bytes qr_bytes(const QrCommand& command);
// Module size, store and print. No LF.
void append_datamatrix(Bytes& out, const DataMatrixCommand& command);
Bytes datamatrix_bytes(const DataMatrixCommand& command);
// Columns, rows, module width, row height, error correction, store and print. No LF.
void append_pdf417(Bytes& out, const Pdf417Command& command);
Bytes pdf417_bytes(const Pdf417Command& command);

// The sections, appended to `out` (which a failure leaves as it was). Barcode and Qr end
// with LF inside the alignment wrap around the current styles; DataMatrix and Pdf417 end
// with LF and never align.
Status render_barcode(const Barcode& section, const GlobalStyles& current, Bytes& out);
Status render_qr(const Qr& section, const GlobalStyles& current, Bytes& out);
Status render_datamatrix(const DataMatrixModel& section, Bytes& out);
Status render_pdf417(const Pdf417& section, Bytes& out);
Result<Bytes> render_barcode(const Barcode& section, const GlobalStyles& current);
Result<Bytes> render_qr(const Qr& section, const GlobalStyles& current);
Result<Bytes> render_datamatrix(const DataMatrixModel& section);
Result<Bytes> render_pdf417(const Pdf417& section);

}  // namespace qv::printer
