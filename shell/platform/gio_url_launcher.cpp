// Supports GLib/GIO 2.74+.
// Opens addresses with the desktop's default handler for their scheme. The address is passed to
// GIO as data; no command line is ever built from it.

#include <gio/gio.h>

#include <string>

#include "shell/core/url_launcher.hpp"

namespace qv::shell {
namespace {

class GioUrlLauncher final : public UrlLauncher {
 public:
  Status open(const std::string& url) override {
    g_autoptr(GError) error = nullptr;
    if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error) == FALSE) {
      return fail("could not open " + url + ": " +
                  (error != nullptr ? error->message : "unknown error"));
    }
    return {};
  }
};

}  // namespace

std::unique_ptr<UrlLauncher> system_url_launcher() { return std::make_unique<GioUrlLauncher>(); }

}  // namespace qv::shell
