#pragma once
// Opening an address in the system's own handler (browser, mail program, dialer). The address
// is handed over as data: it never goes through a shell command line.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace qv::shell {

class UrlLauncher {
 public:
  virtual ~UrlLauncher() = default;
  UrlLauncher() = default;
  UrlLauncher(const UrlLauncher&) = delete;
  UrlLauncher& operator=(const UrlLauncher&) = delete;
  UrlLauncher(UrlLauncher&&) = delete;
  UrlLauncher& operator=(UrlLauncher&&) = delete;

  virtual Status open(const std::string& url) = 0;
};

// The desktop's default handlers; made by the platform layer.
std::unique_ptr<UrlLauncher> system_url_launcher();

// For the test build: appends each address as one line to a file instead of opening it.
std::unique_ptr<UrlLauncher> recording_url_launcher(std::filesystem::path file);

// The addresses the link opener accepts: "http:", "https:", "mailto:" and "tel:" ones.
bool is_external_address(std::string_view url);

}  // namespace qv::shell
