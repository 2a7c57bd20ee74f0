/*
 * Checks how a print job in JSON becomes a PrintJobRequest, along two paths that must agree:
 * read_print_job takes a parsed document, and read_print_job_text starts from the raw text. Small
 * helpers wrap one section in an otherwise valid job, as a document or as text, so a case names
 * just the part it is about. The table of faults runs through both readers, and a further test
 * feeds them texts on which JSON libraries may differ. The remaining tests pin defaults, array
 * forms, size limits and style words, then the test page request and the printer list.
 */
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "printer/job_reader.hpp"

namespace qv::printer {
namespace {

using Json = nlohmann::json;

// Gives the code page its number alone, so jobs built from this read with the default encoding and
// use_gbk off.
constexpr const char* kOptions =
    R"({"cut_paper": true, "beep": false, "open_cash_drawer": false, "code_page": {"code_page": 6}})";

// A whole job around one section (or a given sections value).
Json job_with_sections(const std::string& sections) {
  // The sections are spliced in as text and must be valid JSON, because this form of parse throws
  // on a syntax error.
  return Json::parse(R"({"printer": "P", "sections": )" + sections + R"(, "options": )" + kOptions +
                     R"(, "paper_size": "Mm58"})");
}

Json job_with(const std::string& section) { return job_with_sections("[" + section + "]"); }

// The same job as text, for the reader that starts from the text.
std::string job_text_with(const std::string& section) {
  // Left unparsed, so duplicate keys, broken bytes and syntax errors in the section reach the text
  // reader as written.
  return R"({"printer": "P", "sections": [)" + section + R"(], "options": )" + kOptions +
         R"(, "paper_size": "Mm58"})";
}

// The text reader must give what parsing the text and reading the document gives: an equal
// job or the same error text.
void expect_text_reader_agrees(const std::string& text) {
  const Result<PrintJobRequest> fast = read_print_job_text(text);
  // The last argument turns exceptions off: a text that is not JSON gives a discarded value
  // instead, which the next line tests.
  const Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    ASSERT_FALSE(fast) << text;
    // Whatever the syntax error, the text reader answers with this one message and not with the
    // parser's own.
    EXPECT_EQ(fast.error(), kJobNotJson) << text;
    return;
  }
  const Result<PrintJobRequest> reference = read_print_job(json);
  // Must come first, and must stop the test: below, a value or an error is taken from both results
  // according to the reference alone.
  ASSERT_EQ(fast.ok(), reference.ok()) << text;
  if (reference) {
    // Compares the whole job, so a field that one path drops or reads differently shows up here.
    EXPECT_EQ(*fast, *reference) << text;
  } else {
    EXPECT_EQ(fast.error(), reference.error()) << text;
  }
}

std::string read_error(const Json& json) {
  const auto job = read_print_job(json);
  // Success gives an empty string, so a fault that goes unnoticed fails the comparison with the
  // expected text.
  return job ? "" : job.error();
}

struct ErrorCase {
  // Used as the test's name, so it must be unique in the table and free of spaces and punctuation.
  const char* name;
  std::string section;  // one section, or a whole job when it starts with '{"printer"'
  std::string error;
};

class ReaderErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ReaderErrorTest, ReportsTheFault) {
  const ErrorCase& c = GetParam();
  // The beginning of the text tells the two forms apart: faults in the job's own fields need a
  // whole job, while the others are wrapped by the helper.
  const Json json =
      c.section.rfind(R"({"printer")", 0) == 0 ? Json::parse(c.section) : job_with(c.section);
  EXPECT_EQ(read_error(json), c.error);
}

// The kinds in the order the message lists them. A kind added to the reader changes that message
// and therefore this text.
const std::string kSectionKinds =
    "`Title`, `Subtitle`, `Text`, `Feed`, `Cut`, `Beep`, `Drawer`, `GlobalStyles`, `Qr`, "
    "`Barcode`, `Table`, `DataMatrix`, `Pdf417`, `Image`, `Logo`, `Line`";

