/*
 * Lets the page start and stop listening to events kept in a shared registry. Both commands check
 * the event name first, and listen then works out the window and the handler id before it touches
 * the registry, so a bad argument changes nothing there.
 */
#include <algorithm>
#include <optional>

#include "shell/plugins/plugins.hpp"

namespace qv::shell {
namespace {

// The empty check is needed because all_of is true for an empty range.
bool is_event_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
           c == '/' || c == ':' || c == '_';
  });
}

Result<std::string> event_arg(const CommandCall& call) {
  auto event = string_arg(call, "event");
  if (event && !is_event_name(*event)) {
    return fail(invalid_args_message(
        "event", call.command,
        "event name must include only alphanumeric characters, `-`, `/`, `:` and `_`"));
  }
  return event;
}

// The listened window: a target with a label names one; "Any" or no target means every window.
Result<std::optional<std::string>> target_window(const CommandCall& call) {
  const auto target = call.args.find("target");
  if (target == call.args.end() || target->is_null()) return std::optional<std::string>();
  // A target that is not an object gets the end iterator here, and the next test rejects it before
  // the iterator is read.
  const auto kind = target->is_object() ? target->find("kind") : target->end();
  if (!target->is_object() || kind == target->end() || !kind->is_string()) {
    return fail(invalid_args_message("target", call.command, "expected an event target"));
  }
  // Any other kind needs a label: {"kind":"Any"} gives no window, while another kind with the
  // label "main" gives "main".
  if (*kind == "Any") return std::optional<std::string>();
  const auto label = target->find("label");
  if (label == target->end() || !label->is_string()) {
    return fail(invalid_args_message("target", call.command, "missing field `label`"));
  }
  return std::optional<std::string>(label->get<std::string>());
}

}  // namespace

// The handlers keep a reference to the registry, so it must outlive the plugin.
Plugin event_plugin(EventRegistry& events) {
  const auto listen = [&events](const CommandCall& call) -> Result<Json> {
    QV_TRY_ASSIGN(auto event, event_arg(call));
    QV_TRY_ASSIGN(auto window, target_window(call));
    QV_TRY_ASSIGN(auto handler, id_arg(call, "handler"));
    return Json(events.listen(std::move(event), std::move(window), handler));
  };
  const auto unlisten = [&events](const CommandCall& call) -> Result<Json> {
    QV_TRY_ASSIGN(auto event, event_arg(call));
    QV_TRY_ASSIGN(auto id, id_arg(call, "eventId"));
    events.unlisten(event, id);
    return Json(nullptr);
  };
  return Plugin{
      "event",
      {{"listen", Execution::MainThread, listen}, {"unlisten", Execution::MainThread, unlisten}},
      {}};
}

}  // namespace qv::shell
