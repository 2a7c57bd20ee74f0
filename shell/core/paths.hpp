#pragma once

#include <filesystem>
#include <string_view>

namespace qv::shell {

// The per-user application-data folder named after the identifier: $XDG_DATA_HOME/<identifier>,
// else ~/.local/share/<identifier> (the roaming application-data folder's place on Linux).
std::filesystem::path app_data_dir(std::string_view identifier);

}  // namespace qv::shell
