#include "printer/test_page/test_page.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "printer/commands_esc_pos/codes/codes.hpp"
#include "printer/commands_esc_pos/encoding/encoding.hpp"
#include "printer/commands_esc_pos/encoding/utf8.hpp"
#include "printer/commands_esc_pos/image_escpos/image_processor.hpp"
#include "printer/commands_esc_pos/table_render.hpp"
#include "printer/commands_esc_pos/text.hpp"

namespace qv::printer {
namespace {

constexpr std::uint8_t kLf = 0x0A;
// The sample picture prints at 58 mm width on every paper.
constexpr std::uint32_t kImageWidth = 384;
constexpr std::string_view kProjectAddress = "https://quelvora.com/ventas";
constexpr std::string_view kSampleDigits = "123456789012";

enum class BlankLine : bool { No, Yes };

// Every text of the page but the custom one is plain ASCII and goes out as it is.
void line(Bytes& out, std::string_view text) {
  append(out, text);
  out.push_back(kLf);
}

void heading(Bytes& out, std::string_view text, BlankLine blank = BlankLine::No) {
  append(out, {0x1B, 0x45, 0x01});
  line(out, text);
  append(out, {0x1B, 0x45, 0x00});
  if (blank == BlankLine::Yes) out.push_back(kLf);
}

// Label, dots up to the line's width, value; no LF of its own.
void value_line(Bytes& out, std::string_view label, std::string_view value, int chars_per_line) {
  append(out, label);
  const auto dots = std::max<std::ptrdiff_t>(
      0, chars_per_line - static_cast<std::ptrdiff_t>(label.size() + value.size()));
  out.insert(out.end(), static_cast<std::size_t>(dots), '.');
  append(out, value);
}

// The text without Unicode white space at either end.
std::string_view trim(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t position = 0;
  bool seen = false;
  while (position < text.size()) {
    const std::size_t start = position;
    if (encoding::is_white_space(encoding::next_code_point(text, position))) continue;
    if (!seen) begin = start;
    seen = true;
    end = position;
  }
  return text.substr(begin, end - begin);
}

Table sample_table() {
  const auto row = [](std::string a, std::string b, std::string c) {
    return std::vector<Text>{{std::move(a), {}}, {std::move(b), {}}, {std::move(c), {}}};
  };
  return Table{3,
               std::vector<std::uint8_t>{25, 8, 15},
               row("Producto", "Cant", "Precio"),
               {row("Producto A", "2", "$10.50"), row("Producto B", "1", "$25.00"),
                row("Producto C Largo", "5", "$8.99")},
               true};
}

// Width 2, digits below; the line feeds that follow are each block's own.
void sample_barcode(Bytes& out, Symbology symbology, std::string_view data, std::uint8_t height) {
  append(out, barcode_bytes({data, symbology, 2, height, HriPosition::Below}));
}

// day/month/year hour:minute:second in UTC, every part but the year on two digits.
std::string utc_timestamp(std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  const auto seconds = floor<std::chrono::seconds>(now);
  const auto day = floor<days>(seconds);
  const year_month_day date(day);
  const hh_mm_ss time(seconds - day);
  // Appended, not "0" + text: GCC 12 reports a false -Wrestrict for that.
  const auto two = [](long value) {
    std::string digits(value < 10 ? 1 : 0, '0');
    digits.append(std::to_string(value));
    return digits;
  };
  return two(static_cast<unsigned>(date.day())) + "/" + two(static_cast<unsigned>(date.month())) +
         "/" + std::to_string(static_cast<int>(date.year())) + " " + two(time.hours().count()) +
         ":" + two(time.minutes().count()) + ":" + two(time.seconds().count());
}

}  // namespace

Bytes generate_test_document(const TestPrintRequest& request) {
  return generate_test_document(request, std::chrono::system_clock::now());
}

Bytes generate_test_document(const TestPrintRequest& request,
                             std::chrono::system_clock::time_point now) {
  const PrintJobRequest& job = request.printer_info;
  const int chars = paper_metrics(job.paper_size).chars_per_line;
  const EncodingSettings settings = encoding_settings(job.options.code_page);
  const auto fill = [chars](Bytes& out, std::string_view character) {
    append_fill_line(out, character, chars);
  };
  Bytes out;

  append(out, {0x1B, 0x40, 0x1B, 0x74, job.options.code_page.code_page, kLf});

  if (request.include_text) {
    append(out, {0x1B, 0x61, 0x01, 0x1B, 0x21, 0x30});
    line(out, "PRUEBA DE IMPRESORA");
    append(out, {0x1B, 0x21, 0x00, 0x1B, 0x61, 0x00, kLf});
  }

  if (request.include_custom_text && request.custom_text) {
    const std::string_view custom = trim(*request.custom_text);
    if (!custom.empty()) {
      heading(out, ">>> TEXTO PERSONALIZADO <<<");
      encode_text(settings, custom, out);
      append(out, {kLf, kLf});
    }
  }

  if (request.include_separators) fill(out, "=");

  if (request.include_text_styles) {
    heading(out, ">>> ESTILOS DE TEXTO <<<", BlankLine::Yes);
    append(out, {0x1B, 0x45, 0x01});
    line(out, "1. Texto en Negrita");
    append(out, {0x1B, 0x45, 0x00, 0x1B, 0x2D, 0x01});
    line(out, "2. Texto Subrayado");
    append(out, {0x1B, 0x2D, 0x00, 0x1B, 0x21, 0x10});
    line(out, "3. Doble Altura");
    append(out, {0x1B, 0x21, 0x00, 0x1B, 0x21, 0x20});
    line(out, "4. Doble Ancho");
    append(out, {0x1B, 0x21, 0x00, 0x1B, 0x21, 0x30});
    line(out, "5. Doble Tamano");
    append(out, {0x1B, 0x21, 0x00, kLf});
  }

  if (request.test_all_fonts) {
    heading(out, ">>> TIPOS DE FUENTE <<<");
    append(out, {0x1B, 0x4D, 0x00});
    line(out, "Fuente A (por defecto)");
    append(out, {0x1B, 0x4D, 0x01});
    line(out, "Fuente B (mas pequena)");
    append(out, {0x1B, 0x4D, 0x02});
    line(out, "Fuente C (condensada)");
    append(out, {0x1B, 0x4D, 0x00, kLf});
  }

  if (request.include_alignment) {
    heading(out, ">>> ALINEACION <<<");
    append(out, {0x1B, 0x61, 0x00});
    line(out, "Izquierda");
    append(out, {0x1B, 0x61, 0x01});
    line(out, "Centrado");
    append(out, {0x1B, 0x61, 0x02});
    line(out, "Derecha");
    append(out, {0x1B, 0x61, 0x00, kLf});
  }

  if (request.test_invert) {
    heading(out, ">>> INVERSION <<<");
    append(out, {0x1D, 0x42, 0x01});
    line(out, "Texto Invertido (fondo negro)");
    append(out, {0x1D, 0x42, 0x00, kLf});
  }

  if (request.test_rotate) {
    heading(out, ">>> ROTACION <<<");
    append(out, {0x1B, 0x56, 0x01});
    line(out, "Texto Rotado 90 grados");
    append(out, {0x1B, 0x56, 0x00, kLf});
  }

  if (request.include_separators) {
    heading(out, ">>> LINEAS SEPARADORAS <<<");
    line(out, "Guiones:");
    fill(out, "-");
    line(out, "Igual:");
    fill(out, "=");
    line(out, "Asteriscos:");
    fill(out, "*");
    out.push_back(kLf);
  }

  if (request.include_columns) {
    heading(out, ">>> TABLA CON COLUMNAS <<<");
    append(out, layout_table(sample_table(), chars, settings));
    fill(out, "-");
    value_line(out, "SUBTOTAL:", "$44.49", chars);
    out.push_back(kLf);
    value_line(out, "IVA (16%):", "$7.12", chars);
    out.push_back(kLf);
    fill(out, "=");
    append(out, {0x1B, 0x45, 0x01, 0x1B, 0x21, 0x10});
    value_line(out, "TOTAL:", "$51.61", chars);
    append(out, {kLf, 0x1B, 0x21, 0x00, kLf});
  }

  if (request.include_barcode) {
    heading(out, ">>> CODIGOS DE BARRAS <<<", BlankLine::Yes);
    append(out, {0x1B, 0x61, 0x00});
    line(out, "EAN13 Left:");
    sample_barcode(out, Symbology::Ean13, kSampleDigits, 60);
    append(out, {kLf, 0x1B, 0x61, 0x01});
    line(out, "CODE128 Center:");
    sample_barcode(out, Symbology::Code128, kSampleDigits, 60);
    append(out, {kLf, 0x1B, 0x61, 0x02});
    line(out, "UPCA Right:");
    sample_barcode(out, Symbology::UpcA, kSampleDigits, 60);
    append(out, {kLf, kLf, 0x1B, 0x61, 0x00});
  }

  if (request.include_barcode_types) {
    append(out, {0x1B, 0x61, 0x01});
    line(out, "EAN13:");
    sample_barcode(out, Symbology::Ean13, "1234567890128", 50);
    append(out, {kLf, kLf});
    line(out, "CODE39:");
    sample_barcode(out, Symbology::Code39, "ABC123", 50);
    append(out, {kLf, kLf, 0x1B, 0x61, 0x00});
  }

  if (request.include_qr) {
    heading(out, ">>> CODIGO QR <<<", BlankLine::Yes);
    append(out, {0x1B, 0x61, 0x01});
    line(out, "Escanea el QR:");
    append(out, qr_bytes({kProjectAddress, 0x32, 6, QrLevel::M}));
    append(out, {kLf, 0x1B, 0x61, 0x00});
  }

  if (request.include_image && request.image_base64) {
    heading(out, ">>> IMAGEN <<<", BlankLine::Yes);
    auto image = process_image(*request.image_base64, kImageWidth, Dithering::On);
    auto raster =
        image ? raster_bytes(*image, RasterAlign::Center, 0) : Result<Bytes>(image.failure());
    if (raster) {
      append(out, *raster);
    } else {
      line(out, "Error al procesar imagen");
    }
  }

  if (request.test_feed) {
    heading(out, ">>> CONTROL DE PAPEL <<<");
    line(out, "Avance de 2 lineas...");
    append(out, {0x1B, 0x64, 0x02});
    line(out, "Avance de papel en puntos...");
    append(out, {0x1B, 0x4A, 0x32, kLf});
  }

  if (request.test_cash_drawer) {
    heading(out, ">>> CAJON DE DINERO <<<");
    line(out, "Abriendo cajon (Pin 2)...");
    append(out, {0x1B, 0x70, 0x00, 0x32, 0x32, kLf});
  }

  append(out, {kLf, 0x1B, 0x61, 0x01});
  fill(out, "*");
  append(out, {0x1B, 0x21, 0x10});
  line(out, "PRUEBA COMPLETADA");
  append(out, {0x1B, 0x21, 0x00});
  fill(out, "*");
  line(out, utc_timestamp(now));
  append(out, {0x1B, 0x61, 0x00});

  if (request.include_beep) append(out, {0x1B, 0x28, 0x41, 0x03, 0x00, 0x61, 0x03, 0x09});

  if (request.cut_paper) {
    append(out, {0x1B, 0x64, 0x04, 0x1D, 0x56, 0x00});  // feed 4 lines, full cut
  } else {
    append(out, {0x1B, 0x64, 0x02, 0x1B, 0x64, 0x08});
  }
  return out;
}

}  // namespace qv::printer
