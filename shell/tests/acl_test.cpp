/*
 * Pins down the access rules: which commands a window and page may call, which scopes go with a
 * grant, which addresses count as the shell's own pages, and how scope patterns match. Access
 * decisions run as a parameterised suite over one table; the other checks loop over small tables
 * of their own. The expected values mirror the program's real rules, so changing a grant or scope
 * means changing them here too.
 */
#include "shell/core/acl.hpp"

#include <gtest/gtest.h>

namespace qv::shell {
namespace {

struct AclCase {
  std::string_view command;
  std::string_view window;
  PageTrust trust;
  bool allowed;
};

class AccessCheck : public ::testing::TestWithParam<AclCase> {};

TEST_P(AccessCheck, AllowsOrRejectsWithThePlainDenialText) {
  const auto& [command, window, trust, allowed] = GetParam();
  const Status checked = AccessRules::application_rules().check(command, window, trust);
  EXPECT_EQ(checked.ok(), allowed);
  // The denial text is compared in full, so rewording it breaks these cases.
  if (!allowed) {
    EXPECT_EQ(checked.error(), "Command " + std::string(command) + " not allowed by ACL");
  }
}

// The refused cases around "plugin:window|destroy" differ from the allowed one in a single value,
// trust or window, which shows that each of them alone is enough to deny.
INSTANTIATE_TEST_SUITE_P(
    Grants, AccessCheck,
    ::testing::Values(
        AclCase{"plugin:window|destroy", "main", PageTrust::Local, true},
        AclCase{"plugin:store|load", "main", PageTrust::Local, true},
        AclCase{"plugin:thermal-printer|print_thermal_printer", "main", PageTrust::Local, true},
        AclCase{"plugin:app|platform_version", "main", PageTrust::Local, true},
        // Window changes other than close, destroy and the maximize toggle are not granted.
        AclCase{"plugin:window|set_title", "main", PageTrust::Local, false},
        AclCase{"plugin:window|create", "main", PageTrust::Local, false},
        // The printer service's "ping" permission is not granted.
        AclCase{"plugin:thermal-printer|ping", "main", PageTrust::Local, false},
        AclCase{"plugin:unknown|thing", "main", PageTrust::Local, false},
        // A page from another address, or a frame without the key, gets nothing.
        AclCase{"plugin:window|destroy", "main", PageTrust::Remote, false},
        AclCase{"plugin:store|get", "main", PageTrust::Remote, false},
        AclCase{"plugin:window|destroy", "settings", PageTrust::Local, false},
        // Application commands need no grant, from anywhere.
        AclCase{"greet", "main", PageTrust::Local, true},
        AclCase{"greet", "main", PageTrust::Remote, true}));

TEST(AccessRules, HoldsTheProgramsGrantsAndScopes) {
  const AccessRules rules = AccessRules::application_rules();
  // An exact count also catches a grant added or removed by accident that no case above names.
  EXPECT_EQ(rules.grant_count(), 117U);
  EXPECT_EQ(rules.scope("plugin:shell|execute"),
            (std::vector<Json>{Json{{"name", "pos-sidecar"}}}));
  // Vectors compare in order, so rearranging the scopes fails the test as well.
  EXPECT_EQ(rules.scope("plugin:opener|open_url"),
            (std::vector<Json>{Json{{"url", "mailto:*"}}, Json{{"url", "tel:*"}},
                               Json{{"url", "http://*"}}, Json{{"url", "https://*"}}}));
  // This command is granted but carries no scope, so an empty scope must not be read as a denial.
  EXPECT_TRUE(rules.scope("plugin:window|destroy").empty());
}

TEST(AccessRules, KnowsTheShellsOwnPages) {
  const std::vector<std::pair<std::string_view, bool>> cases = {
      {"quelvora://app/index.html", true},
      {"quelvora://app", true},
      {"quelvora://app/dashboard?x=1", true},
      {"quelvora://app#top", true},
      {"quelvora://application/", false},
      {"quelvora://app.example.com/", false},
      {"https://quelvora://app/", false},
      {"http://localhost:5173/", false},
      {"about:blank", false},
      {"", false},
  };
  for (const auto& [url, local] : cases) EXPECT_EQ(is_local_page(url), local) << url;
}

TEST(AccessRules, MatchesScopePatterns) {
  const std::vector<std::tuple<std::string_view, std::string_view, bool>> cases = {
      {"https://*", "https://example.com/a?b", true},
      {"https://*", "https://", true},
      {"https://*", "http://example.com", false},
      {"https://*", "HTTPS://example.com", false},
      {"mailto:*", "mailto:ana@example.com", true},
      {"tel:*", "file:///etc/passwd", false},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbY", false},
      {"main", "main", true},
      {"main", "main2", false},
  };
  for (const auto& [pattern, text, matches] : cases)
    EXPECT_EQ(glob_matches(pattern, text), matches) << pattern << " " << text;
}

}  // namespace
}  // namespace qv::shell
