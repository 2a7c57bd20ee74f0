#pragma once
// The running process as the operating system sees it: where its executable is installed,
// the arguments it was started with, and starting the program again in its place.

#include <filesystem>
#include <string>
#include <vector>

#include "common/result.hpp"

namespace qv::shell {

// Where this program's executable is installed. After an update has replaced the file, the
// kernel's link names the old, unlinked file with " (deleted)" appended; the path without it is
// the new program, which is what a restart must run.
Result<std::filesystem::path> installed_executable();

// The arguments this process was started with, as the kernel keeps them.
std::vector<std::string> own_arguments();

// Replaces this process with `executable` run with `arguments` (the program's name first).
// Returns only when that fails, with the reason.
Failure replace_process(const std::filesystem::path& executable,
                        std::vector<std::string> arguments);

}  // namespace qv::shell
