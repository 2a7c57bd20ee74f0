#pragma once
// Text → printer bytes under a job's encoding settings, one character at a time, with each
// character's display width for the table layout. Encoding never fails and never drops a
// character: what the chosen encoding cannot hold goes out as GBK (when allowed) or as its
// own UTF-8 bytes.

#include <string_view>

#include "printer/commands_esc_pos/bytes.hpp"
#include "printer/commands_esc_pos/encoding/char_bytes.hpp"
#include "printer/job.hpp"

namespace qv::printer {

struct EncodingSettings {
  Encode encode = Encode::AccentRemover;
  bool use_gbk = false;
};

EncodingSettings encoding_settings(const CodePage& code_page);

struct EncodedChar {
  encoding::CharBytes bytes;
  int width = 1;  // columns on paper
};

EncodedChar encode_char(const EncodingSettings& settings, char32_t code_point);

// The bytes of every character of a UTF-8 text, in order (widths are not kept).
Bytes encode_text(const EncodingSettings& settings, std::string_view text);
// The same, appended to `out`.
void encode_text(const EncodingSettings& settings, std::string_view text, Bytes& out);

}  // namespace qv::printer
