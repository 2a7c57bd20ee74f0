#pragma once
// Columns a character takes on the printer: 2 for East Asian wide and fullwidth characters,
// 1 for every other one (combining marks, zero-width and control characters included: the
// table layout must never count a character as nothing).

#include <span>

namespace qv::printer::encoding {

struct WideRange {
  char32_t first;
  char32_t last;
};

// The wide and fullwidth ranges, sorted and disjoint (generated from the Unicode data).
std::span<const WideRange> wide_ranges();

int display_width(char32_t code_point);

}  // namespace qv::printer::encoding
