#pragma once
// The platform plugins the shell registers, in the order start-up registers them.

#include "shell/core/plugin.hpp"

namespace qv::shell {

enum class LinkInterception { Off, On };

Plugin updater_plugin();
Plugin process_plugin();
Plugin shell_plugin();
Plugin store_plugin();
Plugin opener_plugin(LinkInterception interception);

}  // namespace qv::shell
