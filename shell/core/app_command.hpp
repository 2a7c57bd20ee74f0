#pragma once
// The application's own commands: bridge calls without the "plugin:" prefix. They need no
// access grant because the program declares no rules for its own commands.

#include <optional>
#include <string_view>

#include "shell/core/plugin.hpp"

namespace qv::shell {

// The reply of a handled call, or nullopt when the command is not the application's (the
// bridge then rejects it with "Command <name> not found").
std::optional<Result<Json>> app_invoke_handler(std::string_view command, const Json& args);

}  // namespace qv::shell
