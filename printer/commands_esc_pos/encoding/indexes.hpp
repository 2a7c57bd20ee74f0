#pragma once
// The web encoding indexes, pointer → code point (0 where a pointer has none), generated at
// build time from the index data of the text-encoding package.

#include <cstdint>
#include <span>
#include <string_view>

namespace qv::printer::encoding::index {

struct GbRange {
  std::uint32_t pointer;
  std::uint32_t code_point;
};

// A single-byte index: the code points of bytes 0x80 to 0xFF, under its web index name.
struct NamedIndex {
  std::string_view name;
  std::span<const std::uint32_t> code_points;
};

std::span<const NamedIndex> single_byte();
std::span<const std::uint32_t> big5();
std::span<const std::uint32_t> euc_kr();
std::span<const std::uint32_t> gb18030();
std::span<const GbRange> gb18030_ranges();
std::span<const std::uint32_t> jis0208();
std::span<const std::uint32_t> iso_2022_jp_katakana();

}  // namespace qv::printer::encoding::index
