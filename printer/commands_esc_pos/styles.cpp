/*
 * Works out the printer commands needed to go from one set of styles to another. An absent style
 * counts as its default, so absent and explicitly default compare as equal and send nothing.
 * Switches are compared first, then font, size and alignment. Nothing here remembers what was
 * sent: the caller must pass the styles the printer really holds as `from`.
 */
#include "printer/commands_esc_pos/styles.hpp"

#include "printer/commands_esc_pos/escpos.hpp"

namespace qv::printer {
namespace {

// One on/off switch: switched off when `to` leaves it out but `from` has it on; set to
// `to`'s value when that differs from `from`'s.
void switch_change(std::optional<bool> from, std::optional<bool> to, Bytes& out,
                   void (*send)(Bytes& out, bool on)) {
  const bool was_on = from.value_or(false);
  // Absent means off: on to absent sends off, while absent to false sends nothing.
  if (!to) {
    if (was_on) send(out, false);
  } else if (*to != was_on) {
    send(out, *to);
  }
}

template <typename Enum>
Enum effective(const std::optional<StyleWord<Enum>>& word, Enum fallback) {
  return word ? word->value() : fallback;
}

}  // namespace

GlobalStyles starting_styles() {
  GlobalStyles styles;
  styles.bold = false;
  styles.underline = false;
  styles.align = Align::Left;
  styles.italic = false;
  styles.invert = false;
  styles.font = Font::A;
  styles.rotate = false;
  styles.upside_down = false;
  styles.size = TextSize::Normal;
  return styles;
}

Align effective_align(const GlobalStyles& styles) { return effective(styles.align, Align::Left); }
Font effective_font(const GlobalStyles& styles) { return effective(styles.font, Font::A); }
TextSize effective_size(const GlobalStyles& styles) {
  return effective(styles.size, TextSize::Normal);
}

void style_change(const GlobalStyles& from, const GlobalStyles& to, Bytes& out) {
  switch_change(from.bold, to.bold, out, escpos::emphasis);
  switch_change(from.underline, to.underline, out, escpos::underline);
  switch_change(from.italic, to.italic, out, escpos::italic);
  switch_change(from.invert, to.invert, out, escpos::reverse);
  switch_change(from.rotate, to.rotate, out, escpos::rotate);
  switch_change(from.upside_down, to.upside_down, out, escpos::upside_down);

  // `Other` has no command, so moving to it leaves the printer's font as it was; moving on from it
  // to A or another known font does send one.
  if (const Font font = effective_font(to); font != effective_font(from) && font != Font::Other) {
    escpos::font(out, font);
  }
  if (const TextSize size = effective_size(to);
      size != effective_size(from) && size != TextSize::Other) {
    escpos::print_size(out, size);
  }
  if (const Align align = effective_align(to);
      align != effective_align(from) && align != Align::Other) {
    escpos::justify(out, align);
  }
}

Bytes style_change(const GlobalStyles& from, const GlobalStyles& to) {
  Bytes out;
  style_change(from, to, out);
  return out;
}

// With left as the current alignment and center asked for, the output is justify center, the
// command, LF, justify left. Without `align` it is just the command and LF.
Bytes alignment_wrap(const GlobalStyles& current, const std::optional<AlignWord>& align,
                     std::span<const std::uint8_t> command) {
  Bytes out;
  append_aligned(out, current, align, [&](Bytes& bytes) { append(bytes, command); });
  return out;
}

}  // namespace qv::printer
