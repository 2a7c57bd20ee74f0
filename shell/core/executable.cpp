/*
 * Finds the program's path through the kernel's /proc/self/exe link, so "/opt/app (deleted)" gives
 * "/opt/app"; an unreadable link gives a failure instead of an empty path.
 */
#include "shell/core/executable.hpp"

#include <string>
#include <string_view>

namespace qv::shell {

Result<std::filesystem::path> installed_executable() {
  constexpr std::string_view kDeleted = " (deleted)";
  std::error_code error;
  std::string path = std::filesystem::read_symlink("/proc/self/exe", error).string();
  if (error) return fail("could not find the program's executable: " + error.message());
  if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
  return std::filesystem::path(path);
}

}  // namespace qv::shell