// Numbers are checked for type before range: 2.0 is refused as a floating point number although it
// is whole, while 300 and -1 are integers outside 0 to 255. The other limits are tried at the
// first value beyond them, 65536 and 2147483648. Names must match in case, so `cut` and `mm58` are
// unknown. A record written as an array that is too long reports its length, but one that is too
// short names the first field it lacks.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderErrorTest,
    ::testing::Values(
        ErrorCase{"MissingPaperSize",
                  std::string(R"({"printer": "P", "sections": [], "options": )") + kOptions + "}",
                  "missing field `paper_size`"},
        ErrorCase{"TitleWithoutText", R"({"Title": {"styles": {"bold": true}}})",
                  "missing field `text`"},
        ErrorCase{"TwoKinds",
                  R"({"Cut": {"mode": "full", "feed": 0}, "Beep": {"times": 1, "duration": 1}})",
                  "invalid length 2, expected a map with one section kind"},
        ErrorCase{"NoKind", R"({})", "invalid length 0, expected a map with one section kind"},
        ErrorCase{"LowerCaseKind", R"({"cut": {"mode": "full", "feed": 0}})",
                  "unknown variant `cut`, expected one of " + kSectionKinds},
        ErrorCase{"BareString", R"("Cut")",
                  R"(invalid type: string "Cut", expected a map with one section kind)"},
        ErrorCase{"ByteTooLarge", R"({"Beep": {"times": 300, "duration": 1}})",
                  "invalid value: integer `300`, expected a byte (0 to 255)"},
        ErrorCase{"NegativeByte", R"({"Beep": {"times": -1, "duration": 1}})",
                  "invalid value: integer `-1`, expected a byte (0 to 255)"},
        ErrorCase{"Fraction", R"({"Feed": {"feed_type": "lines", "value": 2.5}})",
                  "invalid type: floating point `2.5`, expected a byte (0 to 255)"},
        ErrorCase{"WholeFloat", R"({"Feed": {"feed_type": "lines", "value": 2.0}})",
                  "invalid type: floating point `2.0`, expected a byte (0 to 255)"},
        ErrorCase{"WordTooLarge", R"({"Drawer": {"pin": 2, "pulse_time": 65536}})",
                  "invalid value: integer `65536`, expected a word (0 to 65535)"},
        ErrorCase{
            "SignedTooLarge",
            R"({"Image": {"data": "x", "max_width": 2147483648, "align": "c", "dithering": true, "size": "n"}})",
            "invalid value: integer `2147483648`, expected a signed 32-bit integer"},
        ErrorCase{"ImageWithoutSize",
                  R"({"Image": {"data": "x", "max_width": 0, "align": "c", "dithering": true}})",
                  "missing field `size`"},
        ErrorCase{"TableWithoutTruncate", R"({"Table": {"columns": 2, "body": []}})",
                  "missing field `truncate`"},
        ErrorCase{"NullRequired", R"({"Text": {"text": null}})",
                  "invalid type: null, expected a string"},
        ErrorCase{"BooleanAsNumber", R"({"Text": {"text": "a", "styles": {"bold": 1}}})",
                  "invalid type: integer `1`, expected a boolean"},
        ErrorCase{"StylesNotRecord", R"({"Text": {"text": "a", "styles": "bold"}})",
                  R"(invalid type: string "bold", expected struct GlobalStyles)"},
        ErrorCase{"RecordArrayTooLong", R"({"Cut": ["full", 0, 1]})",
                  "invalid length 3, expected struct Cut with 2 elements"},
        ErrorCase{"RecordArrayTooShort", R"({"Cut": ["full"]})", "missing field `feed`"},
        ErrorCase{
            "UnknownEncoding",
            R"({"printer": "P", "sections": [], "options": {"cut_paper": true, "beep": false, "open_cash_drawer": false, "code_page": {"code_page": 6, "encode": "LATIN1"}}, "paper_size": "Mm58"})",
            "unknown variant `LATIN1`, expected one of `BIG5`, `EUC_JP`, `EUC_KR`, `GBK`, "
            "`IBM866`, `ISO_2022_JP`, `ISO_8859_10`, `ISO_8859_13`, `ISO_8859_14`, "
            "`ISO_8859_15`, `ISO_8859_16`, `ISO_8859_2`, `ISO_8859_3`, `ISO_8859_4`, "
            "`ISO_8859_5`, `ISO_8859_6`, `ISO_8859_7`, `ISO_8859_8`, `ISO_8859_8_I`, "
            "`KOI8_R`, `KOI8_U`, `SHIFT_JIS`, `UTF_16BE`, `UTF_16LE`, `UTF_8`, `GB18030`, "
            "`MACINTOSH`, `REPLACEMENT`, `WINDOWS_1250`, `WINDOWS_1251`, `WINDOWS_1252`, "
            "`WINDOWS_1253`, `WINDOWS_1254`, `WINDOWS_1255`, `WINDOWS_1256`, "
            "`WINDOWS_1257`, `WINDOWS_1258`, `WINDOWS_874`, `X_MAC_CYRILLIC`, "
            "`X_USER_DEFINED`, `ACCENT_REMOVER`"},
        ErrorCase{
            "CodePageWithoutNumber",
            R"({"printer": "P", "sections": [], "options": {"cut_paper": true, "beep": false, "open_cash_drawer": false, "code_page": {"encode": "UTF_8"}}, "paper_size": "Mm58"})",
            "missing field `code_page`"},
        ErrorCase{
            "DefaultGivenNull",
            R"({"printer": "P", "sections": [], "options": {"cut_paper": true, "beep": false, "open_cash_drawer": false, "code_page": {"code_page": 6, "use_gbk": null}}, "paper_size": "Mm58"})",
            "invalid type: null, expected a boolean"},
        ErrorCase{"UnknownPaper",
                  std::string(R"({"printer": "P", "sections": [], "options": )") + kOptions +
                      R"(, "paper_size": "mm58"})",
                  "unknown variant `mm58`, expected one of `Mm40`, `Mm44`, `Mm58`, `Mm72`, "
                  "`Mm80`, `Mm104`"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Runs the same table through the text reader and compares with the written message, not with the
// other reader's answer, so the two cannot drift together unnoticed.
TEST_P(ReaderErrorTest, TextReaderReportsTheSameFault) {
  const ErrorCase& c = GetParam();
  const std::string text =
      c.section.rfind(R"({"printer")", 0) == 0 ? c.section : job_text_with(c.section);
  // The text goes in whole and unparsed, so the reader has to find the fault on its own.
  const Result<PrintJobRequest> job = read_print_job_text(text);
  ASSERT_FALSE(job);
  EXPECT_EQ(job.error(), c.error);
}

// Texts where the two JSON libraries could part ways.
TEST(TextReader, ReadsEveryTextAsTheReferenceDoes) {
  const std::string options = kOptions;
  // These cover repeated keys, a lone surrogate escape, -0 and 1e2 where a byte is wanted, an
  // overflowing number inside an ignored field, a trailing comma, a comment, a byte order mark,
  // ill-formed UTF-8, text after the end, a raw null character, a job written as an array, and
  // empty input. What is checked is agreement, not whether a given text is accepted. The null
  // character is appended as a char because a string built from a plain literal would end at it.
  for (
      const std::string& text : {
          // A parsed object holds one entry for a repeated key. The next text therefore counts as
          // a section with one kind, and the text reader must not report two.
          job_text_with(R"({"Text": {"text": "a", "text": "b"}})"),
          job_text_with(R"({"Text": {"text": "a"}, "Text": {"text": "b"}})"),
          job_text_with(R"({"Text": {"text": "\udc00"}})"),
          job_text_with(R"({"Text": {"text": "\ud83d\ude00 \u0000 \u00f1"}})"),
          job_text_with(R"({"Text": {"text": "a", "styles": {"align": "CENTER", "size": "x"}}})"),
          job_text_with(R"({"Feed": {"feed_type": "lines", "value": -0}})"),
          job_text_with(R"({"Feed": {"feed_type": "lines", "value": 1e2}})"),
          job_text_with(
              R"({"Image": {"data": "x", "max_width": -5, "align": "c", "dithering": true, "size": "n"}})"),
          job_text_with(R"({"Text": {"text": "a", "extra": [[[{"deep": 1e999}]]]}})"),
          job_text_with(R"({"Text": {"text": "a", "extra": [1,]}})"),
          job_text_with(R"({"Text": {"text": "a"}} // comment)"),
          "\xEF\xBB\xBF" + job_text_with(R"({"Text": {"text": "bom"}})"),
          job_text_with("{\"Text\": {\"text\": \"a\xC0\xAF"
                        "b\"}}"),
          job_text_with("{\"Text\": {\"text\": \"a\xED\xA0\x80"
                        "b\"}}"),
          job_text_with(R"({"Text": {"text": "a"}})") + " x",
          std::string(R"({"printer": "P", "sections": [{"Text": {"text": "nul)") + '\0' +
              R"("}}], "options": )" + options + R"(, "paper_size": "Mm58"})",
          std::string(R"(["P", [{"Line": ["="]}], [true, false, false, [6]], "Mm40"])"),
          std::string("null"),
          std::string(),
      }) {
    expect_text_reader_agrees(text);
  }
}

