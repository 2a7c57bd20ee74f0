/*
 * Lets the page release a resource by its id; a bad id argument or a failed close is passed back
 * as the command's failure.
 */
#include "shell/core/resources.hpp"
#include "shell/plugins/plugins.hpp"

namespace qv::shell {

Plugin resources_plugin() {
  const auto close = [](const CommandCall& call) -> Result<Json> {
    auto rid = id_arg(call, "rid");
    if (!rid) return rid.failure();
    if (auto closed = call.environment->resources.close(*rid); !closed) return closed.failure();
    return Json(nullptr);
  };
  return Plugin{"resources", {{"close", Execution::Worker, close}}, {}};
}

}  // namespace qv::shell
