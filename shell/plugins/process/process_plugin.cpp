#include <cstdio>
#include <cstdlib>

#include "shell/platform/process.hpp"
#include "shell/plugins/plugins.hpp"

namespace qv::shell {

Plugin process_plugin() {
  const auto exit = [](const CommandCall& call) -> Result<Json> {
    int code = 0;
    if (const auto given = call.args.find("code"); given != call.args.end() && !given->is_null()) {
      if (!given->is_number_integer())
        return fail(invalid_args_message("code", call.command, "expected i32"));
      code = given->get<int>();
    }
    std::fflush(nullptr);
    std::_Exit(code);
  };
  // Starts the program again in this process's place: the installed executable (the new one after
  // an update), same arguments.
  const auto restart = [](const CommandCall& /*call*/) -> Result<Json> {
    QV_TRY_ASSIGN(auto executable, installed_executable());
    return replace_process(executable, own_arguments());
  };
  return Plugin{
      "process",
      {{"exit", Execution::MainThread, exit}, {"restart", Execution::MainThread, restart}},
      {}};
}

}  // namespace qv::shell
