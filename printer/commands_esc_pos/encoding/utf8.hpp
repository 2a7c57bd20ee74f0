#pragma once
// UTF-8 in and out, one code point at a time.

#include <cstddef>
#include <string_view>

#include "printer/commands_esc_pos/encoding/char_bytes.hpp"

namespace qv::printer::encoding {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Reads the code point at `position` and moves past it. Text that is not well-formed UTF-8
// gives U+FFFD for each maximal ill-formed part, so decoding never fails or loops.
char32_t next_code_point(std::string_view text, std::size_t& position);

// Unicode White_Space (shared by the table layout and the test page's trimming).
constexpr bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Appends the UTF-8 form of a Unicode scalar value.
void append_utf8(CharBytes& out, char32_t code_point);

}  // namespace qv::printer::encoding
