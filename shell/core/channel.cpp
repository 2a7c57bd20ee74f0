/*
 * Turns a command's channel argument into a sender that numbers messages and closes once: after
 * three sends, with indices 0 to 2, the end marker carries 3.
 */
#include "shell/core/channel.hpp"

#include <utility>

#include "shell/core/bridge_wire.hpp"

namespace qv::shell {

Result<Channel> Channel::from_arg(const CommandCall& call, std::string_view name) {
  QV_TRY_ASSIGN(auto argument, required_arg(call, name));
  const auto id = channel_callback_id(argument);
  if (!id) return fail(invalid_args_message(name, call.command, "expected a channel"));
  return Channel(call.channels, *id);
}

// The source is marked ended, so its destructor sends no end marker for the channel that now
// belongs to the new object.
Channel::Channel(Channel&& other) noexcept
    : sender_(other.sender_),
      id_(other.id_),
      next_index_(other.next_index_),
      ended_(std::exchange(other.ended_, true)) {}

void Channel::send(const Json& message) {
  if (ended_) return;
  sender_->send(id_, next_index_++, message);
}

void Channel::end() {
  if (ended_) return;
  ended_ = true;
  sender_->close(id_, next_index_);
}

}  // namespace qv::shell
