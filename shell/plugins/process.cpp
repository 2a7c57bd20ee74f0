/*
 * Ends the program or runs it again in the same process. Both commands flush stdio first, because
 * neither _Exit nor execv writes out buffered output.
 */
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/core/executable.hpp"
#include "shell/plugins/plugins.hpp"

namespace qv::shell {
namespace {

// The arguments this process was started with, as the kernel keeps them.
std::vector<std::string> own_arguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  std::size_t start = 0;
  // Each argument ends in a NUL: "app\0--x\0" is cut at 3 and 7, then start reaches 8, the text's
  // size, and the result is "app" and "--x". An unreadable file gives an empty list.
  while (start < text.size()) {
    const std::size_t end = text.find('\0', start);
    arguments.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return arguments;
}

}  // namespace

Plugin process_plugin() {
  const auto exit = [](const CommandCall& call) -> Result<Json> {
    int code = 0;
    // A missing or null code means 0.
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
    std::vector<std::string> arguments = own_arguments();
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    // argv points into the strings of arguments, so that vector must stay unchanged until execv.
    for (auto& argument : arguments) argv.push_back(argument.data());
    // execv finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    std::fflush(nullptr);
    ::execv(executable.c_str(), argv.data());
    // Reached only when execv failed, since on success it does not return.
    return fail(std::string("could not restart the program: ") + std::strerror(errno));
  };
  return Plugin{
      "process",
      {{"exit", Execution::MainThread, exit}, {"restart", Execution::MainThread, restart}},
      {}};
}

}  // namespace qv::shell
