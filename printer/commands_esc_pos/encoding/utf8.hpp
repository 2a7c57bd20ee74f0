#pragma once
// UTF-8 in and out, one code point at a time, for the encoders: the shared decoder, and the
// encoder writing into one character's bytes.

#include <cstdint>

#include "common/utf8.hpp"
#include "printer/commands_esc_pos/encoding/char_bytes.hpp"

namespace qv::printer::encoding {

using utf8::kReplacementCharacter;
using utf8::next_code_point;

// Unicode White_Space (shared by the table layout and the test page's trimming).
constexpr bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Appends the UTF-8 form of a Unicode scalar value.
inline void append_utf8(CharBytes& out, char32_t code_point) {
  utf8::encode(code_point, [&out](std::uint8_t byte) { out.push_back(byte); });
}

}  // namespace qv::printer::encoding
