#pragma once
// Sections that print characters in the current styles: styled text (Title, Subtitle,
// Text) and the fill line (Line).

#include <string_view>

#include "printer/commands_esc_pos/bytes.hpp"
#include "printer/commands_esc_pos/encoding/encoding.hpp"
#include "printer/job.hpp"

namespace qv::printer {

// Appends the style change to the section's styles (its own `styles` as a whole, or else
// the current ones, with the kind's forced values), the encoded text, LF, and the change
// back. Title forces double size and centring; Subtitle forces height size and bold.
void render_text(const Title& section, const GlobalStyles& current,
                 const EncodingSettings& settings, Bytes& out);
void render_text(const Subtitle& section, const GlobalStyles& current,
                 const EncodingSettings& settings, Bytes& out);
void render_text(const Text& section, const GlobalStyles& current, const EncodingSettings& settings,
                 Bytes& out);

// How many fill characters make a line in the current styles: half as many at double
// width, more with the narrower fonts B and C, never fewer than 10.
int line_fill_count(const GlobalStyles& current, int chars_per_line);

// The first character of `character` ("-" when it is empty) `count` times as its UTF-8
// bytes, then LF.
void append_fill_line(Bytes& out, std::string_view character, int count);

void render_line(const Line& section, const GlobalStyles& current, int chars_per_line, Bytes& out);

}  // namespace qv::printer
