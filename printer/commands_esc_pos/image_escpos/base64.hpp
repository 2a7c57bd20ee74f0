#pragma once
// Strict base64 (standard alphabet, "=" padding): the image data of a job is machine-made,
// so anything but the one canonical spelling of the bytes is treated as damaged data.

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace qv::printer {

// Gives the decoded bytes, or a description of the first fault found: a length that is not
// a multiple of four, a byte outside the alphabet (white space and line breaks included),
// misplaced padding, or padding whose last symbol carries non-zero unused bits.
Result<std::vector<std::uint8_t>> decode_base64(std::string_view text);

}  // namespace qv::printer
