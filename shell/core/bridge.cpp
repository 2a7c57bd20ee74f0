/*
 * Takes one command message from the page to one reply. on_message parses the text, decides from
 * the key and the page's address how far the sender is trusted, then hands the command to the
 * application's handler or, once the access rules agree, to a plugin's. Plugin handlers run at
 * once or on a worker, whose result is posted back to the main thread. Channel messages and events
 * meet in deliver, which compares page generations before it evaluates a script.
 */
#include "shell/core/bridge.hpp"

#include <sodium.h>

#include <array>
#include <exception>

#include "shell/core/bridge_wire.hpp"

namespace qv::shell {
namespace {

Result<Json> not_found(std::string_view command) {
  return fail("Command " + std::string(command) + " not found");
}

// Sizes are compared first because sodium_memcmp reads expected.size() bytes from both sides. An
// empty expected key matches nothing, not even an empty key sent by the page.
bool same_key(std::string_view sent, std::string_view expected) {
  return sent.size() == expected.size() && !expected.empty() &&
         sodium_memcmp(sent.data(), expected.data(), expected.size()) == 0;
}

void answer(BridgeReply& reply, const Result<Reply>& result) {
  reply.resolve_json(reply_envelope(result));
}

}  // namespace

// Channel messages of one call. They are dropped once the page that made the call is gone,
// so a new page never receives its predecessor's data under a reused callback id.
class Bridge::CallChannels final : public ChannelSender {
 public:
  CallChannels(Bridge& bridge, std::uint64_t generation)
      : bridge_(bridge), generation_(generation) {}

  void send(std::uint32_t channel_id, std::uint64_t index, const Json& message) override {
    post(channel_id, Json{{"index", index}, {"message", message}});
  }
  void close(std::uint32_t channel_id, std::uint64_t end_index) override {
    post(channel_id, Json{{"index", end_index}, {"end", true}});
  }

 private:
  void post(std::uint32_t channel_id, Json message) {
    // The lambda takes its own copies of the numbers and the message instead of capturing this
    // object, which may be destroyed with its job before the main thread runs the lambda.
    bridge_.window_->post_to_main(
        [&bridge = bridge_, generation = generation_, channel_id, message = std::move(message)] {
          bridge.deliver(generation, channel_id, message);
        });
  }

