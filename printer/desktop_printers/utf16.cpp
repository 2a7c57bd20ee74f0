#include "printer/desktop_printers/utf16.hpp"

#include <cstdint>

namespace qv::printer {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void append_utf8(std::string& out, char32_t code_point) {
  const auto byte = [&out](char32_t value) {
    out.push_back(static_cast<char>(static_cast<std::uint8_t>(value)));
  };
  if (code_point < 0x80) {
    byte(code_point);
  } else if (code_point < 0x800) {
    byte(0xC0 | (code_point >> 6));
    byte(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    byte(0xE0 | (code_point >> 12));
    byte(0x80 | ((code_point >> 6) & 0x3F));
    byte(0x80 | (code_point & 0x3F));
  } else {
    byte(0xF0 | (code_point >> 18));
    byte(0x80 | ((code_point >> 12) & 0x3F));
    byte(0x80 | ((code_point >> 6) & 0x3F));
    byte(0x80 | (code_point & 0x3F));
  }
}

void append_utf16(std::u16string& out, char32_t code_point) {
  if (code_point < 0x10000) {
    out.push_back(static_cast<char16_t>(code_point));
  } else {
    const char32_t offset = code_point - 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
  }
}

// The shape of a UTF-8 sequence as its first byte announces it; lengths 0 mark bytes that
// cannot start one (continuation bytes, overlong leads, leads beyond U+10FFFF).
struct Lead {
  std::size_t length;
  char32_t bits;
  char32_t minimum;
};

Lead classify(std::uint8_t lead) {
  if (lead < 0x80) return {1, lead, 0};
  if (lead >= 0xC2 && lead <= 0xDF) return {2, lead & 0x1FU, 0x80};
  if (lead >= 0xE0 && lead <= 0xEF) return {3, lead & 0x0FU, 0x800};
  if (lead >= 0xF0 && lead <= 0xF4) return {4, lead & 0x07U, 0x10000};
  return {0, 0, 0};
}

// Decodes one UTF-8 sequence at `pos` and advances past it. A malformed sequence yields one
// replacement character and skips only its first byte, so the next valid character survives.
char32_t decode_utf8(std::string_view text, std::size_t& pos) {
  const Lead lead = classify(static_cast<std::uint8_t>(text[pos]));
  char32_t code_point = lead.bits;
  bool valid = lead.length > 0 && pos + lead.length <= text.size();
  for (std::size_t i = 1; valid && i < lead.length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[pos + i]);
    valid = (next & 0xC0U) == 0x80U;
    code_point = (code_point << 6) | (next & 0x3FU);
  }
  valid = valid && code_point >= lead.minimum && code_point <= 0x10FFFF &&
          !(code_point >= 0xD800 && code_point <= 0xDFFF);
  pos += valid ? lead.length : 1;
  return valid ? code_point : kReplacement;
}

}  // namespace

std::u16string to_utf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) append_utf16(out, decode_utf8(utf8, pos));
  return out;
}

std::string to_utf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t pos = 0; pos < utf16.size(); ++pos) {
    const char32_t unit = utf16[pos];
    if (is_high_surrogate(unit) && pos + 1 < utf16.size() && is_low_surrogate(utf16[pos + 1])) {
      append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (char32_t{utf16[pos + 1]} - 0xDC00));
      ++pos;
    } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
      append_utf8(out, kReplacement);
    } else {
      append_utf8(out, unit);
    }
  }
  return out;
}

}  // namespace qv::printer
