#pragma once
// A plugin is a named table of bridge commands. The shell dispatches "plugin:NAME|COMMAND"
// calls to them after the access check; each handler returns its JSON reply or the plain
// error text that the page's promise rejects with.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "shell/core/config.hpp"

namespace qv::shell {

class ResourceTable;
class UrlLauncher;

using Json = nlohmann::json;

// Where a command runs. Worker commands (file and printer I/O) must never block the
// window's event loop; main-thread commands touch the window or the process.
enum class Execution { MainThread, Worker };

// Delivers numbered messages to a page-side channel (a callback id made by
// transformCallback). Safe to call from any thread.
class ChannelSender {
 public:
  virtual ~ChannelSender() = default;
  virtual void send(std::uint32_t channel_id, std::uint64_t index, const Json& message) = 0;
  virtual void close(std::uint32_t channel_id, std::uint64_t end_index) = 0;
};

// What the running application lends every command handler.
struct CommandEnvironment {
  const AppConfig& config;   // identity and the updater section
  ResourceTable& resources;  // objects the page holds by resource id
  UrlLauncher& launcher;     // opens addresses in the system's own handlers
  // An extra certificate authority the updater trusts besides the system's (test build only).
  std::string updater_ca_file;
};

// Everything a command handler may know about the call besides its arguments.
struct CommandCall {
  std::string_view command;       // the command's own name, without the plugin prefix
  std::string_view window_label;  // the calling window ("main")
  const Json& args;
  ChannelSender& channels;
  std::span<const Json> scope{};  // the access rules' scope entries for this command
  const CommandEnvironment* environment = nullptr;  // set by the bridge for every call
};

// A command's answer. A Json reply's object keys reach the page sorted; an OrderedJson reply's
// keep the order they were written in, for replies whose key order is part of their form.
using OrderedJson = nlohmann::ordered_json;
using Reply = std::variant<Json, OrderedJson>;

// The reply as a plain document, for code that reads a reply rather than sending it on.
Json reply_document(const Reply& reply);

using CommandHandler = std::function<Result<Reply>(const CommandCall&)>;

// For a worker command that talks to one outside device: names the device a call goes to.
// Calls to one device run in order on a thread of their own, so a device that stalls delays
// neither the other devices nor the shared workers (the store, the updater).
using DeviceOf = std::function<std::string(const Json& args)>;

struct Command {
  std::string name;
  Execution execution;
  CommandHandler handler;
  DeviceOf device{};
};

struct Plugin {
  std::string name;
  std::vector<Command> commands;
  // Runs once when the application is built, before the window exists; a failure ends
  // start-up. Plugins keep their state in the handlers' captures.
  std::function<Status()> setup;
};

// "invalid args `name` for command `greet`: <reader message>": the one form every
// argument error takes on its way to the page.
std::string invalid_args_message(std::string_view argument, std::string_view command,
                                 std::string_view reader_message);

// Argument readers for handlers; their failures take the invalid-args form.
Result<Json> required_arg(const CommandCall& call, std::string_view name);
Result<std::string> string_arg(const CommandCall& call, std::string_view name);
// A resource, listener or callback id: a whole number from 0 to 2^32 - 1.
Result<std::uint32_t> id_arg(const CommandCall& call, std::string_view name);

}  // namespace qv::shell
