#include "printer/desktop_printers/spooler.hpp"

#include <string_view>

namespace qv::printer {

std::string describe(const SpoolerError& error) {
  // System messages end in a line break and sometimes a space; the caller shows one line.
  std::string_view message = error.message;
  while (!message.empty() &&
         (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.remove_suffix(1);
  }
  if (message.empty()) message = "Unknown error";
  std::string text(message);
  text += " (os error ";
  text += std::to_string(error.code);
  text += ')';
  return text;
}

}  // namespace qv::printer
