#pragma once
// The shell's configuration, compiled in: nothing is read from disk or the environment. The
// name, version and identifier come from the CMake project (common/app_identity.hpp).

#include <string>
#include <vector>

namespace qv::shell {

struct WindowConfig {
  std::string label;
  std::string url;  // an application path served from the embedded assets
  std::string title;
  double width = 0;
  double height = 0;
  bool resizable = true;
};

struct UpdaterConfig {
  std::vector<std::string> endpoints;
  std::string pubkey;  // base64 of a minisign public-key file (comment line and key line)
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;  // also the application-data folder's name
  std::vector<WindowConfig> windows;
  UpdaterConfig updater;
};

AppConfig app_config();

}  // namespace qv::shell
