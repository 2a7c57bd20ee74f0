/*
 * Writes a demonstration ticket as one stream of ESC/POS bytes, appending to a single buffer from
 * top to bottom. Small helpers turn text into styled, sized or dotted lines, and
 * generate_test_document calls them block by block as the request's flags ask. The shared state is
 * the printer's own: alignment, size, font and style stay in force until changed, so a block has
 * to put back what it switched before the next one starts. The job inside the request supplies
 * just the paper size and the code page. The reset, the code table and the dated closing lines go
 * out whatever the flags say.
 */
#include "printer/test_page/test_page.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "printer/commands_esc_pos/codes/codes.hpp"
#include "printer/commands_esc_pos/encoding/encoding.hpp"
#include "printer/commands_esc_pos/encoding/utf8.hpp"
#include "printer/commands_esc_pos/escpos.hpp"
#include "printer/commands_esc_pos/image_escpos/image_processor.hpp"
#include "printer/commands_esc_pos/table_render.hpp"
#include "printer/commands_esc_pos/text.hpp"

namespace qv::printer {
namespace {

// The sample picture prints at 58 mm width on every paper.
constexpr std::uint32_t kImageWidth = 384;
// The QR test spells out both this text and its stored length, so a change here needs new bytes
// there too.
constexpr std::string_view kProjectAddress = "https://quelvora.com/ventas";
// As UPC-A this is a complete number: 3 × 26 + 20 = 98, so the check digit is the final 2. As
// EAN13 it is the twelve digits without their check digit.
constexpr std::string_view kSampleDigits = "123456789012";

// Whether a heading leaves an empty line below itself. A plain bool does not convert to it, so
// calls have to spell the choice out.
enum class BlankLine : bool { No, Yes };

// Every text of the page but the custom one is plain ASCII and goes out as it is.
void line(Bytes& out, std::string_view text) {
  append(out, text);
  escpos::line_feed(out);
}

// One LF. After text that has no LF yet, such as a value_line, it merely ends that line; a second
// call is what leaves an empty one.
void blank_line(Bytes& out) { escpos::line_feed(out); }

// A line in one style, switched back off after it.
void emphasised(Bytes& out, std::string_view text) {
  escpos::emphasis(out, true);
  line(out, text);
  escpos::emphasis(out, false);
}

// Goes back to Normal, not to the size in force before, so it cannot be nested inside another
// size.
void sized_line(Bytes& out, TextSize size, std::string_view text) {
  escpos::print_size(out, size);
  line(out, text);
  escpos::print_size(out, TextSize::Normal);
}

void heading(Bytes& out, std::string_view text, BlankLine blank = BlankLine::No) {
  emphasised(out, text);
  if (blank == BlankLine::Yes) blank_line(out);
}

// Label, dots up to the line's width, value; no LF of its own.
void value_line(Bytes& out, std::string_view label, std::string_view value, int chars_per_line) {
  append(out, label);
  // Counted signed, so a label and value wider than the line give 0 dots instead of a huge
  // unsigned number. "SUBTOTAL:" and "$44.49" take 9 + 6 = 15 characters, leaving 33 dots of 48.
  // Bytes are counted as columns, which holds for ASCII only.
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
  // begin is fixed at the first character that is not white space, while end moves just past each
  // later one, so inner spaces survive. "  Hola  " gives begin 2 and end 6. With nothing but white
  // space both stay 0 and the result is empty. The result is a view into the caller's text.
  while (position < text.size()) {
    const std::size_t start = position;
    if (encoding::is_white_space(encoding::next_code_point(text, position))) continue;
    if (!seen) begin = start;
    seen = true;
    end = position;
  }
  return text.substr(begin, end - begin);
}

// The widths add up to 25 + 8 + 15 = 48, the full line of 80 mm paper. On the 32 columns of 58 mm
// paper the layout has to split each row.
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
  append_barcode(out, {data, symbology, 2, height, HriPosition::Below});
}

// day/month/year hour:minute:second in UTC, every part but the year on two digits.
std::string utc_timestamp(std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  // Rounding down drops the fraction and keeps the time of day between 0 and 24 hours, even for a
  // moment before 1970.
  const auto seconds = floor<std::chrono::seconds>(now);
  const auto day = floor<days>(seconds);
  const year_month_day date(day);
  const hh_mm_ss time(seconds - day);
  // Appended, not "0" + text: GCC 12 reports a false -Wrestrict for that.
  const auto two = [](long value) {
    // Starts with one '0' or none: 7 becomes "07" and 12 stays "12". The value must not be
    // negative.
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
  // Used for the custom text and the table cells; the fixed lines bypass the encoder.
  const EncodingSettings settings = encoding_settings(job.options.code_page);
  const auto fill = [chars](Bytes& out, std::string_view character) {
    append_fill_line(out, character, chars);
  };
  Bytes out;

  // The reset has to come first: it returns the printer to its defaults and would undo a code
  // table chosen before it.
  escpos::initialize(out);
  escpos::code_table(out, job.options.code_page.code_page);
  blank_line(out);

  if (request.include_text) {
    escpos::justify(out, Align::Center);
    escpos::print_size(out, TextSize::Double);
    line(out, "PRUEBA DE IMPRESORA");
    escpos::print_size(out, TextSize::Normal);
    // Justification takes effect only at the start of a line, so it is changed after the LF that
    // line() sends.
    escpos::justify(out, Align::Left);
    blank_line(out);
  }

  if (request.include_custom_text && request.custom_text) {
    // Trimmed before the heading is written, so a text of nothing but white space leaves no trace
    // on the page.
    const std::string_view custom = trim(*request.custom_text);
    if (!custom.empty()) {
      heading(out, ">>> TEXTO PERSONALIZADO <<<");
      encode_text(settings, custom, out);
      // The encoded text brings no LF: the first one ends its line, the second leaves the gap.
      blank_line(out);
      blank_line(out);
    }
  }

  // The same flag also prints the block of sample separators further down.
  if (request.include_separators) fill(out, "=");

  if (request.include_text_styles) {
    heading(out, ">>> ESTILOS DE TEXTO <<<", BlankLine::Yes);
    emphasised(out, "1. Texto en Negrita");
    escpos::underline(out, true);
    line(out, "2. Texto Subrayado");
    escpos::underline(out, false);
    sized_line(out, TextSize::Height, "3. Doble Altura");
    sized_line(out, TextSize::Width, "4. Doble Ancho");
    sized_line(out, TextSize::Double, "5. Doble Tamano");
    blank_line(out);
  }

  if (request.test_all_fonts) {
    heading(out, ">>> TIPOS DE FUENTE <<<");
    escpos::font(out, Font::A);
    line(out, "Fuente A (por defecto)");
    escpos::font(out, Font::B);
    line(out, "Fuente B (mas pequena)");
    escpos::font(out, Font::C);
    line(out, "Fuente C (condensada)");
    escpos::font(out, Font::A);
    blank_line(out);
  }

  if (request.include_alignment) {
    heading(out, ">>> ALINEACION <<<");
    escpos::justify(out, Align::Left);
    line(out, "Izquierda");
    escpos::justify(out, Align::Center);
    line(out, "Centrado");
    escpos::justify(out, Align::Right);
    line(out, "Derecha");
    escpos::justify(out, Align::Left);
    blank_line(out);
  }

  if (request.test_invert) {
    heading(out, ">>> INVERSION <<<");
    escpos::reverse(out, true);
    line(out, "Texto Invertido (fondo negro)");
    escpos::reverse(out, false);
    blank_line(out);
  }

  if (request.test_rotate) {
    heading(out, ">>> ROTACION <<<");
    escpos::rotate(out, true);
    line(out, "Texto Rotado 90 grados");
    escpos::rotate(out, false);
    blank_line(out);
  }

  if (request.include_separators) {
    heading(out, ">>> LINEAS SEPARADORAS <<<");
    line(out, "Guiones:");
    fill(out, "-");
    line(out, "Igual:");
    fill(out, "=");
    line(out, "Asteriscos:");
    fill(out, "*");
    blank_line(out);
  }

  if (request.include_columns) {
    heading(out, ">>> TABLA CON COLUMNAS <<<");
    layout_table(sample_table(), chars, settings, out);
    fill(out, "-");
    // The amounts are fixed text and must be kept consistent by hand: 10.50 + 25.00 + 8.99 =
    // 44.49, 16% of that is 7.12 rounded, and together they make 51.61.
    value_line(out, "SUBTOTAL:", "$44.49", chars);
    blank_line(out);
    value_line(out, "IVA (16%):", "$7.12", chars);
    blank_line(out);
    fill(out, "=");
    escpos::emphasis(out, true);
    // Double height keeps the character width, so the dots counted for chars columns still fill
    // the line exactly; a double-width size would overflow it.
    escpos::print_size(out, TextSize::Height);
    value_line(out, "TOTAL:", "$51.61", chars);
    blank_line(out);
    escpos::print_size(out, TextSize::Normal);
    blank_line(out);
  }

  if (request.include_barcode) {
    heading(out, ">>> CODIGOS DE BARRAS <<<", BlankLine::Yes);
    escpos::justify(out, Align::Left);
    line(out, "EAN13 Left:");
    sample_barcode(out, Symbology::Ean13, kSampleDigits, 60);
    blank_line(out);
    escpos::justify(out, Align::Center);
    line(out, "CODE128 Center:");
    sample_barcode(out, Symbology::Code128, kSampleDigits, 60);
    blank_line(out);
    escpos::justify(out, Align::Right);
    line(out, "UPCA Right:");
    sample_barcode(out, Symbology::UpcA, kSampleDigits, 60);
    blank_line(out);
    blank_line(out);
    escpos::justify(out, Align::Left);
  }

  if (request.include_barcode_types) {
    escpos::justify(out, Align::Center);
    line(out, "EAN13:");
    // Here the check digit is supplied: the weighted sum of the first twelve digits is 92, and 8
    // brings it to 100.
    sample_barcode(out, Symbology::Ean13, "1234567890128", 50);
    blank_line(out);
    blank_line(out);
    line(out, "CODE39:");
    sample_barcode(out, Symbology::Code39, "ABC123", 50);
    blank_line(out);
    blank_line(out);
    escpos::justify(out, Align::Left);
  }

  if (request.include_qr) {
    heading(out, ">>> CODIGO QR <<<", BlankLine::Yes);
    escpos::justify(out, Align::Center);
    line(out, "Escanea el QR:");
    append_qr(out, {kProjectAddress, 0x32, 6, QrLevel::M});
    blank_line(out);
    escpos::justify(out, Align::Left);
  }

  if (request.include_image && request.image_base64) {
    heading(out, ">>> IMAGEN <<<", BlankLine::Yes);
    auto image = process_image(*request.image_base64, kImageWidth, Dithering::On);
    // A failure of process_image is passed on as a failed raster, so both steps end in the one
    // error branch below. The picture's bytes are appended only on success, which means a failure
    // leaves no half-written command behind.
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
    escpos::feed_lines(out, 2);
    line(out, "Avance de papel en puntos...");
    escpos::feed_dots(out, 0x32);
    blank_line(out);
  }

  if (request.test_cash_drawer) {
    heading(out, ">>> CAJON DE DINERO <<<");
    line(out, "Abriendo cajon (Pin 2)...");
    // The 0 selects pin 2, as the printed line says. The pulse times count in units of 2 ms, so
    // 0x32 (50) means 100 ms on and 100 ms off.
    escpos::drawer_pulse(out, 0, 0x32, 0x32);
    blank_line(out);
  }

  blank_line(out);
  escpos::justify(out, Align::Center);
  fill(out, "*");
  sized_line(out, TextSize::Height, "PRUEBA COMPLETADA");
  fill(out, "*");
  line(out, utc_timestamp(now));
  escpos::justify(out, Align::Left);

  if (request.include_beep) escpos::beep(out, 3, 9);

  if (request.cut_paper) {
    // The cutter sits beyond the print head, so the last lines must be fed past it or the cut
    // would go through them.
    escpos::feed_lines(out, 4);
    escpos::cut(out, escpos::CutMode::Full);
  } else {
    // Ten lines in two commands; the test expects both, so joining them into one feed changes the
    // bytes it compares.
    escpos::feed_lines(out, 2);
    escpos::feed_lines(out, 8);
  }
  return out;
}

}  // namespace qv::printer
