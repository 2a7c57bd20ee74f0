/*
 * Drives the printing plugin the way its host does, through the handlers of its registered
 * commands, with a recording spooler in place of a real one. The fixture builds the plugin, runs
 * its setup and then installs a log sink; a test calls a command by name and compares three
 * things: the reply or error text, the documents the spooler received, and the error lines that
 * were logged. The spooler's answers are plain fields read at call time, so a test may change them
 * between calls.
 */
#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/log.hpp"
#include "printer/commands.hpp"
#include "shell/core/bridge_wire.hpp"

namespace qv::printer {
namespace {

using Json = nlohmann::json;

// A spooler that records what it is asked and answers as told.
struct FakeSpooler {
  // Grows in step with documents: a print call adds one entry to both, so the same index is the
  // same call. That holds even when print_answer is a failure, because recording comes first.
  std::vector<std::string> printed_to;
  std::vector<std::vector<std::uint8_t>> documents;
  // Left alone, this counts as success: the tests that print without setting it expect a good
  // reply.
  Status print_answer;
  // Starts as a successful but empty list, so that listing without any preparation gives no
  // printers rather than an error.
  Result<std::vector<PrinterInfo>> list_answer = std::vector<PrinterInfo>{};

  // Both callbacks hold this pointer, so the spooler must outlive the returned access and stay
  // where it is.
  SpoolerAccess access() {
    return {[this] { return list_answer; },
            [this](std::string_view name, std::span<const std::uint8_t> bytes) {
              // The name and the bytes arrive as views, so they are copied here to stay readable
              // after the call.
              printed_to.emplace_back(name);
              documents.emplace_back(bytes.begin(), bytes.end());
              return print_answer;
            }};
  }
};

// A command call must carry a channel sender. This one drops whatever is sent, as the tests look
// only at the reply.
class NoChannels : public shell::ChannelSender {
 public:
  void send(std::uint32_t /*channel_id*/, std::uint64_t /*index*/,
            const Json& /*message*/) override {}
  void close(std::uint32_t /*channel_id*/, std::uint64_t /*end_index*/) override {}
};

class PluginTest : public ::testing::Test {
 protected:
  // The order matters: the commands are used only after setup has succeeded, and the sink goes in
  // last, so errors_ starts without anything logged during setup.
  void SetUp() override {
    plugin_ = thermal_printer_init([this] { return spooler_.access(); });
    ASSERT_TRUE(plugin_.setup());
    log::set_sink([this](log::Level level, std::string_view, std::string_view message) {
      // Guards errors_ in case a message is logged from another thread.
      const std::lock_guard lock(log_mutex_);
      // Keeping error messages alone lets the tests compare errors_ as a whole, whatever is logged
      // at other levels.
      if (level == log::Level::Error) errors_.emplace_back(message);
    });
  }
  // The sink captured the fixture, so it is replaced before the fixture is destroyed; otherwise a
  // later message would write through a dangling pointer.
  void TearDown() override { log::set_sink({}); }

  // Finds the command by name, runs its handler on the calling thread and turns a good reply into
  // a JSON document. A failure is handed back with its text unchanged.
  Result<Json> invoke(std::string_view command, const Json& args) {
    for (const shell::Command& entry : plugin_.commands) {
      if (entry.name != command) continue;
      // Checked on each call made through here, so a command that stops being a worker command
      // fails its tests even if its answer is right.
      EXPECT_EQ(entry.execution, shell::Execution::Worker);
      NoChannels channels;
      Result<shell::Reply> reply =
          entry.handler(shell::CommandCall{entry.name, "main", args, channels});
      if (!reply) return std::move(reply).failure();
      return shell::reply_document(*reply);
    }
    // A misspelt name ends here as an ordinary failure, which the test then shows as its error.
    return fail("no such command");
  }

