#include "shell/core/config.hpp"

#include "shell/core/build_settings.hpp"

namespace qv::shell {

AppConfig app_config() {
  const std::string product = "Quelvora Ventas";
  const std::string version = "0.3.1";
  return AppConfig{
      .product_name = product,
      .version = version,
      .identifier = "com.quelvora.pos",
      .package_name = product,
      .package_version = version,
      .windows = {WindowConfig{
          .label = "main", .url = "index.html", .title = product, .width = 800.0, .height = 600.0}},
      .updater =
          UpdaterConfig{
              .endpoints = {std::string(build_settings::kUpdaterEndpoint)},
              .pubkey = std::string(build_settings::kUpdaterPubkey),
              .windows_install_mode = "passive",
          },
  };
}

}  // namespace qv::shell