TEST(TextReader, RefusesAJobLargerThanAnyReceipt) {
  // The filler alone is as long as the limit, so the job around it takes the text over. It is
  // well-formed JSON, which leaves the size as the reason for refusal.
  const std::string huge =
      job_text_with(R"({"Text": {"text": ")" + std::string(kMaxJobTextBytes, 'a') + R"("}})");
  const Result<PrintJobRequest> job = read_print_job_text(huge);
  ASSERT_FALSE(job);
  // 33,554,432 is 32 times 1,048,576.
  EXPECT_EQ(job.error(), "The print job is larger than 33554432 bytes");
}

TEST(Reader, QuotesOnlyTheStartOfAHugeValue) {
  // Far longer than what may be quoted, and plain ASCII, so one character is one byte and the
  // expected cut is easy to write down.
  const std::string paper(100000, 'M');
  const std::string text = std::string(R"({"printer": "P", "sections": [], "options": )") +
                           kOptions + R"(, "paper_size": ")" + paper + R"("})";
  // The quoted value stops after kQuotedValueBytes and an ellipsis marks the cut; the closing
  // quote and the rest of the message still follow.
  const std::string start =
      "unknown variant `" + std::string(kQuotedValueBytes, 'M') + "\u2026`, expected one of";
  // Both readers have to cut the value in the same way.
  for (const Result<PrintJobRequest>& job :
       {read_print_job(Json::parse(text)), read_print_job_text(text)}) {
    ASSERT_FALSE(job);
    EXPECT_EQ(job.error().rfind(start, 0), 0U) << job.error().substr(0, 200);
    // Bounds the message as a whole. The value is 100,000 bytes long, so quoting it in full would
    // exceed this at once.
    EXPECT_LT(job.error().size(), 200U);
  }
  // A value of the wrong type takes another message, with double quotes around the value, and the
  // same cut applies to it.
  const Result<PrintJobRequest> typed =
      read_print_job(job_with(R"({"Text": {"text": "a", "styles": ")" + paper + R"("}})"));
  ASSERT_FALSE(typed);
  EXPECT_EQ(typed.error(), "invalid type: string \"" + std::string(kQuotedValueBytes, 'M') +
                               "\u2026\", expected struct GlobalStyles");
}

