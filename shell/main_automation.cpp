// The test build of the program: with --automation it lets WebKitWebDriver drive its window,
// so end-to-end tests run the real shell, bridge, front end and printer service together.
#include <string_view>

#include "shell/app/run.hpp"

int main(int argc, char** argv) {
  qv::shell::ShellParts parts;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--automation") parts.automation = qv::shell::Automation::On;
  }
  return qv::shell::run(parts);
}
