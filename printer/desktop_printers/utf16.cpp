/*
 * Converts one character at a time in both directions, leaving UTF-8 decoding and encoding to the
 * shared utf8 helpers and handling surrogate pairs here.
 */
#include "printer/desktop_printers/utf16.hpp"

#include "common/utf8.hpp"

namespace qv::printer {
namespace {

using utf8::kReplacementCharacter;

bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void append_utf16(std::u16string& out, char32_t code_point) {
  if (code_point < 0x10000) {
    out.push_back(static_cast<char16_t>(code_point));
  } else {
    // The 20 bits left after the subtraction are split in two halves. U+1F600 leaves 0xF600, whose
    // upper half 0x3D gives 0xD83D and lower half 0x200 gives 0xDE00.
    const char32_t offset = code_point - 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
  }
}

}  // namespace

std::u16string to_utf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) append_utf16(out, utf8::next_code_point(text, pos));
  return out;
}

std::string to_utf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t pos = 0; pos < utf16.size(); ++pos) {
    const char32_t unit = utf16[pos];
    // The length check must come before the look at the next unit, as a high surrogate may be the
    // last one.
    if (is_high_surrogate(unit) && pos + 1 < utf16.size() && is_low_surrogate(utf16[pos + 1])) {
      utf8::append(out, 0x10000 + ((unit - 0xD800) << 10) + (char32_t{utf16[pos + 1]} - 0xDC00));
      ++pos;
    } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
      utf8::append(out, kReplacementCharacter);
    } else {
      utf8::append(out, unit);
    }
  }
  return out;
}

}  // namespace qv::printer
