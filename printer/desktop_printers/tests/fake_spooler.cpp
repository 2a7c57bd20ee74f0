/*
 * Turns each spooler call into a pass through step(), which logs the call and decides whether it
 * goes through. The spooler methods then add only what success brings: a filled listing, a handle,
 * a job number or the bytes received. Reading records back from a listing leaves the log and the
 * last error alone.
 */
#include "printer/desktop_printers/tests/fake_spooler.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "printer/desktop_printers/printer_table.hpp"

namespace qv::printer::testing {
namespace {

// Indexed by the value of Step, so both must keep the same order: Step::Write is 4 and gives
// "write failed" with code 104.
constexpr std::array<std::string_view, 8> kStepNames{"enum",  "open",     "start_doc", "start_page",
                                                     "write", "end_page", "end_doc",   "close"};

// What a successful call leaves behind, standing for the spooler's habit of keeping or
// overwriting the last error as it pleases.
const SpoolerError kLeftover{.code = 9999, .message = "Leftover error of a later call."};

}  // namespace

SpoolerError FakeSpooler::error_of(Step step) {
  const auto position = static_cast<std::size_t>(step);
  // A system message ends in a line break, which the caller must not show.
  return SpoolerError{.code = static_cast<std::uint32_t>(100 + position),
                      .message = std::string(kStepNames[position]) + " failed\r\n"};
}

bool FakeSpooler::step(Step step, std::string call, SpoolerHandle handle) {
  calls.push_back(std::move(call));
  // Enum and Open run before there is a handle. A wrong handle does not fail the call; it marks
  // the log entry, which then no longer equals the one a test expects.
  if (step != Step::Enum && step != Step::Open && handle != &handle_target_) {
    calls.back() += " (wrong handle)";
  }
  // The countdown moves only on calls of the named step. With fail_after at 1 the first such call
  // passes and the second and later ones fail.
  if (fail_at == step && fail_after-- <= 0) {
    last_error_ = error_of(step);
    return false;
  }
  last_error_ = kLeftover;
  return true;
}

EnumResult FakeSpooler::enum_printers(std::span<std::byte> buffer) {
  if (!step(Step::Enum, "enum " + std::to_string(buffer.size()), nullptr)) return EnumResult{};
  EnumResult result = printer_table::write(printers, buffer);
  // Has to follow step(), which has just set the leftover error.
  if (!result.ok)
    last_error_ =
        SpoolerError{.code = kErrorInsufficientBuffer, .message = "Buffer too small.\r\n"};
  if (result.ok && count_override) result.count = *count_override;
  return result;
}

std::size_t FakeSpooler::printer_record_size() const { return printer_table::kRecordSize; }

SpoolerPrinter FakeSpooler::printer_record(std::span<const std::byte> buffer,
                                           std::size_t index) const {
  return printer_table::read(buffer, index);
}

bool FakeSpooler::open_printer(const std::u16string& name, SpoolerHandle& handle) {
  opened_name = name;
  // The name is already noted, so a test can see it even when opening fails; the handle is then
  // left as it was.
  if (!step(Step::Open, "open", nullptr)) return false;
  handle = &handle_target_;
  return true;
}

std::uint32_t FakeSpooler::start_doc_printer(SpoolerHandle handle, const DocumentInfo& info) {
  document = info;
  return step(Step::StartDoc, "start_doc", handle) ? 42 : 0;
}

bool FakeSpooler::start_page_printer(SpoolerHandle handle) {
  return step(Step::StartPage, "start_page", handle);
}

bool FakeSpooler::write_printer(SpoolerHandle handle, std::span<const std::uint8_t> bytes,
                                std::uint32_t& written) {
  if (!step(Step::Write, "write " + std::to_string(bytes.size()), handle)) return false;
  written = accept_bytes.value_or(static_cast<std::uint32_t>(bytes.size()));
  // Keeps the accepted front part of the latest write only, so accept_bytes must not exceed the
  // size of that write.
  received.assign(bytes.begin(), bytes.begin() + written);
  return true;
}

bool FakeSpooler::end_page_printer(SpoolerHandle handle) {
  return step(Step::EndPage, "end_page", handle);
}
bool FakeSpooler::end_doc_printer(SpoolerHandle handle) {
  return step(Step::EndDoc, "end_doc", handle);
}
bool FakeSpooler::close_printer(SpoolerHandle handle) { return step(Step::Close, "close", handle); }

}  // namespace qv::printer::testing
