#include "printer/desktop_printers/directory_spooler.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/app_data.hpp"
#include "common/file.hpp"
#include "printer/desktop_printers/printer_table.hpp"
#include "printer/desktop_printers/utf16.hpp"

namespace qv::printer {
namespace {

// The Windows spooler's wording of the codes this spool reports of its own.
std::string_view message_of(std::uint32_t code) {
  switch (code) {
    case kErrorInvalidHandle:
      return "The handle is invalid.";
    case kErrorInsufficientBuffer:
      return "The data area passed to a system call is too small.";
    case kErrorInvalidPrinterName:
      return "The printer name is invalid.";
    default:
      return "";
  }
}

// A spool file's hidden name carries the process that writes it, so that a later start can
// tell the leftovers of a killed process from a job another running instance is writing.
constexpr std::string_view kSpoolFilePrefix = ".job-";

bool is_abandoned_spool_file(const std::string& name) {
  if (!name.starts_with(kSpoolFilePrefix)) return false;
  const std::string_view rest = std::string_view(name).substr(kSpoolFilePrefix.size());
  const auto dash = rest.find('-');
  pid_t pid = 0;
  if (dash == std::string_view::npos || dash == 0 || dash > 9) return true;  // not ours: stale
  for (const char digit : rest.substr(0, dash)) {
    if (digit < '0' || digit > '9') return true;
    pid = pid * 10 + (digit - '0');
  }
  return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

std::uint32_t next_job_id() {
  static std::atomic<std::uint32_t> counter{0};
  std::uint32_t id = ++counter;
  while (id == 0) id = ++counter;  // 0 means failure to the caller
  return id;
}

}  // namespace

struct DirectorySpooler::Printer {
  std::u16string name;
  std::u16string port;
  std::uint32_t status = 0;
  std::optional<std::filesystem::path> target;
};

struct DirectorySpooler::Document {
  UniqueFd file;
  std::uint32_t job_id;
  // Set while the job sits in its temporary file; the file is removed unless it was
  // renamed into place, so an abandoned or failed job never shows up as a finished one.
  std::filesystem::path temporary;
  // The length a plain-file target had before this job: a job that does not end whole is cut
  // off again, so the next job never follows half a command stream.
  std::optional<off_t> target_length;
  bool failed = false;
  bool ended = false;

  Document(UniqueFd opened, std::uint32_t job, std::filesystem::path temporary_path)
      : file(std::move(opened)), job_id(job), temporary(std::move(temporary_path)) {}
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  Document(Document&&) = delete;
  Document& operator=(Document&&) = delete;
  ~Document() {
    if (!temporary.empty()) ::unlink(temporary.c_str());
    if (!ended && target_length && file.valid()) {
      // Nothing better is left to do if this fails; the job's failure is already reported.
      static_cast<void>(::ftruncate(file.get(), *target_length));
    }
  }
};

struct DirectorySpooler::Session {
  Printer printer;
  std::unique_ptr<Document> document;
};

DirectorySpooler::DirectorySpooler(std::filesystem::path folder,
                                   std::chrono::milliseconds write_timeout)
    : folder_(std::move(folder)), write_timeout_(write_timeout) {}

DirectorySpooler::~DirectorySpooler() = default;

bool DirectorySpooler::fail_with(std::uint32_t code, std::string message) {
  last_error_ = SpoolerError{.code = code, .message = std::move(message)};
  return false;
}

bool DirectorySpooler::fail_with(std::uint32_t code) {
  return fail_with(code, std::string(message_of(code)));
}

bool DirectorySpooler::fail_with_errno(int error_number) {
  return fail_with(static_cast<std::uint32_t>(error_number),
                   std::system_category().message(error_number));
}

SpoolerError DirectorySpooler::last_error() { return last_error_; }

bool DirectorySpooler::load_printers(std::vector<Printer>& printers) {
  const std::filesystem::path path = folder_ / kPrintersFileName;
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) {
    // No printers file is a machine without printers, not a fault.
    if (errno == ENOENT) return true;
    return fail_with_errno(errno);
  }
  std::string text;
  if (const std::error_code error = read_all(file.get(), text))
    return fail_with_errno(error.value());

