/*
 * Checks how versions are parsed and ordered, and how an update server's answer becomes a release.
 * The description tests pass a status, a body and the running version to read_release_description,
 * without any network. It has three outcomes: a release, success without a release when nothing
 * newer is offered, or an error text.
 */
#include "shell/plugins/updater/semver.hpp"

#include <gtest/gtest.h>

#include "shell/plugins/updater/release.hpp"

namespace qv::shell {
namespace {

std::strong_ordering compare(std::string_view left, std::string_view right) {
  return compare_versions(parse_version(left).value(), parse_version(right).value());
}

TEST(Semver, OrdersByPrecedence) {
  // Each version is lower than the next one.
  const std::vector<std::string_view> ascending = {
      "0.3.0",      "0.3.1-alpha",  "0.3.1-alpha.1", "0.3.1-alpha.beta",
      "0.3.1-beta", "0.3.1-beta.2", "0.3.1-beta.11", "0.3.1-rc.1",
      "0.3.1",      "0.3.2",        "0.3.10",        "0.10.0",
      "1.0.0"};
  // Neighbours show the rules one at a time: alpha.1 is below alpha.beta because numbers rank
  // below words, beta.2 is below beta.11 because numbers are not compared as text, and rc.1 is
  // below the finished 0.3.1.
  for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
    EXPECT_EQ(compare(ascending[i], ascending[i + 1]), std::strong_ordering::less) << ascending[i];
    EXPECT_EQ(compare(ascending[i + 1], ascending[i]), std::strong_ordering::greater)
        << ascending[i];
  }
  EXPECT_EQ(compare("1.0.0", "1.0.0+ignored-build"), std::strong_ordering::equal);
  EXPECT_EQ(compare("0.3.1", "0.3.1"), std::strong_ordering::equal);
  // This is 2^64 - 1, the largest 64-bit unsigned number. The test below uses one more, which no
  // longer fits and must be refused.
  EXPECT_EQ(compare("18446744073709551615.0.0", "1.0.0"), std::strong_ordering::greater);
}

TEST(Semver, RejectsWhatIsNotAVersion) {
  // 01.2.3, 0.03.1 and 1.2.3-01 have a leading zero in a number; 1.2.3-, 1.2.3+ and a..b leave an
  // empty part; and a blank in front is not trimmed.
  for (const std::string_view bad :
       {"", "0.3", "0.3.1.4", "v0.3.2", "01.2.3", "0.03.1", "1.2.3-", "1.2.3-01", "1.2.3-a..b",
        "1.2.3+", "1.2.3-é", " 1.2.3", "1.2.x", "18446744073709551616.0.0"}) {
    const auto parsed = parse_version(bad);
    ASSERT_FALSE(parsed.ok()) << bad;
    EXPECT_EQ(parsed.error(), "invalid version \"" + std::string(bad) + "\"");
  }
}

constexpr std::string_view kDescription = R"({
  "version": "0.3.2", "notes": "Mejoras", "pub_date": "2026-12-01T10:00:00Z",
  "platforms": {
    "linux-x86_64": {"url": "https://127.0.0.1/quelvora-0.3.2", "signature": "c2ln"},
    "windows-x86_64": {"url": "https://127.0.0.1/setup.exe", "signature": "d2lu"}
  }
})";

TEST(ReleaseDescription, OffersOnlyANewerVersionForThisPlatform) {
  const auto found = read_release_description(200, kDescription, "0.3.1");
  ASSERT_TRUE(found.ok()) << found.error();
  ASSERT_TRUE(found->has_value());
  // Two layers are opened here: the outer one says that the answer could be read, the inner one
  // that it offers a release.
  const Release& release = **found;
  EXPECT_EQ(release.version, "0.3.2");
  EXPECT_EQ(release.url, "https://127.0.0.1/quelvora-0.3.2");
  EXPECT_EQ(release.signature, "c2ln");
  EXPECT_EQ(update_description(release, 4, "0.3.1"),
            (Json{{"rid", 4},
                  {"currentVersion", "0.3.1"},
                  {"version", "0.3.2"},
                  {"date", "2026-12-01T10:00:00Z"},
                  {"body", "Mejoras"},
                  {"rawJson", Json::parse(kDescription)}}));

  // The offered 0.3.2 is equal to the first version and older than the second. Neither case is an
  // error.
  for (const std::string_view current : {"0.3.2", "0.4.0"}) {
    const auto none = read_release_description(200, kDescription, current);
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none->has_value()) << current;
  }
  // Status 204 comes without a body, which must count as nothing newer and not as broken JSON.
  const auto no_content = read_release_description(204, "", "0.3.1");
  ASSERT_TRUE(no_content.ok());
  EXPECT_FALSE(no_content->has_value());
}

TEST(ReleaseDescription, FailsWithATextForEveryUnusableAnswer) {
  // The 500 case carries a good description, so the status must be judged before the body.
  const std::vector<std::tuple<long, std::string_view, std::string_view>> cases = {
      {404, "", "the update server answered with status 404"},
      {500, kDescription, "the update server answered with status 500"},
      {200, "<html>", "the release description is not a JSON object"},
      {200, "[]", "the release description is not a JSON object"},
      {200, R"({"platforms":{}})", "the release description has no version"},
      {200, R"({"version":"latest"})", "the release description's invalid version \"latest\""},
      {200, R"({"version":"0.3.2","platforms":{"windows-x86_64":{}}})",
       "the release description has no package for linux-x86_64"},
      {200, R"({"version":"0.3.2","platforms":{"linux-x86_64":{"url":"https://x"}}})",
       "the release description has no signature for linux-x86_64"},
  };
  for (const auto& [status, body, text] : cases) {
    const auto read = read_release_description(status, body, "0.3.1");
    ASSERT_FALSE(read.ok()) << body;
    EXPECT_EQ(read.error(), text);
  }
}

}  // namespace
}  // namespace qv::shell
