#pragma once
// The printer service object: renders a job and hands the bytes to the spooler, lists the
// printers, prints the test page. It keeps nothing between calls, so calls from several
// workers at once need no lock.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "printer/job.hpp"

namespace qv::printer {

// The two spooler operations the service needs; the platform's own, or a fake in tests.
struct SpoolerAccess {
  std::function<Result<std::vector<PrinterInfo>>()> get_printers_info;
  std::function<Status(std::string_view printer_name, std::span<const std::uint8_t> bytes)>
      print_raw_data;
};

// Through the platform's spooler, after clearing what a killed process left in it.
SpoolerAccess platform_spooler();

class ThermalPrinter {
 public:
  explicit ThermalPrinter(SpoolerAccess spooler) : spooler_(std::move(spooler)) {}

  // Renders the job and sends it as one raw document. Fails with the renderer's text or
  // the spooler's.
  [[nodiscard]] Status print_job(const PrintJobRequest& request) const;
  // The local printers; a failure reads "Error getting printers info: " + the reason.
  [[nodiscard]] Result<std::vector<PrinterInfo>> list_printers() const;
  // The test page to the printer of `printer_info`.
  [[nodiscard]] Status print_test_page(const TestPrintRequest& request) const;

 private:
  SpoolerAccess spooler_;
};

Result<ThermalPrinter> create_thermal_printer(SpoolerAccess spooler = platform_spooler());

}  // namespace qv::printer
