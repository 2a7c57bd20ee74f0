#include "shell/core/url_launcher.hpp"
#include "shell/plugins/plugins.hpp"

namespace qv::shell {

Plugin shell_plugin() {
  // The scope names only a sidecar that the program does not ship: nothing is ever executed.
  const auto execute = [](const CommandCall& call) -> Result<Json> {
    QV_TRY_ASSIGN(auto program, string_arg(call, "program"));
    return fail("program not allowed on the configured shell scope: " + program);
  };
  // Only what the link opener would open, handed to the desktop as data.
  const auto open = [](const CommandCall& call) -> Result<Json> {
    QV_TRY_ASSIGN(auto path, string_arg(call, "path"));
    if (const auto with = call.args.find("with"); with != call.args.end() && !with->is_null()) {
      return fail("opening an address with a chosen program is not supported");
    }
    if (!is_external_address(path)) return fail("Not allowed to open path " + path);
    QV_TRY(call.environment->launcher.open(path));
    return Json(nullptr);
  };
  return Plugin{
      "shell",
      {{"execute", Execution::MainThread, execute}, {"open", Execution::MainThread, open}},
      {}};
}

}  // namespace qv::shell
