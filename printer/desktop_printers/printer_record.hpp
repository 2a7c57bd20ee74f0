#pragma once
// How one printer listed by the spooler becomes the record the front end receives.

#include <cstdint>
#include <string>
#include <string_view>

#include "printer/desktop_printers/spooler.hpp"
#include "printer/printer_info.hpp"

namespace qv::printer {

// "Network", "USB", "Parallel", "Serial" or "Other", judged from the port name alone.
std::string_view interface_type_for_port(std::string_view port);

// The text of a printer's status word. The word is matched whole: a printer reporting
// several conditions at once is "Unknown" rather than one of them picked at random.
std::string_view status_text(std::uint32_t status);

PrinterInfo to_printer_info(const SpoolerPrinter& printer);

}  // namespace qv::printer
