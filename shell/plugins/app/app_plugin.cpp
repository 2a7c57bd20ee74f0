/*
 * Answers the page's questions about the application's name, version and identifier by copying
 * strings from the configuration.
 */
#include "shell/plugins/plugins.hpp"

namespace qv::shell {

Plugin app_plugin() {
  // Builds one handler per field; the member pointer picks which configuration string it returns.
  const auto reply = [](std::string AppConfig::*field) {
    return [field](const CommandCall& call) -> Result<Json> {
      return Json(call.environment->config.*field);
    };
  };
  return Plugin{"app",
                {{"name", Execution::MainThread, reply(&AppConfig::product_name)},
                 {"version", Execution::MainThread, reply(&AppConfig::version)},
                 {"identifier", Execution::MainThread, reply(&AppConfig::identifier)}},
                {}};
}

}  // namespace qv::shell