struct StyleWordCase {
  // The same word is tried as an alignment, a font and a size; the three fields below are what
  // each should make of it.
  const char* word;
  // Other stands for a word that this kind does not know. It is a value in its own right, not an
  // absent one.
  Align align;
  Font font;
  TextSize size;
};

// Every word is read as all three kinds at once: each kind knows only its own words.
TEST(StyleWords, ReadIntoTheirValuesIgnoringAsciiCase) {
  // The mixed spellings show that case is ignored. "middle", "d" and "doble" are near misses, the
  // empty string is unknown to all three kinds, and the last word lies outside ASCII.
  for (const StyleWordCase& c : {
           StyleWordCase{"left", Align::Left, Font::Other, TextSize::Other},
           StyleWordCase{"CENTER", Align::Center, Font::Other, TextSize::Other},
           StyleWordCase{"Right", Align::Right, Font::Other, TextSize::Other},
           StyleWordCase{"middle", Align::Other, Font::Other, TextSize::Other},
           StyleWordCase{"A", Align::Other, Font::A, TextSize::Other},
           StyleWordCase{"b", Align::Other, Font::B, TextSize::Other},
           StyleWordCase{"C", Align::Other, Font::C, TextSize::Other},
           StyleWordCase{"d", Align::Other, Font::Other, TextSize::Other},
           StyleWordCase{"Normal", Align::Other, Font::Other, TextSize::Normal},
           StyleWordCase{"HEIGHT", Align::Other, Font::Other, TextSize::Height},
           StyleWordCase{"width", Align::Other, Font::Other, TextSize::Width},
           StyleWordCase{"Double", Align::Other, Font::Other, TextSize::Double},
           StyleWordCase{"doble", Align::Other, Font::Other, TextSize::Other},
           StyleWordCase{"", Align::Other, Font::Other, TextSize::Other},
           StyleWordCase{"\xC3\xA1", Align::Other, Font::Other, TextSize::Other},
       }) {
    // Puts the word into all three fields of one section, so a single read answers for the three
    // kinds.
    const std::string section = std::string(R"({"GlobalStyles": {"align": ")") + c.word +
                                R"(", "font": ")" + c.word + R"(", "size": ")" + c.word + R"("}})";
    // Both readers are tried, since each has to turn the words into values.
    for (const Result<PrintJobRequest>& job :
         {read_print_job(job_with(section)), read_print_job_text(job_text_with(section))}) {
      ASSERT_TRUE(job) << job.error();
      // std::get throws if the section was read as another kind, which also fails the test.
      const auto& styles = std::get<GlobalStyles>(job->sections[0]);
      // The optional is filled even for an unknown or empty word, because the key is there; what
      // tells such a word apart is its value, Other.
      EXPECT_EQ(styles.align->value(), c.align) << c.word;
      EXPECT_EQ(styles.font->value(), c.font) << c.word;
      EXPECT_EQ(styles.size->value(), c.size) << c.word;
    }
  }
}

