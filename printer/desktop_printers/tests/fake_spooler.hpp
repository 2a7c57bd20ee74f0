#pragma once
// A spooler for tests: it keeps its printers in memory, records every call in order, and
// fails whichever step a test names. Clean-up calls leave a last error of their own, so a
// test sees whether the reason of a failure was read before clean-up began.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "printer/desktop_printers/spooler.hpp"

namespace qv::printer::testing {

enum class Step { Enum, Open, StartDoc, StartPage, Write, EndPage, EndDoc, Close };

class FakeSpooler final : public Spooler {
 public:
  // Set up by the test.
  std::vector<SpoolerPrinter> printers;
  std::optional<Step> fail_at;
  int fail_after = 0;                           // calls of that step that succeed before it fails
  std::optional<std::uint32_t> count_override;  // what a listing reports as its count
  std::optional<std::uint32_t> accept_bytes;    // what a write reports as written

  // Seen by the test: one entry per call ("open Caja", "start_doc", "write 3", ...).
  std::vector<std::string> calls;
  std::u16string opened_name;
  DocumentInfo document;
  std::vector<std::uint8_t> received;

  // The error each step fails with: code 100 + its position, text "<step> failed".
  static SpoolerError error_of(Step step);

  EnumResult enum_printers(std::span<std::byte> buffer) override;
  [[nodiscard]] std::size_t printer_record_size() const override;
  [[nodiscard]] SpoolerPrinter printer_record(std::span<const std::byte> buffer,
                                              std::size_t index) const override;
  bool open_printer(const std::u16string& name, SpoolerHandle& handle) override;
  std::uint32_t start_doc_printer(SpoolerHandle handle, const DocumentInfo& info) override;
  bool start_page_printer(SpoolerHandle handle) override;
  bool write_printer(SpoolerHandle handle, std::span<const std::uint8_t> bytes,
                     std::uint32_t& written) override;
  bool end_page_printer(SpoolerHandle handle) override;
  bool end_doc_printer(SpoolerHandle handle) override;
  bool close_printer(SpoolerHandle handle) override;
  SpoolerError last_error() override { return last_error_; }

 private:
  // Records the call and reports whether it goes through; a failing step leaves its error.
  bool step(Step step, std::string call, SpoolerHandle handle);

  int handle_target_ = 0;  // what handles point at, so a wrong handle shows up
  SpoolerError last_error_;
};

}  // namespace qv::printer::testing
