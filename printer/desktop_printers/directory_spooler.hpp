#pragma once
// The spooler that stands in for the Windows print spooler where there is none: a folder
// holds the list of printers and receives the finished jobs.
//
// The printers are defined by "printers.json" in the folder, a JSON array of
//   {"name": "Caja", "port": "USB001", "status": 0, "target": "/dev/usb/lp0"}
// where only "name" is required; "port" (default "") and "status" (the printer's status
// word, default 0) are what the printer list reports, and "target" says where a job goes:
// absent, a job is written to a hidden temporary file in "jobs/" and renamed to
// "<time>-<process>-<job>.prn" there when the document ends, so a job file is always whole;
// given, the job is appended to that existing file or device (a path relative to the folder
// is taken inside it). The spool never creates a target, so an unplugged printer's device
// fails instead of becoming a plain file that nobody prints.
//
// A printer is found only by looking its name up in the list; a name never becomes a path.
// Failures use the Windows spooler's codes where the spooler has one (1801 for an unknown
// printer, 13 for an unreadable printers file, 6 for a call on a handle it did not hand
// out) and the system's errno with its text for file-system failures.
//
// A file or device target that takes no data for the write time limit (a printer that is off
// or jammed, a pipe nobody reads) fails the job with code 1460 instead of blocking its thread.
// A job that fails or is abandoned leaves a plain-file target as long as it was before.
//
// One instance serves one thread: its last error and open handles are its own.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "printer/desktop_printers/spooler.hpp"

namespace qv::printer {

inline constexpr std::string_view kPrintersFileName = "printers.json";
inline constexpr std::chrono::milliseconds kDefaultWriteTimeout{30'000};

// Removes the temporary job files in "jobs/" that a killed process left behind; the files of
// a job another running process is writing stay.
void remove_abandoned_spool_files(const std::filesystem::path& folder);

class DirectorySpooler final : public Spooler {
 public:
  explicit DirectorySpooler(std::filesystem::path folder,
                            std::chrono::milliseconds write_timeout = kDefaultWriteTimeout);
  DirectorySpooler(const DirectorySpooler&) = delete;
  DirectorySpooler& operator=(const DirectorySpooler&) = delete;
  DirectorySpooler(DirectorySpooler&&) = delete;
  DirectorySpooler& operator=(DirectorySpooler&&) = delete;
  ~DirectorySpooler() override;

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
  SpoolerError last_error() override;

 private:
  struct Printer;
  struct Document;
  struct Session;

  bool load_printers(std::vector<Printer>& printers);
  Session* find_session(SpoolerHandle handle, bool needs_document);
  bool fail_with(std::uint32_t code, std::string message);
  bool fail_with(std::uint32_t code);  // with the Windows spooler's text for the code
  bool fail_with_errno(int error_number);
  bool open_target(Session& session);
  bool open_spool_file(Session& session);
  bool wait_until_writable(int fd);
  static void truncate_target(const Session& session, off_t length);

  std::filesystem::path folder_;
  std::chrono::milliseconds write_timeout_;
  std::map<SpoolerHandle, std::unique_ptr<Session>> sessions_;
  SpoolerError last_error_;
};

}  // namespace qv::printer
