/*
 * Turns an update server's answer into a Release, or into no update, and later puts the downloaded
 * package in place of the installed file. The description is only a claim: its version decides
 * whether an update is offered, while the version inside the package's verified trusted comment
 * decides whether it is installed. Installing therefore runs in a fixed order: verify the
 * signature, compare the signed version with the announced and the running one, then write.
 * Nothing is kept here between calls; the Release carries the state.
 */
#include "shell/plugins/updater/release.hpp"

#include <sys/stat.h>

#include "common/file.hpp"
#include "shell/plugins/updater/semver.hpp"

namespace qv::shell {
namespace {

constexpr long kNoContent = 204;
constexpr mode_t kExecutableMode = 0755;

// A member of another type counts as missing. `where` ends the message, as in "no url for
// linux-x86_64"; an empty one also drops the space before it.
Result<std::string> string_member(const Json& object, std::string_view name,
                                  std::string_view where) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_string()) {
    return fail("the release description has no " + std::string(name) + (where.empty() ? "" : " ") +
                std::string(where));
  }
  return found->get<std::string>();
}

// Copies the value whatever its type, so the page may receive a date or notes that are not
// strings.
Json optional_member(const Json& object, std::string_view name) {
  const auto found = object.find(name);
  return found == object.end() ? Json(nullptr) : *found;
}

// The version named by a trusted comment's "version:" field; the fields are separated by tabs
// or spaces, as in minisign's own "timestamp:…\tfile:…".
std::optional<std::string_view> version_field(std::string_view comment) {
  constexpr std::string_view kField = "version:";
  while (!comment.empty()) {
    const auto end = comment.find_first_of("\t ");
    const std::string_view field = comment.substr(0, end);
    // The first match wins: "timestamp:1\tversion:0.3.2" skips the timestamp and yields "0.3.2".
    // The result is a view into the comment.
    if (field.starts_with(kField)) return field.substr(kField.size());
    if (end == std::string_view::npos) break;
    comment.remove_prefix(end + 1);
  }
  return std::nullopt;
}

}  // namespace

Status check_signed_version(std::string_view trusted_comment, std::string_view announced_version,
                            std::string_view current_version) {
  const auto field = version_field(trusted_comment);
  if (!field) return fail("the package's signature names no version");
  auto signed_version = parse_version(*field);
  if (!signed_version) return fail("the package's signature names no valid version");
  auto announced = parse_version(announced_version);
  if (!announced) return fail("the release description's " + announced.error());
  auto current = parse_version(current_version);
  if (!current) return current.failure();
  const std::string version(*field);
  // Precedence is compared, not text, so a package signed as 1.2.0 matches an announced
  // 1.2.0+build5.
  if (!std::is_eq(compare_versions(*signed_version, *announced))) {
    return fail("the package is signed as version " + version + ", not the announced " +
                std::string(announced_version));
  }
  // Equal counts as too old, so the running version cannot be installed over itself.
  if (std::is_lteq(compare_versions(*signed_version, *current))) {
    return fail("the package is signed as version " + version + ", not newer than " +
                std::string(current_version));
  }
  return {};
}

Result<std::optional<Release>> read_release_description(long status, std::string_view body,
                                                        std::string_view current_version) {
  if (status == kNoContent) return std::optional<Release>();
  if (status < 200 || status > 299) {
    return fail("the update server answered with status " + std::to_string(status));
  }
  // With exceptions turned off, malformed text yields a discarded value, which the next line turns
  // into a failure.
  Json description = Json::parse(body, nullptr, false);
  if (description.is_discarded() || !description.is_object()) {
    return fail("the release description is not a JSON object");
  }
  QV_TRY_ASSIGN(auto version_text, string_member(description, "version", ""));
  auto offered = parse_version(version_text);
  if (!offered) return fail("the release description's " + offered.error());
  QV_TRY_ASSIGN(auto current, parse_version(current_version));
  // Decided before the platform is looked up, so a release that is not newer means "no update"
  // even when it has no package for this platform.
  if (std::is_lteq(compare_versions(*offered, current))) return std::optional<Release>();

  const auto platforms = description.find("platforms");
  if (platforms == description.end() || !platforms->is_object() ||
      !platforms->contains(kUpdaterPlatform) || !platforms->at(kUpdaterPlatform).is_object()) {
    return fail("the release description has no package for " + std::string(kUpdaterPlatform));
  }
  const Json& package = platforms->at(kUpdaterPlatform);
  const std::string where = "for " + std::string(kUpdaterPlatform);
  QV_TRY_ASSIGN(auto url, string_member(package, "url", where));
  QV_TRY_ASSIGN(auto signature, string_member(package, "signature", where));
  return std::optional<Release>(Release{version_text, url, signature,
                                        optional_member(description, "pub_date"),
                                        optional_member(description, "notes"), description});
}

Json update_description(const Release& release, std::uint32_t rid,
                        std::string_view current_version) {
  return Json{{"rid", rid},
              {"currentVersion", current_version},
              {"version", release.version},
              {"date", release.date},
              {"body", release.notes},
              {"rawJson", release.raw}};
}

// Adds the context to the parser's message, so an empty setting reads "the update cannot be
// verified: no update public key is configured".
Result<MinisignPublicKey> update_public_key(std::string_view configured) {
  auto key = parse_minisign_public_key(configured);
  if (!key) return fail("the update cannot be verified: " + key.error());
  return key;
}

Status install_package(const std::filesystem::path& target, std::string_view package,
                       const Release& release, const MinisignPublicKey& key,
                       std::string_view current_version) {
  // The trusted comment is available only from a successful verification, so the version check
  // below cannot run on unverified text.
  QV_TRY_ASSIGN(auto trusted_comment, verify_minisign(key, release.signature, package));
  QV_TRY(check_signed_version(trusted_comment, release.version, current_version));
  struct stat current {};
  // The mask drops the file-type bits and keeps permissions, setuid, setgid and sticky: 0100755
  // becomes 0755. If stat fails, for example because the target does not exist, the package is
  // made executable with 0755.
  const mode_t mode =
      ::stat(target.c_str(), &current) == 0 ? (current.st_mode & 07777) : kExecutableMode;
  return replace_file_atomically(target, package, mode);
}

}  // namespace qv::shell
