/*
 * Renders print jobs built in memory and compares the resulting bytes as hex text. The helper job
 * fixes the printer name and options, and body strips the opening bytes and the closing cut, so
 * that the table cases state just what their sections add. Tests about options, checks or the
 * closing bytes compare the whole document instead. The rest cover line widths, jobs rendered on
 * several threads, the wrapping of one command in an alignment, and the size limit.
 */
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "printer/commands_esc_pos/document.hpp"
#include "printer/commands_esc_pos/styles.hpp"
#include "printer/tests/hex.hpp"

namespace qv::printer {
namespace {

using test::hex;

// The options are, in order, cut on, buzzer allowed, drawer off and code page 6. The body helper
// depends on them: another code page, no cut or an open drawer would change the bytes it strips.
PrintJobRequest job(std::vector<PrintSection> sections, PaperSize paper = PaperSize::Mm58) {
  PrintJobRequest request;
  request.printer = "P";
  request.sections = std::move(sections);
  request.options = {true, true, false, {6, Encode::Windows1252, false}};
  request.paper_size = paper;
  return request;
}

// The bytes between the preamble (1B 40 1B 74 06) and the trailer (1D 56 41 00).
std::string body(const PrintJobRequest& request) {
  const Result<Bytes> bytes = generate_document(request);
  // The error comes back as text, so a failing case shows the reason in its comparison.
  if (!bytes) return "error: " + bytes.error();
  const std::string all = hex(*bytes);
  // The space at the end belongs to the prefix, so that what follows starts on a whole hex pair.
  const std::string head = "1B 40 1B 74 06 ";
  const std::string tail = "1D 56 41 00";
  // The length is tested before the tail is compared: it keeps the subtraction from wrapping below
  // zero and makes sure head and tail do not overlap.
  if (all.rfind(head, 0) != 0 || all.size() < head.size() + tail.size() ||
      all.compare(all.size() - tail.size(), tail.size(), tail) != 0) {
    return "frame: " + all;
  }
  // For the text "a" the whole is "1B 40 1B 74 06 61 0A 1D 56 41 00", which leaves "61 0A " here
  // and "61 0A" once the last space is dropped.
  std::string inner = all.substr(head.size(), all.size() - head.size() - tail.size());
  if (!inner.empty()) inner.pop_back();  // the space before the trailer
  return inner;
}

// A switch passed as nullopt stays absent, which is not the same input as an explicit false.
GlobalStyles styles(std::optional<bool> bold, std::optional<bool> underline = std::nullopt) {
  GlobalStyles s;
  s.bold = bold;
  s.underline = underline;
  return s;
}

GlobalStyles sized(std::string_view size) {
  GlobalStyles s;
  s.size = size;
  return s;
}

Text text(std::string content, std::optional<GlobalStyles> s = std::nullopt) {
  return Text{std::move(content), s};
}

TEST(Document, OneTextJobGoldenBytes) {
  // Checked without body, so the opening and closing bytes are pinned too.
  PrintJobRequest request = job({text("TOTAL:")});
  request.options.beep = false;
  const Result<Bytes> bytes = generate_document(request);
  ASSERT_TRUE(bytes) << bytes.error();
  EXPECT_EQ(hex(*bytes), "1B 40 1B 74 06 54 4F 54 41 4C 3A 0A 1D 56 41 00");
}

TEST(Document, ChecksComeFirstInOrder) {
  // Both faults at once show the order of the checks: the sections are looked at before the
  // printer name.
  PrintJobRequest empty = job({});
  empty.printer = "";
  EXPECT_EQ(generate_document(empty).error(), "No sections to print");
  PrintJobRequest unnamed = job({text("a")});
  unnamed.printer = "";
  EXPECT_EQ(generate_document(unnamed).error(), "Printer not specified");
}

TEST(Document, AFailingSectionReturnsNoBytes) {
  // Feed words must match in case, so "LINES" is unknown although "lines" works. Two good sections
  // stand before it, yet the result holds the error alone.
  const Result<Bytes> bytes =
      generate_document(job({text("a"), text("b"), Feed{"LINES", 3}, text("c")}));
  ASSERT_FALSE(bytes);
  EXPECT_EQ(bytes.error(), "Unknown feed type");
}

TEST(Document, TrailerFollowsTheOptions) {
  PrintJobRequest request = job({text("a")});
  // Without the cut, 1B 64 05 takes its place at the end; the drawer command comes after either
  // one. The buzzer option is on here and still adds no bytes of its own.
  request.options.cut_paper = false;
  request.options.open_cash_drawer = true;
  EXPECT_EQ(hex(*generate_document(request)), "1B 40 1B 74 06 61 0A 1B 64 05 1B 70 00 32 32");
  // The largest byte value goes through unchanged, as FF.
  request.options.code_page.code_page = 255;
  request.options.cut_paper = true;
  EXPECT_EQ(hex(*generate_document(request)), "1B 40 1B 74 FF 61 0A 1D 56 41 00 1B 70 00 32 32");
}

struct BodyCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters, digits
  // or underscores.
  const char* name;
  // Some cases go out of range on purpose. Beep{0, 0} comes out as 01 09 and Beep{20, 200} as 09
  // 09, while Beep{3, 5} passes as given. A drawer pulse is halved and capped at 255: 100 gives 32
  // hex, 509 gives FE and 1000 gives FF. Pin 5 becomes 01 and pin 2 becomes 00.
  std::vector<PrintSection> sections;
  // What the sections alone produce, without the opening bytes and the cut that body removes.
  std::string bytes;
};

class DocumentBodyTest : public ::testing::TestWithParam<BodyCase> {};

TEST_P(DocumentBodyTest, Renders) { EXPECT_EQ(body(job(GetParam().sections)), GetParam().bytes); }

GlobalStyles with_font(std::string_view font) {
  GlobalStyles s;
  s.font = font;
  return s;
}

// Followed by empty styles in its case, this shows that each of the six switches has an off
// command and that an absent switch means off.
GlobalStyles every_switch_on() {
  GlobalStyles s;
  s.bold = s.underline = s.italic = s.invert = s.rotate = s.upside_down = true;
  return s;
}

// Styles are sent as differences from the current ones. With bold on, a text that asks for
// underline alone gets bold off and underline on before it, and the reverse after it. Two equal
// sizes in a row send one command. Unknown words send nothing, which shows after the title: the
// current size is "huge", so there is no command to go back to, and double stays set while the
// alignment returns. Logo modes, unlike sizes, must match in case: "QUADRUPLE" gives 00.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentBodyTest,
    ::testing::Values(
        // Styled text: per-section styles go on before the text and come off after it.
        BodyCase{"SameStylesTwice",
                 {text("a", styles(true)), text("b", styles(true))},
                 "1B 45 01 61 0A 1B 45 00 1B 45 01 62 0A 1B 45 00"},
        BodyCase{"GlobalBoldOnce", {styles(true), text("a"), text("b")}, "1B 45 01 61 0A 62 0A"},
        BodyCase{"GivenStylesReplaceTheCurrentOnes",
                 {styles(true), text("a", styles(std::nullopt, true))},
                 "1B 45 01 1B 45 00 1B 2D 01 61 0A 1B 45 01 1B 2D 00"},
        BodyCase{"TitleForcesDoubleAndCentre",
                 {Title{text("T")}},
                 "1B 21 30 1B 61 01 54 0A 1B 21 00 1B 61 00"},
        BodyCase{"SubtitleForcesHeightAndBold",
                 {Subtitle{text("S")}},
                 "1B 45 01 1B 21 10 53 0A 1B 45 00 1B 21 00"},
        BodyCase{"SizeComparedCaseInsensitively", {sized("DOUBLE"), sized("double")}, "1B 21 30"},
        BodyCase{"UnknownSizeSendsNothingAndTitleLeavesItDouble",
                 {sized("huge"), Title{text("T")}},
                 "1B 21 30 1B 61 01 54 0A 1B 61 00"},
        BodyCase{"Fonts",
                 {with_font("b"), with_font("C"), with_font("x"), with_font("ab"), with_font("a")},
                 "1B 4D 01 1B 4D 02 1B 4D 00"},
        BodyCase{"EverySwitchOnAndOff",
                 {every_switch_on(), GlobalStyles{}},
                 "1B 45 01 1B 2D 01 1B 34 1D 42 01 1B 56 01 1B 7B 01 "
                 "1B 45 00 1B 2D 00 1B 35 1D 42 00 1B 56 00 1B 7B 00"},
        BodyCase{"ExplicitOffAfterOnAndAbsentAfterOff",
                 {styles(true), styles(false), GlobalStyles{}},
                 "1B 45 01 1B 45 00"},
        BodyCase{"Alignments",
                 {[] {
                    GlobalStyles s;
                    // Upper case is accepted: this sends 1B 61 02.
                    s.align = "RIGHT";
                    return s;
                  }(),
                  [] {
                    GlobalStyles s;
                    // Not a known alignment. This section and the empty styles after it add a
                    // single 1B 61 00 between them.
                    s.align = "middle";
                    return s;
                  }(),
                  GlobalStyles{}},
                 "1B 61 02 1B 61 00"},
        BodyCase{"TextIsEncoded", {text("\u00F1\u20AC")}, "F1 80 0A"},
        // Paper movement, buzzer, drawer and logo.
        BodyCase{"Feeds",
                 {Feed{"lines", 3}, Feed{"dots", 24}, Feed{"line_feed", 2}, Feed{"line_feed", 0}},
                 "1B 64 03 1B 4A 18 0A 0A"},
        BodyCase{"Cuts",
                 {Cut{"partial_alt2", 3}, Cut{"full", 0}, Cut{"partial", 7}},
                 "1D 56 42 03 1D 56 41 00 1D 56 41 07"},
        BodyCase{"BeepClamps",
                 {Beep{0, 0}, Beep{20, 200}, Beep{3, 5}},
                 "1B 28 41 03 00 61 01 09 1B 28 41 03 00 61 09 09 1B 28 41 03 00 61 03 05"},
        BodyCase{"Drawer",
                 {Drawer{5, 100}, Drawer{2, 1000}, Drawer{2, 509}},
                 "1B 70 01 32 32 1B 70 00 FF FF 1B 70 00 FE FE"},
        BodyCase{"Logo",
                 {Logo{1, "double_width"}, Logo{2, "double_height"}, Logo{3, "quadruple"},
                  Logo{4, "QUADRUPLE"}},
                 "1C 70 01 01 0A 1C 70 02 02 0A 1C 70 03 03 0A 1C 70 04 00 0A"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Document, CutAndBeepFollowTheirOptions) {
  // With both options off, the two sections yield eight newlines between them and neither a cut
  // nor a buzzer command. The document then ends with the feed that stands in for the cut.
  PrintJobRequest request = job({Cut{"full", 0}, Beep{3, 3}});
  request.options.cut_paper = false;
  request.options.beep = false;
  EXPECT_EQ(hex(*generate_document(request)), "1B 40 1B 74 06 0A 0A 0A 0A 0A 0A 0A 0A 1B 64 05");
}

struct LineCase {
  PaperSize paper;
  // Sent as a section of its own before the line, because the font and size in force decide how
  // many characters fit.
  GlobalStyles current;
  // The first character is what gets repeated: "=-" fills with 3D. An empty string falls back to
  // 2D, the hyphen.
  std::string character;
  std::size_t count;
  std::string fill;  // the hex of one fill character
};

class LineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineTest, FillsTheLine) {
  const LineCase& c = GetParam();
  // The bytes of the styles come before the line, so the check searches for the filled line
  // instead of comparing the whole document.
  const Result<Bytes> bytes = generate_document(job({c.current, Line{c.character}}, c.paper));
  ASSERT_TRUE(bytes) << bytes.error();
  const std::string all = hex(*bytes);
  std::string expected;
  for (std::size_t i = 0; i < c.count; ++i) expected += c.fill + " ";
  expected += "0A";
  EXPECT_NE(all.find(expected + " 1D 56 41 00"), std::string::npos) << all;
  EXPECT_EQ(all.find(expected + " " + c.fill), std::string::npos) << "too many fill characters";
}

GlobalStyles font_and_size(std::string_view font, std::string_view size) {
  GlobalStyles s;
  s.font = font;
  s.size = size;
  return s;
}

// Paper and font set the base count, 48 on Mm80 with font a, and a double-wide size halves it to
// 24. The last case counts characters, not bytes: U+2500 is not in Windows-1252 and goes out as
// three bytes of UTF-8, 32 times over.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineTest,
    ::testing::Values(LineCase{PaperSize::Mm58, {}, "=", 32, "3D"},
                      LineCase{PaperSize::Mm58, {}, "", 32, "2D"},
                      LineCase{PaperSize::Mm58, {}, "=-", 32, "3D"},
                      LineCase{PaperSize::Mm80, font_and_size("a", "normal"), "*", 48, "2A"},
                      LineCase{PaperSize::Mm80, font_and_size("B", "normal"), "*", 62, "2A"},
                      LineCase{PaperSize::Mm80, font_and_size("c", "normal"), "*", 72, "2A"},
                      LineCase{PaperSize::Mm80, font_and_size("a", "width"), "*", 24, "2A"},
                      LineCase{PaperSize::Mm40, font_and_size("a", "double"), "*", 10, "2A"},
                      LineCase{PaperSize::Mm104, font_and_size("b", "Double"), "*", 40, "2A"},
                      LineCase{PaperSize::Mm58, {}, "\u2500", 32, "E2 94 80"}));

