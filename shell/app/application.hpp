#pragma once
// The running application: its context, its plugins and its one window.

#include <memory>
#include <vector>

#include "shell/app/run.hpp"
#include "shell/core/builder.hpp"
#include "shell/core/context.hpp"
#include "shell/core/window_host.hpp"

namespace qv::shell {

class Application {
 public:
  // Runs the plugins' set-up steps, creates the window `main` and loads its start page.
  static Result<std::unique_ptr<Application>> create(ShellBuilder& builder, AppContext context,
                                                     const WindowHostFactory& create_window,
                                                     Automation automation);

  Application(AppContext context, std::vector<Plugin> plugins, AppInvokeHandler app_handler)
      : context_(std::move(context)), plugins_(std::move(plugins)), app_handler_(std::move(app_handler)) {}

  Status run() { return window_->run(); }

 private:
  WindowCallbacks window_callbacks();

  AppContext context_;
  std::vector<Plugin> plugins_;
  AppInvokeHandler app_handler_;
  std::unique_ptr<WindowHost> window_;
};

}  // namespace qv::shell
