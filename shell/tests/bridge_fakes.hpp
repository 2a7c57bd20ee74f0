#pragma once
// Stand-ins for the window, the page's transport and the desktop, so the bridge and the plugins
// run without a display: posted tasks wait until the test runs them, evaluated scripts and
// replies are recorded.

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "shell/core/plugin.hpp"
#include "shell/core/resources.hpp"
#include "shell/core/url_launcher.hpp"
#include "shell/core/window_host.hpp"

namespace qv::shell::testing {

class FakeWindow final : public WindowHost {
 public:
  void add_user_script(std::string source, ScriptFrames /*frames*/) override {
    user_scripts.push_back(source);
  }
  void load(std::string_view /*url*/) override {}
  void evaluate(std::string script) override { scripts.push_back(std::move(script)); }
  void destroy() override { destroyed = true; }
  [[nodiscard]] bool is_visible() const override { return !destroyed; }
  void post_to_main(std::function<void()> task) override {
    const std::lock_guard lock(mutex_);
    posted_.push_back(std::move(task));
  }
  Status run() override { return {}; }

  // Runs what was posted so far, in order, as the main loop would.
  void run_posted() {
    for (;;) {
      std::function<void()> task;
      {
        const std::lock_guard lock(mutex_);
        if (posted_.empty()) return;
        task = std::move(posted_.front());
        posted_.pop_front();
      }
      task();
    }
  }

  std::vector<std::string> user_scripts;
  std::vector<std::string> scripts;
  bool destroyed = false;

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> posted_;
};

// Holds the envelope the bridge answered with.
class RecordingReply final : public BridgeReply {
 public:
  explicit RecordingReply(std::shared_ptr<std::string> envelope) : envelope_(std::move(envelope)) {}
  void resolve_json(std::string json_text) override { *envelope_ = std::move(json_text); }
  void reject(std::string text) override { *envelope_ = "transport rejected: " + text; }

 private:
  std::shared_ptr<std::string> envelope_;
};

class RecordingLauncher final : public UrlLauncher {
 public:
  Status open(const std::string& url) override {
    opened.push_back(url);
    return {};
  }
  std::vector<std::string> opened;
};

class DroppingChannels final : public ChannelSender {
 public:
  void send(std::uint32_t /*id*/, std::uint64_t /*index*/, const Json& /*message*/) override {}
  void close(std::uint32_t /*id*/, std::uint64_t /*end*/) override {}
};

// A fresh folder under the system's temporary folder, removed with its contents at the end.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("qv-shell-test-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  TemporaryFolder(TemporaryFolder&&) = delete;
  TemporaryFolder& operator=(TemporaryFolder&&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A file's whole contents as bytes, for comparing what the code under test wrote.
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace qv::shell::testing