  const auto invalid = [&](std::string_view why) {
    return fail_with(kErrorInvalidData,
                     "Invalid printers file " + path.string() + ": " + std::string(why));
  };
  const nlohmann::json list = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!list.is_array()) return invalid(list.is_discarded() ? "not valid JSON" : "not a JSON array");
  for (const nlohmann::json& entry : list) {
    if (!entry.is_object()) return invalid("every printer must be an object");
    const auto name = entry.find("name");
    if (name == entry.end() || !name->is_string())
      return invalid("every printer needs a \"name\" text");
    Printer printer;
    printer.name = to_utf16(name->get<std::string>());
    if (const auto port = entry.find("port"); port != entry.end()) {
      if (!port->is_string()) return invalid("\"port\" must be a text");
      printer.port = to_utf16(port->get<std::string>());
    }
    if (const auto status = entry.find("status"); status != entry.end()) {
      if (!status->is_number_unsigned() || status->get<std::uint64_t>() > UINT32_MAX) {
        return invalid("\"status\" must be a 32-bit status word");
      }
      printer.status = status->get<std::uint32_t>();
    }
    if (const auto target = entry.find("target"); target != entry.end()) {
      if (!target->is_string() || target->get<std::string>().empty())
        return invalid("\"target\" must be a path");
      printer.target = folder_ / target->get<std::string>();
    }
    printers.push_back(std::move(printer));
  }
  return true;
}

EnumResult DirectorySpooler::enum_printers(std::span<std::byte> buffer) {
  std::vector<Printer> printers;
  if (!load_printers(printers)) return EnumResult{};
  std::vector<SpoolerPrinter> listed;
  listed.reserve(printers.size());
  for (Printer& printer : printers) {
    listed.push_back(SpoolerPrinter{.name = std::move(printer.name),
                                    .port = std::move(printer.port),
                                    .status = printer.status});
  }
  const EnumResult result = printer_table::write(listed, buffer);
  if (!result.ok) fail_with(kErrorInsufficientBuffer);
  return result;
}

std::size_t DirectorySpooler::printer_record_size() const { return printer_table::kRecordSize; }

SpoolerPrinter DirectorySpooler::printer_record(std::span<const std::byte> buffer,
                                                std::size_t index) const {
  return printer_table::read(buffer, index);
}

bool DirectorySpooler::open_printer(const std::u16string& name, SpoolerHandle& handle) {
  std::vector<Printer> printers;
  if (!load_printers(printers)) return false;
  for (Printer& printer : printers) {
    if (printer.name != name) continue;
    auto session =
        std::make_unique<Session>(Session{.printer = std::move(printer), .document = nullptr});
    handle = session.get();
    sessions_.emplace(handle, std::move(session));
    return true;
  }
  return fail_with(kErrorInvalidPrinterName);
}

DirectorySpooler::Session* DirectorySpooler::find_session(SpoolerHandle handle,
                                                          bool needs_document) {
  const auto found = sessions_.find(handle);
  if (found == sessions_.end() || (needs_document != (found->second->document != nullptr))) {
    fail_with(kErrorInvalidHandle);
    return nullptr;
  }
  return found->second.get();
}

