// libFuzzer target: any bytes through the shell's own readers of outside text. The first byte
// picks the reader, the rest is its input. Each must answer every input with a value or one
// error, never crash, and what it accepts must hold up afterwards.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/core/acl.hpp"
#include "shell/core/bridge_wire.hpp"
#include "shell/plugins/updater/minisign.hpp"
#include "shell/plugins/updater/release.hpp"
#include "shell/plugins/updater/semver.hpp"

namespace {

using qv::shell::Json;

// A well-formed key, so signatures get past the key check to the signature itself.
constexpr std::string_view kPublicKey = "RWSS7PCCP67VtDTGMqB1im7yL2rEWYFFLpuwC0O/yifGDWP93E0D38Gz";

void bridge_message(std::string_view text) {
  auto message = qv::shell::parse_bridge_message(text);
  if (!message) return;
  // Whatever was let in must survive being written out again, as a reply or a saved store.
  const std::string written = qv::shell::json_text(message->args);
  if (Json::parse(written, nullptr, false).is_discarded()) std::abort();
}

void script_literal(std::string_view text) {
  // The literal must stay one JSON string, whatever the text holds.
  const Json parsed = Json::parse(qv::shell::script_string_literal(text), nullptr, false);
  if (!parsed.is_string()) std::abort();
}

void minisign(std::string_view text) {
  static const auto key = qv::shell::parse_minisign_public_key(kPublicKey);
  if (!key) std::abort();
  (void)qv::shell::parse_minisign_public_key(text).ok();
  (void)qv::shell::verify_minisign(*key, text, "the package").ok();
  (void)qv::shell::check_signed_version(text, "0.3.2", "0.3.1").ok();
}

void release_description(std::string_view text) {
  (void)qv::shell::read_release_description(200, text, "0.3.1").ok();
}

void version(std::string_view text) {
  auto parsed = qv::shell::parse_version(text);
  if (!parsed) return;
  if (!std::is_eq(qv::shell::compare_versions(*parsed, *parsed))) std::abort();
}

void glob(std::string_view text) {
  const auto split = text.find('\n');
  const std::string_view pattern = text.substr(0, split);
  const std::string_view subject = split == std::string_view::npos ? "" : text.substr(split + 1);
  (void)qv::shell::glob_matches(pattern, subject);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 6) {
    case 0:
      bridge_message(text);
      break;
    case 1:
      script_literal(text);
      break;
    case 2:
      minisign(text);
      break;
    case 3:
      release_description(text);
      break;
    case 4:
      version(text);
      break;
    default:
      glob(text);
      break;
  }
  return 0;
}
