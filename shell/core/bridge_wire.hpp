#pragma once
// The wire forms of the bridge: the page's command message, the reply envelope, the script
// that hands a message to a page callback, and the one function that turns text into a script
// string literal. Replies and messages cross as data, never as script built from their values.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/core/plugin.hpp"

namespace qv::shell {

// One command as the injected bridge script posts it: {"key", "cmd", "args"}.
struct BridgeMessage {
  std::string key;
  std::string command;
  Json args;
};

// Bounds on what a message may hold, far beyond any real call (a print job with a photograph
// is a few megabytes, stored settings nest a handful of levels); a message past them is
// refused before it is parsed.
inline constexpr std::size_t kMaxBridgeMessageBytes = std::size_t{64} << 20U;
inline constexpr std::size_t kMaxBridgeNesting = 128;  // the message object is level 1

Result<BridgeMessage> parse_bridge_message(std::string_view text);

// JSON text of a value; invalid UTF-8 in its strings becomes U+FFFD instead of failing.
std::string json_text(const Json& value);
std::string json_text(const OrderedJson& value);

// {"ok":true,"value":…} or {"ok":false,"error":"…"}: the one answer the page's transport gets;
// the injected script resolves with the value or rejects with the plain error text. The value's
// object keys come in the order its type keeps.
std::string reply_envelope(const Result<Reply>& result);

// A double-quoted literal that is both a JSON string and a JavaScript string with the same
// value: quotes, backslashes, control bytes, "<", ">", "&", U+2028 and U+2029 are escaped, and
// every invalid UTF-8 sequence becomes U+FFFD. Whatever the text holds, it stays one literal.
std::string script_string_literal(std::string_view text);

// The script that hands `message` to the page callback `callback_id` through the bridge
// object's delivery function; the message travels as one string literal.
std::string delivery_script(std::uint32_t callback_id, const Json& message);

// An injected script (one function expression) called with its configuration passed in as
// data: one JSON string literal.
std::string script_with_config(std::string_view source, const Json& config);

// A channel argument's callback id: channels cross as the text "__CHANNEL__:" + id.
std::optional<std::uint32_t> channel_callback_id(const Json& argument);

}  // namespace qv::shell