// Jobs share nothing: rendered at the same time on several threads, each gives the bytes it
// gives alone (the encoding lookup tables are built on first use by whichever job comes).
TEST(Document, ConcurrentJobsRenderAlike) {
  const std::vector<Encode> encodings{Encode::Windows1252, Encode::ShiftJis, Encode::Big5,
                                      Encode::Gb18030,     Encode::EucKr,    Encode::Iso2022Jp};
  std::vector<PrintJobRequest> jobs;
  for (const Encode encode : encodings) {
    PrintJobRequest request =
        job({styles(true), text("\u00F1\u6F22\uFF71"), Line{"="},
             Table{2, std::nullopt, std::nullopt, {{text("\u20AC 1"), text("\u5B57")}}, false}});
    // The jobs differ in nothing but the encoding, so several lookup tables may be in use at once.
    request.options.code_page.encode = encode;
    jobs.push_back(std::move(request));
  }
  // Sized up front, so each thread writes to its own slot and the vector does not move. A slot
  // left untouched would still say "not run".
  std::vector<Result<Bytes>> concurrent(jobs.size(), fail("not run"));
  {
    // The threads join when this vector goes out of scope, so the results are complete before the
    // loop below reads them.
    std::vector<std::jthread> threads;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      // The index is captured by value because the loop goes on changing it while the thread runs.
      threads.emplace_back([&, i] { concurrent[i] = generate_document(jobs[i]); });
    }
  }
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    // Rendered after the threads, not before, so that this run does not build the lookup tables
    // for them.
    const Result<Bytes> alone = generate_document(jobs[i]);
    ASSERT_TRUE(alone && concurrent[i]);
    EXPECT_EQ(*concurrent[i], *alone) << encode_name(encodings[i]);
  }
}

