#pragma once
// Text styles as the printer holds them, and the bytes that move the printer from one set
// of styles to another. The renderer tracks the current styles; sections compare against
// them so that only the differences are sent.

#include <optional>
#include <span>

#include "printer/commands_esc_pos/bytes.hpp"
#include "printer/job.hpp"

namespace qv::printer {

// What the printer holds after ESC @: left, font A, normal size, every switch off.
GlobalStyles starting_styles();

// The style words with their defaults filled in.
Align effective_align(const GlobalStyles& styles);    // left when absent
Font effective_font(const GlobalStyles& styles);      // A when absent
TextSize effective_size(const GlobalStyles& styles);  // normal when absent

// Appends the bytes that take the printer from `from` to `to`; none when their effective
// values are equal. Never fails: values the printer has no command for send nothing.
void style_change(const GlobalStyles& from, const GlobalStyles& to, Bytes& out);
Bytes style_change(const GlobalStyles& from, const GlobalStyles& to);

// A code's command bytes and LF, aligned for this section alone when `align` is given:
// the change to the current styles with that alignment, the bytes `write_command` appends,
// LF, and the change back.
template <typename WriteCommand>
void append_aligned(Bytes& out, const GlobalStyles& current, const std::optional<AlignWord>& align,
                    WriteCommand&& write_command) {
  if (!align) {
    write_command(out);
    out.push_back(0x0A);
    return;
  }
  GlobalStyles aligned = current;
  aligned.align = align;
  style_change(current, aligned, out);
  write_command(out);
  out.push_back(0x0A);
  style_change(aligned, current, out);
}

Bytes alignment_wrap(const GlobalStyles& current, const std::optional<AlignWord>& align,
                     std::span<const std::uint8_t> command);

}  // namespace qv::printer
