#include "printer/desktop_printers/printers.hpp"

#include <cstddef>
#include <string>
#include <utility>

#include "common/log.hpp"
#include "printer/desktop_printers/printer_record.hpp"
#include "printer/desktop_printers/spooler.hpp"
#include "printer/desktop_printers/spooler_handles.hpp"
#include "printer/desktop_printers/utf16.hpp"

namespace qv::printer {
namespace {

constexpr std::string_view kLogTarget = "printer::desktop_printers";

std::string quoted(std::string_view printer_name) {
  std::string text;
  text.reserve(printer_name.size() + 2);
  text += '\'';
  text += printer_name;
  text += '\'';
  return text;
}

std::string describe_list(const std::vector<PrinterInfo>& printers) {
  std::string text = "[";
  for (const PrinterInfo& printer : printers) {
    if (text.size() > 1) text += ", ";
    text += "{name: " + quoted(printer.name) + ", interface_type: " + printer.interface_type +
            ", identifier: " + quoted(printer.identifier) + ", status: " + printer.status + "}";
  }
  return text + "]";
}

}  // namespace

Result<std::vector<PrinterInfo>> get_printers_info(Spooler& spooler) {
  // The first call only learns the size; its failure for want of a buffer is expected. Any
  // other failure means the spooler could not be asked, and that must not look like a
  // machine without printers.
  const EnumResult probe = spooler.enum_printers({});
  if (!probe.ok) {
    SpoolerError error = spooler.last_error();
    if (error.code != kErrorInsufficientBuffer) return fail(describe(error));
  }
  if (probe.bytes_needed == 0) return std::vector<PrinterInfo>{};

  std::vector<std::byte> buffer(probe.bytes_needed);
  const EnumResult listed = spooler.enum_printers(buffer);
  if (!listed.ok) return fail(describe(spooler.last_error()));

  const std::size_t needed = std::size_t{listed.count} * spooler.printer_record_size();
  if (buffer.size() < needed) {
    return fail("Buffer too small: have " + std::to_string(buffer.size()) + " bytes, need " +
                std::to_string(needed) + " for " + std::to_string(listed.count) + " printers");
  }

  std::vector<PrinterInfo> printers;
  printers.reserve(listed.count);
  for (std::size_t index = 0; index < listed.count; ++index) {
    printers.push_back(to_printer_info(spooler.printer_record(buffer, index)));
  }
  log::debug(kLogTarget, "Found ", printers.size(), " printers");
  if (log::listening()) log::debug(kLogTarget, "Printers: ", describe_list(printers));
  return printers;
}

Status print_raw_data(Spooler& spooler, std::string_view printer_name,
                      std::span<const std::uint8_t> bytes) {
  const std::string name = quoted(printer_name);
  // Failures are returned, not logged: the service that hands them out logs them once.
  log::debug(kLogTarget, "Sending raw data to printer ", name, " (", bytes.size(), " bytes)");
  QV_TRY_ASSIGN(OpenedPrinter printer, OpenedPrinter::open(spooler, to_utf16(printer_name)));
  log::debug(kLogTarget, "Printer ", name, " opened");
  QV_TRY_ASSIGN(OpenedDocument document,
                OpenedDocument::start(std::move(printer), DocumentInfo{u"Raw Print Job", u"RAW"}));
  log::debug(kLogTarget, "Started print job ", document.job_id());
  QV_TRY_ASSIGN(OpenedPage page, OpenedPage::start(std::move(document)));
  QV_TRY_ASSIGN(const std::uint32_t written, page.write(bytes));
  log::debug(kLogTarget, "Wrote ", written, " bytes to printer ", name);
  // A spooler that takes fewer bytes than it was given has lost part of the receipt; that
  // must reach the caller as a failure, not as a printed receipt.
  if (written != bytes.size()) {
    return fail("Incomplete write to printer " + name + ": " + std::to_string(written) + " of " +
                std::to_string(bytes.size()) + " bytes accepted");
  }
  QV_TRY(std::move(page).end());
  log::debug(kLogTarget, "Successfully completed print job on ", name);
  return {};
}

Result<std::vector<PrinterInfo>> get_printers_info() {
  return get_printers_info(*make_platform_spooler());
}

Status print_raw_data(std::string_view printer_name, std::span<const std::uint8_t> bytes) {
  return print_raw_data(*make_platform_spooler(), printer_name, bytes);
}

}  // namespace qv::printer
