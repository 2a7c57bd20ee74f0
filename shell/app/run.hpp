#pragma once
// Start-up: the fixed sequence that registers the plugins, builds the context and runs the
// window's event loop, and the exit code the process ends with.

#include <functional>
#include <memory>
#include <string>

#include "shell/app/context.hpp"
#include "shell/core/builder.hpp"
#include "shell/core/url_launcher.hpp"
#include "shell/core/window_host.hpp"

namespace qv::shell {

inline constexpr int kExitOk = 0;
inline constexpr int kExitStartupFailure = 101;

using WindowHostFactory = std::function<Result<std::unique_ptr<WindowHost>>(
    const WindowConfig&, WindowCallbacks, const WindowHostOptions&)>;

// What run is made of. The program uses the defaults; tests replace the context builder and
// the window so that start-up runs without a display.
struct ShellParts {
  std::function<AppContext()> build_context = qv::shell::build_context;
  WindowHostFactory create_window = create_window_host;
  Automation automation = Automation::Off;
  // What opens addresses outside the program; the test build records them instead.
  std::function<std::unique_ptr<UrlLauncher>()> create_launcher = system_url_launcher;
  // Certificate authorities the updater trusts instead of the system's; empty in the program.
  std::string updater_ca_file;
};

// Registers updater, process, shell, store, opener and the receipt printer service, in that order.
void register_plugins(ShellBuilder& builder);

// Returns the process's exit code: 0 when the last window is gone, 101 after a start-up
// failure (reported on standard error).
int run(const ShellParts& parts = {});

}  // namespace qv::shell
