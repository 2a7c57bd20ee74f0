/*
 * Encodes UTF-8 text for the printer, character by character, and pairs each character's bytes
 * with its column width. encode_char tries the job's encoding or the ASCII replacements first,
 * then leaves the rest to fallback, which always has an answer. encode_text copies ASCII runs
 * directly and sends other characters through encode_char.
 */
#include "printer/commands_esc_pos/encoding/encoding.hpp"

#include "printer/commands_esc_pos/encoding/accent_remover.hpp"
#include "printer/commands_esc_pos/encoding/display_width.hpp"
#include "printer/commands_esc_pos/encoding/utf8.hpp"
#include "printer/commands_esc_pos/encoding/whatwg.hpp"

namespace qv::printer {

using encoding::CharBytes;
using encoding::display_width;

EncodingSettings encoding_settings(const CodePage& code_page) {
  return {code_page.encode, code_page.use_gbk};
}

namespace {

// GBK is tried only when the job allows it; UTF-8 is the last resort. The width is that of the
// character, however many bytes it takes.
EncodedChar fallback(const EncodingSettings& settings, char32_t code_point) {
  if (settings.use_gbk) {
    if (auto gbk = encoding::encode_standard(Encode::Gbk, code_point)) {
      return {*gbk, display_width(code_point)};
    }
  }
  CharBytes utf8;
  encoding::append_utf8(utf8, code_point);
  return {utf8, display_width(code_point)};
}

EncodedChar transliterate(const EncodingSettings& settings, char32_t code_point) {
  if (const auto replacement = encoding::transliterate(code_point)) {
    CharBytes ascii;
    for (const char c : *replacement) ascii.push_back(static_cast<std::uint8_t>(c));
    // The width is that of the replacement, not of the original character: "€" becomes "EUR" and
    // takes three columns.
    return {ascii, static_cast<int>(replacement->size())};
  }
  return fallback(settings, code_point);
}

}  // namespace

EncodedChar encode_char(const EncodingSettings& settings, char32_t code_point) {
  // ASCII comes out as itself in every encoding, the fallbacks included (ISO-2022-JP
  // refuses only SO, SI and ESC, whose UTF-8 and GBK forms are the same single bytes).
  if (code_point < 0x80) {
    CharBytes ascii;
    ascii.push_back(static_cast<std::uint8_t>(code_point));
    return {ascii, 1};
  }
  if (settings.encode == Encode::AccentRemover) return transliterate(settings, code_point);
  if (auto bytes = encoding::encode_standard(settings.encode, code_point)) {
    return {*bytes, display_width(code_point)};
  }
  return fallback(settings, code_point);
}

void encode_text(const EncodingSettings& settings, std::string_view text, Bytes& out) {
  // A starting size only, since a replacement can be longer than its UTF-8 source.
  out.reserve(out.size() + text.size());
  std::size_t position = 0;
  while (position < text.size()) {
    // The ASCII rule of encode_char, a run at a time: most receipt text is ASCII.
    if (static_cast<std::uint8_t>(text[position]) < 0x80) {
      std::size_t end = position + 1;
      while (end < text.size() && static_cast<std::uint8_t>(text[end]) < 0x80) ++end;
      append(out, text.substr(position, end - position));
      position = end;
      continue;
    }
    // next_code_point must move position past the character it reads, as nothing else in this
    // branch does.
    const EncodedChar encoded = encode_char(settings, encoding::next_code_point(text, position));
    append(out, encoded.bytes.span());
  }
}

Bytes encode_text(const EncodingSettings& settings, std::string_view text) {
  Bytes out;
  encode_text(settings, text, out);
  return out;
}

}  // namespace qv::printer
