#pragma once
// Semantic versions (MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD]) and their precedence, for deciding
// whether a published release is newer than the running program.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace qv::shell {

struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> prerelease;  // dot-separated identifiers; build metadata is dropped
};

Result<Version> parse_version(std::string_view text);

// Precedence: numbers first, a pre-release below its release, pre-release identifiers compared
// one by one (numeric ones as numbers and below alphanumeric ones, a shorter list lower).
std::strong_ordering compare_versions(const Version& left, const Version& right);

}  // namespace qv::shell
