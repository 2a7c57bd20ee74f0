/*
 * Answers the application's own commands: app_invoke_handler picks the function by name, and greet
 * checks its arguments before building the reply.
 */
#include "shell/core/app_command.hpp"

#include <string>

namespace qv::shell {
namespace {

Result<Json> greet(const Json& args) {
  const auto name = args.is_object() ? args.find("name") : args.end();
  // Arguments that are no object get the same missing-key message as an object without "name".
  if (!args.is_object() || name == args.end()) {
    return fail(invalid_args_message("name", "greet", "command greet missing required key name"));
  }
  if (!name->is_string()) {
    return fail(invalid_args_message(
        "name", "greet",
        "invalid type: " + std::string(name->type_name()) + ", expected a string"));
  }
  return Json("Hello, " + name->get<std::string>() + "! This greeting comes from the shell.");
}

}  // namespace

std::optional<Result<Json>> app_invoke_handler(std::string_view command, const Json& args) {
  if (command == "greet") return greet(args);
  return std::nullopt;
}

}  // namespace qv::shell
