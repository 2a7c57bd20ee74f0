/*
 * Opens an address through the environment's launcher, but only when one of the scope entries that
 * come with the call matches it.
 */
#include <algorithm>

#include "shell/core/acl.hpp"
#include "shell/core/url_launcher.hpp"
#include "shell/plugins/plugins.hpp"

namespace qv::shell {

// The link-click script that goes with interception is injected by the application.
Plugin opener_plugin(LinkInterception /*interception*/) {
  const auto open_url = [](const CommandCall& call) -> Result<Json> {
    QV_TRY_ASSIGN(auto url, string_arg(call, "url"));
    // A null `with` counts as absent; a real one is refused, not ignored.
    if (const auto with = call.args.find("with"); with != call.args.end() && !with->is_null()) {
      return fail("opening an address with a chosen program is not supported");
    }
    // Entries without a string url are skipped, and an empty scope allows nothing.
    const bool in_scope = std::any_of(call.scope.begin(), call.scope.end(), [&](const Json& entry) {
      const auto pattern = entry.find("url");
      return pattern != entry.end() && pattern->is_string() &&
             glob_matches(pattern->get<std::string>(), url);
    });
    if (!in_scope) return fail("Not allowed to open url " + url);
    QV_TRY(call.environment->launcher.open(url));
    return Json(nullptr);
  };
  return Plugin{"opener", {{"open_url", Execution::MainThread, open_url}}, {}};
}

}  // namespace qv::shell
