// The spooler logic against the fake: how listed printers are reported, and what a raw job
// opens and closes when each step fails.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "printer/desktop_printers/printer_record.hpp"
#include "printer/desktop_printers/printers.hpp"
#include "printer/desktop_printers/tests/fake_spooler.hpp"
#include "printer/desktop_printers/utf16.hpp"

namespace qv::printer {
namespace {

using testing::FakeSpooler;
using testing::Step;
using Calls = std::vector<std::string>;

// Each row pins one port name to its type, and the rows that could match two rules fix their
// order. "LPT1:" is Network while "LPT1" is Parallel, so moving the prefix check ahead of the
// colon check breaks this test.
TEST(InterfaceTypeForPort, FirstMatchingRuleWins) {
  struct PortCase {
    const char* port;
    const char* type;
  };
  const auto cases = std::to_array<PortCase>({
      {"IP_192.168.1.50", "Network"},
      {"IP_", "Network"},
      {"192.168.1.50:9100", "Network"},
      {"PORTPROMPT:", "Network"},
      {"FILE:", "Network"},
      {"LPT1:", "Network"},  // the colon rule comes before the prefixes
      {"COM3:", "Network"},
      {":", "Network"},  // and before the length rule
      {"WSD-4a1b", "Network"},
      {"USB001", "USB"},
      {"LPT1", "Parallel"},
      {"COM3", "Serial"},
      {"usb001", "Other"},  // prefixes are case-sensitive
      {"IP", "Other"},
      {"", "Other"},
      {"NUL", "Other"},
      {"/tmp/receipt.bin", "Other"},
  });
  for (const auto& [port, type] : cases) EXPECT_EQ(interface_type_for_port(port), type) << port;
}

// The status is compared as a whole, not bit by bit. 0x200 and 0x400 both read "Printing" alone,
// yet 0x600, which is both together, is "Unknown". 0x1000000 is the first bit past the last one
// with a text.
TEST(StatusText, WholeWordMatchesOneText) {
  struct StatusCase {
    std::uint32_t word;
    const char* text;
  };
  const auto cases = std::to_array<StatusCase>({
      {0x0, "Idle"},
      {0x1, "Paused"},
      {0x2, "Error"},
      {0x4, "Pending Deletion"},
      {0x8, "Paper Jam"},
      {0x10, "Paper Out"},
      {0x20, "Manual Feed"},
      {0x40, "Paper Problem"},
      {0x80, "Offline"},
      {0x100, "IO Active"},
      {0x200, "Printing"},
      {0x400, "Printing"},
      {0x800, "Output Bin Full"},
      {0x1000, "Not Available"},
      {0x2000, "Waiting"},
      {0x4000, "Processing"},
      {0x8000, "Initializing"},
      {0x10000, "Warming Up"},
      {0x20000, "Toner Low"},
      {0x40000, "No Toner"},
      {0x80000, "Page Punt"},
      {0x100000, "User Intervention"},
      {0x200000, "Out of Memory"},
      {0x400000, "Offline"},
      {0x800000, "Server Unknown"},
      {0x81, "Unknown"},  // paused and offline at once
      {0x600, "Unknown"},
      {0x3, "Unknown"},
      {0x1000000, "Unknown"},
      {0xFFFFFFFF, "Unknown"},
  });
  for (const auto& [word, text] : cases) EXPECT_EQ(status_text(word), text) << std::hex << word;
}

TEST(Utf16, ConvertsAndReplacesWhatCannotBeDecoded) {
  struct Texts {
    std::string utf8;
    std::u16string utf16;
  };
  const auto round_trips = std::to_array<Texts>({
      {"Caja 1", u"Caja 1"},
      {"Cocina \xC3\xB1", u"Cocina \u00F1"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
      {"", u""},
  });
  for (const auto& [utf8, utf16] : round_trips) {
    EXPECT_EQ(to_utf16(utf8), utf16) << utf8;
    EXPECT_EQ(to_utf8(utf16), utf8) << utf8;
  }

  // One way only, since a replacement character cannot be turned back into the bytes it stands
  // for. The first literal is split because "b" is a hex digit and would be read as part of \xFF.
  // A sequence that starts well but is cut short gives one replacement; in the other rows each
  // byte gives its own.
  const auto from_utf8 = std::to_array<Texts>({
      {"a\xFF"
       "b",
       u"a\uFFFDb"},
      {"\xE2\x82", u"\uFFFD"},                            // cut short: one part
      {"\xC0\x80", u"\uFFFD\uFFFD"},                      // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // a surrogate written as UTF-8
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
  });
  for (const auto& [utf8, utf16] : from_utf8) EXPECT_EQ(to_utf16(utf8), utf16);

  struct ToUtf8 {
    std::u16string utf16;
    std::string utf8;
  };
  // Neither half of the second row has its partner right after it, so each becomes its own
  // three-byte U+FFFD.
  const auto to_utf8_cases = std::to_array<ToUtf8>({
      {u"a\xD800"
       u"b",
       "a\xEF\xBF\xBD"
       "b"},
      {u"\xDC00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // a low before a high, and a high at the end
  });
  for (const auto& [utf16, utf8] : to_utf8_cases) EXPECT_EQ(to_utf8(utf16), utf8);
}

// With no records to hold, the fake accepts even a buffer of zero bytes, so the size query is
// already the full answer and no second call may follow.
TEST(GetPrintersInfo, NoPrintersIsAnEmptyListAfterOneSizeQuery) {
  FakeSpooler spooler;
  const auto printers = get_printers_info(spooler);
  ASSERT_TRUE(printers.ok()) << printers.error();
  EXPECT_TRUE(printers->empty());
  EXPECT_EQ(spooler.calls, (Calls{"enum 0"}));
}

// An undecodable name and an empty one must both stay in the list, in their places. The second
// call asks for exactly what the first said was needed: three records take 60 bytes and 36 units
// of text take 72, which makes 132.
TEST(GetPrintersInfo, ReportsEachPrinterInTheSpoolersOrder) {
  FakeSpooler spooler;
  spooler.printers = {
      {.name = u"Cocina \u00F1", .port = u"USB001", .status = 0x80},
      {.name = u"Caja\xD800", .port = u"192.168.1.50:9100", .status = 0},
      {.name = u"", .port = u"", .status = 0x81},
  };
  const auto printers = get_printers_info(spooler);
  ASSERT_TRUE(printers.ok()) << printers.error();
  const std::vector<PrinterInfo> expected{
      {.name = "Cocina \xC3\xB1",
       .interface_type = "USB",
       .identifier = "USB001",
       .status = "Offline"},
      {.name = "Caja\xEF\xBF\xBD",
       .interface_type = "Network",
       .identifier = "192.168.1.50:9100",
       .status = "Idle"},
      {.name = "", .interface_type = "Other", .identifier = "", .status = "Unknown"},
  };
  // Stops the test on a wrong size, since the loop below indexes the result by the expected
  // length.
  ASSERT_EQ(printers->size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ((*printers)[i].name, expected[i].name);
    EXPECT_EQ((*printers)[i].interface_type, expected[i].interface_type);
    EXPECT_EQ((*printers)[i].identifier, expected[i].identifier);
    EXPECT_EQ((*printers)[i].status, expected[i].status);
  }
  // Records of 20 bytes, then the text: 8 + 6 + 5 + 17 UTF-16 units of 2 bytes.
  EXPECT_EQ(spooler.calls, (Calls{"enum 0", "enum 132"}));
}

TEST(GetPrintersInfo, FailuresOfTheListingCalls) {
  // The size query fails for want of a buffer only when there are printers; a failure for
  // any other reason is the spooler's, and is reported rather than taken for no printers.
  for (const bool with_printers : {false, true}) {
    FakeSpooler spooler;
    if (with_printers) spooler.printers = {{.name = u"A", .port = u"B"}};
    // fail_after stays 0, so the very first call fails before the fake looks at its printers. That
    // is why both rounds expect the same error and a single call.
    spooler.fail_at = Step::Enum;
    EXPECT_EQ(get_printers_info(spooler).error(), "enum failed (os error 100)");
    EXPECT_EQ(spooler.calls, (Calls{"enum 0"}));
  }

  FakeSpooler failing_second;
  failing_second.printers = {{.name = u"A", .port = u"B"}};
  failing_second.fail_at = Step::Enum;
  // Lets the size query through, so the failure hits the call that brings the 24-byte buffer.
  failing_second.fail_after = 1;
  EXPECT_EQ(get_printers_info(failing_second).error(), "enum failed (os error 100)");
  EXPECT_EQ(failing_second.calls, (Calls{"enum 0", "enum 24"}));

  FakeSpooler miscounting;
  miscounting.printers = {{.name = u"A", .port = u"B"}};
  // The fake changes the count of a successful listing only, so the size query still asks for 24
  // bytes and the false count arrives with the filled buffer. It must be checked against the
  // buffer size before a second record is read.
  miscounting.count_override = 2;
  // One record of 20 bytes and two one-unit texts make 24 bytes; two records need 40.
  EXPECT_EQ(get_printers_info(miscounting).error(),
            "Buffer too small: have 24 bytes, need 40 for 2 printers");
}

// Nine bytes, with a zero and 0xFF at the end to show any handling as text: stopping at the zero
// or re-encoding 0xFF would change what is received.
const std::vector<std::uint8_t> kRawReceipt{0x1B, 0x40, 'H', 'o', 'l', 'a', 0x0A, 0x00, 0xFF};

// Comparing the whole log also checks the handles, as a call with a wrong one would carry an extra
// mark.
TEST(PrintRawData, SendsTheDocumentAsOneRawJobAndClosesEverything) {
  FakeSpooler spooler;
  const Status printed = print_raw_data(spooler, "Caja \xC3\xB1", kRawReceipt);
  ASSERT_TRUE(printed.ok()) << printed.error();
  EXPECT_EQ(spooler.calls,
            (Calls{"open", "start_doc", "start_page", "write 9", "end_page", "end_doc", "close"}));
  EXPECT_EQ(spooler.opened_name, u"Caja \u00F1");
  EXPECT_EQ(spooler.document.document_name, u"Raw Print Job");
  EXPECT_EQ(spooler.document.datatype, u"RAW");
  EXPECT_EQ(spooler.received, kRawReceipt);
}

// Zero bytes accepted out of zero offered is a complete write, so the short-write check must not
// reject it.
TEST(PrintRawData, AnEmptyDocumentIsStillAJob) {
  FakeSpooler spooler;
  ASSERT_TRUE(print_raw_data(spooler, "Caja", {}).ok());
  EXPECT_EQ(spooler.calls,
            (Calls{"open", "start_doc", "start_page", "write 0", "end_page", "end_doc", "close"}));
}

// A step that failed has opened nothing, so its own closing call is left out: a failed start_page
// is followed by end_doc and close, but not end_page. A failed write comes after the page was
// opened, so all three follow.
TEST(PrintRawData, AFailureClosesExactlyWhatWasOpenedInReverseOrder) {
  struct FailureCase {
    Step step;
    Calls calls;
  };
  const auto cases = std::to_array<FailureCase>({
      {Step::Open, {"open"}},
      {Step::StartDoc, {"open", "start_doc", "close"}},
      {Step::StartPage, {"open", "start_doc", "start_page", "end_doc", "close"}},
      {Step::Write, {"open", "start_doc", "start_page", "write 9", "end_page", "end_doc", "close"}},
      // The document is handed over when it ends: its failure is a lost receipt.
      {Step::EndDoc,
       {"open", "start_doc", "start_page", "write 9", "end_page", "end_doc", "close"}},
  });
  for (const auto& [step, calls] : cases) {
    FakeSpooler spooler;
    spooler.fail_at = step;
    const Status printed = print_raw_data(spooler, "Caja", kRawReceipt);
    const SpoolerError error = FakeSpooler::error_of(step);
    ASSERT_FALSE(printed.ok());
    // Drops the two characters of the line break, so a failed open reads "open failed (os error
    // 101)". Where closing calls follow the failure, they succeed and leave code 9999, so an error
    // read too late would not match.
    EXPECT_EQ(printed.error(), error.message.substr(0, error.message.size() - 2) + " (os error " +
                                   std::to_string(error.code) + ")");
    EXPECT_EQ(spooler.calls, calls) << printed.error();
  }
}

TEST(PrintRawData, FailuresOfTheFinalCleanUpDoNotLoseTheJob) {
  // Ending a page or closing the printer says nothing about the job once it is handed over.
  for (const Step step : {Step::EndPage, Step::Close}) {
    FakeSpooler spooler;
    spooler.fail_at = step;
    EXPECT_TRUE(print_raw_data(spooler, "Caja", kRawReceipt).ok());
    // All seven calls are still made: a failed end_page must not keep end_doc and close from
    // running.
    EXPECT_EQ(spooler.calls.size(), 7U);
  }
}

// The write call itself succeeds here, so there is no spooler error to report; the message comes
// from comparing the two byte counts. The page, document and printer are closed as after any
// failed write.
TEST(PrintRawData, AShortWriteIsAFailure) {
  FakeSpooler spooler;
  spooler.accept_bytes = 5;
  EXPECT_EQ(print_raw_data(spooler, "Caja", kRawReceipt).error(),
            "Incomplete write to printer 'Caja': 5 of 9 bytes accepted");
  EXPECT_EQ(spooler.calls,
            (Calls{"open", "start_doc", "start_page", "write 9", "end_page", "end_doc", "close"}));
}

TEST(Describe, OneLineWithTheCode) {
  EXPECT_EQ(describe({.code = 1801, .message = "The printer name is invalid.\r\n"}),
            "The printer name is invalid. (os error 1801)");
  EXPECT_EQ(describe({.code = 31, .message = ""}), "Unknown error (os error 31)");
}

}  // namespace
}  // namespace qv::printer
