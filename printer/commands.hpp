#pragma once
// The receipt printer service as a shell plugin: "thermal-printer" with its three commands.

#include <functional>

#include "printer/desktop.hpp"
#include "shell/core/plugin.hpp"

namespace qv::printer {

// Registered by the shell's start-up after the platform plugins.
shell::Plugin thermal_printer_init();

// The same plugin over a given spooler (tests and diagnostics use a fake or a folder).
shell::Plugin thermal_printer_init(std::function<SpoolerAccess()> spooler);

}  // namespace qv::printer
