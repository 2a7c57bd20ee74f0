/*
 * Pins the exact bytes or error text that each kind of code section renders to. Expected bytes are
 * written as hex text and joined with small helpers, and one shared check compares them with what
 * the render functions return. Barcode, QR and PDF417 run from named tables of cases; DataMatrix,
 * alignment and the bare builders have plain tests. Many cases sit on either side of a limit, so
 * moving a bound or a default in the renderer shows up as a named failure.
 */
#include "printer/commands_esc_pos/codes/codes.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <variant>

#include "printer/commands_esc_pos/styles.hpp"

namespace qv::printer {
namespace {

// "1D 28 6B" → bytes; a part in single quotes is taken as its characters: "6B 'AB' 0A".
Bytes hex(const std::string& text) {
  Bytes out;
  std::istringstream in(text);
  std::string token;
  // Splits on white space, so a quoted part cannot hold a space; longer or odd data goes through
  // text_bytes.
  while (in >> token) {
    if (token.front() == '\'') {
      // Drops the two quotes: '12' becomes 31 32.
      append(out, std::string_view(token).substr(1, token.size() - 2));
    } else {
      // Base 16 without a prefix; a token that does not start as a hex number throws and fails the
      // test.
      out.push_back(static_cast<std::uint8_t>(std::stoul(token, nullptr, 16)));
    }
  }
  return out;
}

// Takes the left side by value, so a chain of parts extends a temporary and leaves the named
// operands unchanged. Bytes is a std::vector alias, so the operator is found because the tests
// share this namespace, not through the argument's type.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes text_bytes(const std::string& text) {
  Bytes out;
  append(out, text);
  return out;
}

// Either the section's bytes or its error text.
using Expected = std::variant<Bytes, std::string>;

// The alternative held by expected decides whether success or failure is wanted.
void expect_result(const Result<Bytes>& result, const Expected& expected) {
  if (const auto* bytes = std::get_if<Bytes>(&expected)) {
    // ASSERT rather than EXPECT: reading the bytes of a failed result must not be reached. It
    // leaves this helper alone, so a test that calls it several times goes on to its next check.
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(*result, *bytes);
  } else {
    // The same guard the other way round: a success has no error text to compare.
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), std::get<std::string>(expected));
  }
}

// The name becomes part of the test's name, so it must be unique within its table and made of
// letters, digits or underscores. A case that should fail gives a plain string as expected, which
// selects the error-text side.
struct BarcodeCase {
  std::string name;
  Barcode section;
  Expected expected;
};

class RenderBarcodeTest : public ::testing::TestWithParam<BarcodeCase> {};

// The starting styles align left, so a section without an alignment, or with "LEFT", expects no
// ESC a bytes.
TEST_P(RenderBarcodeTest, UnderStartingStyles) {
  expect_result(render_barcode(GetParam().section, starting_styles()), GetParam().expected);
}

// GS h 60, GS w 2, GS H 2 (below), then GS k with the symbology and length.
Bytes barcode(const std::string& m, const std::string& data) {
  // Fits sections made with bar's default width, height and position; cases that change one of
  // those spell out their bytes. The braces around the size make one byte holding that value,
  // where parentheses would make that many zero bytes.
  return hex("1D 68 3C 1D 77 02 1D 48 02 1D 6B " + m) +
         Bytes{static_cast<std::uint8_t>(data.size())} + text_bytes(data) + hex("0A");
}

// The defaults match the fixed bytes in barcode() above: width 2, height 60 (3C) and digits below.
// Change both together.
Barcode bar(std::string data, std::string type, std::uint8_t width = 2, std::uint8_t height = 60,
            std::string position = "below", std::optional<std::string> align = std::nullopt) {
  return Barcode{std::move(data), std::move(type),     width,
                 height,          std::move(position), std::move(align)};
}

// The longest data whose length fits the GS k length byte, and one byte more.
const std::string k255(255, 'x');
const std::string k256(256, 'x');

