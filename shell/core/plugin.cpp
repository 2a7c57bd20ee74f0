#include "shell/core/plugin.hpp"

namespace qv::shell {

std::string invalid_args_message(std::string_view argument, std::string_view command,
                                 std::string_view reader_message) {
  std::string text = "invalid args `";
  text.append(argument).append("` for command `").append(command).append("`: ").append(reader_message);
  return text;
}

}  // namespace qv::shell
