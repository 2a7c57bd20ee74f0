#pragma once
// The application context: everything compiled into the program that the shell needs to build
// the application. It is built once, on its own thread, during start-up.

#include <array>
#include <cstdint>
#include <functional>

#include "common/result.hpp"
#include "shell/core/asset_table.hpp"
#include "shell/core/config.hpp"

namespace qv::shell {

inline constexpr int kIconSize = 32;

struct WindowIcon {
  int width = kIconSize;
  int height = kIconSize;
  std::array<std::uint8_t, static_cast<std::size_t>(kIconSize* kIconSize * 4)> rgba{};
};

struct AppContext {
  AppConfig config;
  const AssetTable* assets = nullptr;
  WindowIcon icon;
};

// The default window icon: a 32 by 32 RGBA picture compiled into the context.
WindowIcon default_window_icon();

// Configuration, asset table and icon of this program.
AppContext build_context();

// Runs `build` on a named thread with an 8 MiB stack and joins it at once. Every failure,
// including one the builder throws, comes back as the text for the start-up report.
Result<AppContext> build_context_on_thread(const std::function<AppContext()>& build);

}  // namespace qv::shell