TEST(AlignmentWrap, AlignsOneCodeAndRestores) {
  // Any bytes would do, since the function passes them through: with no alignment they come back
  // followed by a newline.
  const std::vector<std::uint8_t> command{0x1D, 0x6B};
  EXPECT_EQ(hex(alignment_wrap(starting_styles(), std::nullopt, command)), "1D 6B 0A");
  // Centring is undone after the newline. "LEFT" below equals the starting alignment, whatever its
  // case, so nothing is sent for it.
  EXPECT_EQ(hex(alignment_wrap(starting_styles(), "center", command)),
            "1B 61 01 1D 6B 0A 1B 61 00");
  EXPECT_EQ(hex(alignment_wrap(starting_styles(), "LEFT", command)), "1D 6B 0A");
}

// A document larger than any receipt is refused, whether one section or many make it so.
TEST(Document, RefusesADocumentLargerThanAnyReceipt) {
  const std::string expected = "The printed document would be larger than 16777216 bytes";
  const std::string megabyte(std::size_t{1} << 20U, 'a');
  // Each text takes 1,048,577 bytes with its newline. Seventeen come to 17,825,809, over the limit
  // of 16,777,216.
  std::vector<PrintSection> many(17, text(megabyte));
  const Result<Bytes> long_texts = generate_document(job(many));
  ASSERT_FALSE(long_texts);
  EXPECT_EQ(long_texts.error(), expected);

  // One character a line, padded to the paper's width: a 32-fold blow-up of 1 MB.
  Table narrow{
      2, std::vector<std::uint8_t>{31, 1}, std::nullopt, {{{"b", {}}, {megabyte, {}}}}, false};
  const Result<Bytes> table = generate_document(job({narrow}));
  ASSERT_FALSE(table);
  EXPECT_EQ(table.error(), expected);

  // Fifteen come to 15,728,655 bytes, which leaves ample room for the opening and closing bytes.
  std::vector<PrintSection> fits(15, text(megabyte));
  EXPECT_TRUE(generate_document(job(fits)));
}

}  // namespace
}  // namespace qv::printer
