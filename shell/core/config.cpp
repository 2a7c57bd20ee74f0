/*
 * Assembles the configuration afresh on each call from compile-time constants, with one window and
 * one updater endpoint. Fields must be named in the order their structs declare them; resizable is
 * left out and keeps its default of true.
 */
#include "shell/core/config.hpp"

#include "common/app_identity.hpp"
#include "shell/core/build_settings.hpp"

namespace qv::shell {

AppConfig app_config() {
  const std::string product(app_identity::kProductName);
  return AppConfig{
      .product_name = product,
      .version = std::string(app_identity::kVersion),
      .identifier = std::string(app_identity::kIdentifier),
      .windows = {WindowConfig{
          .label = "main", .url = "index.html", .title = product, .width = 800.0, .height = 600.0}},
      .updater =
          UpdaterConfig{
              .endpoints = {std::string(build_settings::kUpdaterEndpoint)},
              .pubkey = std::string(build_settings::kUpdaterPubkey),
          },
  };
}

}  // namespace qv::shell
