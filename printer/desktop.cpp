/*
 * Connects rendering to printing: a request is first rendered completely into bytes, and only then
 * passed to the spooler under the printer name it carries. Jobs and test pages differ in their
 * renderer and share the sending step. The spooler is reached through two stored callables, so the
 * service itself does not depend on a platform. Failures are logged here and returned to the
 * caller as results.
 */
#include "printer/desktop.hpp"

#include <string>

#include "common/log.hpp"
#include "printer/commands_esc_pos/document.hpp"
#include "printer/desktop_printers/printers.hpp"
#include "printer/desktop_printers/spooler.hpp"
#include "printer/test_page/test_page.hpp"

namespace qv::printer {
namespace {

// This service is the one layer that logs the printer's failures: the renderer and the spooler
// below it return theirs unlogged.
constexpr std::string_view kLogTarget = "printer::desktop";

// Logs with a prefix, but returns the spooler's own failure text unchanged.
Status send(const SpoolerAccess& spooler, std::string_view printer, const Bytes& bytes) {
  Status printed = spooler.print_raw_data(printer, bytes);
  if (!printed) log::error(kLogTarget, "Error printing raw data: ", printed.error());
  return printed;
}

}  // namespace

SpoolerAccess platform_spooler() {
  // The service is made once per start, the moment to clear a killed predecessor's leftovers.
  clean_up_platform_spooler();
  return {[] { return get_printers_info(); },
          [](std::string_view name, std::span<const std::uint8_t> bytes) {
            return print_raw_data(name, bytes);
          }};
}

Status ThermalPrinter::print_job(const PrintJobRequest& request) const {
  Result<Bytes> document = generate_document(request);
  if (!document) {
    log::error(kLogTarget, "Error generating document: ", document.error());
    // Returning here means a job that fails to render never reaches the spooler, so no part of it
    // is printed.
    return document.failure();
  }
  return send(spooler_, request.printer, *document);
}

Result<std::vector<PrinterInfo>> ThermalPrinter::list_printers() const {
  Result<std::vector<PrinterInfo>> printers = spooler_.get_printers_info();
  if (!printers) {
    // Unlike the print calls, the prefix goes to the caller too, so the text is built once for
    // both the log and the result.
    std::string text = "Error getting printers info: " + printers.error();
    log::error(kLogTarget, text);
    return fail(std::move(text));
  }
  return printers;
}

Status ThermalPrinter::print_test_page(const TestPrintRequest& request) const {
  Result<Bytes> page = generate_test_document(request);
  if (!page) {
    log::error(kLogTarget, "Error generating test document: ", page.error());
    return page.failure();
  }
  return send(spooler_, request.printer_info.printer, *page);
}

Result<ThermalPrinter> create_thermal_printer(SpoolerAccess spooler) {
  // Calling an empty std::function throws, so a missing operation is refused here as an ordinary
  // failure instead of surfacing at the first print or listing.
  if (!spooler.get_printers_info || !spooler.print_raw_data) {
    return fail("The printer service needs a spooler");
  }
  return ThermalPrinter(std::move(spooler));
}

}  // namespace qv::printer