TEST(Reader, ReadsAWholeJob) {
  // The fields are not in the order of the array form, which shows that names decide. The keys
  // "ignored" and "extra" belong to nothing and are skipped. The null styles and the null align
  // read as if they were left out, and the last section gives its record as an array.
  const auto job = read_print_job(Json::parse(R"({
    "printer": "Caja 1", "paper_size": "Mm80", "ignored": [1, 2],
    "options": {"cut_paper": false, "beep": true, "open_cash_drawer": true,
                "code_page": {"code_page": 16, "encode": "WINDOWS_1252", "use_gbk": true}},
    "sections": [
      {"Title": {"text": "Hola", "styles": null, "extra": 1}},
      {"GlobalStyles": {"bold": true, "size": "double", "align": null}},
      {"Drawer": {"pin": 5, "pulse_time": 300}},
      {"Table": {"columns": 2, "body": [[{"text": "a"}, {"text": "b"}]], "truncate": true}},
      {"Qr": {"data": "x", "size": 6, "error_correction": "M", "model": 2}},
      {"Line": ["="]}
    ]})"));
  ASSERT_TRUE(job) << job.error();
  EXPECT_EQ(job->printer, "Caja 1");
  EXPECT_EQ(job->paper_size, PaperSize::Mm80);
  // In order: no cut, buzzer on, drawer on, then code page 16 with its encoding and the GBK
  // fallback.
  EXPECT_EQ(job->options, (PrinterOptions{false, true, true, {16, Encode::Windows1252, true}}));
  // The checks below index up to 5, so a shorter list must stop the test here.
  ASSERT_EQ(job->sections.size(), 6U);
  EXPECT_EQ(std::get<Title>(job->sections[0]), (Title{{"Hola", std::nullopt}}));
  GlobalStyles styles;
  // Just these two are set. The equality below therefore also shows that the null align stayed
  // absent.
  styles.bold = true;
  styles.size = "double";
  EXPECT_EQ(std::get<GlobalStyles>(job->sections[1]), styles);
  EXPECT_EQ(std::get<Drawer>(job->sections[2]), (Drawer{5, 300}));
  const auto& table = std::get<Table>(job->sections[3]);
  // Widths and header may be missing from a table, and they then stay empty instead of being
  // filled with a default.
  EXPECT_FALSE(table.column_widths);
  EXPECT_FALSE(table.header);
  EXPECT_EQ(table.body.size(), 1U);
  EXPECT_FALSE(std::get<Qr>(job->sections[4]).align);
  EXPECT_EQ(std::get<Line>(job->sections[5]).character, "=");
}

