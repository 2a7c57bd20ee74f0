#pragma once
// The one UTF-8 decoder and encoder of the native side (printer texts, spooler names, bridge
// literals), so that every part replaces broken text the same way.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv::utf8 {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Reads the code point at `position` and moves past it. Text that is not well-formed UTF-8
// gives one U+FFFD for each maximal ill-formed part (the longest start of a sequence that
// could still have become well formed, else a single byte), as the web's decoder does, so the
// front end and the native side show the same broken text, the character after it survives,
// and decoding never fails or loops.
char32_t next_code_point(std::string_view text, std::size_t& position);

// Calls `put(byte)` for each byte of the UTF-8 form of a Unicode scalar value.
template <typename Put>
constexpr void encode(char32_t code_point, Put&& put) {
  const auto byte = [](char32_t value) { return static_cast<std::uint8_t>(value); };
  if (code_point < 0x80) {
    put(byte(code_point));
  } else if (code_point < 0x800) {
    put(byte(0xC0 | (code_point >> 6)));
    put(byte(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    put(byte(0xE0 | (code_point >> 12)));
    put(byte(0x80 | ((code_point >> 6) & 0x3F)));
    put(byte(0x80 | (code_point & 0x3F)));
  } else {
    put(byte(0xF0 | (code_point >> 18)));
    put(byte(0x80 | ((code_point >> 12) & 0x3F)));
    put(byte(0x80 | ((code_point >> 6) & 0x3F)));
    put(byte(0x80 | (code_point & 0x3F)));
  }
}

inline void append(std::string& out, char32_t code_point) {
  encode(code_point, [&out](std::uint8_t byte) { out.push_back(static_cast<char>(byte)); });
}

}  // namespace qv::utf8
