/*
 * Closes the resource whose id the page sends and answers null, or passes on the failure of either
 * step.
 */
#include "shell/core/resources.hpp"
#include "shell/plugins/plugins.hpp"

namespace qv::shell {

Plugin resources_plugin() {
  const auto close = [](const CommandCall& call) -> Result<Json> {
    QV_TRY_ASSIGN(auto rid, id_arg(call, "rid"));
    QV_TRY(call.environment->resources.close(rid));
    return Json(nullptr);
  };
  return Plugin{"resources", {{"close", Execution::Worker, close}}, {}};
}

}  // namespace qv::shell
