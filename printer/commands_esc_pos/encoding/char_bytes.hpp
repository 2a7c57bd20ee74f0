#pragma once
// The bytes of one encoded character. The longest is an ISO-2022-JP character wrapped in
// its two escape sequences (3 + 2 + 3 bytes), so a small inline buffer holds every case.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace qv::printer::encoding {

class CharBytes {
 public:
  static constexpr std::size_t kCapacity = 8;

  constexpr void push_back(std::uint8_t byte) { data_[size_++] = byte; }
  [[nodiscard]] constexpr std::size_t size() const { return size_; }
  [[nodiscard]] constexpr std::span<const std::uint8_t> span() const {
    return {data_.data(), size_};
  }

  constexpr bool operator==(const CharBytes& other) const {
    return std::ranges::equal(span(), other.span());
  }

 private:
  std::array<std::uint8_t, kCapacity> data_{};
  std::size_t size_ = 0;
};

}  // namespace qv::printer::encoding
