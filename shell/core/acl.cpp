/*
 * Decides whether a bridge call may run and which scope entries go with it. application_rules
 * fills two tables, one keyed by full command name and one by plugin name. check looks a command
 * up in the first and matches the window label against the grant's pattern, while scope joins
 * entries from both. Neither query changes the rules. The caller settles the page's trust
 * beforehand and passes it to check; is_local_page tests an address against the asset origin.
 */
#include "shell/core/acl.hpp"

#include <array>

#include "shell/core/asset_protocol.hpp"

namespace qv::shell {
namespace {

// Every granted command. The app area's platform-version query is named `platform_version`.
constexpr std::array<std::string_view, 117> kGrantedCommands = {
    "plugin:app|bundle_type",
    "plugin:app|identifier",
    "plugin:app|name",
    "plugin:app|register_listener",
    "plugin:app|remove_listener",
    "plugin:app|version",
    "plugin:app|platform_version",
    "plugin:event|emit",
    "plugin:event|emit_to",
    "plugin:event|listen",
    "plugin:event|unlisten",
    "plugin:image|from_bytes",
    "plugin:image|from_path",
    "plugin:image|new",
    "plugin:image|rgba",
    "plugin:image|size",
    "plugin:menu|append",
    "plugin:menu|create_default",
    "plugin:menu|get",
    "plugin:menu|insert",
    "plugin:menu|is_checked",
    "plugin:menu|is_enabled",
    "plugin:menu|items",
    "plugin:menu|new",
    "plugin:menu|popup",
    "plugin:menu|prepend",
    "plugin:menu|remove",
    "plugin:menu|remove_at",
    "plugin:menu|set_accelerator",
    "plugin:menu|set_as_app_menu",
    "plugin:menu|set_as_help_menu_for_nsapp",
    "plugin:menu|set_as_window_menu",
    "plugin:menu|set_as_windows_menu_for_nsapp",
    "plugin:menu|set_checked",
    "plugin:menu|set_enabled",
    "plugin:menu|set_icon",
    "plugin:menu|set_text",
    "plugin:menu|text",
    "plugin:opener|open_url",
    "plugin:opener|reveal_item_in_dir",
    "plugin:path|basename",
    "plugin:path|dirname",
    "plugin:path|extname",
    "plugin:path|is_absolute",
    "plugin:path|join",
    "plugin:path|normalize",
    "plugin:path|resolve",
    "plugin:path|resolve_directory",
    "plugin:process|exit",
    "plugin:process|restart",
    "plugin:resources|close",
    "plugin:shell|execute",
    "plugin:shell|open",
    "plugin:store|clear",
    "plugin:store|delete",
    "plugin:store|entries",
    "plugin:store|get",
    "plugin:store|get_store",
    "plugin:store|has",
    "plugin:store|keys",
    "plugin:store|length",
    "plugin:store|load",
    "plugin:store|reload",
    "plugin:store|reset",
    "plugin:store|save",
    "plugin:store|set",
    "plugin:store|values",
    "plugin:thermal-printer|list_thermal_printers",
    "plugin:thermal-printer|print_thermal_printer",
    "plugin:thermal-printer|test_thermal_printer",
    "plugin:tray|get_by_id",
    "plugin:tray|new",
    "plugin:tray|remove_by_id",
    "plugin:tray|set_icon",
    "plugin:tray|set_icon_as_template",
    "plugin:tray|set_menu",
    "plugin:tray|set_show_menu_on_left_click",
    "plugin:tray|set_temp_dir_path",
    "plugin:tray|set_title",
    "plugin:tray|set_tooltip",
    "plugin:tray|set_visible",
    "plugin:updater|check",
    "plugin:updater|download",
    "plugin:updater|download_and_install",
    "plugin:updater|install",
    "plugin:webview|get_all_webviews",
    "plugin:webview|internal_toggle_devtools",
    "plugin:webview|webview_position",
    "plugin:webview|webview_size",
    "plugin:window|available_monitors",
    "plugin:window|close",
    "plugin:window|current_monitor",
    "plugin:window|cursor_position",
    "plugin:window|destroy",
    "plugin:window|get_all_windows",
    "plugin:window|inner_position",
    "plugin:window|inner_size",
    "plugin:window|internal_toggle_maximize",
    "plugin:window|is_always_on_top",
    "plugin:window|is_closable",
    "plugin:window|is_decorated",
    "plugin:window|is_enabled",
    "plugin:window|is_focused",
    "plugin:window|is_fullscreen",
    "plugin:window|is_maximizable",
    "plugin:window|is_maximized",
    "plugin:window|is_minimizable",
    "plugin:window|is_minimized",
    "plugin:window|is_resizable",
    "plugin:window|is_visible",
    "plugin:window|monitor_from_point",
    "plugin:window|outer_position",
    "plugin:window|outer_size",
    "plugin:window|primary_monitor",
    "plugin:window|scale_factor",
    "plugin:window|theme",
    "plugin:window|title",
};

// Stored in each grant as its window pattern. It holds no "*", so glob_matches accepts just this
// exact label.
constexpr std::string_view kMainWindow = "main";

// The command must begin with kPluginPrefix, since remove_prefix may not cut more than the view
// holds. "plugin:opener|open_url" gives "opener"; without a "|" the whole rest is the name.
std::string_view plugin_of(std::string_view command) {
  command.remove_prefix(kPluginPrefix.size());
  return command.substr(0, command.find('|'));
}

}  // namespace

// The command list must contain "plugin:shell|execute": at() throws std::out_of_range for a
// missing key, where operator[] would quietly add a grant.
AccessRules AccessRules::application_rules() {
  AccessRules rules;
  for (const std::string_view command : kGrantedCommands) {
    rules.grants_.emplace(std::string(command), Grant{std::string(kMainWindow), {}});
  }
  // The execute grant's scope names a sidecar and no program: nothing can be executed.
  rules.grants_.at("plugin:shell|execute").scope = {Json{{"name", "pos-sidecar"}}};
  // Keyed by the name plugin_of returns, so both granted opener commands receive these four
  // entries although their own grants carry none.
  rules.plugin_scopes_.emplace(
      "opener", std::vector<Json>{Json{{"url", "mailto:*"}}, Json{{"url", "tel:*"}},
                                  Json{{"url", "http://*"}}, Json{{"url", "https://*"}}});
  return rules;
}

Status AccessRules::check(std::string_view command, std::string_view window_label,
                          PageTrust trust) const {
  // Application commands pass here, before trust and window label are looked at.
  if (!command.starts_with(kPluginPrefix)) return {};
  const auto grant = grants_.find(std::string(command));
  if (trust == PageTrust::Local && grant != grants_.end() &&
      glob_matches(grant->second.windows, window_label)) {
    return {};
  }
  return fail("Command " + std::string(command) + " not allowed by ACL");
}

// Does not ask whether the call is allowed, so check has to come first: an ungranted opener
// command would still get the plugin's entries. The grant's entries precede the plugin's, and a
// command with neither yields an empty list.
std::vector<Json> AccessRules::scope(std::string_view command) const {
  std::vector<Json> entries;
  if (const auto grant = grants_.find(std::string(command)); grant != grants_.end())
    entries = grant->second.scope;
  if (command.starts_with(kPluginPrefix)) {
    if (const auto plugin = plugin_scopes_.find(std::string(plugin_of(command)));
        plugin != plugin_scopes_.end()) {
      entries.insert(entries.end(), plugin->second.begin(), plugin->second.end());
    }
  }
  return entries;
}

bool is_local_page(std::string_view url) {
  if (!url.starts_with(kAssetOrigin)) return false;
  const std::string_view rest = url.substr(kAssetOrigin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

bool glob_matches(std::string_view pattern, std::string_view text) {
  // Iterative matching with one backtrack point: linear in practice, no recursion.
  std::size_t p = 0;
  std::size_t t = 0;
  // Position of the last "*" met in the pattern, npos before the first; resume is the text
  // position from which the pattern after that "*" is being tried.
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p, ++t;
    } else if (star != std::string_view::npos) {
      // Let the last "*" take one more character and retry. For "a*c" and "abcc" it takes nothing,
      // then "b", then "bc", and the final "c" ends both. An earlier "*" needs no second try,
      // because the later one can absorb the same characters.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The text is used up here, so any pattern left over means no match. An empty pattern matches
  // just the empty text.
  return p == pattern.size();
}

}  // namespace qv::shell