// Covers the symbology bytes 41 to 49, then the fallbacks and limits. Widths 1 and 7 both expect
// 03, while 6 is kept; heights 1 and 255 go out as 01 and FF. The two-byte "Ñ" expects length 02,
// which shows that data is counted and sent as UTF-8 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderBarcodeTest,
    ::testing::Values(
        BarcodeCase{"Ean13", bar("123456789012", "EAN13"), barcode("43", "123456789012")},
        BarcodeCase{"UpcA", bar("12", "UPC-A"), barcode("41", "12")},
        BarcodeCase{"UpcE", bar("12", "UPC-E"), barcode("42", "12")},
        BarcodeCase{"Ean8", bar("12", "EAN8"), barcode("44", "12")},
        BarcodeCase{"Code39", bar("123456789012a", "CODE39"), barcode("45", "123456789012a")},
        BarcodeCase{"Itf", bar("12", "ITF"), barcode("46", "12")},
        BarcodeCase{"Codabar", bar("A12B", "CODABAR"), barcode("47", "A12B")},
        BarcodeCase{"Code93", bar("AB", "CODE93"), barcode("48", "AB")},
        BarcodeCase{"Code128", bar("{BAB", "CODE128"), barcode("49", "{BAB")},
        BarcodeCase{"LowerCaseNameIsCode128AndUnchecked", bar("123456789012a", "ean13"),
                    barcode("49", "123456789012a")},
        BarcodeCase{"Ean13RejectsALetter", bar("123456789012a", "EAN13"),
                    "Barcode type 'EAN13' only accepts numeric digits"},
        BarcodeCase{"UpcARejectsASpace", bar("12 3", "UPC-A"),
                    "Barcode type 'UPC-A' only accepts numeric digits"},
        BarcodeCase{"ItfRejectsALetter", bar("1A", "ITF"),
                    "Barcode type 'ITF' only accepts numeric digits"},
        BarcodeCase{"Width1IsDefault", bar("12", "EAN8", 1),
                    hex("1D 68 3C 1D 77 03 1D 48 02 1D 6B 44 02 '12' 0A")},
        BarcodeCase{"Width7IsDefault", bar("12", "EAN8", 7),
                    hex("1D 68 3C 1D 77 03 1D 48 02 1D 6B 44 02 '12' 0A")},
        BarcodeCase{"Width6", bar("12", "EAN8", 6),
                    hex("1D 68 3C 1D 77 06 1D 48 02 1D 6B 44 02 '12' 0A")},
        BarcodeCase{"Above", bar("12", "EAN8", 2, 1, "above"),
                    hex("1D 68 01 1D 77 02 1D 48 01 1D 6B 44 02 '12' 0A")},
        BarcodeCase{"Both", bar("12", "EAN8", 2, 255, "both"),
                    hex("1D 68 FF 1D 77 02 1D 48 03 1D 6B 44 02 '12' 0A")},
        BarcodeCase{"None", bar("12", "EAN8", 2, 60, "none"),
                    hex("1D 68 3C 1D 77 02 1D 48 00 1D 6B 44 02 '12' 0A")},
        BarcodeCase{"BelowInCapitalsIsNone", bar("12", "EAN8", 2, 60, "BELOW"),
                    hex("1D 68 3C 1D 77 02 1D 48 00 1D 6B 44 02 '12' 0A")},
        BarcodeCase{"DataGoesAsUtf8", bar("\xC3\x91", "CODE128"), barcode("49", "\xC3\x91")},
        BarcodeCase{"Centred", bar("12", "EAN8", 2, 60, "below", "center"),
                    hex("1B 61 01 1D 68 3C 1D 77 02 1D 48 02 1D 6B 44 02 '12' 0A 1B 61 00")},
        BarcodeCase{"LeftUnderLeftSendsNoAlignment", bar("12", "EAN8", 2, 60, "below", "LEFT"),
                    hex("1D 68 3C 1D 77 02 1D 48 02 1D 6B 44 02 '12' 0A")},
        BarcodeCase{"EmptyData", bar("", "EAN13"), "Barcode data cannot be empty"},
        BarcodeCase{"EmptyDataIsCheckedBeforeHeight", bar("", "EAN13", 2, 0),
                    "Barcode data cannot be empty"},
        BarcodeCase{"ZeroHeight", bar("12", "EAN13", 2, 0),
                    "Barcode height must be greater than 0"},
        BarcodeCase{"LongestData", bar(k255, "CODE128"), barcode("49", k255)},
        BarcodeCase{"DataPastTheOneByteLength", bar(k256, "CODE128"),
                    "Barcode data length 256 exceeds maximum 255 bytes"}),
    [](const auto& test) { return test.param.name; });

