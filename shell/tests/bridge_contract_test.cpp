// The front end declares every shell command it sends in one module (its bridge contract).
// This test reads the command names from that module and checks that the application, as
// start-up builds it, grants each one to the main window and has a plugin that registers
// it: a command renamed or dropped on either side fails here instead of in the shop.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "shell/app/application.hpp"
#include "shell/core/acl.hpp"
#include "shell/core/app_command.hpp"

namespace qv::shell {
const AssetTable& test_assets() noexcept;
}  // namespace qv::shell

namespace qv::shell {
namespace {

// Every "plugin:NAME|COMMAND" string in the contract module.
std::set<std::string> contract_commands() {
  std::ifstream file(QV_BRIDGE_CONTRACT);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  static const std::regex command_pattern(R"re("(plugin:[a-z0-9-]+\|[a-z0-9_]+)")re");
  std::set<std::string> commands;
  for (auto match = std::sregex_iterator(text.begin(), text.end(), command_pattern);
       match != std::sregex_iterator(); ++match) {
    commands.insert((*match)[1].str());
  }
  return commands;
}

class SilentWindow final : public WindowHost {
 public:
  void add_user_script(std::string /*source*/, ScriptFrames /*frames*/) override {}
  void load(std::string_view /*url*/) override {}
  void evaluate(std::string /*script*/) override {}
  void destroy() override {}
  [[nodiscard]] bool is_visible() const override { return true; }
  void post_to_main(std::function<void()> task) override { task(); }
  Status run() override { return {}; }
};

TEST(BridgeContract, EveryCommandTheFrontEndSendsIsGrantedAndRegistered) {
  const std::set<std::string> commands = contract_commands();
  ASSERT_FALSE(commands.empty()) << "no command found in " << QV_BRIDGE_CONTRACT;

  ShellBuilder builder;
  register_plugins(builder);
  builder.invoke_handler(app_invoke_handler);
  ShellParts parts;
  parts.create_window = [](const WindowConfig&, const WindowCallbacks&,
                           const WindowHostOptions&) -> Result<std::unique_ptr<WindowHost>> {
    return std::unique_ptr<WindowHost>(std::make_unique<SilentWindow>());
  };
  auto application = Application::create(
      builder, AppContext{app_config(), &test_assets(), default_window_icon()}, parts);
  ASSERT_TRUE(application.ok()) << application.error();

  const AccessRules rules = AccessRules::application_rules();
  for (const std::string& command : commands) {
    EXPECT_TRUE(rules.check(command, "main", PageTrust::Local).ok())
        << command << " is not granted to the main window";
    EXPECT_TRUE((*application)->bridge().registers(command))
        << command << " is registered by no plugin";
  }
}

}  // namespace
}  // namespace qv::shell
