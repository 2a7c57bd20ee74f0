/*
 * Decodes one code point per call: the lead byte sets how many continuation bytes follow and the
 * range of the first. `position` passes a continuation byte only once it is accepted, so a byte
 * that breaks a sequence is read again as the next lead.
 */
#include "common/utf8.hpp"

namespace qv::utf8 {

char32_t next_code_point(std::string_view text, std::size_t& position) {
  const auto byte_at = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  // The caller must keep `position` below text.size().
  const std::uint8_t lead = byte_at(position++);
  if (lead < 0x80) return lead;

  std::size_t length = 0;
  char32_t code_point = 0;
  // Bounds of the first continuation byte exclude overlong forms, surrogates and values past
  // U+10FFFF.
  std::uint8_t lower = 0x80;
  std::uint8_t upper = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 1;
    code_point = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 2;
    code_point = lead & 0x0FU;
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 3;
    code_point = lead & 0x07U;
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;
  } else {
    return kReplacementCharacter;
  }
  for (std::size_t i = 0; i < length; ++i) {
    if (position >= text.size()) return kReplacementCharacter;
    const std::uint8_t byte = byte_at(position);
    if (byte < lower || byte > upper) return kReplacementCharacter;
    lower = 0x80;
    upper = 0xBF;
    // For C3 B1, the lead gives 3, and (3 << 6) | 0x31 is 0xF1.
    code_point = (code_point << 6) | (byte & 0x3FU);
    ++position;
  }
  return code_point;
}

}  // namespace qv::utf8
