#pragma once
// Replacing a file so that a crash at any moment leaves either the old contents or the new ones:
// write a temporary file beside it, flush it to disk, set its mode, rename it over the target
// and flush the folder.

#include <sys/types.h>

#include <filesystem>
#include <string_view>

#include "shell/core/result.hpp"

namespace qv::shell {

Status replace_file_atomically(const std::filesystem::path& target, std::string_view contents,
                               mode_t mode);

// Removes the temporary files that a replacement of `target` killed midway left beside it.
// Call it before the first replacement of a run, when no other one can be under way.
void remove_abandoned_replacements(const std::filesystem::path& target);

}  // namespace qv::shell
