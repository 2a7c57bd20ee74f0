#pragma once
// The receipt printer service as a shell plugin: "thermal-printer" with its three commands.

#include "shell/core/plugin.hpp"

namespace qv::printer {

// Registered by the shell's start-up after the platform plugins.
shell::Plugin thermal_printer_init();

}  // namespace qv::printer
