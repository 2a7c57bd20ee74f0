#pragma once
// File I/O that the native parts share (POSIX builds): an owned descriptor, reading and
// writing a whole file through it, and replacing a file so that a crash at any moment leaves
// either the old contents or the new ones.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/result.hpp"

namespace qv {

// A file descriptor closed when it goes out of scope; -1 holds none.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&&) = delete;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd();

  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }
  // Closes now and reports the result: a failed write-back may only show up here.
  [[nodiscard]] bool close();

 private:
  int fd_ = -1;
};

// Writes every byte, going on after interruptions; the system's error if a write fails.
std::error_code write_all(int fd, std::span<const std::byte> bytes);
inline std::error_code write_all(int fd, std::string_view text) {
  return write_all(fd, std::as_bytes(std::span(text.data(), text.size())));
}
inline std::error_code write_all(int fd, std::span<const std::uint8_t> bytes) {
  return write_all(fd, std::as_bytes(bytes));
}

// Appends everything left to read to `out`; the system's error if a read fails.
std::error_code read_all(int fd, std::string& out);

// The file's bytes, nullopt when it does not exist, or "could not read <path>: <reason>".
Result<std::optional<std::string>> read_file_if_present(const std::filesystem::path& path);

// Makes the folder (and its parents) and gives it `mode` even when it exists already.
Status make_private_folder(const std::filesystem::path& folder, mode_t mode);

// Renames `from` to `to` unless `to` exists (then std::errc::file_exists).
std::error_code rename_without_replacing(const std::filesystem::path& from,
                                         const std::filesystem::path& to);

// Writes a temporary file beside the target, flushes it to disk, sets its mode, renames it over
// the target and flushes the folder.
Status replace_file_atomically(const std::filesystem::path& target, std::string_view contents,
                               mode_t mode);

// Removes the temporary files that a replacement of `target` killed midway left beside it.
// Call it before the first replacement of a run, when no other one can be under way.
void remove_abandoned_replacements(const std::filesystem::path& target);

}  // namespace qv
