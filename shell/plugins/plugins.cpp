#include "shell/plugins/plugins.hpp"

namespace qv::shell {

// The commands of each plugin arrive with the bridge; start-up already registers them in order.
Plugin updater_plugin() { return Plugin{"updater", {}, {}}; }
Plugin process_plugin() { return Plugin{"process", {}, {}}; }
Plugin shell_plugin() { return Plugin{"shell", {}, {}}; }
Plugin store_plugin() { return Plugin{"store", {}, {}}; }
Plugin opener_plugin(LinkInterception /*interception*/) { return Plugin{"opener", {}, {}}; }

}  // namespace qv::shell