// Shaped like BarcodeCase, with the same rule for names and error texts.
struct QrCase {
  std::string name;
  Qr section;
  Expected expected;
};

class RenderQrTest : public ::testing::TestWithParam<QrCase> {};

TEST_P(RenderQrTest, UnderStartingStyles) {
  expect_result(render_qr(GetParam().section, starting_styles()), GetParam().expected);
}

// Model, size, level, store (data + 3 bytes), print.
Bytes qr(const std::string& model, const std::string& size, const std::string& level,
         const std::string& data) {
  // The length goes low byte first: 1273 bytes of data give 1276, or 0x04FC, sent as FC 04.
  const std::size_t stored = data.size() + 3;
  // Stops before the LF, which the section cases add themselves, so the same helper serves the
  // bare builder test at the end.
  return hex("1D 28 6B 04 00 31 41 " + model + " 00 1D 28 6B 03 00 31 43 " + size +
             " 1D 28 6B 03 00 31 45 " + level + " 1D 28 6B") +
         Bytes{static_cast<std::uint8_t>(stored & 0xFF), static_cast<std::uint8_t>(stored >> 8)} +
         hex("31 50 30") + text_bytes(data) + hex("1D 28 6B 03 00 31 51 30");
}

// The fullest and first refused lengths for level H, one past level M and the fullest for level L.
// They are digits on purpose of the count: a digit takes a whole byte of the capacity like other
// characters.
const std::string k1273(1273, '7');
const std::string k1274(1274, '7');
const std::string k2332(2332, '7');
const std::string k2953(2953, '7');

// The first case spells out its bytes without qr(), so a mistake in that helper cannot hide: ten
// bytes of data give a stored length of 0D 00. Sizes 0 and 17 expect the default 06, while 1 and
// 16 are kept. The "h" case with 2332 bytes is held to level M's limit but is reported under the
// level text it was given.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderQrTest,
    ::testing::Values(
        QrCase{"TenBytesSize6LevelMModel2", Qr{"0123456789", 6, "M", 2, std::nullopt},
               hex("1D 28 6B 04 00 31 41 32 00 1D 28 6B 03 00 31 43 06 1D 28 6B 03 00 31 45 31 "
                   "1D 28 6B 0D 00 31 50 30 '0123456789' 1D 28 6B 03 00 31 51 30 0A")},
        QrCase{"LevelL", Qr{"a", 6, "L", 2, {}}, qr("32", "06", "30", "a") + hex("0A")},
        QrCase{"LevelQ", Qr{"a", 6, "Q", 2, {}}, qr("32", "06", "32", "a") + hex("0A")},
        QrCase{"LevelH", Qr{"a", 6, "H", 2, {}}, qr("32", "06", "33", "a") + hex("0A")},
        QrCase{"LowerCaseLevelIsM", Qr{"a", 6, "h", 2, {}}, qr("32", "06", "31", "a") + hex("0A")},
        QrCase{"LongerLevelTextIsM", Qr{"a", 6, "HH", 2, {}},
               qr("32", "06", "31", "a") + hex("0A")},
        QrCase{"Model1", Qr{"a", 6, "M", 1, {}}, qr("31", "06", "31", "a") + hex("0A")},
        QrCase{"Model0IsModel2", Qr{"a", 6, "M", 0, {}}, qr("32", "06", "31", "a") + hex("0A")},
        QrCase{"Model3IsModel2", Qr{"a", 6, "M", 3, {}}, qr("32", "06", "31", "a") + hex("0A")},
        QrCase{"Size0IsDefault", Qr{"a", 0, "M", 2, {}}, qr("32", "06", "31", "a") + hex("0A")},
        QrCase{"Size17IsDefault", Qr{"a", 17, "M", 2, {}}, qr("32", "06", "31", "a") + hex("0A")},
        QrCase{"Size1", Qr{"a", 1, "M", 2, {}}, qr("32", "01", "31", "a") + hex("0A")},
        QrCase{"Size16", Qr{"a", 16, "M", 2, {}}, qr("32", "10", "31", "a") + hex("0A")},
        QrCase{"Centred", Qr{"a", 6, "M", 2, "center"},
               hex("1B 61 01") + qr("32", "06", "31", "a") + hex("0A 1B 61 00")},
        QrCase{"Empty", Qr{"", 6, "M", 2, {}}, "QR data cannot be empty"},
        QrCase{"FullestLevelH", Qr{k1273, 6, "H", 2, {}}, qr("32", "06", "33", k1273) + hex("0A")},
        QrCase{"PastLevelH", Qr{k1274, 6, "H", 2, {}},
               "QR data length 1274 exceeds maximum 1273 for error correction level 'H'"},
        QrCase{"PastLevelMNamesTheLevelAsGiven", Qr{k2332, 6, "h", 2, {}},
               "QR data length 2332 exceeds maximum 2331 for error correction level 'h'"},
        QrCase{"FullestLevelL", Qr{k2953, 6, "L", 2, {}}, qr("32", "06", "30", k2953) + hex("0A")}),
    [](const auto& test) { return test.param.name; });

