/*
 * Turns one Unicode code point into the bytes that a chosen web text encoding gives it, or into
 * nothing when that encoding has no form for it. encode_standard picks the encoder. The
 * table-driven encoders look up the code point's pointer in a ReverseIndex and split that number
 * into bytes by the encoding's own row width. The reverse indexes are function-local statics,
 * built from the forward tables on first use and only read afterwards. No state passes from one
 * character to the next, which is why ISO-2022-JP output carries its own escapes.
 */
#include "printer/commands_esc_pos/encoding/whatwg.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "printer/commands_esc_pos/encoding/indexes.hpp"
#include "printer/commands_esc_pos/encoding/utf8.hpp"

namespace qv::printer::encoding {
namespace {

// Code point → pointer for one index, following the standard's "index pointer": the first
// pointer of a code point, or the last one where an encoder asks for it. Built once per
// index on first use and read-only after that, so concurrent jobs share it safely.
class ReverseIndex {
 public:
  // An empty index finds nothing. The table in single_byte_reverse starts out filled with these.
  ReverseIndex() = default;

  // `keep` filters pointers out of the index; `use_last` names the code points whose last
  // pointer counts instead of their first.
  template <typename Keep, typename UseLast>
  ReverseIndex(std::span<const std::uint32_t> forward, Keep keep, UseLast use_last) {
    for (std::uint32_t pointer = 0; pointer < forward.size(); ++pointer) {
      const char32_t code_point = forward[pointer];
      // A zero in the forward table marks a pointer without a character, so U+0000 cannot be found
      // here. The encoders answer ASCII before they look anything up.
      if (code_point != 0 && keep(pointer)) entries_.push_back({code_point, pointer});
    }
    // Entries were added in pointer order, and the stable sort keeps that order among equal code
    // points. Both the first-pointer and the last-pointer choice below depend on it.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.code_point < b.code_point; });
    std::vector<Entry> unique;
    unique.reserve(entries_.size());
    for (const Entry& entry : entries_) {
      // With pointers 5 and 9 for one code point, 5 is stored first; 9 replaces it only if
      // use_last names that code point.
      if (unique.empty() || unique.back().code_point != entry.code_point) {
        unique.push_back(entry);
      } else if (use_last(entry.code_point)) {
        unique.back().pointer = entry.pointer;  // pointers ascend within a code point
      }
    }
    entries_ = std::move(unique);
  }

  explicit ReverseIndex(std::span<const std::uint32_t> forward)
      : ReverseIndex(
            forward, [](std::uint32_t) { return true; }, [](char32_t) { return false; }) {}

  // A binary search, which relies on the constructor having left the entries sorted with one entry
  // per code point. A code point that was filtered out or is absent gives nullopt.
  [[nodiscard]] std::optional<std::uint32_t> pointer(char32_t code_point) const {
    const auto found = std::lower_bound(
        entries_.begin(), entries_.end(), code_point,
        [](const Entry& entry, char32_t value) { return entry.code_point < value; });
    if (found == entries_.end() || found->code_point != code_point) return std::nullopt;
    return found->pointer;
  }