TEST(Reader, EmptySectionsRead) {
  // An empty list is fine for the reader. It is generate_document that later refuses such a job,
  // with "No sections to print".
  const auto job = read_print_job(job_with_sections("[]"));
  ASSERT_TRUE(job) << job.error();
  EXPECT_TRUE(job->sections.empty());
}

TEST(Reader, CodePageDefaults) {
  const auto job = read_print_job(job_with_sections("[]"));
  ASSERT_TRUE(job);
  // The job names code page 6 and nothing more, so the encoding falls back to the accent remover
  // and use_gbk to false.
  EXPECT_EQ(job->options.code_page, (CodePage{6, Encode::AccentRemover, false}));
}

// This holds for fields that are optional. A field with a default, such as use_gbk or
// include_text, may be left out but refuses null.
TEST(Reader, AbsentAndNullOptionalReadAlike) {
  const auto absent = read_print_job(job_with(R"({"Title": {"text": "T"}})"));
  const auto null = read_print_job(job_with(R"({"Title": {"text": "T", "styles": null}})"));
  ASSERT_TRUE(absent && null);
  EXPECT_EQ(*absent, *null);
}

TEST(Reader, RecordsMayBeArrays) {
  // Fields go by position: printer, sections, options and paper size for the job; text and styles
  // for the section; bold, underline and align for the styles. Fields at the end may be left out
  // when they are optional or have a default, as use_gbk is here.
  const auto as_array = read_print_job(Json::parse(
      R"(["P", [{"Text": ["hi", [true, null, "center"]]}], [true, false, false, [6, "UTF_8"]], "Mm40"])"));
  ASSERT_TRUE(as_array) << as_array.error();
  const Text& text = std::get<Text>(as_array->sections[0]);
  EXPECT_EQ(text.text, "hi");
  // The next checks look inside the styles, so their absence must end the test.
  ASSERT_TRUE(text.styles);
  EXPECT_EQ(text.styles->bold, true);
  // A null keeps its place in the array: it leaves underline unset while "center" still lands in
  // align.
  EXPECT_FALSE(text.styles->underline);
  EXPECT_EQ(text.styles->align, "center");
  EXPECT_EQ(as_array->options.code_page.encode, Encode::Utf8);
}

TEST(Reader, TestPrintRequestDefaults) {
  const Json printer_info = job_with_sections("[]");
  const auto request = read_test_print_request(Json{{"printer_info", printer_info}});
  ASSERT_TRUE(request) << request.error();
  // Starts from the type's own defaults and fills in the job alone, so the comparison shows that
  // the reader leaves the other fields at those defaults.
  TestPrintRequest expected;
  expected.printer_info = *read_print_job(printer_info);
  EXPECT_EQ(*request, expected);

  // Leaving the flag out is accepted above, but giving it as null is not the same thing and is
  // refused.
  const auto null_flag =
      read_test_print_request(Json{{"printer_info", printer_info}, {"include_text", nullptr}});
  ASSERT_FALSE(null_flag);
  EXPECT_EQ(null_flag.error(), "invalid type: null, expected a boolean");

  // The job to test with is the one part of the request that has no default.
  const auto missing = read_test_print_request(Json::object());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "missing field `printer_info`");
}

TEST(Reader, WritesPrintersInOrder) {
  // Compared as text because the order of keys matters. A sorted object would begin with
  // identifier, so the result has to keep the order in which the keys were added.
  EXPECT_EQ(printers_to_json({{"EPSON", "USB", "USB001", "Idle"}}).dump(),
            R"([{"name":"EPSON","interface_type":"USB","identifier":"USB001","status":"Idle"}])");
  // An empty list must still be written as an array and not as null.
  EXPECT_EQ(printers_to_json({}).dump(), "[]");
}

}  // namespace
}  // namespace qv::printer