// Checks the four numbers directly, level Q's 1663 among them, which no section case above
// reaches.
TEST(QrCapacityTest, LargestSymbolInByteMode) {
  EXPECT_EQ(qr_capacity(QrLevel::L), 2953U);
  EXPECT_EQ(qr_capacity(QrLevel::M), 2331U);
  EXPECT_EQ(qr_capacity(QrLevel::Q), 1663U);
  EXPECT_EQ(qr_capacity(QrLevel::H), 1273U);
}

// A plain test may share the fixture's name: the table's tests are registered under
// Cases/RenderQrTest, a separate suite.
TEST(RenderQrTest, AlignmentReturnsToTheCurrentStyles) {
  GlobalStyles current = starting_styles();
  // With right as the current alignment, the section must end on 1B 61 02; a renderer that simply
  // went back to left would pass the Centred case but not this one.
  current.align = "right";
  expect_result(render_qr(Qr{"a", 6, "M", 2, "left"}, current),
                hex("1B 61 00") + qr("32", "06", "31", "a") + hex("0A 1B 61 02"));
}

// 65532 bytes plus the 3 counted with them make 65535, the largest 16-bit length; the second
// string is one byte too long.
const std::string k65532(65532, 'd');
const std::string k65533(65533, 'd');

TEST(RenderDataMatrixTest, CommandsAndLimits) {
  // Empty data is not an error for this code: the store command goes out with length 03 00 and no
  // data.
  expect_result(render_datamatrix({"", 6}),
                hex("1D 28 6B 03 00 36 43 06 1D 28 6B 03 00 36 50 30 1D 28 6B 03 00 36 51 30 0A"));
  // One below and one above the accepted sizes; both expect the default 06.
  for (const std::uint8_t size : {std::uint8_t{0}, std::uint8_t{17}}) {
    expect_result(
        render_datamatrix({"AB", size}),
        hex("1D 28 6B 03 00 36 43 06 1D 28 6B 05 00 36 50 30 'AB' 1D 28 6B 03 00 36 51 30 0A"));
  }
  // The largest accepted size is kept and goes out as hex 10.
  expect_result(
      render_datamatrix({"AB", 16}),
      hex("1D 28 6B 03 00 36 43 10 1D 28 6B 05 00 36 50 30 'AB' 1D 28 6B 03 00 36 51 30 0A"));
  // The fullest store command, with both length bytes at FF.
  expect_result(render_datamatrix({k65532, 1}),
                hex("1D 28 6B 03 00 36 43 01 1D 28 6B FF FF 36 50 30") + text_bytes(k65532) +
                    hex("1D 28 6B 03 00 36 51 30 0A"));
  expect_result(render_datamatrix({k65533, 1}),
                "DataMatrix data length 65533 exceeds maximum 65532 bytes");
}

