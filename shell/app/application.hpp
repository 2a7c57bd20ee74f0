#pragma once
// The running application: its context, its bridge with the plugins, and its one window.

#include <memory>
#include <string>

#include "shell/app/context.hpp"
#include "shell/app/run.hpp"
#include "shell/core/bridge.hpp"
#include "shell/core/builder.hpp"
#include "shell/core/resources.hpp"
#include "shell/core/url_launcher.hpp"
#include "shell/core/window_host.hpp"

namespace qv::shell {

class Application {
 public:
  // Runs the plugins' set-up steps, creates the window `main` with the bridge injected into its
  // top frame and loads its start page.
  static Result<std::unique_ptr<Application>> create(ShellBuilder& builder, AppContext context,
                                                     const ShellParts& parts);

  Application(AppContext context, std::unique_ptr<UrlLauncher> launcher,
              std::string updater_ca_file);
  // Worker commands finish while the window still exists; then the window goes, then the bridge.
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  Application(Application&&) = delete;
  Application& operator=(Application&&) = delete;

  Status run() { return window_->run(); }
  [[nodiscard]] const Bridge& bridge() const { return *bridge_; }

 private:
  WindowCallbacks window_callbacks();

  AppContext context_;
  ResourceTable resources_;
  std::unique_ptr<UrlLauncher> launcher_;
  CommandEnvironment environment_;
  std::unique_ptr<Bridge> bridge_;
  std::unique_ptr<WindowHost> window_;
};

}  // namespace qv::shell