bool DirectorySpooler::open_target(Session& session) {
  // Appending keeps earlier jobs in a file target; a device ignores it. No O_CREAT: see the header.
  // Non-blocking, so that neither the open nor a write can hang on a device or pipe that takes
  // nothing (a pipe without a reader fails at once); writes wait for it with a time limit.
  UniqueFd file(::open(session.printer.target->c_str(),
                       O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
  if (!file.valid()) return fail_with_errno(errno);
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return fail_with_errno(errno);
  session.document =
      std::make_unique<Document>(std::move(file), next_job_id(), std::filesystem::path());
  if (S_ISREG(status.st_mode)) session.document->target_length = status.st_size;
  return true;
}

bool DirectorySpooler::open_spool_file(Session& session) {
  const std::filesystem::path jobs = folder_ / "jobs";
  std::error_code error;
  std::filesystem::create_directories(jobs, error);
  if (error) return fail_with(static_cast<std::uint32_t>(error.value()), error.message());
  std::string pattern =
      (jobs / (std::string(kSpoolFilePrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
  UniqueFd file(::mkostemp(pattern.data(), O_CLOEXEC));
  if (!file.valid()) return fail_with_errno(errno);
  session.document = std::make_unique<Document>(std::move(file), next_job_id(), pattern);
  return true;
}

std::uint32_t DirectorySpooler::start_doc_printer(SpoolerHandle handle,
                                                  const DocumentInfo& /*info*/) {
  Session* session = find_session(handle, /*needs_document=*/false);
  if (session == nullptr) return 0;
  const bool opened = session->printer.target ? open_target(*session) : open_spool_file(*session);
  return opened ? session->document->job_id : 0;
}

bool DirectorySpooler::start_page_printer(SpoolerHandle handle) {
  return find_session(handle, /*needs_document=*/true) != nullptr;
}

bool DirectorySpooler::write_printer(SpoolerHandle handle, std::span<const std::uint8_t> bytes,
                                     std::uint32_t& written) {
  written = 0;
  Session* session = find_session(handle, /*needs_document=*/true);
  if (session == nullptr) return false;
  Document& document = *session->document;
  while (written < bytes.size()) {
    const std::span<const std::uint8_t> rest = bytes.subspan(written);
    const ssize_t count = ::write(document.file.get(), rest.data(), rest.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno == EAGAIN) {
      if (wait_until_writable(document.file.get())) continue;
      document.failed = true;
      return false;
    }
    if (count < 0) {
      document.failed = true;
      return fail_with_errno(errno);
    }
    written += static_cast<std::uint32_t>(count);
  }
  return true;
}

bool DirectorySpooler::end_page_printer(SpoolerHandle handle) {
  return find_session(handle, /*needs_document=*/true) != nullptr;
}

bool DirectorySpooler::end_doc_printer(SpoolerHandle handle) {
  Session* session = find_session(handle, /*needs_document=*/true);
  if (session == nullptr) return false;
  const std::unique_ptr<Document> document = std::move(session->document);
  // A job whose write failed is dropped (its temporary file goes with the document, a file
  // target is cut back to where it was).
  if (document->failed) return true;
  // The job's bytes reach the disk before its name appears in jobs/: after a power cut a
  // finished name never holds an empty or half-written job.
  if (!document->temporary.empty() && ::fsync(document->file.get()) != 0)
    return fail_with_errno(errno);
  if (!document->file.close()) {
    const int error = errno;
    // Closed already: the cut-back needs the file once more.
    if (document->target_length) truncate_target(*session, *document->target_length);
    return fail_with_errno(error);
  }
  if (document->temporary.empty()) {
    document->ended = true;
    return true;
  }

  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const std::string name =
      std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) + "-" +
      std::to_string(::getpid()) + "-" + std::to_string(document->job_id) + ".prn";
  const std::filesystem::path final_path = document->temporary.parent_path() / name;
  if (::rename(document->temporary.c_str(), final_path.c_str()) != 0) return fail_with_errno(errno);
  document->temporary.clear();
  document->ended = true;
  return true;
}

bool DirectorySpooler::wait_until_writable(int fd) {
  pollfd ready{.fd = fd, .events = POLLOUT, .revents = 0};
  const auto deadline = std::chrono::steady_clock::now() + write_timeout_;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    const int count = ::poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return fail_with_errno(errno);
    if (count > 0) return true;  // writable, or an error condition the next write reports
    return fail_with(kErrorTimeout, "The printer accepted no data for " +
                                        std::to_string(write_timeout_.count()) +
                                        " ms; it may be off, jammed or out of paper");
  }
}

void DirectorySpooler::truncate_target(const Session& session, off_t length) {
  // Another open for the cut-back: the failed close gave the descriptor up already.
  const UniqueFd file(
      ::open(session.printer.target->c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
  if (file.valid()) static_cast<void>(::ftruncate(file.get(), length));
}

bool DirectorySpooler::close_printer(SpoolerHandle handle) {
  // A document left open is abandoned here: its temporary file is removed.
  if (sessions_.erase(handle) == 0) return fail_with(kErrorInvalidHandle);
  return true;
}

void remove_abandoned_spool_files(const std::filesystem::path& folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder / "jobs", error), end;
       !error && entry != end; entry.increment(error)) {
    if (is_abandoned_spool_file(entry->path().filename().string())) {
      std::filesystem::remove(entry->path(), error);
      error.clear();
    }
  }
}

std::unique_ptr<Spooler> make_platform_spooler() {
  return std::make_unique<DirectorySpooler>(app_data_folder());
}

void clean_up_platform_spooler() { remove_abandoned_spool_files(app_data_folder()); }

}  // namespace qv::printer
