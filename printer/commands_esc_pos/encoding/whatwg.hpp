#pragma once
// The encoders of the web's standard text encodings, run on one character with a fresh
// encoder: the bytes of that character, or nothing when the encoding cannot hold it.

#include <optional>

#include "printer/commands_esc_pos/encoding/char_bytes.hpp"
#include "printer/job.hpp"

namespace qv::printer::encoding {

// `encode` is one of the standard encodings (any name but AccentRemover). UTF-16BE,
// UTF-16LE and replacement encode as UTF-8, as the standard's encoders do.
std::optional<CharBytes> encode_standard(Encode encode, char32_t code_point);

}  // namespace qv::printer::encoding
