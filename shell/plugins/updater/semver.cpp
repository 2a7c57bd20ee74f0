/*
 * Parses semantic versions strictly and orders them by precedence. Parsing cuts the text from the
 * right, build metadata first, then the pre-release, until three numbers remain. Comparison relies
 * on what parsing has checked, above all that numeric pre-release identifiers have no leading
 * zeros.
 */
#include "shell/plugins/updater/semver.hpp"

#include <algorithm>
#include <charconv>
#include <optional>
#include <tuple>

namespace qv::shell {
namespace {

// Empty text is not a number. The explicit range accepts ASCII digits only and does not depend on
// the locale.
bool is_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A numeric part: digits only, no leading zero unless it is "0".
std::optional<std::uint64_t> numeric(std::string_view text) {
  if (!is_digits(text) || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  // A value above 18446744073709551615 is reported as out of range and rejected, not wrapped.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool is_identifier(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

// Returns at least one part, and empty parts are kept: "1..2" gives "1", "" and "2". The callers'
// checks then reject the empty one.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

std::strong_ordering compare_identifiers(std::string_view left, std::string_view right) {
  const bool left_numeric = is_digits(left);
  const bool right_numeric = is_digits(right);
  if (left_numeric && right_numeric) {
    // Numeric identifiers have no leading zeros, so the longer one is the larger number.
    if (left.size() != right.size()) return left.size() <=> right.size();
    // With equal lengths, text order is number order. Comparing lengths first puts 9 below 10, and
    // no conversion is needed.
    return left.compare(right) <=> 0;
  }
  if (left_numeric != right_numeric)
    return left_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
  // Compares by character code, so uppercase sorts before lowercase: "Beta" is below "alpha".
  return left.compare(right) <=> 0;
}

}  // namespace

Result<Version> parse_version(std::string_view text) {
  const auto invalid = [&] { return fail("invalid version \"" + std::string(text) + "\""); };
  std::string_view rest = text;
  // The plus sign must be handled before the dash, because build metadata may contain dashes:
  // "1.0.0+a-b" has no pre-release.
  if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
    const auto build = split(rest.substr(plus + 1), '.');
    if (!std::all_of(build.begin(), build.end(), is_identifier)) return invalid();
    rest = rest.substr(0, plus);
  }
  Version version;
  // Only the first dash separates; later ones belong to identifiers, so "1.0.0-rc-1" has the
  // single identifier "rc-1".
  if (const auto dash = rest.find('-'); dash != std::string_view::npos) {
    for (const auto identifier : split(rest.substr(dash + 1), '.')) {
      // "rc.01" fails for its leading zero, while "rc.0a" passes because it is not purely digits.
      if (!is_identifier(identifier) || (is_digits(identifier) && !numeric(identifier)))
        return invalid();
      version.prerelease.emplace_back(identifier);
    }
    rest = rest.substr(0, dash);
  }
  const auto numbers = split(rest, '.');
  if (numbers.size() != 3) return invalid();
  const auto major = numeric(numbers[0]);
  const auto minor = numeric(numbers[1]);
  const auto patch = numeric(numbers[2]);
  if (!major || !minor || !patch) return invalid();
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

std::strong_ordering compare_versions(const Version& left, const Version& right) {
  if (const auto order = std::tie(left.major, left.minor, left.patch) <=>
                         std::tie(right.major, right.minor, right.patch);
      std::is_neq(order)) {
    return order;
  }
  // A pre-release ranks below the release itself.
  if (left.prerelease.empty() || right.prerelease.empty()) {
    if (left.prerelease.empty() == right.prerelease.empty()) return std::strong_ordering::equal;
    return left.prerelease.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  const std::size_t common = std::min(left.prerelease.size(), right.prerelease.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (const auto order = compare_identifiers(left.prerelease[i], right.prerelease[i]);
        std::is_neq(order))
      return order;
  }
  // All shared identifiers are equal here, so 1.0.0-rc is below 1.0.0-rc.1.
  return left.prerelease.size() <=> right.prerelease.size();
}

}  // namespace qv::shell
