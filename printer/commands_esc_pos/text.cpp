#include "printer/commands_esc_pos/text.hpp"

#include "printer/commands_esc_pos/encoding/utf8.hpp"
#include "printer/commands_esc_pos/styles.hpp"

namespace qv::printer {
namespace {

Bytes styled_text(const Text& section, const GlobalStyles& base, const GlobalStyles& current,
                  const EncodingSettings& settings) {
  Bytes out;
  style_change(current, base, out);
  encode_text(settings, section.text, out);
  out.push_back(0x0A);
  style_change(base, current, out);
  return out;
}

// Given styles replace the current ones as a whole: a key they leave out is its default.
GlobalStyles base_styles(const Text& section, const GlobalStyles& current) {
  return section.styles ? *section.styles : current;
}

}  // namespace

Bytes render_text(const Title& section, const GlobalStyles& current,
                  const EncodingSettings& settings) {
  GlobalStyles base = base_styles(section, current);
  base.size = "double";
  base.align = "center";
  return styled_text(section, base, current, settings);
}

Bytes render_text(const Subtitle& section, const GlobalStyles& current,
                  const EncodingSettings& settings) {
  GlobalStyles base = base_styles(section, current);
  base.size = "height";
  base.bold = true;
  return styled_text(section, base, current, settings);
}

Bytes render_text(const Text& section, const GlobalStyles& current,
                  const EncodingSettings& settings) {
  return styled_text(section, base_styles(section, current), current, settings);
}

int line_fill_count(const GlobalStyles& current, int chars_per_line) {
  // Single precision on purpose: 48 characters in font B make 62 (48 × 1.3f = 62.39…).
  const std::string size = effective_size(current);
  const std::string font = effective_font(current);
  const float size_factor = (size == "double" || size == "width") ? 0.5F : 1.0F;
  const float font_factor = font == "b" ? 1.3F : font == "c" ? 1.5F : 1.0F;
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
  for (int i = 0; i < count; ++i) append(out, fill);
  out.push_back(0x0A);
}

Bytes render_line(const Line& section, const GlobalStyles& current, int chars_per_line) {
  Bytes out;
  append_fill_line(out, section.character, line_fill_count(current, chars_per_line));
  return out;
}

}  // namespace qv::printer
