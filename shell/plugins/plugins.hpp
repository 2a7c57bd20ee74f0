#pragma once
// The platform plugins the shell registers, in the order start-up registers them, and the
// shell's own plugins (app, event, window, resources) that the application adds itself.

#include "shell/core/bridge.hpp"
#include "shell/core/plugin.hpp"
#include "shell/core/window_host.hpp"

namespace qv::shell {

enum class LinkInterception { Off, On };

Plugin updater_plugin();
Plugin process_plugin();
Plugin shell_plugin();
Plugin store_plugin();
Plugin opener_plugin(LinkInterception interception);

// The application's identity queries.
Plugin app_plugin();
// Page listeners of shell events.
Plugin event_plugin(EventRegistry& events);
// Closing and destroying the window and the queries about it.
Plugin window_plugin(Bridge& bridge, WindowHost& window, std::string title);
// Releasing resource ids.
Plugin resources_plugin();

}  // namespace qv::shell
