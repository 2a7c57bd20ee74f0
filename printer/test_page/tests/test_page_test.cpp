/*
 * Checks the test page byte for byte against expected streams written out as literal command
 * bytes, so a wrong parameter in a command helper shows up here too. request() builds a request
 * with the default flags and bare() switches the default blocks off. An expected page opens with
 * start(), takes the blocks under test in the page's own order, and ends with closing() and the
 * feed or cut bytes. The time is passed in, which makes the output repeatable. Since whole buffers
 * are compared, one extra, absent or misplaced byte anywhere fails the test.
 */
#include "printer/test_page/test_page.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <initializer_list>
#include <string>
#include <string_view>

namespace qv::printer {
namespace {

using namespace std::chrono;

// 5 March 2026, 09:07:02 UTC.
constexpr system_clock::time_point kNow = sys_days{2026y / March / 5} + 9h + 7min + 2s;

// Expected pages are written block by block: text pieces as they are, commands as bytes.
struct Page {
  Bytes bytes;
  // A literal turns into a string_view that stops at its first zero byte, so commands containing
  // 0x00 have to go through the other overload.
  Page& operator<<(std::string_view text) {
    append(bytes, text);
    return *this;
  }
  // Takes the length from the list, so zero bytes are kept. Returning the page lets text and
  // commands be chained in print order.
  Page& operator<<(std::initializer_list<std::uint8_t> command) {
    append(bytes, command);
    return *this;
  }
};

// The array behind a constant list at this scope lives as long as the program, so it can be
// streamed from any test.
constexpr std::initializer_list<std::uint8_t> kLf = {0x0A};

// A full separator line including its LF; count must equal the paper's characters per line, 48 or
// 32 here.
std::string fill(char c, int count) {
  return std::string(static_cast<std::size_t>(count), c) + "\n";
}

void heading(Page& page, std::string_view text, bool blank = false) {
  // The LF is sent before bold is switched off, as the page does it. The type is written out
  // because a bare braced list cannot be an operand of <<.
  page << std::initializer_list<std::uint8_t>{0x1B, 0x45, 0x01} << text << kLf
       << std::initializer_list<std::uint8_t>{0x1B, 0x45, 0x00};
  if (blank) page << kLf;
}

// The flags keep the defaults of TestPrintRequest. Code page 6 has to match the 0x06 in start(),
// and the paper size decides the width the expected lines need.
TestPrintRequest request(PaperSize paper = PaperSize::Mm80) {
  TestPrintRequest test;
  test.printer_info.printer = "Caja";
  test.printer_info.paper_size = paper;
  test.printer_info.options.code_page = CodePage{6, Encode::AccentRemover, false};
  return test;
}

// Every flag off: only the blocks that always print are left.
TestPrintRequest bare(PaperSize paper = PaperSize::Mm80) {
  TestPrintRequest test = request(paper);
  // These are the blocks that print by default, so a new flag that defaults to true must be added
  // here, or its block turns up in every page built from bare(). cut_paper is left on, which is
  // why most of these pages end in kFeedAndCut.
  test.include_text = test.include_text_styles = test.include_alignment = test.include_columns =
      test.include_separators = test.include_barcode = test.include_qr = test.include_beep =
          test.test_feed = false;
  return test;
}

// Reset, code table 6, LF. It fits only requests that keep the code page number from request().
void start(Page& page) {
  page << std::initializer_list<std::uint8_t>{0x1B, 0x40, 0x1B, 0x74, 0x06, 0x0A};
}

// Begins with the page's blank line and ends with the return to left alignment. The beep and the
// feed or cut come later and are added by the test. The default date is kNow as printed.
void closing(Page& page, int chars, std::string_view date = "05/03/2026 09:07:02") {
  page << std::initializer_list<std::uint8_t>{0x0A, 0x1B, 0x61, 0x01} << fill('*', chars)
       << std::initializer_list<std::uint8_t>{0x1B, 0x21, 0x10} << "PRUEBA COMPLETADA\n"
       << std::initializer_list<std::uint8_t>{0x1B, 0x21, 0x00} << fill('*', chars) << date << kLf
       << std::initializer_list<std::uint8_t>{0x1B, 0x61, 0x00};
}

// 0x03 0x00 is the count of the parameter bytes that follow, low byte first; the last two are the
// 3 and 9 the page passes.
constexpr std::initializer_list<std::uint8_t> kBeep = {0x1B, 0x28, 0x41, 0x03,
                                                       0x00, 0x61, 0x03, 0x09};
constexpr std::initializer_list<std::uint8_t> kFeedAndCut = {0x1B, 0x64, 0x04, 0x1D, 0x56, 0x00};
// Two feeds, of 2 and then 8 lines, and no cut command.
constexpr std::initializer_list<std::uint8_t> kFeedNoCut = {0x1B, 0x64, 0x02, 0x1B, 0x64, 0x08};

// Height, module width 2 and digits below come first, because they apply to the symbol printed by
// the last command. That command carries the length in one byte before the data, so data must stay
// under 256 characters. m is the symbology: 0x41 UPC-A, 0x43 EAN13, 0x45 CODE39, 0x49 CODE128.
void barcode(Page& page, std::uint8_t m, std::uint8_t height, std::string_view data) {
  page << std::initializer_list<std::uint8_t>{0x1D,
                                              0x68,
                                              height,
                                              0x1D,
                                              0x77,
                                              0x02,
                                              0x1D,
                                              0x48,
                                              0x02,
                                              0x1D,
                                              0x6B,
                                              m,
                                              static_cast<std::uint8_t>(data.size())}
       << data;
}

// Pins the default flags as well as the bytes: changing a default in TestPrintRequest adds or
// removes a block here.
TEST(TestPageTest, DefaultsOnEightyMillimetrePaper) {
  Page page;
  start(page);
  // Title.
  page << std::initializer_list<std::uint8_t>{0x1B, 0x61, 0x01, 0x1B, 0x21, 0x30}
       << "PRUEBA DE IMPRESORA\n"
       << std::initializer_list<std::uint8_t>{0x1B, 0x21, 0x00, 0x1B, 0x61, 0x00, 0x0A};
  // This rule comes from the separators flag, not from the title.
  page << fill('=', 48);
  // Text styles.
  heading(page, ">>> ESTILOS DE TEXTO <<<", true);
  // A list in the middle holds the command that ends one style followed by the one that starts the
  // next, for example bold off and then underline on.
  page << std::initializer_list<std::uint8_t>{0x1B, 0x45, 0x01} << "1. Texto en Negrita\n"
       << std::initializer_list<std::uint8_t>{0x1B, 0x45, 0x00, 0x1B, 0x2D, 0x01}
       << "2. Texto Subrayado\n"
       << std::initializer_list<std::uint8_t>{0x1B, 0x2D, 0x00, 0x1B, 0x21, 0x10}
       << "3. Doble Altura\n"
       << std::initializer_list<std::uint8_t>{0x1B, 0x21, 0x00, 0x1B, 0x21, 0x20}
       << "4. Doble Ancho\n"
       << std::initializer_list<std::uint8_t>{0x1B, 0x21, 0x00, 0x1B, 0x21, 0x30}
       << "5. Doble Tamano\n"
       << std::initializer_list<std::uint8_t>{0x1B, 0x21, 0x00, 0x0A};
  // Alignment.
  heading(page, ">>> ALINEACION <<<");
  page << std::initializer_list<std::uint8_t>{0x1B, 0x61, 0x00} << "Izquierda\n"
       << std::initializer_list<std::uint8_t>{0x1B, 0x61, 0x01} << "Centrado\n"
       << std::initializer_list<std::uint8_t>{0x1B, 0x61, 0x02} << "Derecha\n"
       << std::initializer_list<std::uint8_t>{0x1B, 0x61, 0x00, 0x0A};
  // Separators.
  heading(page, ">>> LINEAS SEPARADORAS <<<");
  page << "Guiones:\n"
       << fill('-', 48) << "Igual:\n"
       << fill('=', 48) << "Asteriscos:\n"
       << fill('*', 48) << kLf;
  // Table and totals.
  heading(page, ">>> TABLA CON COLUMNAS <<<");
  // The first two columns are padded to 25 and 8, while the last gets no trailing spaces. The dots
  // fill up to 48: 9 + 6 or 10 + 5 characters leave 33, and 6 + 6 leave 36.
  page << "Producto                 Cant    Precio\n"
       << "Producto A               2       $10.50\n"
       << "Producto B               1       $25.00\n"
       << "Producto C Largo         5       $8.99\n"
       << fill('-', 48) << "SUBTOTAL:" << std::string(33, '.') << "$44.49\n"
       << "IVA (16%):" << std::string(33, '.') << "$7.12\n"
       << fill('=', 48) << std::initializer_list<std::uint8_t>{0x1B, 0x45, 0x01, 0x1B, 0x21, 0x10}
       << "TOTAL:" << std::string(36, '.') << "$51.61\n"
       << std::initializer_list<std::uint8_t>{0x1B, 0x21, 0x00, 0x0A};
  // Barcodes.
  heading(page, ">>> CODIGOS DE BARRAS <<<", true);
  page << std::initializer_list<std::uint8_t>{0x1B, 0x61, 0x00} << "EAN13 Left:\n";
  barcode(page, 0x43, 60, "123456789012");
  // A single LF separates the samples; the last one is followed by two.
  page << kLf << std::initializer_list<std::uint8_t>{0x1B, 0x61, 0x01} << "CODE128 Center:\n";
  barcode(page, 0x49, 60, "123456789012");
  page << kLf << std::initializer_list<std::uint8_t>{0x1B, 0x61, 0x02} << "UPCA Right:\n";
  barcode(page, 0x41, 60, "123456789012");
  page << std::initializer_list<std::uint8_t>{0x0A, 0x0A, 0x1B, 0x61, 0x00};
  // QR of the project's address (27 bytes, stored as 30).
  heading(page, ">>> CODIGO QR <<<", true);
  // The stored length 0x1E 0x00 is 30, low byte first: the 27 bytes of text plus the three bytes
  // 0x31 0x50 0x30 in front of them. The command after the text prints the stored symbol.
  page << std::initializer_list<std::uint8_t>{0x1B, 0x61, 0x01} << "Escanea el QR:\n"
       << std::initializer_list<std::uint8_t>{0x1D, 0x28, 0x6B, 0x04, 0x00, 0x31, 0x41, 0x32, 0x00,
                                              0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43, 0x06, 0x1D,
                                              0x28, 0x6B, 0x03, 0x00, 0x31, 0x45, 0x31, 0x1D, 0x28,
                                              0x6B, 0x1E, 0x00, 0x31, 0x50, 0x30}
       << "https://quelvora.com/ventas"
       << std::initializer_list<std::uint8_t>{0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31,
                                              0x51, 0x30, 0x0A, 0x1B, 0x61, 0x00};
  // Paper feed.
  heading(page, ">>> CONTROL DE PAPEL <<<");
  page << "Avance de 2 lineas...\n"
       << std::initializer_list<std::uint8_t>{0x1B, 0x64, 0x02} << "Avance de papel en puntos...\n"
       << std::initializer_list<std::uint8_t>{0x1B, 0x4A, 0x32, 0x0A};
  closing(page, 48);
  // The beep comes before the feed and the cut.
  page << kBeep << kFeedAndCut;

  EXPECT_EQ(generate_test_document(request(), kNow), page.bytes);
}

TEST(TestPageTest, WithoutCutTheEndFeedsInstead) {
  TestPrintRequest test = bare();
  // This is the request's own flag; the job's option of the same name is covered by the next test.
  test.cut_paper = false;
  Page page;
  start(page);
  closing(page, 48);
  page << kFeedNoCut;
  EXPECT_EQ(generate_test_document(test, kNow), page.bytes);
}

// Beep, cut and drawer are taken from the request's flags, not from the job's options, and the
// job's sections are not rendered.
TEST(TestPageTest, TheJobsOwnOptionsAndSectionsDoNotPrint) {
  TestPrintRequest plain = bare();
  TestPrintRequest busy = bare();
  busy.printer_info.options.cut_paper = false;
  busy.printer_info.options.beep = true;
  busy.printer_info.options.open_cash_drawer = true;
  // A section that would fail the renderer's checks.
  busy.printer_info.sections.emplace_back(Barcode{"", "EAN13", 2, 0, "below", std::nullopt});
  // Compares two generated pages, so it proves only that the job's settings make no difference;
  // the bytes themselves are pinned by the other tests.
  EXPECT_EQ(generate_test_document(busy, kNow), generate_test_document(plain, kNow));
}

TEST(TestPageTest, OptionalBlocksOnFiftyEightMillimetrePaper) {
  TestPrintRequest test = bare(PaperSize::Mm58);
  test.printer_info.options.code_page.code_page = 6;
  // Turns on blocks that the default page leaves out, plus the table, whose layout depends on the
  // paper width.
  test.include_columns = test.test_all_fonts = test.test_invert = test.test_rotate =
      test.include_barcode_types = test.test_cash_drawer = true;
  Page page;
  start(page);
  heading(page, ">>> TIPOS DE FUENTE <<<");
  page << std::initializer_list<std::uint8_t>{0x1B, 0x4D, 0x00} << "Fuente A (por defecto)\n"
       << std::initializer_list<std::uint8_t>{0x1B, 0x4D, 0x01} << "Fuente B (mas pequena)\n"
       << std::initializer_list<std::uint8_t>{0x1B, 0x4D, 0x02} << "Fuente C (condensada)\n"
       << std::initializer_list<std::uint8_t>{0x1B, 0x4D, 0x00, 0x0A};
  heading(page, ">>> INVERSION <<<");
  page << std::initializer_list<std::uint8_t>{0x1D, 0x42, 0x01} << "Texto Invertido (fondo negro)\n"
       << std::initializer_list<std::uint8_t>{0x1D, 0x42, 0x00, 0x0A};
  heading(page, ">>> ROTACION <<<");
  page << std::initializer_list<std::uint8_t>{0x1B, 0x56, 0x01} << "Texto Rotado 90 grados\n"
       << std::initializer_list<std::uint8_t>{0x1B, 0x56, 0x00, 0x0A};
  // The 48 columns of the table do not fit 32: each row prints its first column, then the
  // other two.
  heading(page, ">>> TABLA CON COLUMNAS <<<");
  // The totals shrink with the paper: 32 − 15 leaves 17 dots, and 32 − 12 leaves 20.
  page << "Producto\n"
       << "Cant    Precio\n"
       << "Producto A\n"
       << "2       $10.50\n"
       << "Producto B\n"
       << "1       $25.00\n"
       << "Producto C Largo\n"
       << "5       $8.99\n"
       << fill('-', 32) << "SUBTOTAL:" << std::string(17, '.') << "$44.49\n"
       << "IVA (16%):" << std::string(17, '.') << "$7.12\n"
       << fill('=', 32) << std::initializer_list<std::uint8_t>{0x1B, 0x45, 0x01, 0x1B, 0x21, 0x10}
       << "TOTAL:" << std::string(20, '.') << "$51.61\n"
       << std::initializer_list<std::uint8_t>{0x1B, 0x21, 0x00, 0x0A};
  // This block has no heading, so its centring command follows the totals directly.
  page << std::initializer_list<std::uint8_t>{0x1B, 0x61, 0x01} << "EAN13:\n";
  barcode(page, 0x43, 50, "1234567890128");
  page << std::initializer_list<std::uint8_t>{0x0A, 0x0A} << "CODE39:\n";
  barcode(page, 0x45, 50, "ABC123");
  page << std::initializer_list<std::uint8_t>{0x0A, 0x0A, 0x1B, 0x61, 0x00};
  heading(page, ">>> CAJON DE DINERO <<<");
  page << "Abriendo cajon (Pin 2)...\n"
       << std::initializer_list<std::uint8_t>{0x1B, 0x70, 0x00, 0x32, 0x32, 0x0A};
  closing(page, 32);
  page << kFeedAndCut;
  EXPECT_EQ(generate_test_document(test, kNow), page.bytes);
}

// One custom text and the bytes expected for it. The name becomes part of the test's name, so it
// must be unique and hold only letters, digits and underscores.
struct CustomTextCase {
  std::string name;
  bool include;
  std::optional<std::string> text;
  Encode encode;
  Bytes printed;  // between the heading and LF LF; empty: no block at all
};

class CustomTextTest : public ::testing::TestWithParam<CustomTextCase> {};

TEST_P(CustomTextTest, TrimmedAndEncoded) {
  const CustomTextCase& c = GetParam();
  TestPrintRequest test = bare();
  test.include_custom_text = c.include;
  test.custom_text = c.text;
  // Only the encoding changes; the code page number stays 6, so start() still matches.
  test.printer_info.options.code_page.encode = c.encode;
  Page page;
  start(page);
  // An empty expectation means that the heading must be absent as well, not just the text.
  if (!c.printed.empty()) {
    heading(page, ">>> TEXTO PERSONALIZADO <<<");
    page.bytes.insert(page.bytes.end(), c.printed.begin(), c.printed.end());
    page << std::initializer_list<std::uint8_t>{0x0A, 0x0A};
  }
  closing(page, 48);
  page << kFeedAndCut;
  EXPECT_EQ(generate_test_document(test, kNow), page.bytes);
}

// The white space at the ends includes a no-break space (C2 A0) and an ideographic space (E3 80
// 80), while the plain space inside "a b" must survive. C3 91 is Ñ, which becomes N without its
// accent and 0xD1 in Windows-1252. Some literals are split because a hex escape runs on through
// any hex digit, so an "a" right after \xA0 would be read as part of it. Only spaces, flag off and
// no text are three ways to get no block.
INSTANTIATE_TEST_SUITE_P(
    Cases, CustomTextTest,
    ::testing::Values(CustomTextCase{"SpacesAroundAWord", true, "  Hola  ", Encode::AccentRemover,
                                     Bytes{'H', 'o', 'l', 'a'}},
                      CustomTextCase{"OnlySpaces", true, "   ", Encode::AccentRemover, {}},
                      CustomTextCase{"UnicodeWhiteSpaceAtTheEnds", true,
                                     "\t\xC2\xA0"
                                     "a b\xE3\x80\x80\n",
                                     Encode::AccentRemover, Bytes{'a', ' ', 'b'}},
                      CustomTextCase{"AccentsRemoved", true,
                                     "\xC3\x91"
                                     "and\xC3\xBA",
                                     Encode::AccentRemover, Bytes{'N', 'a', 'n', 'd', 'u'}},
                      CustomTextCase{"JobEncoding", true, "\xC3\x91", Encode::Windows1252,
                                     Bytes{0xD1}},
                      CustomTextCase{"FlagOff", false, "Hola", Encode::AccentRemover, {}},
                      CustomTextCase{"NoText", true, std::nullopt, Encode::AccentRemover, {}}),
    [](const auto& test) { return test.param.name; });

// A 40 × 2 black picture as a binary PGM in base64.
std::string black_picture() {
  // A 12-byte header and 80 samples of one byte each, where 0 is black. The count is given to the
  // string because a literal would end at the first zero.
  std::string pgm = "P5 40 2 255\n" + std::string(80, '\0');
  constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string base64;
  for (std::size_t i = 0; i + 3 <= pgm.size(); i += 3) {
    // The cast to an unsigned byte comes before widening; where char is signed, a byte from 0x80
    // up would otherwise spread ones over the whole group.
    const auto group = (std::uint32_t{static_cast<std::uint8_t>(pgm[i])} << 16) |
                       (std::uint32_t{static_cast<std::uint8_t>(pgm[i + 1])} << 8) |
                       std::uint32_t{static_cast<std::uint8_t>(pgm[i + 2])};
    // Takes six bits at a time from the top: "P5 " is 0x503520, which gives 20, 3, 20, 32 and so
    // "UDUg".
    for (int shift : {18, 12, 6, 0}) base64 += kAlphabet[(group >> shift) & 63];
  }
  // The two bytes left over are zero samples, so the caller must append "AAA=" to complete the
  // picture.
  return base64;  // 12 + 80 = 92 bytes: 30 whole groups and two bytes left over
}

// One picture text and the block it should produce. An absent text and an empty one differ: the
// first prints nothing, the second prints the heading and the error line.
struct ImageCase {
  std::string name;
  bool include;
  std::optional<std::string> data;
  Bytes block;  // after the heading and its blank line; empty: no block at all
};

class TestPageImageTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(TestPageImageTest, CentredRasterOrAnErrorLine) {
  const ImageCase& c = GetParam();
  TestPrintRequest test = bare();
  test.include_image = c.include;
  test.image_base64 = c.data;
  Page page;
  start(page);
  // The error line counts as a block too, so a failed picture still has its heading.
  if (!c.block.empty()) {
    heading(page, ">>> IMAGEN <<<", true);
    page.bytes.insert(page.bytes.end(), c.block.begin(), c.block.end());
  }
  closing(page, 48);
  page << kFeedAndCut;
  EXPECT_EQ(generate_test_document(test, kNow), page.bytes);
}

// Centre, raster command, left, LF. The size is 5 bytes per row (40 dots / 8) by 2 rows, each low
// byte first, followed by 5 × 2 = 10 bytes of 0xFF for black dots. The picture keeps its 40 dots
// and is not enlarged to the page's image width.
Bytes black_raster() {
  // One list: GCC 12 at -O3 reports a false -Warray-bounds for a fill insert here.
  return {0x1B, 0x61, 0x01, 0x1D, 0x76, 0x30, 0x00, 0x05, 0x00, 0x02, 0x00, 0xFF, 0xFF,
          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x1B, 0x61, 0x00, 0x0A};
}

Bytes error_line() {
  Bytes line;
  append(line, "Error al procesar imagen\n");
  return line;
}

// NotBase64 contains a space and an exclamation mark, which are outside the alphabet, while
// NotAPicture is well-formed base64 with no picture in it. Both, like the empty text, must end in
// the same error line.
INSTANTIATE_TEST_SUITE_P(
    Cases, TestPageImageTest,
    ::testing::Values(ImageCase{"Printed", true, black_picture() + "AAA=", black_raster()},
                      ImageCase{"NotBase64", true, "not base64!", error_line()},
                      ImageCase{"Empty", true, "", error_line()},
                      ImageCase{"NotAPicture", true, "aGVsbG8=", error_line()},
                      ImageCase{"NoData", true, std::nullopt, {}},
                      ImageCase{"FlagOff", false, black_picture() + "AAA=", {}}),
    [](const auto& test) { return test.param.name; });

TEST(TestPageTest, DateIsUtcWithZeroPaddedParts) {
  // The epoch checks the smallest parts, the last second of 2026 checks that 900 ms are dropped
  // and not rounded up into the next year, and 9 October pads the day alone.
  const auto cases = std::to_array<std::pair<system_clock::time_point, std::string>>({
      {system_clock::time_point{}, "01/01/1970 00:00:00"},
      {sys_days{2026y / December / 31} + 23h + 59min + 59s + 900ms, "31/12/2026 23:59:59"},
      {sys_days{2031y / October / 9} + 10h + 11min + 12s, "09/10/2031 10:11:12"},
  });
  for (const auto& [now, date] : cases) {
    Page page;
    start(page);
    closing(page, 48, date);
    page << kFeedAndCut;
    // The expected date is printed on failure to tell which case broke.
    EXPECT_EQ(generate_test_document(bare(), now), page.bytes) << date;
  }
}

}  // namespace
}  // namespace qv::printer
