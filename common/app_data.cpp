/*
 * Works out the path afresh on each call, keeping no state and creating nothing on disk; the home
 * folder is looked up only when XDG_DATA_HOME gives no absolute path.
 */
#include "common/app_data.hpp"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

#include "common/app_identity.hpp"

namespace qv {
namespace {

std::filesystem::path home_folder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  std::array<char, 4096> scratch{};
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, scratch.data(), scratch.size(), &found) == 0 &&
      found != nullptr) {
    // pw_dir points into `scratch`, so the returned path copies it before that buffer goes away.
    return found->pw_dir;
  }
  return "/";
}

}  // namespace

std::filesystem::path app_data_folder() {
  if (const char* data_home = std::getenv("XDG_DATA_HOME");
      data_home != nullptr && std::filesystem::path(data_home).is_absolute()) {
    return std::filesystem::path(data_home) / app_identity::kIdentifier;
  }
  return home_folder() / ".local" / "share" / app_identity::kIdentifier;
}

}  // namespace qv
