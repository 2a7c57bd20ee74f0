#include "shell/core/bridge_wire.hpp"

#include <gtest/gtest.h>

namespace qv::shell {
namespace {

using namespace std::string_literals;

TEST(ReplyEnvelope, CarriesTheValueOrThePlainErrorText) {
  EXPECT_EQ(reply_envelope(Reply{Json{{"b", 1}, {"a", 2}}}),
            R"({"ok":true,"value":{"a":2,"b":1}})");
  EXPECT_EQ(reply_envelope(Reply{OrderedJson{{"b", 1}, {"a", 2}}}),
            R"({"ok":true,"value":{"b":1,"a":2}})");
  EXPECT_EQ(reply_envelope(Reply{Json(nullptr)}), R"({"ok":true,"value":null})");
  EXPECT_EQ(reply_envelope(fail("Command plugin:x|y not found")),
            R"({"error":"Command plugin:x|y not found","ok":false})");
  // Invalid UTF-8 in a plugin's text becomes U+FFFD instead of losing the reply.
  EXPECT_EQ(reply_envelope(fail("printer \xFF")),
            "{\"error\":\"printer \xEF\xBF\xBD\",\"ok\":false}");
}

struct LiteralCase {
  std::string input;
  std::string literal;
};

class ScriptLiteral : public ::testing::TestWithParam<LiteralCase> {};

// Golden literals worked out by hand: each is one JavaScript string and one JSON string whose
// value is the input (with ill-formed UTF-8 replaced), and nothing in it can end a script
// element or a string.
TEST_P(ScriptLiteral, EscapesHostileText) {
  const auto& [input, literal] = GetParam();
  const std::string made = script_string_literal(input);
  EXPECT_EQ(made, literal);
  const Json back = Json::parse(made);
  ASSERT_TRUE(back.is_string());
  for (const char byte : made) EXPECT_GE(static_cast<unsigned char>(byte), 0x20) << made;
  EXPECT_EQ(made.find('<'), std::string::npos);
  EXPECT_EQ(made.find("\xE2\x80\xA8"), std::string::npos);
  EXPECT_EQ(made.find("\xE2\x80\xA9"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, ScriptLiteral,
    ::testing::Values(
        LiteralCase{"plain", R"("plain")"},
        LiteralCase{R"(say "hi" \ bye)", R"("say \"hi\" \\ bye")"},
        LiteralCase{"</script><script>alert(1)</script>",
                    R"("\u003c/script\u003e\u003cscript\u003ealert(1)\u003c/script\u003e")"},
        LiteralCase{R"("); alert(document.cookie); (")", R"("\"); alert(document.cookie); (\"")"},
        LiteralCase{"line\u2028para\u2029end", R"("line\u2028para\u2029end")"},
        LiteralCase{"\x01\t\n\r\x1F\x7F"s, R"("\u0001\u0009\u000a\u000d\u001f\u007f")"},
        LiteralCase{"nul\0byte"s, R"("nul\u0000byte")"},
        LiteralCase{"a & b > c", R"("a \u0026 b \u003e c")"}, LiteralCase{"ñandú €", "\"ñandú €\""},
        LiteralCase{"emoji \xF0\x9F\x98\x80", "\"emoji \xF0\x9F\x98\x80\""},
        // Ill-formed UTF-8: a lone continuation byte, a truncated sequence, an
        // overlong "/", an encoded surrogate and a byte that never occurs.
        LiteralCase{"x\x80y", R"("x\ufffdy")"}, LiteralCase{"\xE2\x82", R"("\ufffd")"},
        LiteralCase{"\xC0\xAF", R"("\ufffd\ufffd")"},
        LiteralCase{"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},
        LiteralCase{"\xFF\"", R"("\ufffd\"")"}));

TEST(DeliveryScript, PassesTheMessageAsOneLiteralToTheDeliveryFunction) {
  const std::string script =
      delivery_script(7, Json{{"payload", "</script>\u2028\"); evil(); (\""}});
  const std::string prefix = "window.__SHELL_INTERNALS__.deliver(";
  ASSERT_TRUE(script.starts_with(prefix)) << script;
  ASSERT_TRUE(script.ends_with(");")) << script;
  const std::string literal = script.substr(prefix.size(), script.size() - prefix.size() - 2);
  const Json payload = Json::parse(Json::parse(literal).get<std::string>());
  EXPECT_EQ(payload,
            (Json{{"id", 7}, {"message", {{"payload", "</script>\u2028\"); evil(); (\""}}}}));
}

TEST(InjectedScript, CallsTheFunctionWithItsConfigurationAsData) {
  const std::string expected =
      R"X(((function (c) {})
)("{\"key\":\"k\\\"\u003c/script\u003e\",\"label\":\"main\"}");
)X";
  // Whether or not the source ends its expression with a semicolon, the call stays one call.
  for (const std::string_view source : {"(function (c) {})", "(function (c) {});\n"}) {
    EXPECT_EQ(script_with_config(source, Json{{"key", "k\"</script>"}, {"label", "main"}}),
              expected)
        << source;
  }
}

TEST(BridgeMessage, ReadsKeyCommandAndArguments) {
  auto message = parse_bridge_message(
      R"({"key":"k","cmd":"plugin:store|get","args":{"rid":1},"options":null})");
  ASSERT_TRUE(message.ok());
  EXPECT_EQ(message->key, "k");
  EXPECT_EQ(message->command, "plugin:store|get");
  EXPECT_EQ(message->args, (Json{{"rid", 1}}));
  EXPECT_EQ(parse_bridge_message(R"({"key":"k","cmd":"greet"})")->args, Json::object());

  for (const std::string_view bad :
       {"", "not json", "[]", R"({"cmd":"greet"})", R"({"key":"k","cmd":3})"}) {
    const auto rejected = parse_bridge_message(bad);
    ASSERT_FALSE(rejected.ok()) << bad;
    EXPECT_EQ(rejected.error(), "Malformed bridge message");
  }
}

TEST(BridgeMessage, RefusesValuesNestedTooDeeplyOrTooLarge) {
  const auto with_args = [](std::size_t depth, std::string_view inside = "") {
    return R"({"key":"k","cmd":"plugin:store|set","args":)" + std::string(depth, '[') +
           std::string(inside) + std::string(depth, ']') + "}";
  };
  // The message object is the first level; brackets inside a string are text.
  const auto deepest = parse_bridge_message(with_args(kMaxBridgeNesting - 1, R"("[[[{{{\"[")"));
  ASSERT_TRUE(deepest.ok()) << deepest.error();
  const std::string too_deep =
      "Bridge message nested too deeply: at most 128 levels of arrays and objects";
  EXPECT_EQ(parse_bridge_message(with_args(kMaxBridgeNesting)).error(), too_deep);
  EXPECT_EQ(parse_bridge_message(with_args(100'000)).error(), too_deep);

  std::string huge = R"({"key":"k","cmd":"greet","args":{"name":")";
  huge.append(kMaxBridgeMessageBytes - huge.size() - 3, 'x').append(R"("}})");
  EXPECT_TRUE(parse_bridge_message(huge).ok());
  // One character, not a C string: GCC 12 reports a false -Wrestrict for that at -O3.
  huge.insert(huge.end() - 3, 'x');
  EXPECT_EQ(parse_bridge_message(huge).error(),
            "Bridge message too large: 67108865 bytes, at most 67108864");
}

TEST(ChannelArgument, IsTheChannelPrefixAndADecimalId) {
  EXPECT_EQ(channel_callback_id(Json("__CHANNEL__:12")), 12U);
  EXPECT_EQ(channel_callback_id(Json("__CHANNEL__:0")), 0U);
  for (const Json& bad : {Json("__CHANNEL__:"), Json("__CHANNEL__:1x"), Json("__CHANNEL__:-1"),
                          Json("__CHANNEL__:99999999999"), Json("CHANNEL:1"), Json(12)}) {
    EXPECT_FALSE(channel_callback_id(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace qv::shell
