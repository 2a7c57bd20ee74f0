/*
 * Looks up plain ASCII replacements for accented letters and symbols. The hand-written list is
 * grouped by replacement, and the compiler sorts a copy of it by code point, so nothing is built
 * at run time. Compile-time checks then confirm the number of entries and that no code point
 * occurs twice. transliterate does a binary search in the sorted copy, which works only while the
 * sort and the search use the same order.
 */
#include "printer/commands_esc_pos/encoding/accent_remover.hpp"

#include <algorithm>
#include <array>

namespace qv::printer::encoding {
namespace {

// One table entry. Several code points may share a replacement, but each may have only one entry.
struct Replacement {
  char32_t code_point;
  // May be longer than one character, as in "EUR". encoding.cpp copies it into a CharBytes, so it
  // must stay within the eight bytes of that buffer; the longest here, "sqrt" and "0/00", take
  // four.
  std::string_view ascii;
};

// Grouped by replacement so that it reads like the table it comes from; sorted below.
// clang-format off
constexpr auto kGrouped = std::to_array<Replacement>({
    {0x00A1, "!"}, {0x00AC, "!"},
    {0x00A2, "c"}, {0x00E7, "c"}, {0x0107, "c"}, {0x010D, "c"},
    {0x00A3, "GBP"},
    {0x00A5, "JPY"},
    {0x00A7, "S"}, {0x015A, "S"}, {0x015E, "S"}, {0x0160, "S"},
    {0x00A9, "(C)"},
    {0x00AA, "a"}, {0x00E0, "a"}, {0x00E1, "a"}, {0x00E2, "a"}, {0x00E3, "a"}, {0x00E4, "a"},
    {0x00E5, "a"}, {0x0101, "a"}, {0x0103, "a"}, {0x0105, "a"},
    {0x00AB, "\""}, {0x00BB, "\""}, {0x201C, "\""}, {0x201D, "\""},
    {0x00AE, "(R)"},
    {0x00B0, "o"}, {0x00BA, "o"}, {0x00F2, "o"}, {0x00F3, "o"}, {0x00F4, "o"}, {0x00F5, "o"},
    {0x00F6, "o"}, {0x00F8, "o"}, {0x014D, "o"}, {0x0151, "o"},
    {0x00B1, "+/-"},
    {0x00B5, "u"}, {0x00F9, "u"}, {0x00FA, "u"}, {0x00FB, "u"}, {0x00FC, "u"}, {0x016B, "u"},
    {0x016F, "u"}, {0x0171, "u"},
    {0x00B6, "P"},
    {0x00B7, "."},
    {0x00BC, "1/4"},
    {0x00BD, "1/2"},
    {0x00BE, "3/4"},
    {0x00BF, "?"},
    {0x00C0, "A"}, {0x00C1, "A"}, {0x00C2, "A"}, {0x00C3, "A"}, {0x00C4, "A"}, {0x00C5, "A"},
    {0x0100, "A"}, {0x0102, "A"}, {0x0104, "A"},
    {0x00C6, "AE"},
    {0x00C7, "C"}, {0x0106, "C"}, {0x010C, "C"},
    {0x00C8, "E"}, {0x00C9, "E"}, {0x00CA, "E"}, {0x00CB, "E"}, {0x0112, "E"}, {0x0118, "E"},
    {0x011A, "E"},
    {0x00CC, "I"}, {0x00CD, "I"}, {0x00CE, "I"}, {0x00CF, "I"}, {0x012A, "I"},
    {0x00D0, "D"}, {0x010E, "D"},
    {0x00D1, "N"}, {0x0143, "N"}, {0x0147, "N"},
    {0x00D2, "O"}, {0x00D3, "O"}, {0x00D4, "O"}, {0x00D5, "O"}, {0x00D6, "O"}, {0x00D8, "O"},
    {0x014C, "O"}, {0x0150, "O"},
    {0x00D7, "x"},
    {0x00D9, "U"}, {0x00DA, "U"}, {0x00DB, "U"}, {0x00DC, "U"}, {0x016A, "U"}, {0x016E, "U"},
    {0x0170, "U"},
    {0x00DD, "Y"},
    {0x00DE, "TH"},
    {0x00DF, "ss"},
    {0x00E6, "ae"},
    {0x00E8, "e"}, {0x00E9, "e"}, {0x00EA, "e"}, {0x00EB, "e"}, {0x0113, "e"}, {0x0119, "e"},
    {0x011B, "e"},
    {0x00EC, "i"}, {0x00ED, "i"}, {0x00EE, "i"}, {0x00EF, "i"}, {0x012B, "i"}, {0x012D, "i"},
    {0x0131, "i"},
    {0x00F0, "d"}, {0x010F, "d"},
    {0x00F1, "n"}, {0x0144, "n"}, {0x0148, "n"},
    {0x00F7, "/"},
    {0x00FD, "y"}, {0x00FF, "y"},
    {0x00FE, "th"},
    {0x011E, "G"},
    {0x011F, "g"},
    {0x0139, "L"}, {0x013D, "L"}, {0x0141, "L"},
    {0x013A, "l"}, {0x013E, "l"}, {0x0142, "l"},
    {0x0152, "OE"},
    {0x0153, "oe"},
    {0x0156, "R"}, {0x0158, "R"},
    {0x0157, "r"}, {0x0159, "r"},
    {0x015B, "s"}, {0x015F, "s"}, {0x0161, "s"},
    {0x0162, "T"}, {0x0164, "T"},
    {0x0163, "t"}, {0x0165, "t"},
    {0x0179, "Z"}, {0x017B, "Z"}, {0x017D, "Z"},
    {0x017A, "z"}, {0x017C, "z"}, {0x017E, "z"},
    {0x2013, "-"}, {0x2014, "-"},
    {0x2018, "'"}, {0x2019, "'"},
    {0x2020, "+"},
    {0x2021, "++"},
    {0x2022, "*"},
    {0x2026, "..."},
    {0x2030, "0/00"},
    {0x20AC, "EUR"},
    {0x2122, "(TM)"},
    {0x2190, "<-"},
    {0x2191, "^"},
    {0x2192, "->"},
    {0x2193, "v"},
    {0x221A, "sqrt"},
    {0x221E, "inf"},
    {0x2248, "~"},
    {0x2260, "!="},
    {0x2264, "<="},
    {0x2265, ">="},
});
// clang-format on

constexpr auto kTable = [] {
  // kGrouped is constant, so the sort works on a copy, which becomes kTable.
  auto table = kGrouped;
  std::sort(table.begin(), table.end(),
            [](const Replacement& a, const Replacement& b) { return a.code_point < b.code_point; });
  return table;
}();

// Comparing neighbours is enough because kTable is sorted, which puts equal code points side by
// side. Starting at 1 keeps i - 1 within the table.
constexpr bool has_no_duplicates() {
  for (std::size_t i = 1; i < kTable.size(); ++i) {
    if (kTable[i - 1].code_point == kTable[i].code_point) return false;
  }
  return true;
}

// Adding or removing an entry means updating this total, and also the count below when the code
// point is 0x017E or lower.
static_assert(kTable.size() == 174, "151 Latin characters and 23 symbols");
static_assert(std::count_if(kTable.begin(), kTable.end(),
                            [](const Replacement& r) { return r.code_point <= 0x017E; }) == 151);
// With two entries for one code point the search would reach just the first, and the sort does not
// promise which one that is.
static_assert(has_no_duplicates());

}  // namespace

// The returned view points at a string literal, so it stays valid for the whole run. ASCII input
// gets nothing, as the table starts at 0x00A1.
std::optional<std::string_view> transliterate(char32_t code_point) {
  // Finds the first entry not below the code point. For 0x00F1 that is its own entry, "n"; for
  // 0x00A4, which is not listed, it is 0x00A5, and the comparison below turns that into no result.
  const auto* const found = std::lower_bound(
      kTable.begin(), kTable.end(), code_point,
      [](const Replacement& entry, char32_t value) { return entry.code_point < value; });
  // The end test has to come first: a code point above 0x2265 leaves no entry to read.
  if (found == kTable.end() || found->code_point != code_point) return std::nullopt;
  return found->ascii;
}

}  // namespace qv::printer::encoding
