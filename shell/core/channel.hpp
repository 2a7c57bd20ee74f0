#pragma once
// A command's progress channel: numbers its messages from 0 and ends with the end marker, so
// the page can deliver them in order whatever order they arrive in.

#include <cstdint>
#include <string_view>

#include "shell/core/plugin.hpp"

namespace qv::shell {

class Channel {
 public:
  // The channel passed in argument `name` ("__CHANNEL__:" + callback id).
  static Result<Channel> from_arg(const CommandCall& call, std::string_view name);

  Channel(ChannelSender& sender, std::uint32_t id) : sender_(&sender), id_(id) {}
  // Sends the end marker if it has not been sent.
  ~Channel() { end(); }
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;
  Channel(Channel&& other) noexcept;
  Channel& operator=(Channel&&) = delete;

  void send(const Json& message);
  // The end marker carries the number of messages sent; later sends are dropped.
  void end();

 private:
  ChannelSender* sender_;
  std::uint32_t id_;
  std::uint64_t next_index_ = 0;
  bool ended_ = false;
};

}  // namespace qv::shell