  // The text the bridge sends the page for the call.
  std::string reply_text(std::string_view command, const Json& args) {
    // Finds the command as invoke does, but passes success and failure alike to reply_envelope and
    // keeps the result as text, so the order of keys stays visible.
    for (const shell::Command& entry : plugin_.commands) {
      if (entry.name != command) continue;
      NoChannels channels;
      return shell::reply_envelope(
          entry.handler(shell::CommandCall{entry.name, "main", args, channels}));
    }
    return "no such command";
  }

  // A complete job with the cut on and the buzzer and drawer off. Code page 6 is what shows up as
  // the 06 in the expected bytes.
  static Json job(Json sections, std::string printer = "Caja") {
    return {{"printer", std::move(printer)},
            {"sections", std::move(sections)},
            {"options",
             {{"cut_paper", true},
              {"beep", false},
              {"open_cash_drawer", false},
              {"code_page", {{"code_page", 6}, {"encode", "WINDOWS_1252"}}}}},
            {"paper_size", "Mm58"}};
  }

  FakeSpooler spooler_;
  shell::Plugin plugin_;
  std::mutex log_mutex_;
  std::vector<std::string> errors_;
};

// The list is compared in order, so registering the same commands in another sequence fails too.
TEST_F(PluginTest, RegistersExactlyTheThreeCommands) {
  EXPECT_EQ(plugin_.name, "thermal-printer");
  std::vector<std::string> names;
  for (const shell::Command& command : plugin_.commands) names.push_back(command.name);
  EXPECT_EQ(names, (std::vector<std::string>{"print_thermal_printer", "list_thermal_printers",
                                             "test_thermal_printer"}));
}

TEST_F(PluginTest, PrintsAJobAsOneRawDocument) {
  // The braces make an array with one object in it, whose single key Text names the section kind.
  const Result<Json> reply = invoke("print_thermal_printer",
                                    {{"printJobRequest", job({{{"Text", {{"text", "TOTAL:"}}}}})}});
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_TRUE(reply->is_null());
  // Stops the test when nothing was printed, since the next check reads documents[0].
  ASSERT_EQ(spooler_.printed_to, std::vector<std::string>{"Caja"});
  // In order: 1B 40, then 1B 74 with code page 06, the six characters of the text, a newline, and
  // the cut 1D 56 41 00. The buzzer and drawer are off and add nothing.
  EXPECT_EQ(spooler_.documents[0],
            (std::vector<std::uint8_t>{0x1B, 0x40, 0x1B, 0x74, 0x06, 0x54, 0x4F, 0x54, 0x41, 0x4C,
                                       0x3A, 0x0A, 0x1D, 0x56, 0x41, 0x00}));
}

TEST_F(PluginTest, ArgumentErrorsNeverReachTheSpooler) {
  const Result<Json> missing = invoke("print_thermal_printer", Json::object());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(),
            "invalid args `printJobRequest` for command `print_thermal_printer`: missing required "
            "key printJobRequest");
  // The argument is present this time but lacks a field, so the reader's own message follows the
  // same prefix.
  Json unreadable = job(Json::array());
  unreadable.erase("paper_size");
  const Result<Json> bad = invoke("print_thermal_printer", {{"printJobRequest", unreadable}});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(),
            "invalid args `printJobRequest` for command `print_thermal_printer`: missing field "
            "`paper_size`");
  EXPECT_TRUE(spooler_.printed_to.empty());
  // A bad argument is reported to the caller and leaves no error line in the log.
  EXPECT_TRUE(errors_.empty());
}

TEST_F(PluginTest, RenderingFailureIsTheRenderersTextAlone) {
  // The job has two faults, no sections and an empty printer name; the missing sections are the
  // one reported.
  const Result<Json> reply =
      invoke("print_thermal_printer", {{"printJobRequest", job(Json::array(), "")}});
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error(), "No sections to print");
  EXPECT_TRUE(spooler_.printed_to.empty());
  // The log line carries a prefix that the caller's text lacks.
  EXPECT_EQ(errors_, std::vector<std::string>{"Error generating document: No sections to print"});
}

