/*
 * Lets the running program restart in place on Linux: /proc supplies its executable's path and
 * original arguments, and execv swaps in the new image under the same process ID.
 */
#include "shell/platform/process.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

namespace qv::shell {

Result<std::filesystem::path> installed_executable() {
  constexpr std::string_view kDeleted = " (deleted)";
  std::error_code error;
  std::string path = std::filesystem::read_symlink("/proc/self/exe", error).string();
  if (error) return fail("could not find the program's executable: " + error.message());
  // Linux appends this once the running file is unlinked, as when an update replaces it: "/opt/app
  // (deleted)" becomes "/opt/app".
  if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
  return std::filesystem::path(path);
}

std::vector<std::string> own_arguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\0', start);
    // Empty arguments are kept: "app\0\0-x\0" gives "app", "" and "-x". Without a final NUL,
    // substr clamps the count to what remains.
    arguments.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return arguments;
}

// Returns only if execv fails. The first argument must be the program name, since executable is
// not added to argv.
Failure replace_process(const std::filesystem::path& executable,
                        std::vector<std::string> arguments) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // A successful execv discards unflushed stdio buffers with the old memory.
  std::fflush(nullptr);
  ::execv(executable.c_str(), argv.data());
  return fail(std::string("could not restart the program: ") + std::strerror(errno));
}

}  // namespace qv::shell
