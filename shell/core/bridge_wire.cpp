/*
 * Converts between the text that crosses the bridge and the shell's own values. Inbound,
 * parse_bridge_message applies the size and depth bounds before it parses, and channel_callback_id
 * reads a channel argument. Outbound, values become JSON through json_text; reply_envelope stops
 * there, while delivery_script and script_with_config also pass that JSON through
 * script_string_literal, so it enters the script as a single string. No state is kept between
 * calls.
 */
#include "shell/core/bridge_wire.hpp"

#include <algorithm>
#include <charconv>
#include <type_traits>
#include <variant>

#include "common/utf8.hpp"

namespace qv::shell {
namespace {

constexpr std::string_view kChannelPrefix = "__CHANNEL__:";
constexpr std::string_view kEncodedReplacement = "\xEF\xBF\xBD";

void append_unicode_escape(std::string& out, char32_t code_point) {
  constexpr std::string_view kHex = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code_point >> shift) & 0xFU];
}

// How deep arrays and objects nest in a JSON text, counted without parsing it. Brackets in
// strings do not count; a malformed text is the parser's to refuse.
std::size_t nesting_depth(std::string_view text) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and expose the brackets after it.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // The text {"a":["[",[1]]} gives 3: the object, the outer array and the inner one, but not
      // the bracket in quotes.
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      // Reached only with something open; going below zero would wrap the unsigned depth to a huge
      // value.
      --depth;
    }
  }
  return deepest;
}

}  // namespace

Result<BridgeMessage> parse_bridge_message(std::string_view text) {
  // Checked before parsing: a value nested without bound would exhaust the stack in whatever
  // walks it later (saving, answering), and one without size bound the memory.
  if (text.size() > kMaxBridgeMessageBytes) {
    return fail("Bridge message too large: " + std::to_string(text.size()) + " bytes, at most " +
                std::to_string(kMaxBridgeMessageBytes));
  }
  if (nesting_depth(text) > kMaxBridgeNesting) {
    return fail("Bridge message nested too deeply: at most " + std::to_string(kMaxBridgeNesting) +
                " levels of arrays and objects");
  }
  // The last argument turns exceptions off: bad text comes back as a discarded value.
  Json parsed = Json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return fail("Malformed bridge message");
  const auto key = parsed.find("key");
  const auto command = parsed.find("cmd");
  if (key == parsed.end() || !key->is_string() || command == parsed.end() ||
      !command->is_string()) {
    return fail("Malformed bridge message");
  }
  BridgeMessage message{key->get<std::string>(), command->get<std::string>(), Json::object()};
  // Absent or null args stay an empty object; a value of another type is passed on unchanged.
  if (const auto args = parsed.find("args"); args != parsed.end() && !args->is_null()) {
    message.args = std::move(*args);
  }
  return message;
}

std::string json_text(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string json_text(const OrderedJson& value) {
  return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

std::string reply_envelope(const Result<Reply>& result) {
  if (!result.ok()) return json_text(Json{{"ok", false}, {"error", result.error()}});
  return std::visit(
      [](const auto& value) {
        using Document = std::decay_t<decltype(value)>;
        // Built in the value's own type, since wrapping an ordered value in a Json would lose its
        // key order.
        return json_text(Document{{"ok", true}, {"value", value}});
      },
      result.value());
}

std::string script_string_literal(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (std::size_t position = 0; position < text.size();) {
    const std::size_t start = position;
    const char32_t code_point = utf8::next_code_point(text, position);
    // next_code_point has moved position past what it read, so this is the exact run of input
    // bytes, copied unchanged when no escape is needed.
    const std::string_view sequence = text.substr(start, position - start);
    switch (code_point) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      // Escaped so that text such as "</script>" cannot end a script element if the literal is
      // placed in HTML.
      case '<':
      case '>':
      case '&':
      case 0x7F:
      case 0x2028:
      case 0x2029:
        append_unicode_escape(out, code_point);
        break;
      case utf8::kReplacementCharacter:
        // A replaced part is written as the escape; a real U+FFFD stays as it came.
        if (sequence == kEncodedReplacement) {
          out.append(sequence);
        } else {
          append_unicode_escape(out, code_point);
        }
        break;
      default:
        if (code_point < 0x20) {
          append_unicode_escape(out, code_point);
        } else {
          out.append(sequence);
        }
    }
  }
  out += '"';
  return out;
}

std::string delivery_script(std::uint32_t callback_id, const Json& message) {
  // With id 7 and message "hi" the payload is {"id":7,"message":"hi"}; the literal then escapes
  // its quotes, so the page receives one string of JSON.
  const std::string payload = json_text(Json{{"id", callback_id}, {"message", message}});
  return "window.__SHELL_INTERNALS__.deliver(" + script_string_literal(payload) + ");";
}

std::string script_with_config(std::string_view source, const Json& config) {
  // The source is one function expression; a formatter may end it with ";", which would turn
  // the call below into a separate statement, so the expression is parenthesised without it.
  std::string_view expression = source;
  while (!expression.empty() && (expression.back() == ';' || expression.back() == '\n' ||
                                 expression.back() == ' ' || expression.back() == '\r')) {
    expression.remove_suffix(1);
  }
  std::string script = "(";
  // The newline before the closing parenthesis ends a line comment the source may finish with,
  // which would otherwise swallow the call.
  script.append(expression)
      .append("\n)(")
      .append(script_string_literal(json_text(config)))
      .append(");\n");
  return script;
}

std::optional<std::uint32_t> channel_callback_id(const Json& argument) {
  if (!argument.is_string()) return std::nullopt;
  const auto& text = argument.get_ref<const std::string&>();
  if (!text.starts_with(kChannelPrefix)) return std::nullopt;
  const std::string_view digits = std::string_view(text).substr(kChannelPrefix.size());
  std::uint32_t id = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  // The whole rest must be a number: "__CHANNEL__:42" gives 42, while "42x" stops early,
  // "4294967296" overflows 32 bits and "-1" is not accepted for an unsigned type.
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty())
    return std::nullopt;
  return id;
}

}  // namespace qv::shell