 private:
  struct Entry {
    char32_t code_point;
    std::uint32_t pointer;
  };
  // Holds copies of the pairs, so the forward span is not needed once construction is over.
  std::vector<Entry> entries_;
};

// The web index behind each single-byte encoding; ISO-8859-8-I shares ISO-8859-8's.
constexpr std::string_view single_byte_index_name(Encode encode) {
  switch (encode) {
    case Encode::Ibm866:
      return "ibm866";
    case Encode::Iso8859_2:
      return "iso-8859-2";
    case Encode::Iso8859_3:
      return "iso-8859-3";
    case Encode::Iso8859_4:
      return "iso-8859-4";
    case Encode::Iso8859_5:
      return "iso-8859-5";
    case Encode::Iso8859_6:
      return "iso-8859-6";
    case Encode::Iso8859_7:
      return "iso-8859-7";
    case Encode::Iso8859_8:
    case Encode::Iso8859_8I:
      return "iso-8859-8";
    case Encode::Iso8859_10:
      return "iso-8859-10";
    case Encode::Iso8859_13:
      return "iso-8859-13";
    case Encode::Iso8859_14:
      return "iso-8859-14";
    case Encode::Iso8859_15:
      return "iso-8859-15";
    case Encode::Iso8859_16:
      return "iso-8859-16";
    case Encode::Koi8R:
      return "koi8-r";
    case Encode::Koi8U:
      return "koi8-u";
    case Encode::Macintosh:
      return "macintosh";
    case Encode::Windows874:
      return "windows-874";
    case Encode::Windows1250:
      return "windows-1250";
    case Encode::Windows1251:
      return "windows-1251";
    case Encode::Windows1252:
      return "windows-1252";
    case Encode::Windows1253:
      return "windows-1253";
    case Encode::Windows1254:
      return "windows-1254";
    case Encode::Windows1255:
      return "windows-1255";
    case Encode::Windows1256:
      return "windows-1256";
    case Encode::Windows1257:
      return "windows-1257";
    case Encode::Windows1258:
      return "windows-1258";
    case Encode::XMacCyrillic:
      return "x-mac-cyrillic";
    default:
      // The empty name tells single_byte_reverse that this encoding has no single-byte index.
      return {};
  }
}

// The table is indexed by the numeric value of the enum, so each Encode value must be below
// kEncodeNames.size(). Slots whose encoding has no index name stay empty, and every lookup in them
// fails.
const ReverseIndex& single_byte_reverse(Encode encode) {
  static const auto reverse = [] {
    std::array<ReverseIndex, kEncodeNames.size()> table;
    for (std::size_t i = 0; i < table.size(); ++i) {
      const std::string_view name = single_byte_index_name(static_cast<Encode>(i));
      for (const index::NamedIndex& named : index::single_byte()) {
        if (!name.empty() && named.name == name) table[i] = ReverseIndex(named.code_points);
      }
    }
    return table;
  }();
  return reverse[static_cast<std::size_t>(encode)];
}

const ReverseIndex& jis0208_reverse() {
  static const ReverseIndex reverse(index::jis0208());
  return reverse;
}

// Shift_JIS leaves out the pointers 8272 to 8835 of JIS X 0208 (the NEC and IBM extensions
// that appear twice in the index).
const ReverseIndex& shift_jis_reverse() {
  // The filter runs before the first pointer is chosen, so a code point listed both in the dropped
  // range and after it resolves to the later pointer.
  static const ReverseIndex reverse(
      index::jis0208(), [](std::uint32_t pointer) { return pointer < 8272 || pointer > 8835; },
      [](char32_t) { return false; });
  return reverse;
}

// Big5 leaves out the HKSCS pointers below (0xA1 − 0x81) × 157, and takes the last pointer
// of the six code points that the index lists twice.
const ReverseIndex& big5_reverse() {
  // The bound is 32 × 157 = 5024, the first pointer whose lead byte is 0xA1 (5024 / 157 + 0x81).
  static const ReverseIndex reverse(
      index::big5(), [](std::uint32_t pointer) { return pointer >= (0xA1 - 0x81) * 157; },
      [](char32_t code_point) {
        return code_point == 0x2550 || code_point == 0x255E || code_point == 0x2561 ||
               code_point == 0x256A || code_point == 0x5341 || code_point == 0x5345;
      });
  return reverse;
}

const ReverseIndex& euc_kr_reverse() {
  static const ReverseIndex reverse(index::euc_kr());
  return reverse;
}

const ReverseIndex& gb18030_reverse() {
  static const ReverseIndex reverse(index::gb18030());
  return reverse;
}

std::uint8_t byte(std::uint32_t value) { return static_cast<std::uint8_t>(value); }

// The longest list passed here is the eight bytes of an ISO-2022-JP character, so CharBytes has to
// hold at least that many.
CharBytes bytes_of(std::initializer_list<std::uint32_t> values) {
  CharBytes out;
  for (const std::uint32_t value : values) out.push_back(byte(value));
  return out;
}

bool is_ascii(char32_t code_point) { return code_point < 0x80; }

// The index covers only the upper half of the byte range, so pointer 0 is byte 0x80. In
// windows-1252 the euro sign has pointer 0 and goes out as 0x80.
std::optional<CharBytes> encode_single_byte(Encode encode, char32_t code_point) {
  if (is_ascii(code_point)) return bytes_of({code_point});
  const auto pointer = single_byte_reverse(encode).pointer(code_point);
  if (!pointer) return std::nullopt;
  return bytes_of({*pointer + 0x80});
}

// Gives the linear pointer of a code point that the two-byte index lacks. It needs a code point of
// at least U+0080, as a smaller one would make std::prev step in front of the first range;
// encode_gb18030 has already answered ASCII.
std::uint32_t gb18030_ranges_pointer(char32_t code_point) {
  if (code_point == 0xE7C7) return 7457;
  const auto ranges = index::gb18030_ranges();
  // Finds the first range that starts after the code point; the one before it is the range that
  // holds it.
  const auto after = std::upper_bound(
      ranges.begin(), ranges.end(), code_point,
      [](char32_t value, const index::GbRange& range) { return value < range.code_point; });
  const index::GbRange& range = *std::prev(after);  // the first range starts at U+0080
  return range.pointer + code_point - range.code_point;
}

// Serves both GBK and gb18030. They share the two-byte index; `gbk` adds the one-byte euro sign
// and gives up where gb18030 goes on to four bytes.
std::optional<CharBytes> encode_gb18030(char32_t code_point, bool gbk) {
  if (is_ascii(code_point)) return bytes_of({code_point});
  // Refused ahead of both the index and the ranges, so neither mode gives it bytes.
  if (code_point == 0xE5E5) return std::nullopt;
  // Has to come before the index lookup, which would otherwise decide the euro sign's bytes for
  // GBK too.
  if (gbk && code_point == 0x20AC) return bytes_of({0x80});
  if (const auto pointer = gb18030_reverse().pointer(code_point)) {
    // Each lead byte covers 190 trails, and the two offsets make the trail skip 0x7F: 0x3E becomes
    // 0x7E and 0x3F becomes 0x80. U+4E00 has pointer 15512, which is 81 × 190 + 122, giving 0xD2
    // 0xBB.
    const std::uint32_t trail = *pointer % 190;
    return bytes_of({*pointer / 190 + 0x81, trail + (trail < 0x3F ? 0x40 : 0x41)});
  }
  if (gbk) return std::nullopt;
  std::uint32_t pointer = gb18030_ranges_pointer(code_point);
  // The pointer is split like a number with mixed digits: the second and fourth bytes have 10
  // values each, the third has 126. Pointer 7457 (U+E7C7) splits into 0, 5, 115 and 7, giving 0x81
  // 0x35 0xF4 0x37.
  const std::uint32_t byte1 = pointer / (10 * 126 * 10);
  pointer -= byte1 * 10 * 126 * 10;
  const std::uint32_t byte2 = pointer / (10 * 126);
  pointer -= byte2 * 10 * 126;
  const std::uint32_t byte3 = pointer / 10;
  const std::uint32_t byte4 = pointer - byte3 * 10;
  return bytes_of({byte1 + 0x81, byte2 + 0x30, byte3 + 0x81, byte4 + 0x30});
}

std::optional<CharBytes> encode_big5(char32_t code_point) {
  if (is_ascii(code_point)) return bytes_of({code_point});
  const auto pointer = big5_reverse().pointer(code_point);
  if (!pointer) return std::nullopt;
  const std::uint32_t lead = *pointer / 157 + 0x81;
  if (lead < 0xA1) return std::nullopt;
  // The trail has two separate spans: 0 to 62 become 0x40 to 0x7E, and 63 to 156 become 0xA1 to
  // 0xFE.
  const std::uint32_t trail = *pointer % 157;
  return bytes_of({lead, trail + (trail < 0x3F ? 0x40 : 0x62)});
}

std::optional<CharBytes> encode_euc_jp(char32_t code_point) {
  if (is_ascii(code_point)) return bytes_of({code_point});
  // The yen sign and the overline share the bytes of the ASCII backslash and tilde, so the output
  // no longer tells them apart.
  if (code_point == 0x00A5) return bytes_of({0x5C});
  if (code_point == 0x203E) return bytes_of({0x7E});
  if (code_point >= 0xFF61 && code_point <= 0xFF9F) {
    // Half-width katakana take the prefix 0x8E and one byte from 0xA1 (U+FF61) to 0xDF (U+FF9F).
    return bytes_of({0x8E, code_point - 0xFF61 + 0xA1});
  }
  // The minus sign is looked up as the full-width hyphen-minus, so both characters give the same
  // bytes.
  if (code_point == 0x2212) code_point = 0xFF0D;
  const auto pointer = jis0208_reverse().pointer(code_point);
  if (!pointer) return std::nullopt;
  // Rows hold 94 characters. U+3042 has pointer 283 = 3 × 94 + 1, giving 0xA4 0xA2.
  return bytes_of({*pointer / 94 + 0xA1, *pointer % 94 + 0xA1});
}

// A fresh encoder starts in ASCII and returns to it at the end of the stream, so a
// character outside ASCII goes out between its set's escape and ESC ( B.
std::optional<CharBytes> encode_iso_2022_jp(char32_t code_point) {
  // Shift Out, Shift In and Escape steer the character set in this encoding, so as text they would
  // change how the following bytes are read. The check must precede the ASCII shortcut, which
  // would let them through.
  if (code_point == 0x0E || code_point == 0x0F || code_point == 0x1B) return std::nullopt;
  if (is_ascii(code_point)) return bytes_of({code_point});
  // ESC ( J switches to JIS X 0201 Roman, where 0x5C is the yen sign and 0x7E the overline.
  if (code_point == 0x00A5) return bytes_of({0x1B, 0x28, 0x4A, 0x5C, 0x1B, 0x28, 0x42});
  if (code_point == 0x203E) return bytes_of({0x1B, 0x28, 0x4A, 0x7E, 0x1B, 0x28, 0x42});
  if (code_point >= 0xFF61 && code_point <= 0xFF9F) {
    // There is no half-width form here: the table swaps in another code point, which then goes
    // through the index like the rest. The range check keeps the table position within 0 to 62.
    code_point = index::iso_2022_jp_katakana()[code_point - 0xFF61];
  }
  if (code_point == 0x2212) code_point = 0xFF0D;
  const auto pointer = jis0208_reverse().pointer(code_point);
  if (!pointer) return std::nullopt;
  // ESC $ B selects JIS X 0208. The row and cell are those of EUC-JP with 0x21 added instead of
  // 0xA1, so U+3042 becomes 0x24 0x22 between the escapes.
  return bytes_of({0x1B, 0x24, 0x42, *pointer / 94 + 0x21, *pointer % 94 + 0x21, 0x1B, 0x28, 0x42});
}

std::optional<CharBytes> encode_shift_jis(char32_t code_point) {
  if (is_ascii(code_point) || code_point == 0x80) return bytes_of({code_point});
  if (code_point == 0x00A5) return bytes_of({0x5C});
  if (code_point == 0x203E) return bytes_of({0x7E});
  if (code_point >= 0xFF61 && code_point <= 0xFF9F) return bytes_of({code_point - 0xFF61 + 0xA1});
  if (code_point == 0x2212) code_point = 0xFF0D;
  const auto pointer = shift_jis_reverse().pointer(code_point);
  if (!pointer) return std::nullopt;
  // Each lead byte covers two rows of 94. Leads jump from 0x9F to 0xE0, leaving out 0xA1 to 0xDF,
  // which the half-width katakana above use as single bytes. For U+3042, pointer 283 gives lead 1
  // and trail 95, so 0x82 0xA0.
  const std::uint32_t lead = *pointer / 188;
  const std::uint32_t trail = *pointer % 188;
  return bytes_of({lead + (lead < 0x1F ? 0x81 : 0xC1), trail + (trail < 0x3F ? 0x40 : 0x41)});
}

std::optional<CharBytes> encode_euc_kr(char32_t code_point) {
  if (is_ascii(code_point)) return bytes_of({code_point});
  const auto pointer = euc_kr_reverse().pointer(code_point);
  if (!pointer) return std::nullopt;
  // Unlike GBK, the trail has no gap. U+AC00 has pointer 9026 = 47 × 190 + 96, giving 0xB0 0xA1.
  return bytes_of({*pointer / 190 + 0x81, *pointer % 190 + 0x41});
}

std::optional<CharBytes> encode_x_user_defined(char32_t code_point) {
  if (is_ascii(code_point)) return bytes_of({code_point});
  if (code_point >= 0xF780 && code_point <= 0xF7FF) return bytes_of({code_point - 0xF780 + 0x80});
  return std::nullopt;
}

CharBytes encode_utf8(char32_t code_point) {
  CharBytes out;
  append_utf8(out, code_point);
  return out;
}

}  // namespace

// An Encode value without a case of its own is treated as single-byte. If single_byte_index_name
// does not know it either, only ASCII characters can be encoded.
std::optional<CharBytes> encode_standard(Encode encode, char32_t code_point) {
  switch (encode) {
    case Encode::Utf8:
    case Encode::Utf16Be:
    case Encode::Utf16Le:
    case Encode::Replacement:
      return encode_utf8(code_point);
    case Encode::AccentRemover:
      return std::nullopt;  // our transliteration is no standard encoding
    case Encode::Gbk:
      return encode_gb18030(code_point, true);
    case Encode::Gb18030:
      return encode_gb18030(code_point, false);
    case Encode::Big5:
      return encode_big5(code_point);
    case Encode::EucJp:
      return encode_euc_jp(code_point);
    case Encode::Iso2022Jp:
      return encode_iso_2022_jp(code_point);
    case Encode::ShiftJis:
      return encode_shift_jis(code_point);
    case Encode::EucKr:
      return encode_euc_kr(code_point);
    case Encode::XUserDefined:
      return encode_x_user_defined(code_point);
    default:
      return encode_single_byte(encode, code_point);
  }
}

}  // namespace qv::printer::encoding
