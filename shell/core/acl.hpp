#pragma once
// The access rules compiled into the program: which plugin commands the window `main` may call
// from the shell's own pages, and the scopes two of them carry. Application commands (no
// "plugin:" prefix) need no grant.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shell/core/plugin.hpp"

namespace qv::shell {

// What names a plugin command: "plugin:<plugin>|<command>".
inline constexpr std::string_view kPluginPrefix = "plugin:";

// Whether a call came from a page the shell serves itself, from its own bridge object.
enum class PageTrust { Local, Remote };

struct Grant {
  std::string windows;      // window-label pattern
  std::vector<Json> scope;  // the grant's own scope entries
};

class AccessRules {
 public:
  // The program's 117 grants for window "main" with their scopes.
  static AccessRules application_rules();

  // Empty when the call may run; else "Command <name> not allowed by ACL".
  [[nodiscard]] Status check(std::string_view command, std::string_view window_label,
                             PageTrust trust) const;
  // The scope entries an allowed command receives: its grant's and its plugin's.
  [[nodiscard]] std::vector<Json> scope(std::string_view command) const;
  [[nodiscard]] std::size_t grant_count() const { return grants_.size(); }

 private:
  std::unordered_map<std::string, Grant> grants_;
  std::unordered_map<std::string, std::vector<Json>> plugin_scopes_;  // by plugin name
};

// True for an address under the shell's asset origin (the only pages granted anything).
bool is_local_page(std::string_view url);

// True when `text` matches `pattern`, where "*" stands for any run of characters.
bool glob_matches(std::string_view pattern, std::string_view text);

}  // namespace qv::shell
