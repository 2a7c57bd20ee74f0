/*
 * Turns one entry of a spooler listing into the UTF-8 record callers receive. to_printer_info
 * converts the texts, derives the interface type from the converted port and looks the status word
 * up in a table. Both lookups keep no state and return views of string literals, so their results
 * outlive the arguments, and input they don't recognise gives "Other" or "Unknown" instead of an
 * error.
 */
#include "printer/desktop_printers/printer_record.hpp"

#include <array>
#include <utility>

#include "printer/desktop_printers/utf16.hpp"

namespace qv::printer {

std::string_view interface_type_for_port(std::string_view port) {
  // Order matters: "IP_" ports and anything with a colon (host:port, but also FILE: and
  // COM1:) are network ports before any prefix is looked at.
  if (port.size() >= 3 && port.starts_with("IP_")) return "Network";
  if (port.find(':') != std::string_view::npos) return "Network";
  if (port.size() < 3) return "Other";
  if (port.starts_with("WSD")) return "Network";
  if (port.starts_with("USB")) return "USB";
  if (port.starts_with("LPT")) return "Parallel";
  // Matching is case-sensitive and reached only without a colon: "COM1" is "Serial", while "com1"
  // falls through to "Other".
  if (port.starts_with("COM")) return "Serial";
  return "Other";
}

std::string_view status_text(std::uint32_t status) {
  static constexpr std::array<std::pair<std::uint32_t, std::string_view>, 25> kTexts{{
      {0x0, "Idle"},
      {0x1, "Paused"},
      {0x2, "Error"},
      {0x4, "Pending Deletion"},
      {0x8, "Paper Jam"},
      {0x10, "Paper Out"},
      {0x20, "Manual Feed"},
      {0x40, "Paper Problem"},
      {0x80, "Offline"},
      {0x100, "IO Active"},
      {0x200, "Printing"},  // busy
      {0x400, "Printing"},
      {0x800, "Output Bin Full"},
      {0x1000, "Not Available"},
      {0x2000, "Waiting"},
      {0x4000, "Processing"},
      {0x8000, "Initializing"},
      {0x10000, "Warming Up"},
      {0x20000, "Toner Low"},
      {0x40000, "No Toner"},
      {0x80000, "Page Punt"},
      {0x100000, "User Intervention"},
      {0x200000, "Out of Memory"},
      {0x400000, "Offline"},  // door open
      {0x800000, "Server Unknown"},
  }};
  // Idle is an ordinary entry for 0. A word of 0x3, paused and in error together, equals no entry
  // and falls through to "Unknown".
  for (const auto& [word, text] : kTexts) {
    if (word == status) return text;
  }
  return "Unknown";
}

PrinterInfo to_printer_info(const SpoolerPrinter& printer) {
  std::string port = to_utf8(printer.port);
  // Has to run before the port is moved into the identifier below.
  std::string interface_type(interface_type_for_port(port));
  return PrinterInfo{
      .name = to_utf8(printer.name),
      .interface_type = std::move(interface_type),
      .identifier = std::move(port),
      .status = std::string(status_text(printer.status)),
  };
}

}  // namespace qv::printer
