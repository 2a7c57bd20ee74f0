/*
 * Decodes base64 text into bytes and stops at the first fault. decode_base64 takes the symbols in
 * groups of four, maps each through a 256-entry table built at compile time, packs them into 24
 * bits and writes one to three bytes. A fault gives a message with the offset or length, and no
 * partial output.
 */
#include "printer/commands_esc_pos/image_escpos/base64.hpp"

#include <array>
#include <string>

namespace qv::printer {
namespace {

// Symbol values run from 0 to 63, so 0xFF cannot be mistaken for one.
constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> make_decode_table() {
  std::array<std::uint8_t, 256> table{};
  table.fill(kInvalid);
  constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    // The cast matters where char is signed, as a negative index would miss the table.
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  }
  return table;
}

constexpr std::array<std::uint8_t, 256> kDecodeTable = make_decode_table();

std::string describe_byte(unsigned char byte) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string text = "0x";
  text += kHex[byte >> 4];
  text += kHex[byte & 0x0F];
  return text;
}

Failure invalid_symbol(unsigned char byte, std::size_t offset) {
  return fail("invalid symbol " + describe_byte(byte) + " at offset " + std::to_string(offset));
}

}  // namespace

Result<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  // Checking the length first keeps every text[group + i] below in range. Empty text passes and
  // gives no bytes.
  if (text.size() % 4 != 0) {
    return fail("invalid length " + std::to_string(text.size()) +
                " (base64 text comes in groups of four symbols with \"=\" padding)");
  }
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t group = 0; group < text.size(); group += 4) {
    const bool last_group = group + 4 == text.size();
    std::array<std::uint8_t, 4> values{};
    std::size_t padding = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const auto byte = static_cast<unsigned char>(text[group + i]);
      if (byte == '=') {
        // Padding may only close the last group, fill it to its end and stand for at most
        // two symbols: "x===" cannot encode a whole byte.
        if (!last_group || i < 2)
          return fail("invalid padding at offset " + std::to_string(group + i));
        ++padding;
        continue;
      }
      // A symbol after "=" is blamed on the "=" before it: "QQ=A" reports offset 2.
      if (padding > 0) return fail("invalid padding at offset " + std::to_string(group + i - 1));
      values[i] = kDecodeTable[byte];
      if (values[i] == kInvalid) return invalid_symbol(byte, group + i);
    }
    // "QUI=" packs 16, 20, 8 and 0 into 0x414200, giving 0x41 0x42.
    const std::uint32_t bits = (std::uint32_t{values[0]} << 18) | (std::uint32_t{values[1]} << 12) |
                               (std::uint32_t{values[2]} << 6) | values[3];
    // The bits below the last whole byte must be zero, or two texts would decode alike.
    const std::uint32_t unused_mask = padding == 2 ? 0xFFFFU : (padding == 1 ? 0xFFU : 0U);
    // "QR==" packs to 0x411000; the leftover 0x1000 is refused, naming "R" at offset 1.
    if ((bits & unused_mask) != 0) {
      const std::size_t offset = group + 3 - padding;
      return fail("invalid last symbol " + describe_byte(static_cast<unsigned char>(text[offset])) +
                  " at offset " + std::to_string(offset) + " (its unused bits are not zero)");
    }
    out.push_back(static_cast<std::uint8_t>(bits >> 16));
    if (padding < 2) out.push_back(static_cast<std::uint8_t>(bits >> 8));
    if (padding < 1) out.push_back(static_cast<std::uint8_t>(bits));
  }
  return out;
}

}  // namespace qv::printer
