/*
 * Turns the text and line sections of a job into printer bytes appended to the caller's buffer.
 * Each styled section picks its base styles, overrides what its kind forces, and then goes through
 * one shared routine that switches styles, encodes the text, feeds the line and switches back.
 * Because of that return, the caller's current styles still describe the printer when the next
 * section starts. A fill line changes no styles; it only sizes itself by the current ones.
 */
#include "printer/commands_esc_pos/text.hpp"

#include "printer/commands_esc_pos/encoding/utf8.hpp"
#include "printer/commands_esc_pos/escpos.hpp"
#include "printer/commands_esc_pos/styles.hpp"

namespace qv::printer {
namespace {

void styled_text(const Text& section, const GlobalStyles& base, const GlobalStyles& current,
                 const EncodingSettings& settings, Bytes& out) {
  // The first argument is the state being left, the second the state wanted; the call after the
  // line feed swaps them to undo this one.
  style_change(current, base, out);
  encode_text(settings, section.text, out);
  escpos::line_feed(out);
  style_change(base, current, out);
}

// Given styles replace the current ones as a whole: a key they leave out is its default.
const GlobalStyles& base_styles(const Text& section, const GlobalStyles& current) {
  return section.styles ? *section.styles : current;
}

}  // namespace

void render_text(const Title& section, const GlobalStyles& current,
                 const EncodingSettings& settings, Bytes& out) {
  // A copy, because base_styles returns a reference to the section's or the caller's own styles,
  // which the forced values must not alter.
  GlobalStyles base = base_styles(section, current);
  base.size = TextSize::Double;
  base.align = Align::Center;
  styled_text(section, base, current, settings, out);
}

void render_text(const Subtitle& section, const GlobalStyles& current,
                 const EncodingSettings& settings, Bytes& out) {
  GlobalStyles base = base_styles(section, current);
  base.size = TextSize::Height;
  base.bold = true;
  styled_text(section, base, current, settings, out);
}

void render_text(const Text& section, const GlobalStyles& current, const EncodingSettings& settings,
                 Bytes& out) {
  styled_text(section, base_styles(section, current), current, settings, out);
}

int line_fill_count(const GlobalStyles& current, int chars_per_line) {
  // Single precision on purpose: 48 characters in font B make 62 (48 × 1.3f = 62.39…).
  const TextSize size = effective_size(current);
  const Font font = effective_font(current);
  const float size_factor = (size == TextSize::Double || size == TextSize::Width) ? 0.5F : 1.0F;
  const float font_factor = font == Font::B ? 1.3F : font == Font::C ? 1.5F : 1.0F;
  // The cast drops the fraction: 48 characters at double width in font B give 0.5 × 48 × 1.3 =
  // 31.2, so 31. At double width in font A, 16 characters give 8, which the minimum raises to 10.
  const int count =
      static_cast<int>(size_factor * static_cast<float>(chars_per_line) * font_factor);
  return count < 10 ? 10 : count;
}

void append_fill_line(Bytes& out, std::string_view character, int count) {
  std::string_view fill = "-";
  if (!character.empty()) {
    std::size_t end = 0;
    encoding::next_code_point(character, end);
    fill = character.substr(0, end);
  }
  // A one-byte character is inserted as a single block; a longer one, such as a two-byte "é", must
  // be appended whole each time. The count must not be negative, since the cast would make it
  // huge.
  if (fill.size() == 1) {
    out.insert(out.end(), static_cast<std::size_t>(count), static_cast<std::uint8_t>(fill[0]));
  } else {
    for (int i = 0; i < count; ++i) append(out, fill);
  }
  escpos::line_feed(out);
}

void render_line(const Line& section, const GlobalStyles& current, int chars_per_line, Bytes& out) {
  append_fill_line(out, section.character, line_fill_count(current, chars_per_line));
}

}  // namespace qv::printer
