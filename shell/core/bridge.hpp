#pragma once
// The shell side of the bridge: takes the page's command messages, checks them against the
// access rules and the per-process key, runs the command on the main thread or a worker, and
// answers the page's transport with one reply envelope. It also delivers channel messages and
// events to page callbacks.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/acl.hpp"
#include "shell/core/builder.hpp"
#include "shell/core/events.hpp"
#include "shell/core/window_host.hpp"
#include "shell/core/worker_pool.hpp"

namespace qv::shell {

class Bridge {
 public:
  struct Settings {
    std::string window_label;
    std::string key;  // the secret the injected bridge object sends with every command
    std::size_t worker_threads = 4;
  };

  Bridge(std::vector<Plugin> plugins, AppInvokeHandler app_handler, AccessRules rules,
         const CommandEnvironment& environment, Settings settings);
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;
  Bridge(Bridge&&) = delete;
  Bridge& operator=(Bridge&&) = delete;

  void add_plugin(Plugin plugin) { plugins_.push_back(std::move(plugin)); }
  // The window whose page this bridge serves; set before any message arrives.
  void attach(WindowHost& window) { window_ = &window; }

  void on_message(const std::string& text, const std::string& page_url,
                  std::unique_ptr<BridgeReply> reply);
  // A new document was committed in the window: its predecessor's listeners and channels are gone.
  void page_changed();

  // Sends an event to the listeners of this window; returns how many there were.
  std::size_t emit(std::string_view event, const Json& payload);
  EventRegistry& events() { return events_; }
  // Whether a plugin registered this "plugin:NAME|COMMAND".
  [[nodiscard]] bool registers(std::string_view command) const {
    return find_command(command) != nullptr;
  }

  // Waits for running worker commands and drops queued ones; the window must still exist.
  void stop_workers() {
    device_queues_.reset();
    workers_.reset();
  }

 private:
  class CallChannels;

  void deliver(std::uint64_t generation, std::uint32_t callback_id, const Json& message);
  [[nodiscard]] const Command* find_command(std::string_view name) const;

  std::vector<Plugin> plugins_;
  AppInvokeHandler app_handler_;
  AccessRules rules_;
  const CommandEnvironment& environment_;
  Settings settings_;
  WindowHost* window_ = nullptr;
  EventRegistry events_;
  std::uint64_t page_generation_ = 0;  // main thread only
  std::unique_ptr<WorkerPool> workers_;
  std::unique_ptr<SerialQueues> device_queues_;
};

// 32 random bytes from the system's generator, as hex.
Result<std::string> generate_bridge_key();

}  // namespace qv::shell
