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

// Appends the UTF-8 form of a Unicode scalar value.
void append_utf8(CharBytes& out, char32_t code_point);

}  // namespace qv::printer::encoding
