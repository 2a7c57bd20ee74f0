/*
 * Builds the window plugin: commands that close the calling window or report on it. Each handler
 * checks the label first and then works on the one host passed in. The handlers keep references to
 * the bridge and the host, so both must outlive the plugin.
 */
#include "shell/plugins/plugins.hpp"

namespace qv::shell {
namespace {

constexpr std::string_view kCloseRequested = "window://close-requested";

// Window commands name their window by `label`; absent means the calling window.
Status check_label(const CommandCall& call) {
  const auto label = call.args.find("label");
  if (label == call.args.end() || label->is_null()) return {};
  // A label that is not a string, or that names another window, is answered with the same "window
  // not found".
  if (label->is_string() && *label == call.window_label) return {};
  return fail("window not found");
}

Json physical_size(int width, int height) { return Json{{"width", width}, {"height", height}}; }

}  // namespace

Plugin window_plugin(Bridge& bridge, WindowHost& window, std::string title) {
  // The window goes once the reply has left, so the page's promise still settles.
  const auto destroy = [&window](const CommandCall& call) -> Result<Json> {
    QV_TRY(check_label(call));
    window.post_to_main([&window] { window.destroy(); });
    return Json(nullptr);
  };
  // The same as the title-bar button: held and sent to the page while it listens.
  const auto close = [&bridge, &window](const CommandCall& call) -> Result<Json> {
    QV_TRY(check_label(call));
    // A result of 0 means the event reached no listener, so the window is destroyed directly.
    // Otherwise it stays open and the page decides.
    if (bridge.emit(kCloseRequested, nullptr) == 0)
      window.post_to_main([&window] { window.destroy(); });
    return Json(nullptr);
  };
  // Wraps a reply function into a handler that checks the label before calling it. The reply is
  // copied into the handler because the locals here are gone once the plugin is returned.
  const auto query = [&window](auto reply) {
    return [&window, reply](const CommandCall& call) -> Result<Json> {
      QV_TRY(check_label(call));
      return reply(window);
    };
  };
  // Reads the geometry anew on each call, so a reply reflects the current size. Without a geometry
  // the command fails instead of reporting zeros.
  const auto measured = [](const WindowHost& host, auto read) -> Result<Json> {
    const auto geometry = host.geometry();
    if (!geometry) return fail("the window's size is not available");
    return read(*geometry);
  };
  return Plugin{
      "window",
      {{"destroy", Execution::MainThread, destroy},
       {"close", Execution::MainThread, close},
       {"title", Execution::MainThread,
        query(
            [title = std::move(title)](const WindowHost&) -> Result<Json> { return Json(title); })},
       {"is_visible", Execution::MainThread,
        query([](const WindowHost& host) -> Result<Json> { return Json(host.is_visible()); })},
       {"inner_size", Execution::MainThread, query([measured](const WindowHost& host) {
          return measured(host, [](const WindowGeometry& g) {
            return physical_size(g.inner_width, g.inner_height);
          });
        })},
       {"outer_size", Execution::MainThread, query([measured](const WindowHost& host) {
          return measured(host, [](const WindowGeometry& g) {
            return physical_size(g.outer_width, g.outer_height);
          });
        })},
       {"scale_factor", Execution::MainThread, query([measured](const WindowHost& host) {
          return measured(host, [](const WindowGeometry& g) { return Json(g.scale_factor); });
        })}},
      {}};
}

}  // namespace qv::shell
