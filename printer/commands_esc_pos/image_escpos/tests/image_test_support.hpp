/*
 * Turns test pictures into the forms the image tests need: raw bytes from a fixture file, base64
 * text of those bytes, or the bytes of a string. The file reader feeds the encoder.
 */
#pragma once
// Helpers of the image tests: fixture files made by make_fixtures.sh, and base64 to hand
// them to the processor the way a job carries them.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace qv::printer::testing {

// A file that can't be opened gives an empty vector, not an error.
inline std::vector<std::uint8_t> read_fixture(std::string_view name) {
  std::ifstream file(std::string(QV_IMAGE_FIXTURES) + "/" + std::string(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline std::string to_base64(const std::vector<std::uint8_t>& bytes) {
  constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  // Each pass packs up to three bytes into 24 bits and cuts them into four 6-bit indexes. The lone
  // byte 0x4D gives 19 and 16, then two pads: TQ==.
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) |
                                (left > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0U) |
                                (left > 2 ? std::uint32_t{bytes[i + 2]} : 0U);
    text += kAlphabet[(group >> 18) & 63];
    text += kAlphabet[(group >> 12) & 63];
    text += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
    text += left > 2 ? kAlphabet[group & 63] : '=';
  }
  return text;
}

inline std::string fixture_base64(std::string_view name) { return to_base64(read_fixture(name)); }

inline std::vector<std::uint8_t> bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}

}  // namespace qv::printer::testing
