#include "printer/commands_esc_pos/styles.hpp"

#include <cstdint>
#include <string_view>

namespace qv::printer {
namespace {

// Lower-cases ASCII letters and leaves every other character as it is. Full Unicode
// lower-casing gives the same bytes here: the values the printer recognises are ASCII,
// and no character outside ASCII lower-cases into one of their letters.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string effective(const std::optional<std::string>& value, std::string_view fallback) {
  return lower(value ? std::string_view(*value) : fallback);
}

// One on/off switch: switched off when `to` leaves it out but `from` has it on; set to
// `to`'s value when that differs from `from`'s.
void switch_change(std::optional<bool> from, std::optional<bool> to, Bytes& out,
                   void (*send)(bool on, Bytes& out)) {
  const bool was_on = from.value_or(false);
  if (!to) {
    if (was_on) send(false, out);
  } else if (*to != was_on) {
    send(*to, out);
  }
}

std::uint8_t flag(bool on) { return on ? 1 : 0; }

}  // namespace

GlobalStyles starting_styles() {
  GlobalStyles styles;
  styles.bold = false;
  styles.underline = false;
  styles.align = "left";
  styles.italic = false;
  styles.invert = false;
  styles.font = "A";
  styles.rotate = false;
  styles.upside_down = false;
  styles.size = "normal";
  return styles;
}

std::string effective_align(const GlobalStyles& styles) { return effective(styles.align, "left"); }
std::string effective_font(const GlobalStyles& styles) { return effective(styles.font, "a"); }
std::string effective_size(const GlobalStyles& styles) { return effective(styles.size, "normal"); }

void style_change(const GlobalStyles& from, const GlobalStyles& to, Bytes& out) {
  switch_change(from.bold, to.bold, out, [](bool on, Bytes& b) {
    append(b, {0x1B, 0x45, flag(on)});
  });
  switch_change(from.underline, to.underline, out, [](bool on, Bytes& b) {
    append(b, {0x1B, 0x2D, flag(on)});
  });
  switch_change(from.italic, to.italic, out, [](bool on, Bytes& b) {
    append(b, {0x1B, static_cast<std::uint8_t>(on ? 0x34 : 0x35)});
  });
  switch_change(from.invert, to.invert, out, [](bool on, Bytes& b) {
    append(b, {0x1D, 0x42, flag(on)});
  });
  switch_change(from.rotate, to.rotate, out, [](bool on, Bytes& b) {
    append(b, {0x1B, 0x56, flag(on)});
  });
  switch_change(from.upside_down, to.upside_down, out, [](bool on, Bytes& b) {
    append(b, {0x1B, 0x7B, flag(on)});
  });

  if (const std::string font = effective_font(to); font != effective_font(from)) {
    if (font == "a") append(out, {0x1B, 0x4D, 0x00});
    if (font == "b") append(out, {0x1B, 0x4D, 0x01});
    if (font == "c") append(out, {0x1B, 0x4D, 0x02});
  }
  if (const std::string size = effective_size(to); size != effective_size(from)) {
    if (size == "normal") append(out, {0x1B, 0x21, 0x00});
    if (size == "height") append(out, {0x1B, 0x21, 0x10});
    if (size == "width") append(out, {0x1B, 0x21, 0x20});
    if (size == "double") append(out, {0x1B, 0x21, 0x30});
  }
  if (const std::string align = effective_align(to); align != effective_align(from)) {
    if (align == "left") append(out, {0x1B, 0x61, 0x00});
    if (align == "center") append(out, {0x1B, 0x61, 0x01});
    if (align == "right") append(out, {0x1B, 0x61, 0x02});
  }
}

Bytes style_change(const GlobalStyles& from, const GlobalStyles& to) {
  Bytes out;
  style_change(from, to, out);
  return out;
}

Bytes alignment_wrap(const GlobalStyles& current, const std::optional<std::string>& align,
                     std::span<const std::uint8_t> command) {
  Bytes out;
  if (!align) {
    append(out, command);
    out.push_back(0x0A);
    return out;
  }
  GlobalStyles aligned = current;
  aligned.align = align;
  style_change(current, aligned, out);
  append(out, command);
  out.push_back(0x0A);
  style_change(aligned, current, out);
  return out;
}

}  // namespace qv::printer
