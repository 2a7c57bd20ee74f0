#pragma once
// The one seam between the shell and the windowing platform: a window with a web view. The
// platform layer (shell/platform/) implements it; everything else in the shell is written
// against this interface and tested without a display.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "shell/core/asset_protocol.hpp"
#include "shell/core/config.hpp"

namespace qv::shell {

// Which documents a user script runs in. AppTopFrame: the top frame, and only while it shows a
// page of the app's own origin (kAssetOrigin); the bridge object goes there alone.
// AppTopFrameBridgeWorld: the same documents, but in the bridge's own script world, apart from
// the page's scripts; the only world that can post bridge messages to the shell.
enum class ScriptFrames { TopFrameOnly, AllFrames, AppTopFrame, AppTopFrameBridgeWorld };

// Completes one page → shell message: either a JSON text the page's promise resolves with, or
// a plain string it rejects with.
class BridgeReply {
 public:
  virtual ~BridgeReply() = default;
  virtual void resolve_json(std::string json_text) = 0;
  virtual void reject(std::string text) = 0;
};

struct WindowCallbacks {
  // Serves one request of the asset scheme.
  std::function<AssetResponse(std::string_view url)> serve_asset;
  // One message posted by a page; page_url is the view's current address when it arrived.
  std::function<void(std::string message, std::string page_url, std::unique_ptr<BridgeReply> reply)>
      on_bridge_message;
  // The user asked to close the window. Returning true holds the window open.
  std::function<bool()> on_close_requested;
  // A new document was committed in the web view (a load or a reload, not a history change).
  std::function<void()> on_page_changed;
};

// Sizes in physical pixels.
struct WindowGeometry {
  int inner_width = 0;
  int inner_height = 0;
  int outer_width = 0;
  int outer_height = 0;
  double scale_factor = 1.0;
};

enum class Automation { Off, On };

struct WindowHostOptions {
  Automation automation = Automation::Off;
  bool developer_tools = false;
  std::string data_directory;  // persistent web storage (local storage of the page)
  // The window's icon as 8-bit RGBA rows, none when empty.
  int icon_width = 0;
  int icon_height = 0;
  std::vector<std::uint8_t> icon_rgba;
};

class WindowHost {
 public:
  virtual ~WindowHost() = default;
  WindowHost() = default;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;
  WindowHost(WindowHost&&) = delete;
  WindowHost& operator=(WindowHost&&) = delete;

  // Scripts run at document start of every page loaded afterwards.
  virtual void add_user_script(std::string source, ScriptFrames frames) = 0;
  virtual void load(std::string_view url) = 0;
  // Runs a script in the top frame's page (replies and events reach the page this way).
  virtual void evaluate(std::string script) = 0;
  // Closes the window at once, without a close request.
  virtual void destroy() = 0;
  [[nodiscard]] virtual bool is_visible() const = 0;
  // The window's current sizes; nullopt from a host that cannot measure them.
  [[nodiscard]] virtual std::optional<WindowGeometry> geometry() const { return std::nullopt; }
  // Runs a function on the main thread's event loop; callable from any thread.
  virtual void post_to_main(std::function<void()> task) = 0;
  // Runs the event loop until the last window is gone.
  virtual Status run() = 0;
};

// Made by the platform layer: opens the display and creates the window from its configuration.
Result<std::unique_ptr<WindowHost>> create_window_host(const WindowConfig& config,
                                                       WindowCallbacks callbacks,
                                                       const WindowHostOptions& options);

}  // namespace qv::shell
