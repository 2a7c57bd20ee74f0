#pragma once
// The typed print job: what the front end describes in one JSON document, after the job
// reader has checked it. Field order in every record is the declaration order the reader
// uses for records written as arrays, so keep it as it is.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "printer/printer_info.hpp"

namespace qv::printer {

// How text becomes printer bytes. The first 40 name the standard web encodings; the last
// is our own transliteration of accented letters and symbols to ASCII. The order is part
// of the format: the reader's unknown-name error lists the names in this order.
enum class Encode : std::uint8_t {
  Big5,
  EucJp,
  EucKr,
  Gbk,
  Ibm866,
  Iso2022Jp,
  Iso8859_10,
  Iso8859_13,
  Iso8859_14,
  Iso8859_15,
  Iso8859_16,
  Iso8859_2,
  Iso8859_3,
  Iso8859_4,
  Iso8859_5,
  Iso8859_6,
  Iso8859_7,
  Iso8859_8,
  Iso8859_8I,
  Koi8R,
  Koi8U,
  ShiftJis,
  Utf16Be,
  Utf16Le,
  Utf8,
  Gb18030,
  Macintosh,
  Replacement,
  Windows1250,
  Windows1251,
  Windows1252,
  Windows1253,
  Windows1254,
  Windows1255,
  Windows1256,
  Windows1257,
  Windows1258,
  Windows874,
  XMacCyrillic,
  XUserDefined,
  AccentRemover,
};

inline constexpr std::array<std::string_view, 41> kEncodeNames = {
    "BIG5",           "EUC_JP",       "EUC_KR",         "GBK",
    "IBM866",         "ISO_2022_JP",  "ISO_8859_10",    "ISO_8859_13",
    "ISO_8859_14",    "ISO_8859_15",  "ISO_8859_16",    "ISO_8859_2",
    "ISO_8859_3",     "ISO_8859_4",   "ISO_8859_5",     "ISO_8859_6",
    "ISO_8859_7",     "ISO_8859_8",   "ISO_8859_8_I",   "KOI8_R",
    "KOI8_U",         "SHIFT_JIS",    "UTF_16BE",       "UTF_16LE",
    "UTF_8",          "GB18030",      "MACINTOSH",      "REPLACEMENT",
    "WINDOWS_1250",   "WINDOWS_1251", "WINDOWS_1252",   "WINDOWS_1253",
    "WINDOWS_1254",   "WINDOWS_1255", "WINDOWS_1256",   "WINDOWS_1257",
    "WINDOWS_1258",   "WINDOWS_874",  "X_MAC_CYRILLIC", "X_USER_DEFINED",
    "ACCENT_REMOVER",
};

constexpr std::string_view encode_name(Encode encode) {
  return kEncodeNames[static_cast<std::size_t>(encode)];
}

// Paper width. Each size fixes the printable dots and the normal font's characters per line.
enum class PaperSize : std::uint8_t { Mm40, Mm44, Mm58, Mm72, Mm80, Mm104 };

inline constexpr std::array<std::string_view, 6> kPaperSizeNames = {"Mm40", "Mm44", "Mm58",
                                                                    "Mm72", "Mm80", "Mm104"};

struct PaperMetrics {
  int dots_per_line;
  int chars_per_line;
};

PaperMetrics paper_metrics(PaperSize size);

// Errors quote at most this many bytes of a value the job gave, so that a huge bad value
// never makes a huge message.
inline constexpr std::size_t kQuotedValueBytes = 64;

// The value itself when it is that short; otherwise its first whole characters within the
// limit and "…".
std::string quoted_value(std::string_view value);

// ---- Style words ----------------------------------------------------------------------
// The words of `align`, `font` and `size`, read once into the value the printer has a
// command for. A word matches its name without regard to ASCII case; any other word is
// Other, which the printer has no command for (the renderer sends nothing for it). The
// order of the names is the order of the values, which is the command's own parameter.

enum class Align : std::uint8_t { Left, Center, Right, Other };
enum class Font : std::uint8_t { A, B, C, Other };
enum class TextSize : std::uint8_t { Normal, Height, Width, Double, Other };

template <typename Enum>
struct StyleWordNames;
template <>
struct StyleWordNames<Align> {
  static constexpr std::array<std::string_view, 3> kNames = {"left", "center", "right"};
};
template <>
struct StyleWordNames<Font> {
  static constexpr std::array<std::string_view, 3> kNames = {"a", "b", "c"};
};
template <>
struct StyleWordNames<TextSize> {
  static constexpr std::array<std::string_view, 4> kNames = {"normal", "height", "width", "double"};
};

template <typename Enum>
class StyleWord {
 public:
  constexpr StyleWord() = default;
  constexpr StyleWord(Enum value) : value_(value) {}  // NOLINT(google-explicit-constructor)
  constexpr StyleWord(const char* word)               // NOLINT(google-explicit-constructor)
      : value_(parse(word)) {}
  template <typename Word>
  requires std::is_convertible_v<const Word&, std::string_view>
  constexpr StyleWord(const Word& word)  // NOLINT(google-explicit-constructor)
      : value_(parse(word)) {}

  [[nodiscard]] constexpr Enum value() const { return value_; }
  constexpr bool operator==(const StyleWord&) const = default;
  constexpr bool operator==(Enum other) const { return value_ == other; }

