#pragma once
// The printer service's way to the printers: list the ones installed on this machine, and
// hand one finished document to a printer as a single raw job whose bytes the driver
// passes through untouched. Failures carry the spooler's text, "<message> (os error N)".

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "printer/printer_info.hpp"

namespace qv::printer {

class Spooler;

// Through the platform's spooler (the Windows print spooler, or the directory spool
// elsewhere). Each call opens and closes what it needs, so calls may run concurrently.
Result<std::vector<PrinterInfo>> get_printers_info();
Status print_raw_data(std::string_view printer_name, std::span<const std::uint8_t> bytes);

// The same through a given spooler.
Result<std::vector<PrinterInfo>> get_printers_info(Spooler& spooler);
Status print_raw_data(Spooler& spooler, std::string_view printer_name,
                      std::span<const std::uint8_t> bytes);

}  // namespace qv::printer
