#pragma once
// The updater's decisions, free of the network: reading the release description, offering an
// update only for a newer version, and installing a package only once its signature verifies.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "shell/core/plugin.hpp"
#include "shell/core/resources.hpp"
#include "shell/plugins/updater/minisign.hpp"

namespace qv::shell {

// The member of the description's `platforms` that names this build's package.
inline constexpr std::string_view kUpdaterPlatform = "linux-x86_64";

struct Release {
  std::string version;
  std::string url;
  std::string signature;  // base64 of the .minisig text, or the text itself
  Json date;              // `pub_date`, null when absent
  Json notes;             // `notes`, null when absent
  Json raw;               // the whole description
};

// A found update, held by resource id between the check and the install.
struct PendingUpdate final : Resource {
  explicit PendingUpdate(Release found) : release(std::move(found)) {}
  Release release;
};

// The endpoint's answer: nullopt for 204 or a version not newer than `current_version`; a
// failure for any other status outside 200-299 or a description that is not as expected.
Result<std::optional<Release>> read_release_description(long status, std::string_view body,
                                                        std::string_view current_version);

// The reply of "plugin:updater|check" for a found update.
Json update_description(const Release& release, std::uint32_t rid,
                        std::string_view current_version);

// The configured update-signature key; without a usable one nothing can be installed.
Result<MinisignPublicKey> update_public_key(std::string_view configured);

// The release description is not signed, so the version a package really is comes from its
// signature: the trusted comment names it in a "version:" field (sign with
// `minisign -S -t "version:0.3.2"`). It must be the announced version and newer than the
// running one, so an old package signed with the right key cannot be passed off as new.
Status check_signed_version(std::string_view trusted_comment, std::string_view announced_version,
                            std::string_view current_version);

// Verifies `package` against the release's signature and its signed version, and only then
// replaces `target` with it atomically, keeping the target's permission bits.
Status install_package(const std::filesystem::path& target, std::string_view package,
                       const Release& release, const MinisignPublicKey& key,
                       std::string_view current_version);

}  // namespace qv::shell