 private:
  static constexpr Enum parse(std::string_view word) {
    const auto& names = StyleWordNames<Enum>::kNames;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (equal_ignoring_ascii_case(word, names[i])) return static_cast<Enum>(i);
    }
    return Enum::Other;
  }
  // `name` is lower case.
  static constexpr bool equal_ignoring_ascii_case(std::string_view word, std::string_view name) {
    if (word.size() != name.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      const char c = word[i];
      if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != name[i]) return false;
    }
    return true;
  }

  Enum value_{};
};

using AlignWord = StyleWord<Align>;
using FontWord = StyleWord<Font>;
using SizeWord = StyleWord<TextSize>;

// ---- Records -------------------------------------------------------------------------
// "Optional" keys are std::optional; keys with a default carry it as a member initialiser.

struct CodePage {
  std::uint8_t code_page = 0;
  Encode encode = Encode::AccentRemover;
  bool use_gbk = false;

  bool operator==(const CodePage&) const = default;
};

struct PrinterOptions {
  bool cut_paper = false;
  bool beep = false;
  bool open_cash_drawer = false;
  CodePage code_page;

  bool operator==(const PrinterOptions&) const = default;
};

// Text styles. A key that is not given is left to the renderer's style rules.
struct GlobalStyles {
  std::optional<bool> bold;
  std::optional<bool> underline;
  std::optional<AlignWord> align;
  std::optional<bool> italic;
  std::optional<bool> invert;
  std::optional<FontWord> font;
  std::optional<bool> rotate;
  std::optional<bool> upside_down;
  std::optional<SizeWord> size;

  bool operator==(const GlobalStyles&) const = default;
};

// A line of text; also the record of a table cell.
struct Text {
  std::string text;
  std::optional<GlobalStyles> styles;

  bool operator==(const Text&) const = default;
};

// Title and Subtitle have the record of Text; they differ only in what the renderer forces.
struct Title : Text {};
struct Subtitle : Text {};

struct Feed {
  std::string feed_type;
  std::uint8_t value = 0;
  bool operator==(const Feed&) const = default;
};

struct Cut {
  std::string mode;
  std::uint8_t feed = 0;
  bool operator==(const Cut&) const = default;
};

struct Beep {
  std::uint8_t times = 0;
  std::uint8_t duration = 0;
  bool operator==(const Beep&) const = default;
};

struct Drawer {
  std::uint8_t pin = 0;
  std::uint16_t pulse_time = 0;
  bool operator==(const Drawer&) const = default;
};

struct Qr {
  std::string data;
  std::uint8_t size = 0;
  std::string error_correction;
  std::uint8_t model = 0;
  std::optional<AlignWord> align;
  bool operator==(const Qr&) const = default;
};

struct Barcode {
  std::string data;
  std::string barcode_type;
  std::uint8_t width = 0;
  std::uint8_t height = 0;
  std::string text_position;
  std::optional<AlignWord> align;
  bool operator==(const Barcode&) const = default;
};

struct Table {
  std::uint8_t columns = 0;
  std::optional<std::vector<std::uint8_t>> column_widths;
  std::optional<std::vector<Text>> header;
  std::vector<std::vector<Text>> body;
  bool truncate = false;
  bool operator==(const Table&) const = default;
};

struct DataMatrixModel {
  std::string data;
  std::uint8_t size = 0;
  bool operator==(const DataMatrixModel&) const = default;
};

struct Pdf417 {
  std::string data;
  std::uint8_t columns = 0;
  std::uint8_t rows = 0;
  std::uint8_t width = 0;
  std::uint8_t height = 0;
  std::uint8_t error_correction = 0;
  bool operator==(const Pdf417&) const = default;
};

struct Image {
  std::string data;
  std::int32_t max_width = 0;
  std::string align;
  bool dithering = false;
  std::string size;
  bool operator==(const Image&) const = default;
};

struct Logo {
  std::uint8_t key_code = 0;
  std::string mode;
  bool operator==(const Logo&) const = default;
};

struct Line {
  std::string character;
  bool operator==(const Line&) const = default;
};

// One printing step. The alternatives are in the order of kSectionKindNames.
using PrintSection = std::variant<Title, Subtitle, Text, Feed, Cut, Beep, Drawer, GlobalStyles, Qr,
                                  Barcode, Table, DataMatrixModel, Pdf417, Image, Logo, Line>;

inline constexpr std::array<std::string_view, 16> kSectionKindNames = {
    "Title", "Subtitle", "Text",  "Feed",       "Cut",    "Beep",  "Drawer", "GlobalStyles",
    "Qr",    "Barcode",  "Table", "DataMatrix", "Pdf417", "Image", "Logo",   "Line",
};

struct PrintJobRequest {
  std::string printer;
  std::vector<PrintSection> sections;
  PrinterOptions options;
  PaperSize paper_size = PaperSize::Mm80;

  bool operator==(const PrintJobRequest&) const = default;
};

// The test-page command's argument: the job gives printer, paper and options; the flags
// choose the page's blocks.
struct TestPrintRequest {
  PrintJobRequest printer_info;
  bool include_text = true;
  bool include_custom_text = false;
  std::optional<std::string> custom_text;
  bool include_text_styles = true;
  bool include_alignment = true;
  bool include_columns = true;
  bool include_separators = true;
  bool include_barcode = true;
  bool include_barcode_types = false;
  bool include_qr = true;
  bool include_image = false;
  std::optional<std::string> image_base64;
  bool include_beep = true;
  bool test_cash_drawer = false;
  bool cut_paper = true;
  bool test_feed = true;
  bool test_all_fonts = false;
  bool test_invert = false;
  bool test_rotate = false;

  bool operator==(const TestPrintRequest&) const = default;
};

}  // namespace qv::printer
