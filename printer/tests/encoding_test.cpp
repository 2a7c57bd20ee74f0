/*
 * Checks how characters become printer bytes and how many columns they take. A table of single
 * characters comes first, then whole strings and display widths. The last test compares each
 * standard encoding with a reference run in Node over the Basic Multilingual Plane: run_oracle
 * collects the reference's lines, ours writes our answer in the same form, and the two are paired
 * purely by position. Both sides must therefore walk the encodings and code points in the same
 * order and leave out the surrogates.
 */
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "printer/commands_esc_pos/encoding/display_width.hpp"
#include "printer/commands_esc_pos/encoding/encoding.hpp"
#include "printer/commands_esc_pos/encoding/whatwg.hpp"
#include "printer/tests/hex.hpp"

namespace qv::printer {
namespace {

using test::hex;

struct CharCase {
  Encode encode;
  // Allows GBK as the fallback for a character the encoding lacks: U+0436 under Windows-1252 gives
  // A7 D8 with it and the UTF-8 bytes D0 B6 without.
  bool use_gbk;
  char32_t code_point;
  std::string bytes;
  // Columns on paper, not bytes: U+1F600 takes four bytes and two columns. A transliterated
  // character counts its replacement, so the euro sign as "EUR" is three wide.
  int width;
};

class EncodeCharTest : public ::testing::TestWithParam<CharCase> {};

TEST_P(EncodeCharTest, GivesBytesAndWidth) {
  const CharCase& c = GetParam();
  const EncodedChar encoded = encode_char({c.encode, c.use_gbk}, c.code_point);
  EXPECT_EQ(hex(encoded.bytes.span()), c.bytes);
  EXPECT_EQ(encoded.width, c.width);
}

// UTF-8 is the last resort: U+1F600 gets it even with GBK allowed, and so do characters under the
// UTF-16 and replacement encodings. ISO-2022-JP characters stand alone, switching to their set and
// back: U+30A2 is 1B 24 42, 25 22, 1B 28 42. The halfwidth U+FF71 gives the same bytes but keeps
// its own width of 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeCharTest,
    ::testing::Values(
        // Transliteration: replacement bytes, width = replacement length.
        CharCase{Encode::AccentRemover, false, 0x00F1, "6E", 1},
        CharCase{Encode::AccentRemover, false, 0x20AC, "45 55 52", 3},
        CharCase{Encode::AccentRemover, false, 0x221A, "73 71 72 74", 4},
        CharCase{Encode::AccentRemover, false, 0x00BD, "31 2F 32", 3},
        CharCase{Encode::AccentRemover, false, 0x012D, "69", 1},
        CharCase{Encode::AccentRemover, false, 0x00AB, "22", 1},
        CharCase{Encode::AccentRemover, false, 0x2019, "27", 1},
        CharCase{Encode::AccentRemover, false, 0x2265, "3E 3D", 2},
        CharCase{Encode::AccentRemover, false, 0x0009, "09", 1},
        CharCase{Encode::AccentRemover, false, 0x007F, "7F", 1},
        // Not in the table: UTF-8, or GBK when allowed and possible.
        CharCase{Encode::AccentRemover, false, 0x012C, "C4 AC", 1},
        CharCase{Encode::AccentRemover, false, 0x00A0, "C2 A0", 1},
        CharCase{Encode::AccentRemover, false, 0x0080, "C2 80", 1},
        CharCase{Encode::AccentRemover, false, 0x00A4, "C2 A4", 1},
        CharCase{Encode::AccentRemover, true, 0x00A4, "A1 E8", 1},
        CharCase{Encode::AccentRemover, true, 0x6C49, "BA BA", 2},
        CharCase{Encode::AccentRemover, false, 0x6C49, "E6 B1 89", 2},
        CharCase{Encode::AccentRemover, true, 0x1F600, "F0 9F 98 80", 2},
        // Standard encodings.
        CharCase{Encode::Windows1252, false, 0x00F1, "F1", 1},
        CharCase{Encode::Windows1252, false, 0x20AC, "80", 1},
        CharCase{Encode::Windows1252, false, 0x0081, "81", 1},
        CharCase{Encode::Windows1252, false, 0x221A, "E2 88 9A", 1},
        CharCase{Encode::Windows1252, false, 0x0436, "D0 B6", 1},
        CharCase{Encode::Windows1252, true, 0x0436, "A7 D8", 1},
        CharCase{Encode::Utf16Be, false, 0x00F1, "C3 B1", 1},
        CharCase{Encode::Utf16Le, false, 0x20AC, "E2 82 AC", 1},
        CharCase{Encode::Replacement, false, 0x6C49, "E6 B1 89", 2},
        CharCase{Encode::Gbk, false, 0x20AC, "80", 1},
        CharCase{Encode::Gbk, false, 0x00F1, "C3 B1", 1},
        CharCase{Encode::Gb18030, false, 0x00F1, "81 30 8A 39", 1},
        CharCase{Encode::Gb18030, false, 0xE7C7, "81 35 F4 37", 1},
        CharCase{Encode::Gb18030, false, 0x1F600, "94 39 FC 36", 2},
        CharCase{Encode::Iso2022Jp, false, 0x30A2, "1B 24 42 25 22 1B 28 42", 2},
        CharCase{Encode::Iso2022Jp, false, 0xFF71, "1B 24 42 25 22 1B 28 42", 1},
        CharCase{Encode::Iso2022Jp, false, 0x00A5, "1B 28 4A 5C 1B 28 42", 1},
        CharCase{Encode::Iso2022Jp, false, 0x001B, "1B", 1},
        CharCase{Encode::ShiftJis, false, 0xFF71, "B1", 1},
        CharCase{Encode::ShiftJis, false, 0x2212, "81 7C", 1},
        CharCase{Encode::EucJp, false, 0xFF71, "8E B1", 1},
        CharCase{Encode::Big5, false, 0x5341, "A4 51", 2},
        CharCase{Encode::XUserDefined, false, 0xF780, "80", 1},
        // Display widths: never below 1.
        CharCase{Encode::Utf8, false, 0x0301, "CC 81", 1},
        CharCase{Encode::Utf8, false, 0x200B, "E2 80 8B", 1},
        CharCase{Encode::Utf8, false, 0xFF21, "EF BC A1", 2}));

TEST(EncodeText, EncodesEachCharacterInOrder) {
  // The same string under two encodings: the accent remover turns U+00F1 into the letter n, while
  // Windows-1252 keeps it as F1.
  EXPECT_EQ(hex(encode_text({Encode::AccentRemover, false}, "A\u00F1o")), "41 6E 6F");
  EXPECT_EQ(hex(encode_text({Encode::Windows1252, false}, "A\u00F1o")), "41 F1 6F");
  EXPECT_EQ(hex(encode_text({Encode::AccentRemover, false}, "\u00D1and\u00FA")), "4E 61 6E 64 75");
  // Newline and tab pass through as they are.
  EXPECT_EQ(hex(encode_text({Encode::Windows1252, false}, "a\nb\t")), "61 0A 62 09");
}

// The lone byte and the truncated pair E2 82 give one replacement character each, the surrogate ED
// A0 80 one for each of its three bytes. The literal is split because a hex escape runs on as long
// as hex digits follow, so the letters a and b would become part of it.
TEST(EncodeText, IllFormedUtf8BecomesReplacementCharacters) {
  // A lone continuation byte, a truncated sequence and an encoded surrogate.
  EXPECT_EQ(hex(encode_text({Encode::Utf8, false},
                            "\x80"
                            "a\xE2\x82"
                            "b\xED\xA0\x80")),
            "EF BF BD 61 EF BF BD 62 EF BF BD EF BF BD EF BF BD");
}

TEST(DisplayWidth, WideAndFullwidthAreTwo) {
  EXPECT_EQ(encoding::display_width(U'a'), 1);
  EXPECT_EQ(encoding::display_width(0x1100), 2);
  // U+115F and U+1160 are neighbours on either side of the edge between wide and narrow.
  EXPECT_EQ(encoding::display_width(0x115F), 2);
  EXPECT_EQ(encoding::display_width(0x1160), 1);
  EXPECT_EQ(encoding::display_width(0x3000), 2);
  // Even the null character counts as one column.
  EXPECT_EQ(encoding::display_width(0x0000), 1);
  EXPECT_EQ(encoding::display_width(0x10FFFF), 1);
}

// ---- Against the reference encoder over the Basic Multilingual Plane -----------------

// One reference process answering for the encodings `indices` in turn: the lines of the
// first, then the next.
std::vector<std::string> run_oracle(const std::vector<std::size_t>& indices) {
  std::string command = std::string(QV_NODE) + " " + QV_ENCODING_ORACLE + " " +
                        QV_TEXT_ENCODING_ENCODER + " " + QV_TEXT_ENCODING_INDEXES + " " +
                        QV_ISO_2022_JP_KATAKANA;
  // The names go out in the order of indices, and the answers are expected back in that order.
  for (const std::size_t index : indices) command += " " + std::string(kEncodeNames[index]);
  // The deleter closes the pipe and waits for the process on whichever path leaves the function.
  // If the process cannot be started, the empty result fails the caller's count.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::vector<std::string> lines;
  if (!pipe) return lines;
  std::string line;
  // An int, so that EOF stays distinct from the byte FF.
  int c = 0;
  while ((c = fgetc(pipe.get())) != EOF) {
    // A line counts once its newline has arrived. Output that breaks off halfway therefore comes
    // up short and is noticed by the count.
    if (c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  return lines;
}

std::string ours(Encode encode, char32_t code_point) {
  const auto bytes = encoding::encode_standard(encode, code_point);
  // A dash marks a character the encoding cannot express, so that too is compared with the
  // reference.
  if (!bytes) return "-";
  return test::hex_lower(bytes->span());
}

TEST(EncodingOracle, EveryStandardEncodingMatchesTheReferenceOverTheBmp) {
  // A few reference processes, each for every fourth encoding: with one per encoding, starting
  // node and loading the indexes cost more than the encoding itself.
  constexpr std::size_t kProcesses = 4;
  // The plane without its surrogates: 65,536 less 2,048 is 63,488 lines for each encoding.
  constexpr std::size_t kLines = 0x10000U - 0x800U;
  // Leaves out the last name, so the accent remover has to stay at the end of the list.
  const std::size_t standard_count = kEncodeNames.size() - 1;  // the accent remover is ours
  std::vector<std::vector<std::size_t>> groups(kProcesses);
  // Deals the encodings out in turn, so group 1 holds 1, 5, 9 and so on.
  for (std::size_t i = 0; i < standard_count; ++i) groups[i % kProcesses].push_back(i);
  std::vector<std::future<std::vector<std::string>>> oracles;
  oracles.reserve(kProcesses);
  for (const auto& group : groups) {
    // The launch policy makes the processes run side by side; without it the work could be put off
    // until get is called.
    oracles.push_back(std::async(std::launch::async, run_oracle, group));
  }
  for (std::size_t group = 0; group < kProcesses; ++group) {
    const std::vector<std::string> answers = oracles[group].get();
    // Must hold before any line is looked up, as the loops below index answers without a check of
    // their own.
    ASSERT_EQ(answers.size(), groups[group].size() * kLines) << kEncodeNames[groups[group].front()];
    for (std::size_t k = 0; k < groups[group].size(); ++k) {
      const std::size_t i = groups[group][k];
      // Relies on the enum values following the order of kEncodeNames.
      const auto encode = static_cast<Encode>(i);
      int mismatches = 0;
      std::size_t line = k * kLines;
      for (char32_t code_point = 0; code_point <= 0xFFFF; ++code_point) {
        // Skips without advancing line, since the reference has no lines for surrogates.
        if (code_point >= 0xD800 && code_point <= 0xDFFF) continue;
        const std::string actual = ours(encode, code_point);
        // Counts each mismatch but prints the first five, so a broken table does not flood the
        // output; the total is checked after the loop.
        if (actual != answers[line] && ++mismatches <= 5) {
          ADD_FAILURE() << kEncodeNames[i] << " U+" << std::hex << std::uppercase
                        << static_cast<std::uint32_t>(code_point) << ": ours " << actual
                        << ", reference " << answers[line];
        }
        ++line;
      }
      EXPECT_EQ(mismatches, 0) << kEncodeNames[i];
    }
  }
}

}  // namespace
}  // namespace qv::printer
