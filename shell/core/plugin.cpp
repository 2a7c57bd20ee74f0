/*
 * Reads a command's arguments out of its JSON and words the errors. string_arg and id_arg both
 * start from required_arg, which settles absence, and then check the type themselves, so a handler
 * gets either a usable value or a failure text built by invalid_args_message.
 */
#include "shell/core/plugin.hpp"

namespace qv::shell {

std::string invalid_args_message(std::string_view argument, std::string_view command,
                                 std::string_view reader_message) {
  std::string text = "invalid args `";
  text.append(argument)
      .append("` for command `")
      .append(command)
      .append("`: ")
      .append(reader_message);
  return text;
}

Json reply_document(const Reply& reply) {
  return std::visit([](const auto& value) { return Json(value); }, reply);
}

Result<Json> required_arg(const CommandCall& call, std::string_view name) {
  if (call.args.is_object()) {
    // An explicit null counts as missing, so {"id": null} and {} fail with the same text.
    if (const auto found = call.args.find(name); found != call.args.end() && !found->is_null())
      return *found;
  }
  return fail(invalid_args_message(
      name, call.command,
      "command " + std::string(call.command) + " missing required key " + std::string(name)));
}

Result<std::string> string_arg(const CommandCall& call, std::string_view name) {
  QV_TRY_ASSIGN(auto value, required_arg(call, name));
  if (!value.is_string()) {
    return fail(invalid_args_message(
        name, call.command,
        "invalid type: " + std::string(value.type_name()) + ", expected a string"));
  }
  return value.get<std::string>();
}

Result<std::uint32_t> id_arg(const CommandCall& call, std::string_view name) {
  QV_TRY_ASSIGN(auto value, required_arg(call, name));
  // A parsed 7 is stored as unsigned, while a Json built from a signed int is stored as signed, so
  // both forms are range-checked before the narrowing get below. 4294967295 passes; 4294967296, -1
  // and 7.0 (a float) fail.
  const bool in_range = value.is_number_unsigned()
                            ? value.get<std::uint64_t>() <= UINT32_MAX
                            : value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
                                  value.get<std::int64_t>() <= INT64_C(0xFFFFFFFF);
  if (!in_range) {
    // The replace handler keeps dump from throwing when the refused value holds invalid UTF-8.
    return fail(invalid_args_message(
        name, call.command,
        "invalid value: " + value.dump(-1, ' ', false, Json::error_handler_t::replace) +
            ", expected u32"));
  }
  return value.get<std::uint32_t>();
}

}  // namespace qv::shell
