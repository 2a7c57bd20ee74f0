/*
 * Runs the commands of the opener, shell, store, window and app plugins directly, with no web page
 * sending them. The fixture's call finds a command by name, hands its handler the scope from the
 * application's access rules and turns the reply into JSON or an error. The launcher is a fake
 * whose record shows which addresses were passed on. Calls within one test share the resource
 * table, so a store loaded by one call is found by its id in the next.
 */
#include "shell/plugins/plugins.hpp"

#include <gtest/gtest.h>

#include "shell/core/acl.hpp"
#include "shell/core/bridge.hpp"
#include "shell/tests/bridge_fakes.hpp"

namespace qv::shell {
namespace {

// Calls plugin commands directly, with the scope the access rules give them.
class PluginsTest : public ::testing::Test {
 protected:
  // The scope is looked up under the full name, such as plugin:opener|open_url, while the handler
  // is found by the short one. A name the plugin lacks gives an error text, so a misspelt command
  // shows up in the test's output.
  Result<Json> call(const Plugin& plugin, std::string_view command, const Json& args) {
    const std::string full = "plugin:" + plugin.name + "|" + std::string(command);
    const std::vector<Json> scope = AccessRules::application_rules().scope(full);
    for (const auto& candidate : plugin.commands) {
      if (candidate.name == command) {
        Result<Reply> reply =
            candidate.handler(CommandCall{command, "main", args, channels_, scope, &environment_});
        if (!reply) return std::move(reply).failure();
        return reply_document(*reply);
      }
    }
    return fail("no command " + full);
  }

