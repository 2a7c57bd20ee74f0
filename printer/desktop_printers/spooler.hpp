#pragma once
// The print spooler as the printer back end sees it: the eight calls it makes, and the
// spooler's last error. The listing and printing logic is written once against this
// interface; the Windows adapter forwards each call to the real spooler, other platforms
// get a directory spool in its place, and tests get a fake that can fail at any step.
//
// The calls keep the spooler's own conventions (a boolean or zero result for failure, the
// reason kept as the last error, two-call size negotiation for the printer list) so that the
// logic above them behaves exactly as it would against the real spooler.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace qv::printer {

// An open printer; its meaning belongs to the spooler that handed it out.
using SpoolerHandle = void*;

// The fields of one listed printer that the back end reads.
struct SpoolerPrinter {
  std::u16string name;
  std::u16string port;
  std::uint32_t status = 0;
};

// What a raw document is started with; no output file is ever requested.
struct DocumentInfo {
  std::u16string document_name;
  std::u16string datatype;
};

struct EnumResult {
  bool ok = false;
  std::uint32_t bytes_needed = 0;
  std::uint32_t count = 0;
};

struct SpoolerError {
  std::uint32_t code = 0;
  std::string message;  // UTF-8, as the platform words it
};

// Error codes that the back ends share with the Windows spooler.
inline constexpr std::uint32_t kErrorInvalidHandle = 6;
inline constexpr std::uint32_t kErrorInvalidData = 13;
inline constexpr std::uint32_t kErrorInsufficientBuffer = 122;
inline constexpr std::uint32_t kErrorTimeout = 1460;
inline constexpr std::uint32_t kErrorInvalidPrinterName = 1801;

class Spooler {
 public:
  Spooler() = default;
  Spooler(const Spooler&) = delete;
  Spooler& operator=(const Spooler&) = delete;
  Spooler(Spooler&&) = delete;
  Spooler& operator=(Spooler&&) = delete;
  virtual ~Spooler() = default;

  // Lists the printers installed on this machine with their level-2 details into `buffer`.
  // With a buffer too small (an empty one to ask) it fails and reports the bytes needed.
  virtual EnumResult enum_printers(std::span<std::byte> buffer) = 0;
  // The size of one record in a filled listing buffer, and the fields of record `index`.
  [[nodiscard]] virtual std::size_t printer_record_size() const = 0;
  [[nodiscard]] virtual SpoolerPrinter printer_record(std::span<const std::byte> buffer,
                                                      std::size_t index) const = 0;

  // `name` may hold any character; a name the platform cannot pass whole fails as unknown.
  virtual bool open_printer(const std::u16string& name, SpoolerHandle& handle) = 0;
  // Returns the job id, 0 on failure.
  virtual std::uint32_t start_doc_printer(SpoolerHandle handle, const DocumentInfo& info) = 0;
  virtual bool start_page_printer(SpoolerHandle handle) = 0;
  virtual bool write_printer(SpoolerHandle handle, std::span<const std::uint8_t> bytes,
                             std::uint32_t& written) = 0;
  virtual bool end_page_printer(SpoolerHandle handle) = 0;
  virtual bool end_doc_printer(SpoolerHandle handle) = 0;
  virtual bool close_printer(SpoolerHandle handle) = 0;

  // The reason of the last failed call made through this spooler on this thread.
  virtual SpoolerError last_error() = 0;
};

// The spooler of the platform the program runs on.
std::unique_ptr<Spooler> make_platform_spooler();
// Once at start-up: clears what a killed process left in the platform's spool.
void clean_up_platform_spooler();

// "<message> (os error <code>)", the text every spooler failure reaches the caller with.
std::string describe(const SpoolerError& error);

}  // namespace qv::printer
