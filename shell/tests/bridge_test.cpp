/*
 * Sends a Bridge the JSON messages a page would send and checks its replies and the scripts it
 * evaluates. A message has to pass the key, page and access checks before a plugin or application
 * handler runs, on a worker or on the main thread. The fake window holds posted tasks until send
 * or delivered runs them, so a test decides when the main loop moves on. Each test has its own
 * bridge and window.
 */
#include "shell/core/bridge.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "shell/core/bridge_wire.hpp"
#include "shell/core/channel.hpp"
#include "shell/plugins/plugins.hpp"
#include "shell/tests/bridge_fakes.hpp"

namespace qv::shell {
namespace {

constexpr std::string_view kKey = "0123456789abcdef";
constexpr std::string_view kPage = "quelvora://app/index.html";

// Test plugins under granted names, so the real access rules apply to them.
std::vector<Plugin> probe_plugins() {
  const auto echo = [](const CommandCall& call) -> Result<Json> {
    return Json{{"args", call.args}};
  };
  // Sends three numbered messages before it returns. It makes no call to end the channel, yet the
  // page must see an end message after them. A bad argument comes back as the command's error.
  const auto stream = [](const CommandCall& call) -> Result<Json> {
    auto channel = Channel::from_arg(call, "onEvent");
    if (!channel) return channel.failure();
    for (int i = 0; i < 3; ++i) channel->send(Json{{"n", i}});
    return Json(nullptr);
  };
  const auto boom = [](const CommandCall&) -> Result<Json> {
    throw std::runtime_error("the handler broke");
  };
  return {
      Plugin{
          "store", {{"get", Execution::Worker, echo}, {"load", Execution::MainThread, echo}}, {}},
      Plugin{"updater", {{"download", Execution::Worker, stream}}, {}},
      Plugin{"app", {{"version", Execution::MainThread, boom}}, {}}};
}

class BridgeTest : public ::testing::Test {
 protected:
  BridgeTest()
      : bridge_(probe_plugins(), app_invoke_handler_stub(), AccessRules::application_rules(),
                environment_, Bridge::Settings{"main", std::string(kKey), 2}) {
    bridge_.attach(window_);
    bridge_.add_plugin(event_plugin(bridge_.events()));
  }
  // Runs before the members are destroyed, so the workers stop while the window and environment
  // still exist. A test may have stopped them already, so stopping twice has to work.
  ~BridgeTest() override { bridge_.stop_workers(); }

  static AppInvokeHandler app_invoke_handler_stub() {
    // An empty optional means the command is not known here, and the bridge then answers that it
    // was not found.
    return [](std::string_view command, const Json& args) -> std::optional<Result<Json>> {
      if (command == "greet") return Json("Hello, " + args.value("name", std::string()) + "!");
      return std::nullopt;
    };
  }