// Holds the five bytes that vary rather than whole expected output, since these cases all succeed
// and share the data "AB".
struct Pdf417Case {
  std::string name;
  Pdf417 section;
  std::string settings;  // columns, rows, width, height, level digit
};

class RenderPdf417Test : public ::testing::TestWithParam<Pdf417Case> {};

TEST_P(RenderPdf417Test, ClampsEachValue) {
  // The order of the words must match the order read here; a missing word would leave its string
  // empty and the expected bytes one short.
  std::istringstream in(GetParam().settings);
  std::string columns;
  std::string rows;
  std::string width;
  std::string height;
  std::string level;
  in >> columns >> rows >> width >> height >> level;
  // The level is sent as two parameters, 30 and then the digit, hence the length 04 in that
  // function. "AB" plus 3 gives the stored length 05.
  expect_result(render_pdf417(GetParam().section),
                hex("1D 28 6B 03 00 30 41 " + columns + " 1D 28 6B 03 00 30 42 " + rows +
                    " 1D 28 6B 03 00 30 43 " + width + " 1D 28 6B 03 00 30 44 " + height +
                    " 1D 28 6B 04 00 30 45 30 " + level +
                    " 1D 28 6B 05 00 30 50 30 'AB' 1D 28 6B 03 00 30 51 30 0A"));
}

// Sections made field by field: GCC 12 at -O3 reports a false -Wmaybe-uninitialized for
// these aggregates when they are brace-initialised in a list of cases.
Pdf417 pdf417_section(int columns, int rows, int width, int height, int level) {
  // The int parameters spare the callers casts, but values must stay within 0 to 255 or the
  // conversion wraps them.
  Pdf417 section;
  // The expected bytes in ClampsEachValue contain this same text.
  section.data = "AB";
  section.columns = static_cast<std::uint8_t>(columns);
  section.rows = static_cast<std::uint8_t>(rows);
  section.width = static_cast<std::uint8_t>(width);
  section.height = static_cast<std::uint8_t>(height);
  section.error_correction = static_cast<std::uint8_t>(level);
  return section;
}

std::vector<Pdf417Case> pdf417_cases() {
  std::vector<Pdf417Case> cases;
  cases.push_back({"InRange", pdf417_section(2, 5, 3, 4, 2), "02 05 03 04 32"});
  // The upper bounds are themselves accepted: 30 is 1E, 90 is 5A, and level 8 is sent as the digit
  // 38.
  cases.push_back({"Highest", pdf417_section(30, 90, 8, 8, 8), "1E 5A 08 08 38"});
  cases.push_back({"Lowest", pdf417_section(0, 3, 2, 2, 0), "00 03 02 02 30"});
  // One past each bound gives the default, not the bound: columns and rows turn to 0, both sizes
  // to 3 and the level to 1, sent as 31.
  cases.push_back({"PastTheTop", pdf417_section(31, 91, 9, 9, 9), "00 00 03 03 31"});
  // Columns and level have no value below 0, so they stay at 0 here; rows 2 turns to automatic and
  // both sizes to 3.
  cases.push_back({"BelowTheBottom", pdf417_section(0, 2, 1, 1, 0), "00 00 03 03 30"});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderPdf417Test, ::testing::ValuesIn(pdf417_cases()),
                         [](const auto& test) { return test.param.name; });

// Kept out of the table because its cases describe settings of a successful render and have no
// place for an error text.
TEST(RenderPdf417Test, RefusesMoreDataThanTheStoreCommandCounts) {
  expect_result(render_pdf417({k65533, 0, 0, 3, 3, 1}),
                "PDF417 data length 65533 exceeds maximum 65532 bytes");
}

// The builders take finished commands, so no section checks, alignment or LF are involved: both
// expected results end without 0A.
TEST(CodeBytesTest, BuildersLeaveTheLineFeedToTheirCaller) {
  EXPECT_EQ(barcode_bytes({"1", Symbology::Code39, 2, 50, HriPosition::Below}),
            hex("1D 68 32 1D 77 02 1D 48 02 1D 6B 45 01 '1'"));
  EXPECT_EQ(qr_bytes({"a", 0x32, 6, QrLevel::M}), qr("32", "06", "31", "a"));
}

}  // namespace
}  // namespace qv::printer
