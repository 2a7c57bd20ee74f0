/*
 * Finds a character's column width by binary search in the sorted wide ranges.
 */
#include "printer/commands_esc_pos/encoding/display_width.hpp"

#include <algorithm>

namespace qv::printer::encoding {

int display_width(char32_t code_point) {
  const auto ranges = wide_ranges();
  const auto after =
      std::upper_bound(ranges.begin(), ranges.end(), code_point,
                       [](char32_t value, const WideRange& range) { return value < range.first; });
  // Below the first range there is no previous one to look at.
  if (after == ranges.begin()) return 1;
  return code_point <= std::prev(after)->last ? 2 : 1;
}

}  // namespace qv::printer::encoding
