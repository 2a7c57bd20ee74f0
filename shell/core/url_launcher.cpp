/*
 * Provides a launcher that appends addresses to a file in place of opening them, and a separate
 * prefix test for external addresses, which open does not call.
 */
#include "shell/core/url_launcher.hpp"

#include <algorithm>
#include <array>
#include <fstream>

namespace qv::shell {
namespace {

class RecordingUrlLauncher final : public UrlLauncher {
 public:
  explicit RecordingUrlLauncher(std::filesystem::path file) : file_(std::move(file)) {}
  Status open(const std::string& url) override {
    std::ofstream out(file_, std::ios::app);
    out << url << '\n';
    // Closing flushes the buffer, so a write that fails only at that point still shows in the
    // stream state tested next.
    out.close();
    if (!out) return fail("could not record " + url);
    return {};
  }

 private:
  std::filesystem::path file_;
};

}  // namespace

std::unique_ptr<UrlLauncher> recording_url_launcher(std::filesystem::path file) {
  return std::make_unique<RecordingUrlLauncher>(std::move(file));
}

bool is_external_address(std::string_view url) {
  constexpr std::array<std::string_view, 4> kPrefixes = {"http://", "https://", "mailto:", "tel:"};
  return std::ranges::any_of(kPrefixes, [url](std::string_view prefix) {
    // Something must follow the prefix: "tel:1" passes, "tel:" alone does not.
    return url.starts_with(prefix) && url.size() > prefix.size();
  });
}

}  // namespace qv::shell
