#pragma once

#include <filesystem>

#include "common/result.hpp"

namespace qv::shell {

// Where this program's executable is installed. After an update has replaced the file, the
// kernel's link names the old, unlinked file with " (deleted)" appended; the path without it is
// the new program, which is what a restart must run.
Result<std::filesystem::path> installed_executable();

}  // namespace qv::shell
