#pragma once
// The renderer's output: a growing buffer of printer bytes, and the few ways to add to it.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace qv::printer {

using Bytes = std::vector<std::uint8_t>;

// Byte by byte: GCC 12's optimiser reports a false overflow for a range insert of a short
// constant list into an empty vector, and these lists are a few bytes long anyway.
inline void append(Bytes& out, std::initializer_list<std::uint8_t> bytes) {
  for (const std::uint8_t byte : bytes) out.push_back(byte);
}

inline void append(Bytes& out, std::span<const std::uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// The text's own bytes, untouched (UTF-8 as the job gave it).
inline void append(Bytes& out, std::string_view text) {
  const auto* first = reinterpret_cast<const std::uint8_t*>(text.data());
  out.insert(out.end(), first, first + text.size());
}

}  // namespace qv::printer
