// Stands in for the receipt printer service in builds without it: the plugin exists under its
// name and every command answers that the platform is unsupported.
#include "shell/core/plugin.hpp"

namespace qv::printer {

shell::Plugin thermal_printer_init() {
  const auto unsupported = [](const shell::CommandCall&) -> Result<shell::Json> {
    return fail("Unsupported platform");
  };
  return shell::Plugin{"thermal-printer",
                       {{"print_thermal_printer", shell::Execution::Worker, unsupported},
                        {"list_thermal_printers", shell::Execution::Worker, unsupported},
                        {"test_thermal_printer", shell::Execution::Worker, unsupported}},
                       {}};
}

}  // namespace qv::printer