  AppConfig config_ = app_config();
  ResourceTable resources_;
  testing::RecordingLauncher launcher_;
  testing::DroppingChannels channels_;
  // Must stay below config_, resources_ and launcher_: members are initialised in the order of
  // their declaration, and this one is built from those three.
  CommandEnvironment environment_{config_, resources_, launcher_, ""};
};

TEST_F(PluginsTest, OpenerOpensOnlyWebMailAndPhoneAddresses) {
  const Plugin opener = opener_plugin(LinkInterception::On);
  for (const std::string_view url : {"https://panel.example.com/a?b=1", "http://example.com",
                                     "mailto:ana@example.com", "tel:+541100000000"}) {
    EXPECT_TRUE(call(opener, "open_url", {{"url", url}}).ok()) << url;
  }
  for (const std::string_view url :
       {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com", "HTTPS://example.com",
        "quelvora://app/index.html", "--help"}) {
    const auto refused = call(opener, "open_url", {{"url", url}});
    ASSERT_FALSE(refused.ok()) << url;
    EXPECT_EQ(refused.error(), "Not allowed to open url " + std::string(url));
  }
  // The address alone would be allowed; naming a program to open it with is what gets the call
  // refused.
  EXPECT_FALSE(
      call(opener, "open_url", {{"url", "https://example.com"}, {"with", "firefox"}}).ok());
  EXPECT_EQ(call(opener, "open_url", Json::object()).error(),
            "invalid args `url` for command `open_url`: command open_url missing required key url");
  // The record holds the accepted addresses in order and nothing else, so a refused call must end
  // before it reaches the launcher.
  EXPECT_EQ(launcher_.opened,
            (std::vector<std::string>{"https://panel.example.com/a?b=1", "http://example.com",
                                      "mailto:ana@example.com", "tel:+541100000000"}));
}

TEST_F(PluginsTest, ShellExecutesNothingAndOpensOnlyWhatTheOpenerWould) {
  const Plugin shell = shell_plugin();
  for (const std::string_view program : {"pos-sidecar", "sh", "/bin/sh"}) {
    EXPECT_EQ(call(shell, "execute", {{"program", program}, {"args", {"-c", "id"}}}).error(),
              "program not allowed on the configured shell scope: " + std::string(program));
  }
  // The text $(id) has to reach the launcher unchanged, neither expanded nor escaped on the way.
  EXPECT_TRUE(call(shell, "open", {{"path", "https://example.com/$(id)"}}).ok());
  EXPECT_EQ(call(shell, "open", {{"path", "/usr/bin/xterm"}}).error(),
            "Not allowed to open path /usr/bin/xterm");
  EXPECT_EQ(launcher_.opened, (std::vector<std::string>{"https://example.com/$(id)"}));
}

TEST_F(PluginsTest, StoreCommandsKeepValuesAndAnswerInTheFrontEndsShapes) {
  testing::TemporaryFolder data_home;
  // Moves the application-data folder into the temporary one, so the user's own settings stay
  // untouched. The variable holds for the whole process, which is why it is set before the store
  // is used and removed at the end.
  ASSERT_EQ(::setenv("XDG_DATA_HOME", data_home.path().c_str(), 1), 0);
  const Plugin store = store_plugin();
  const auto rid = call(store, "load", {{"path", ".settings.dat"}});
  ASSERT_TRUE(rid.ok()) << rid.error();
  EXPECT_EQ(call(store, "load", {{"path", ".settings.dat"}, {"options", nullptr}}).value(),
            rid.value());

  const Json& id = rid.value();
  // get answers with the value and whether the key exists. A missing key gives [null, false] and a
  // stored null gives [null, true], so the two can be told apart.
  EXPECT_EQ(call(store, "get", {{"rid", id}, {"key", "deviceToken"}}).value(),
            Json::array({nullptr, false}));
  EXPECT_EQ(call(store, "set", {{"rid", id}, {"key", "deviceToken"}, {"value", "tok"}}).value(),
            nullptr);
  EXPECT_EQ(call(store, "set", {{"rid", id}, {"key", "empty"}, {"value", nullptr}}).value(),
            nullptr);
  EXPECT_EQ(call(store, "get", {{"rid", id}, {"key", "empty"}}).value(),
            Json::array({nullptr, true}));
  EXPECT_EQ(call(store, "delete", {{"rid", id}, {"key", "empty"}}).value(), true);
  EXPECT_EQ(call(store, "delete", {{"rid", id}, {"key", "empty"}}).value(), false);
  EXPECT_EQ(call(store, "save", {{"rid", id}}).value(), nullptr);
  EXPECT_TRUE(std::filesystem::exists(data_home.path() / "com.quelvora.pos" / ".settings.dat"));

  // Each pair holds the arguments and their error. The first pair goes to load and the others to
  // get, hence the loop below starts at 1. The id 999 is well formed but unknown, while -1 already
  // fails as a number.
  const std::vector<std::pair<Json, std::string>> refused = {
      {{{"path", "../outside.dat"}},
       "store path must be a plain file name inside the application-data folder: ../outside.dat"},
      {{{"rid", 999}, {"key", "k"}}, "resource id 999 is invalid"},
      {{{"rid", -1}, {"key", "k"}},
       "invalid args `rid` for command `get`: invalid value: -1, expected u32"},
      {{{"rid", id}}, "invalid args `key` for command `get`: command get missing required key key"},
  };
  EXPECT_EQ(call(store, "load", refused[0].first).error(), refused[0].second);
  for (std::size_t i = 1; i < refused.size(); ++i)
    EXPECT_EQ(call(store, "get", refused[i].first).error(), refused[i].second);
  // A null value was accepted above, but the argument itself may not be left out.
  EXPECT_EQ(call(store, "set", {{"rid", id}, {"key", "k"}}).error(),
            "invalid args `value` for command `set`: command set missing required key value");
  ::unsetenv("XDG_DATA_HOME");
}

TEST_F(PluginsTest, WindowAndAppCommandsAnswerForTheCallingWindow) {
  // Declared before the bridge that it is attached to, so it is destroyed after it.
  testing::FakeWindow window;
  Bridge bridge({}, {}, AccessRules::application_rules(), environment_,
                Bridge::Settings{"main", "k", 1});
  bridge.attach(window);
  const Plugin window_commands = window_plugin(bridge, window, "Quelvora Ventas");

  EXPECT_EQ(call(window_commands, "title", Json::object()).value(), "Quelvora Ventas");
  EXPECT_EQ(call(window_commands, "is_visible", {{"label", "main"}}).value(), true);
  EXPECT_EQ(call(window_commands, "inner_size", Json::object()).error(),
            "the window's size is not available");
  // The calls come from the window labelled main, so another label finds no window.
  EXPECT_EQ(call(window_commands, "destroy", {{"label", "other"}}).error(), "window not found");
  EXPECT_EQ(call(window_commands, "destroy", {{"label", "main"}}).value(), nullptr);
  // The window goes after the reply has left.
  EXPECT_FALSE(window.destroyed);
  // destroy only posts a task; the fake window keeps it until this call runs it.
  window.run_posted();
  EXPECT_TRUE(window.destroyed);

  const Plugin app = app_plugin();
  EXPECT_EQ(call(app, "name", Json::object()).value(), "Quelvora Ventas");
  EXPECT_EQ(call(app, "version", Json::object()).value(), "0.3.1");
  EXPECT_EQ(call(app, "identifier", Json::object()).value(), "com.quelvora.pos");
}

}  // namespace
}  // namespace qv::shell
