/*
 * Compares the output of render_table, layout_table, layout_cell and column_groups with literal
 * values. The row and table helpers build the input, and printed flattens a result into one
 * string, so a case can expect either an error or printed lines. Calls that take an encoding use
 * kAccentRemover, so expected text includes its transliterations.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "printer/commands_esc_pos/table_render.hpp"
#include "printer/tests/hex.hpp"

namespace qv::printer {
namespace {

constexpr EncodingSettings kAccentRemover{Encode::AccentRemover, false};

std::vector<Text> row(std::initializer_list<const char*> cells) {
  std::vector<Text> out;
  for (const char* cell : cells) out.push_back(Text{cell, std::nullopt});
  return out;
}

// Absent widths mean equal shares, while an empty vector counts as given widths with the sum 0.
Table table(std::uint8_t columns, std::optional<std::vector<std::uint8_t>> widths,
            std::vector<std::vector<Text>> body, bool truncate = false,
            std::optional<std::vector<Text>> header = std::nullopt) {
  return Table{columns, std::move(widths), std::move(header), std::move(body), truncate};
}

// The table's bytes as text, LF shown as '|'.
std::string printed(const Result<Bytes>& bytes) {
  if (!bytes) return "error: " + bytes.error();
  std::string text;
  // A '|' inside a cell would look like a line end here, so test cells must not contain one.
  for (const std::uint8_t b : *bytes) text.push_back(b == 0x0A ? '|' : static_cast<char>(b));
  return text;
}

// "Hamburguesa completa" fills its 20 characters exactly, so "con papas" wraps below it after 4
// blanks. The last column is not padded: the first line ends after 29 of 32.
TEST(Table, WrapsTheExampleRowOnMm58) {
  const Table t = table(3, std::vector<std::uint8_t>{4, 20, 8},
                        {row({"2", "Hamburguesa completa con papas", "1.500"})});
  EXPECT_EQ(printed(render_table(t, 32, kAccentRemover)),
            "2   Hamburguesa completa1.500|"
            "    con papas           |");
}

struct CheckCase {
  // Becomes the test's name suffix, so it must be unique here and hold only letters, digits and
  // underscores.
  const char* name;
  Table table;
  int chars;
  std::string result;  // the error, or the printed lines
};

class TableCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(TableCheckTest, ChecksAndPrints) {
  EXPECT_EQ(printed(render_table(GetParam().table, GetParam().chars, kAccentRemover)),
            GetParam().result);
}

// 16 + 16 + 16 passes the sum check for 48, but three widths do not match two columns, so each
// column gets 24. Five columns on 48 get 9 each and leave 3 unused. A transliterated character is
// cut whole: two euro signs in 4 columns give EUR and a blank. The inner line feed counts as one
// column, so ab, LF and cd take 5 of 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableCheckTest,
    ::testing::Values(
        CheckCase{"WidthsSumWrong", table(2, std::vector<std::uint8_t>{10, 10}, {}), 48,
                  "error: column_widths sum (20) must equal paper chars_per_line (48)"},
        CheckCase{"WidthsEmpty", table(2, std::vector<std::uint8_t>{}, {}), 48,
                  "error: column_widths sum (0) must equal paper chars_per_line (48)"},
        CheckCase{"WidthsCheckedBeforeRows", table(2, std::vector<std::uint8_t>{10}, {row({"a"})}),
                  48, "error: column_widths sum (10) must equal paper chars_per_line (48)"},
        CheckCase{"HeaderCells", table(3, std::nullopt, {}, false, row({"a", "b"})), 48,
                  "error: Table header has 2 cells but 3 columns declared"},
        CheckCase{"RowCells",
                  table(3, std::nullopt, {row({"a", "b", "c"}), row({"a", "b", "c", "d"})}), 48,
                  "error: Table row 1 has 4 cells but 3 columns declared"},
        CheckCase{"EmptyHeaderSkipped", table(2, std::nullopt, {row({"a", "b"})}, false, row({})),
                  8, "a   b|"},
        CheckCase{"HeaderThenBody",
                  table(2, std::nullopt, {row({"1", "2"})}, false, row({"Qty", "Item"})), 8,
                  "Qty Item|1   2|"},
        CheckCase{"WrongCountOfRightSumUsesEqualWidths",
                  table(2, std::vector<std::uint8_t>{16, 16, 16}, {row({"a", "b"})}), 48,
                  "a                       b|"},
        CheckCase{"EqualSharesRoundDown", table(5, std::nullopt, {row({"1", "2", "3", "4", "5"})}),
                  48, "1        2        3        4        5|"},
        CheckCase{"ZeroColumnsPrintNothing", table(0, std::vector<std::uint8_t>{48}, {row({})}), 48,
                  ""},
        CheckCase{"TruncateCutsAndKeepsLeadingSpace",
                  table(2, std::nullopt, {row({" abcdef", "xy"})}, true), 8, " abcxy|"},
        CheckCase{"WrapDropsLeadingSpaceOnly", table(2, std::nullopt, {row({"   ", "x"})}, false),
                  8, "    x|"},
        CheckCase{"ShorterCellsLeaveBlanks",
                  table(2, std::nullopt, {row({"abcdefghij", "x"})}, false), 8, "abcdx|efgh|ij  |"},
        CheckCase{"TransliterationWidthCounts",
                  table(2, std::nullopt, {row({"\u20AC\u20AC", "x"})}, true), 8, "EUR x|"},
        CheckCase{"LineFeedInsideACell", table(2, std::nullopt, {row({"\nab\ncd", "x"})}, false),
                  12, "ab|cd x|"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct CellCase {
  std::string text;
  int width;
  bool truncate;
  std::vector<std::string> lines;
  // Counted in printer columns, not bytes: U+6F22 is three bytes but two columns wide.
  std::vector<int> widths;
};

class CellTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellTest, LaysOut) {
  const CellCase& c = GetParam();
  const std::vector<CellLine> lines = layout_cell(c.text, c.width, c.truncate, kAccentRemover);
  std::vector<std::string> texts;
  std::vector<int> widths;
  for (const CellLine& line : lines) {
    texts.emplace_back(line.bytes.begin(), line.bytes.end());
    widths.push_back(line.width);
  }
  EXPECT_EQ(texts, c.lines);
  EXPECT_EQ(widths, c.widths);
}

// At width 2 "a b" keeps its space, which still fits after the a, while "ab cd" drops it at the
// break. Truncation stops at the first character that does not fit, so U+6F22 followed by a gives
// nothing at width 1. The combining accent takes a column of its own, which pushes out the x.
INSTANTIATE_TEST_SUITE_P(
    Cases, CellTest,
    ::testing::Values(
        CellCase{"abc", 0, false, {""}, {0}}, CellCase{"abc", 0, true, {""}, {0}},
        CellCase{"", 5, false, {""}, {0}}, CellCase{"ab cd", 2, false, {"ab", "cd"}, {2, 2}},
        CellCase{"a b", 2, false, {"a ", "b"}, {2, 1}},
        CellCase{"a\u00A0\u3000b", 1, false, {"a", "b"}, {1, 1}},
        // Wide characters: never split, and one wider than its column stands alone.
        CellCase{"\u6F22\u5B57x", 3, false, {"\xE6\xBC\xA2", "\xE5\xAD\x97x"}, {2, 3}},
        CellCase{"\u6F22", 1, false, {"\xE6\xBC\xA2"}, {2}},
        CellCase{"\u6F22a", 1, true, {""}, {0}}, CellCase{"e\u0301x", 2, true, {"e\xCC\x81"}, {2}},
        CellCase{"\u221Ax", 5, true, {"sqrtx"}, {5}}, CellCase{"\tx", 4, true, {"\tx"}, {2}}));

TEST(Table, ColumnGroupsSplitWhatDoesNotFit) {
  // 10 + 22 equals the limit, so both columns stay together.
  const std::vector<int> fits{10, 22};
  EXPECT_EQ(column_groups(fits, 32), (std::vector<std::vector<std::size_t>>{{0, 1}}));
  // 25 + 8 is 33 and starts a new group; 8 + 15 is 23 and fits.
  const std::vector<int> test_page{25, 8, 15};
  EXPECT_EQ(column_groups(test_page, 32), (std::vector<std::vector<std::size_t>>{{0}, {1, 2}}));
  const std::vector<int> wide{40, 5, 40};
  EXPECT_EQ(column_groups(wide, 32), (std::vector<std::vector<std::size_t>>{{0}, {1}, {2}}));
}

// The widths add up to 48 on 32, which render_table would reject. Column 0 ends its own line and
// so is not padded to 25, and the last row's missing third cell prints nothing.
TEST(Table, UncheckedLayoutPrintsEachGroupInTurn) {
  const Table t = table(3, std::vector<std::uint8_t>{25, 8, 15},
                        {row({"Producto A", "2", "$10.50"}), row({"Producto C Largo", "5"})}, true,
                        row({"Producto", "Cant", "Precio"}));
  EXPECT_EQ(printed(layout_table(t, 32, kAccentRemover)),
            "Producto|Cant    Precio|"
            "Producto A|2       $10.50|"
            "Producto C Largo|5       |");
}

}  // namespace
}  // namespace qv::printer
