#include "shell/app/application.hpp"

#include <string>

#include "shell/core/paths.hpp"
#include "shell/scripts/embedded_scripts.hpp"

namespace qv::shell {

Result<std::unique_ptr<Application>> Application::create(ShellBuilder& builder, AppContext context,
                                                         const WindowHostFactory& create_window,
                                                         Automation automation) {
  auto app = std::make_unique<Application>(std::move(context), builder.take_plugins(), builder.app_handler());
  for (auto& plugin : app->plugins_) {
    if (plugin.setup) {
      if (auto ready = plugin.setup(); !ready) return fail("plugin " + plugin.name + ": " + ready.error());
    }
  }

  const WindowConfig& window_config = app->context_.config.windows.front();
  WindowHostOptions options;
  options.automation = automation;
#ifndef NDEBUG
  options.developer_tools = true;
#endif
  options.data_directory = (app_data_dir(app->context_.config.identifier) / "webview").string();

  auto window = create_window(window_config, app->window_callbacks(), options);
  if (!window) return window.failure();
  app->window_ = std::move(window).value();
  app->window_->add_user_script(std::string(scripts::kLinkInterception), ScriptFrames::AllFrames);
  app->window_->load(std::string(kAssetOrigin) + "/" + window_config.url);
  return app;
}

WindowCallbacks Application::window_callbacks() {
  WindowCallbacks callbacks;
  callbacks.serve_asset = [assets = context_.assets](std::string_view url) {
    return serve_asset(*assets, url, kAssetOrigin);
  };
  callbacks.on_close_requested = [] { return false; };
  return callbacks;
}

}  // namespace qv::shell
