#include "shell/core/paths.hpp"

#include <cstdlib>

namespace qv::shell {

std::filesystem::path app_data_dir(std::string_view identifier) {
  // Only absolute values count, as the XDG base-directory rules say.
  if (const char* data_home = std::getenv("XDG_DATA_HOME");
      data_home != nullptr && data_home[0] == '/') {
    return std::filesystem::path(data_home) / identifier;
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "/tmp") / ".local" / "share" / identifier;
}

}  // namespace qv::shell