TEST_F(PluginTest, SpoolerFailurePassesThroughUnprefixed) {
  spooler_.print_answer = fail("The printer name is invalid. (os error 1801)");
  const Result<Json> reply = invoke("print_thermal_printer",
                                    {{"printJobRequest", job({{{"Line", {{"character", "-"}}}}})}});
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error(), "The printer name is invalid. (os error 1801)");
  EXPECT_EQ(errors_, std::vector<std::string>{
                         "Error printing raw data: The printer name is invalid. (os error 1801)"});
}

TEST_F(PluginTest, ListsPrinters) {
  const Result<Json> none = invoke("list_thermal_printers", Json::object());
  ASSERT_TRUE(none) << none.error();
  // No printers is an empty array, not null.
  EXPECT_EQ(*none, Json::array());

  // The page gets each printer's keys in the order name, interface_type, identifier, status.
  spooler_.list_answer = std::vector<PrinterInfo>{{"A", "USB", "USB001", "Idle"},
                                                  {"B", "Network", "IP_10.0.0.9", "Offline"}};
  // Compared as text because nlohmann's default json sorts object keys, so comparing parsed values
  // could not show the order.
  EXPECT_EQ(
      reply_text("list_thermal_printers", Json::object()),
      R"({"ok":true,"value":[)"
      R"({"name":"A","interface_type":"USB","identifier":"USB001","status":"Idle"},)"
      R"({"name":"B","interface_type":"Network","identifier":"IP_10.0.0.9","status":"Offline"}]})");

  // Unlike a failed print, a failed listing has the same prefix in the reply as in the log.
  spooler_.list_answer = fail("Access is denied. (os error 5)");
  const Result<Json> failed = invoke("list_thermal_printers", Json::object());
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "Error getting printers info: Access is denied. (os error 5)");
  EXPECT_EQ(errors_, std::vector<std::string>{
                         "Error getting printers info: Access is denied. (os error 5)"});
}

TEST_F(PluginTest, TestPageArgumentIsRead) {
  const Result<Json> missing = invoke("test_thermal_printer", Json::object());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(),
            "invalid args `printTestRequest` for command `test_thermal_printer`: missing required "
            "key printTestRequest");
  // The flag may be left out, as the next test does, but an explicit null is refused.
  const Result<Json> null_flag = invoke(
      "test_thermal_printer",
      {{"printTestRequest", {{"printer_info", job(Json::array())}, {"include_text", nullptr}}}});
  ASSERT_FALSE(null_flag);
  EXPECT_EQ(null_flag.error(),
            "invalid args `printTestRequest` for command `test_thermal_printer`: invalid type: "
            "null, expected a boolean");
  EXPECT_TRUE(spooler_.printed_to.empty());
}

TEST_F(PluginTest, TestPageGoesToThePrinterOfItsJob) {
  // The job's sections are never printed, not even checked: an empty list is fine here.
  const Result<Json> reply =
      invoke("test_thermal_printer",
             {{"printTestRequest", {{"printer_info", job(Json::array(), "Barra")}}}});
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_TRUE(reply->is_null());
  ASSERT_EQ(spooler_.printed_to, std::vector<std::string>{"Barra"});
  // The usual five opening bytes for code page 6, then the newline that starts the test page. The
  // rest of the page is left open here.
  const std::vector<std::uint8_t> preamble{0x1B, 0x40, 0x1B, 0x74, 0x06, 0x0A};
  // Keeps std::equal from reading past the end of a shorter document.
  ASSERT_GE(spooler_.documents[0].size(), preamble.size());
  EXPECT_TRUE(std::equal(preamble.begin(), preamble.end(), spooler_.documents[0].begin()));
}

TEST(PluginSetup, FailsWithoutASpooler) {
  // The factory hands over an access with nothing filled in. Building the plugin still works; it
  // is setup that reports the failure.
  shell::Plugin plugin = thermal_printer_init([] { return SpoolerAccess{}; });
  const Status ready = plugin.setup();
  ASSERT_FALSE(ready);
  EXPECT_EQ(ready.error(), "The printer service needs a spooler");
}

}  // namespace
}  // namespace qv::printer