  Bridge& bridge_;
  std::uint64_t generation_;
};

Bridge::Bridge(std::vector<Plugin> plugins, AppInvokeHandler app_handler, AccessRules rules,
               const CommandEnvironment& environment, Settings settings)
    : plugins_(std::move(plugins)),
      app_handler_(std::move(app_handler)),
      rules_(std::move(rules)),
      environment_(environment),
      settings_(std::move(settings)),
      workers_(std::make_unique<WorkerPool>(settings_.worker_threads)),
      device_queues_(std::make_unique<SerialQueues>()) {}

// Stopped here explicitly, while the members that worker tasks reach through the bridge still
// exist.
Bridge::~Bridge() { stop_workers(); }

void Bridge::on_message(const std::string& text, const std::string& page_url,
                        std::unique_ptr<BridgeReply> reply) {
  auto message = parse_bridge_message(text);
  if (!message) return answer(*reply, message.failure());
  const std::string& name = message->command;
  // Local takes both the right key and a local page address; failing either one makes the sender
  // Remote.
  const PageTrust trust = same_key(message->key, settings_.key) && is_local_page(page_url)
                              ? PageTrust::Local
                              : PageTrust::Remote;

  // The application's own commands answer the app's page alone, as plugin commands do.
  if (!name.starts_with(kPluginPrefix)) {
    if (trust != PageTrust::Local)
      return answer(*reply, fail("Command " + name + " not allowed by ACL"));
    auto handled = app_handler_ ? app_handler_(name, message->args) : std::nullopt;
    return answer(*reply, handled ? std::move(*handled) : not_found(name));
  }

  // Checked before the lookup, so a refused name gets the rules' failure whether or not a plugin
  // registers it.
  if (auto allowed = rules_.check(name, settings_.window_label, trust); !allowed) {
    return answer(*reply, allowed.failure());
  }
  const Command* command = find_command(name);
  if (command == nullptr) return answer(*reply, not_found(name));

  // Everything the handler reads is owned by the job, which may outlive this call on a worker.
  struct Job {
    std::string name;
    Json args;
    std::vector<Json> scope;
    std::shared_ptr<CallChannels> channels;
  };
  // The generation is fixed when the call arrives: if the page changes while the job waits or
  // runs, its channels keep the old number and deliver drops their messages.
  auto job = std::make_shared<Job>(Job{name, std::move(message->args), rules_.scope(name),
                                       std::make_shared<CallChannels>(*this, page_generation_)});
  auto run = [this, handler = command->handler, job]() -> Result<Reply> {
    // For "plugin:event|listen" the handler sees "listen". The view points into job->name, which
    // the captured job keeps alive.
    const std::string_view own_name = std::string_view(job->name).substr(job->name.find('|') + 1);
    const CommandCall call{own_name,   settings_.window_label, job->args, *job->channels,
                           job->scope, &environment_};
    // A std::exception becomes an error reply, so the page's call still gets its answer.
    try {
      return handler(call);
    } catch (const std::exception& error) {
      return fail(error.what());
    }
  };

  if (command->execution == Execution::MainThread) return answer(*reply, run());

  // Shared, because a captured unique_ptr would make the lambdas below impossible to copy.
  std::shared_ptr<BridgeReply> pending(std::move(reply));
  auto task = [this, run = std::move(run), pending]() mutable {
    Result<Reply> result = run();
    window_->post_to_main(
        [pending = std::move(pending), result = std::move(result)] { answer(*pending, result); });
  };
  if (command->device) {
    // One queue per device of a plugin, whichever of its commands the call is.
    device_queues_->submit(name.substr(0, name.find('|') + 1) + command->device(job->args),
                           std::move(task));
  } else {
    workers_->submit(std::move(task));
  }
}

void Bridge::page_changed() {
  // Channel messages already posted to the main thread carry the old number, so deliver discards
  // them.
  ++page_generation_;
  events_.clear();
}

std::size_t Bridge::emit(std::string_view event, const Json& payload) {
  const auto listeners = events_.listeners(event, settings_.window_label);
  for (const auto& listener : listeners) {
    deliver(page_generation_, listener.handler,
            Json{{"event", event}, {"id", listener.id}, {"payload", payload}});
  }
  return listeners.size();
}

void Bridge::deliver(std::uint64_t generation, std::uint32_t callback_id, const Json& message) {
  if (generation != page_generation_ || window_ == nullptr) return;
  window_->evaluate(delivery_script(callback_id, message));
}

// The result points into plugins_, so adding a plugin may invalidate it.
const Command* Bridge::find_command(std::string_view name) const {
  // The prefix is cut by length without being compared; on_message gets here only with names that
  // start with it. "plugin:event|listen" splits into "event" and "listen", and a name without a
  // bar finds nothing.
  const std::string_view rest = name.substr(kPluginPrefix.size());
  const auto bar = rest.find('|');
  if (bar == std::string_view::npos) return nullptr;
  const std::string_view plugin_name = rest.substr(0, bar);
  const std::string_view command_name = rest.substr(bar + 1);
  for (const auto& plugin : plugins_) {
    if (plugin.name != plugin_name) continue;
    for (const auto& command : plugin.commands) {
      if (command.name == command_name) return &command;
    }
  }
  return nullptr;
}

Result<std::string> generate_bridge_key() {
  // sodium_init returns 1 when it has already run, so only a negative value is a failure.
  if (sodium_init() < 0) return fail("the system's random generator is not available");
  std::array<unsigned char, 32> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  // 32 bytes make 64 hex digits, plus one place for the terminating zero that sodium_bin2hex
  // writes; the returned string leaves that zero out.
  std::array<char, bytes.size() * 2 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
  return std::string(hex.data(), bytes.size() * 2);
}

}  // namespace qv::shell
