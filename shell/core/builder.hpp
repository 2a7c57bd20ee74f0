#pragma once
// Collects what the application is built from: the plugins in registration order and the
// handler of the application's own commands.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/plugin.hpp"

namespace qv::shell {

using AppInvokeHandler =
    std::function<std::optional<Result<Json>>(std::string_view command, const Json& args)>;

class ShellBuilder {
 public:
  ShellBuilder& plugin(Plugin plugin) {
    plugins_.push_back(std::move(plugin));
    return *this;
  }
  ShellBuilder& invoke_handler(AppInvokeHandler handler) {
    app_handler_ = std::move(handler);
    return *this;
  }

  [[nodiscard]] std::vector<std::string> plugin_names() const {
    std::vector<std::string> names;
    names.reserve(plugins_.size());
    for (const auto& plugin : plugins_) names.push_back(plugin.name);
    return names;
  }
  [[nodiscard]] std::vector<Plugin> take_plugins() { return std::move(plugins_); }
  [[nodiscard]] const AppInvokeHandler& app_handler() const { return app_handler_; }

 private:
  std::vector<Plugin> plugins_;
  AppInvokeHandler app_handler_;
};

}  // namespace qv::shell
