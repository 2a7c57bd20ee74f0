// The test build of the program: with --automation it lets WebKitWebDriver drive its window,
// so end-to-end tests run the real shell, bridge, front end and printer service together.
// Its updater and link opener are pointed at what the journeys prepare in a folder fixed when
// this executable is built: an update server on 127.0.0.1 with a test CA and a test signing
// key, and a file that records opened addresses instead of launching a browser. The update
// request names the instance's application-data folder, so journeys running side by side
// each get their own answer from the one server.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "common/app_data.hpp"
#include "shell/app/run.hpp"

namespace {

const std::filesystem::path kFixtures = QV_AUTOMATION_FIXTURES;

// Empty when the file is missing: the updater then refuses every install.
std::string read_text(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string percent_encoded(std::string_view text) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4U];
      out += kHex[byte & 0xFU];
    }
  }
  return out;
}

qv::shell::AppContext automation_context() {
  qv::shell::AppContext context = qv::shell::build_context();
  const std::string data_folder = qv::app_data_folder().string();
  context.config.updater.endpoints = {
      "https://127.0.0.1:" + std::to_string(QV_AUTOMATION_UPDATER_PORT) +
      "/updater.json?data=" + percent_encoded(data_folder)};
  context.config.updater.pubkey = read_text(kFixtures / "updater-key.pub");
  return context;
}

}  // namespace

int main(int argc, char** argv) {
  qv::shell::ShellParts parts;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--automation") parts.automation = qv::shell::Automation::On;
  }
  parts.build_context = automation_context;
  parts.updater_ca_file = (kFixtures / "updater-ca.pem").string();
  parts.create_launcher = [] {
    return qv::shell::recording_url_launcher(kFixtures / "opened-urls.txt");
  };
  return qv::shell::run(parts);
}
