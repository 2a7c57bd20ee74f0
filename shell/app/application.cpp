#include "shell/app/application.hpp"

#include <string>

#include "common/app_data.hpp"
#include "shell/core/acl.hpp"
#include "shell/core/bridge_wire.hpp"
#include "shell/plugins/plugins.hpp"
#include "shell/scripts/embedded_scripts.hpp"

namespace qv::shell {
namespace {

constexpr std::string_view kCloseRequested = "window://close-requested";

}  // namespace

Application::Application(AppContext context, std::unique_ptr<UrlLauncher> launcher,
                         std::string updater_ca_file)
    : context_(std::move(context)),
      launcher_(std::move(launcher)),
      environment_{context_.config, resources_, *launcher_, std::move(updater_ca_file)} {}

Application::~Application() {
  if (bridge_) bridge_->stop_workers();
  window_.reset();
}

Result<std::unique_ptr<Application>> Application::create(ShellBuilder& builder, AppContext context,
                                                         const ShellParts& parts) {
  std::vector<Plugin> plugins = builder.take_plugins();
  for (auto& plugin : plugins) {
    if (plugin.setup) {
      if (auto ready = plugin.setup(); !ready)
        return fail("plugin " + plugin.name + ": " + ready.error());
    }
  }
  QV_TRY_ASSIGN(auto key, generate_bridge_key());

  auto app = std::make_unique<Application>(std::move(context), parts.create_launcher(),
                                           parts.updater_ca_file);
  const WindowConfig& window_config = app->context_.config.windows.front();
  app->bridge_ = std::make_unique<Bridge>(std::move(plugins), builder.app_handler(),
                                          AccessRules::application_rules(), app->environment_,
                                          Bridge::Settings{window_config.label, key});
  app->bridge_->add_plugin(app_plugin());
  app->bridge_->add_plugin(event_plugin(app->bridge_->events()));
  app->bridge_->add_plugin(resources_plugin());

  WindowHostOptions options;
  options.automation = parts.automation;
#ifndef NDEBUG
  options.developer_tools = true;
#endif
  options.data_directory = (app_data_folder() / "webview").string();
  const WindowIcon& icon = app->context_.icon;
  options.icon_width = icon.width;
  options.icon_height = icon.height;
  options.icon_rgba.assign(icon.rgba.begin(), icon.rgba.end());

  QV_TRY_ASSIGN(auto window, parts.create_window(window_config, app->window_callbacks(), options));
  app->window_ = std::move(window);
  app->bridge_->attach(*app->window_);
  app->bridge_->add_plugin(window_plugin(*app->bridge_, *app->window_, window_config.title));

  // The bridge exists in the app's own top-frame pages only: the page's object there, and the
  // key and the way to the shell in a script world of their own. Frames and other pages get
  // the link interception, whose calls find no bridge there and leave the click alone.
  const Json page_config = {{"label", window_config.label}, {"origin", kAssetOrigin}};
  Json world_config = page_config;
  world_config["key"] = key;
  app->window_->add_user_script(script_with_config(scripts::kBridgeWorld, world_config),
                                ScriptFrames::AppTopFrameBridgeWorld);
  app->window_->add_user_script(script_with_config(scripts::kBridge, page_config),
                                ScriptFrames::AppTopFrame);
  app->window_->add_user_script(std::string(scripts::kLinkInterception), ScriptFrames::AllFrames);
  // The start page "index.html" is what the origin's root serves; loading the root keeps the
  // front end's router on its home route instead of an address it has no route for.
  const std::string start_path = window_config.url == "index.html" ? "" : window_config.url;
  app->window_->load(std::string(kAssetOrigin) + "/" + start_path);
  return app;
}

WindowCallbacks Application::window_callbacks() {
  WindowCallbacks callbacks;
  callbacks.serve_asset = [assets = context_.assets](std::string_view url) {
    return serve_asset(*assets, url, kAssetOrigin);
  };
  callbacks.on_bridge_message = [this](const std::string& message, const std::string& page_url,
                                       std::unique_ptr<BridgeReply> reply) {
    bridge_->on_message(message, page_url, std::move(reply));
  };
  // While the page listens for the close request, the decision is the page's.
  callbacks.on_close_requested = [this] { return bridge_->emit(kCloseRequested, nullptr) > 0; };
  callbacks.on_page_changed = [this] { bridge_->page_changed(); };
  return callbacks;
}

}  // namespace qv::shell