  // Sends one message and runs the main loop until its reply has come.
  Json send(std::string_view command, Json args = Json::object(), std::string_view key = kKey,
            std::string_view page = kPage) {
    auto envelope = std::make_shared<std::string>();
    const std::string message =
        json_text(Json{{"key", key}, {"cmd", command}, {"args", std::move(args)}});
    bridge_.on_message(message, std::string(page),
                       std::make_unique<testing::RecordingReply>(envelope));
    // An empty envelope means no reply yet. After 10000 rounds of at least 1 ms, ten seconds or
    // more, the loop gives up, and parsing the empty text throws and fails the test. The envelope
    // has no lock, so replies must be written on this thread.
    for (int spins = 0; envelope->empty() && spins < 10000; ++spins) {
      window_.run_posted();
      if (envelope->empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Json::parse(*envelope);
  }

  // The messages handed to page callbacks, as { id, message }.
  std::vector<Json> delivered() {
    window_.run_posted();
    std::vector<Json> messages;
    const std::string prefix = "window.__SHELL_INTERNALS__.deliver(";
    for (const auto& script : window_.scripts) {
      // Cuts off the prefix and the two closing characters. What is left is a JSON string whose
      // value is JSON again, hence two parses: the first gives the text, the second the object. A
      // script of another form would break this.
      const std::string literal = script.substr(prefix.size(), script.size() - prefix.size() - 2);
      messages.push_back(Json::parse(Json::parse(literal).get<std::string>()));
    }
    window_.scripts.clear();
    return messages;
  }

  static Json rejected(std::string_view text) { return Json{{"ok", false}, {"error", text}}; }

  // Members are built in this order and destroyed in reverse. environment_ uses the three above it
  // and bridge_ uses environment_, so bridge_ has to stay last.
  AppConfig config_ = app_config();
  ResourceTable resources_;
  testing::RecordingLauncher launcher_;
  CommandEnvironment environment_{config_, resources_, launcher_, ""};
  testing::FakeWindow window_;
  Bridge bridge_;
};

TEST_F(BridgeTest, AnswersEveryCallWithOneEnvelope) {
  const Json args = {{"rid", 1}, {"key", "deviceToken"}};
  EXPECT_EQ(send("plugin:store|load", args)["value"]["args"], args);
  EXPECT_EQ(send("plugin:store|get", args)["value"]["args"], args);
  EXPECT_EQ(send("plugin:window|set_title", {{"title", "x"}}),
            rejected("Command plugin:window|set_title not allowed by ACL"));
  // Granted but not part of this program.
  EXPECT_EQ(send("plugin:menu|new"), rejected("Command plugin:menu|new not found"));
  EXPECT_EQ(send("farewell"), rejected("Command farewell not found"));
  EXPECT_EQ(send("plugin:app|version"), rejected("the handler broke"));
  EXPECT_EQ(send("greet", {{"name", "Ana"}}), (Json{{"ok", true}, {"value", "Hello, Ana!"}}));
}

TEST_F(BridgeTest, RefusesCommandsWithoutTheKeyOrFromAnotherPage) {
  const std::vector<std::pair<std::string_view, std::string_view>> untrusted = {
      {"wrong-key-0000000", kPage},
      {"", kPage},
      {kKey.substr(0, 8), kPage},
      {kKey, "https://example.com/"},
      {kKey, "quelvora://app.example.com/index.html"},
  };
  for (const auto& [key, page] : untrusted) {
    EXPECT_EQ(send("plugin:store|load", Json::object(), key, page),
              rejected("Command plugin:store|load not allowed by ACL"))
        << key << " " << page;
    // Application commands follow the same rule.
    EXPECT_EQ(send("greet", {{"name", "x"}}, key, page),
              rejected("Command greet not allowed by ACL"));
  }
}

TEST_F(BridgeTest, NumbersChannelMessagesAndEndsTheChannel) {
  EXPECT_EQ(send("plugin:updater|download", {{"onEvent", "__CHANNEL__:9"}})["ok"], true);
  // The end message takes the next index, 3 after 0 to 2. The id 9 comes from the argument
  // __CHANNEL__:9; a bare number 9 is refused below.
  EXPECT_EQ(delivered(), (std::vector<Json>{
                             {{"id", 9}, {"message", {{"index", 0}, {"message", {{"n", 0}}}}}},
                             {{"id", 9}, {"message", {{"index", 1}, {"message", {{"n", 1}}}}}},
                             {{"id", 9}, {"message", {{"index", 2}, {"message", {{"n", 2}}}}}},
                             {{"id", 9}, {"message", {{"index", 3}, {"end", true}}}},
                         }));
  EXPECT_EQ(send("plugin:updater|download", {{"onEvent", 9}}),
            rejected("invalid args `onEvent` for command `download`: expected a channel"));
}

TEST_F(BridgeTest, DropsChannelMessagesOfAPageThatIsGone) {
  auto envelope = std::make_shared<std::string>();
  // Does not use send, which would run the posted tasks and deliver messages before the page
  // changes.
  bridge_.on_message(json_text(Json{{"key", kKey},
                                    {"cmd", "plugin:updater|download"},
                                    {"args", {{"onEvent", "__CHANNEL__:1"}}}}),
                     std::string(kPage), std::make_unique<testing::RecordingReply>(envelope));
  bridge_.page_changed();
  // Stopped before the check, so that a handler still running cannot post after it.
  bridge_.stop_workers();
  EXPECT_TRUE(delivered().empty());
}

TEST_F(BridgeTest, SendsEventsToListenersUntilUnlistenOrANewPage) {
  const Json target = {{"kind", "Window"}, {"label", "main"}};
  const Json first =
      send("plugin:event|listen",
           {{"event", "window://close-requested"}, {"target", target}, {"handler", 4}});
  ASSERT_EQ(first["ok"], true) << first;
  const Json other_window =
      send("plugin:event|listen", {{"event", "window://close-requested"},
                                   {"target", {{"kind", "Window"}, {"label", "other"}}},
                                   {"handler", 5}});
  ASSERT_EQ(other_window["ok"], true);

  // Both listeners wait for this event, but the one registered for the window "other" is neither
  // counted nor called.
  EXPECT_EQ(bridge_.emit("window://close-requested", nullptr), 1U);
  // The outer id is the page's callback, 4. The inner id is the one listen returned, which
  // unlisten takes below.
  EXPECT_EQ(delivered(), (std::vector<Json>{{{"id", 4},
                                             {"message",
                                              {{"event", "window://close-requested"},
                                               {"id", first["value"]},
                                               {"payload", nullptr}}}}}));

  EXPECT_EQ(send("plugin:event|unlisten",
                 {{"event", "window://close-requested"}, {"eventId", first["value"]}})["ok"],
            true);
  EXPECT_EQ(bridge_.emit("window://close-requested", nullptr), 0U);

  ASSERT_EQ(send("plugin:event|listen",
                 {{"event", "window://close-requested"}, {"target", target}, {"handler", 6}})["ok"],
            true);
  // A new page ends the listeners of the old one, so handler 6 is gone without an unlisten.
  bridge_.page_changed();
  EXPECT_EQ(bridge_.emit("window://close-requested", nullptr), 0U);
  EXPECT_TRUE(delivered().empty());

  EXPECT_EQ(
      send("plugin:event|listen", {{"event", "bad event!"}, {"handler", 1}}),
      rejected(
          "invalid args `event` for command `listen`: event name must include only alphanumeric "
          "characters, `-`, `/`, `:` and `_`"));
}

TEST_F(BridgeTest, AStalledDeviceHoldsUpOnlyItsOwnCalls) {
  // A printer that takes no data until the test lets it go.
  auto released = std::make_shared<std::atomic<bool>>(false);
  // Shares ownership of the flag, so it lives as long as the handler. Calls for "stuck" wait for
  // it; other names return at once.
  const auto print = [released](const CommandCall& call) -> Result<Json> {
    while (call.args.at("printer") == "stuck" && !released->load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Json(call.args.at("printer"));
  };
  // The last function names the queue of a call, here by printer. Calls with the same name run in
  // order, and a blocked name must not hold up another.
  bridge_.add_plugin(
      Plugin{"thermal-printer",
             {{"print_thermal_printer", Execution::Worker, print,
               [](const Json& args) { return args.at("printer").get<std::string>(); }}},
             {}});
  // From here until the flag is set the test must not return early, or the handler would still be
  // looping when the fixture stops its workers; the checks are therefore EXPECT, not ASSERT.
  std::vector<std::shared_ptr<std::string>> stuck(4);
  for (auto& envelope : stuck) {
    envelope = std::make_shared<std::string>();
    bridge_.on_message(json_text(Json{{"key", kKey},
                                      {"cmd", "plugin:thermal-printer|print_thermal_printer"},
                                      {"args", {{"printer", "stuck"}}}}),
                       std::string(kPage), std::make_unique<testing::RecordingReply>(envelope));
  }

  EXPECT_EQ(send("plugin:store|get", {{"key", "k"}})["ok"], true);
  EXPECT_EQ(send("plugin:thermal-printer|print_thermal_printer", {{"printer", "healthy"}}),
            (Json{{"ok", true}, {"value", "healthy"}}));
  // Runs waiting tasks first, so that a reply sent too early would show in the check.
  window_.run_posted();
  for (const auto& envelope : stuck) EXPECT_TRUE(envelope->empty());

  released->store(true);
  // Once this fifth call is answered the four before it have been too, so their envelopes hold
  // JSON when they are parsed.
  const Json done = send("plugin:thermal-printer|print_thermal_printer", {{"printer", "stuck"}});
  EXPECT_EQ(done["value"], "stuck");  // queued behind the four, in order
  for (const auto& envelope : stuck) EXPECT_EQ(Json::parse(*envelope)["value"], "stuck");
}

}  // namespace
}  // namespace qv::shell
