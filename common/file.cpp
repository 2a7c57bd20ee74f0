/*
 * Wraps POSIX file calls so that failures come back as values: the descriptor loops and the
 * non-replacing rename give a bare std::error_code, while the functions that return a Status or
 * Result give a text naming the path. A replacement fills a hidden temporary file in the target's
 * own folder and then renames it over the target. The removal of abandoned files recognises them
 * by that same name pattern, so the two must change together.
 */
#include "common/file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace qv {
namespace {

std::error_code last_error() { return {errno, std::system_category()}; }

Failure system_failure(std::string_view action, const std::filesystem::path& path,
                       const std::error_code& error) {
  return fail("could not " + std::string(action) + " " + path.string() + ": " + error.message());
}

}  // namespace

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

// The descriptor is given up before the call, so the destructor does not close the same number
// again, even when this close fails.
bool UniqueFd::close() { return ::close(std::exchange(fd_, -1)) == 0; }

std::error_code write_all(int fd, std::span<const std::byte> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    // A write may take fewer bytes than it was offered; the loop goes on with the rest.
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

std::error_code read_all(int fd, std::string& out) {
  std::array<char, 65536> buffer{};
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got == 0) return {};
    if (got < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    // Bytes read before a later failure stay in `out`.
    out.append(buffer.data(), static_cast<std::size_t>(got));
  }
}

Result<std::optional<std::string>> read_file_if_present(const std::filesystem::path& path) {
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) {
    if (errno == ENOENT) return std::optional<std::string>();
    return system_failure("read", path, last_error());
  }
  std::string contents;
  if (const std::error_code error = read_all(file.get(), contents)) {
    return system_failure("read", path, error);
  }
  return std::optional<std::string>(std::move(contents));
}

Status make_private_folder(const std::filesystem::path& folder, mode_t mode) {
  // This error is not looked at: if a parent is still missing, the mkdir below fails and reports
  // it. `mode` goes to the last folder only, not to parents made here.
  std::error_code error;
  std::filesystem::create_directories(folder.parent_path(), error);
  if (::mkdir(folder.c_str(), mode) != 0 && errno != EEXIST) {
    return fail("could not create " + folder.string() + ": " + std::strerror(errno));
  }
  // The folder may exist already, made by someone else: it gets the mode all the same.
  if (::chmod(folder.c_str(), mode) != 0) {
    return fail("could not protect " + folder.string() + ": " + std::strerror(errno));
  }
  return {};
}

std::error_code rename_without_replacing(const std::filesystem::path& from,
                                         const std::filesystem::path& to) {
  // The kernel checks and renames in one step, so a file that appears at `to` in the meantime is
  // not overwritten.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  return last_error();
}

void remove_abandoned_replacements(const std::filesystem::path& target) {
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  std::string prefix = ".";
  prefix.append(target.filename().native()).append(".");
  constexpr std::size_t kUniqueLength = 6;  // the XXXXXX that mkostemp fills in
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    // For settings.json the prefix ".settings.json." has 15 characters, so a match has exactly 21;
    // a longer name such as ".settings.json.backup1" is left alone.
    if (name.size() == prefix.size() + kUniqueLength && name.starts_with(prefix)) {
      // A separate error code, because `error` ends the loop: a file that cannot be removed is
      // passed over.
      std::error_code ignored;
      std::filesystem::remove(entry->path(), ignored);
    }
  }
}

Status replace_file_atomically(const std::filesystem::path& target, std::string_view contents,
                               mode_t mode) {
  // Staying in the target's folder keeps the rename within one file system; a bare file name has
  // an empty parent path, hence ".".
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  // Appended piece by piece: GCC 12 reports a false -Wrestrict for "." + name + suffix.
  std::string hidden_name = ".";
  hidden_name.append(target.filename().native()).append(".XXXXXX");
  std::string pattern = (folder / hidden_name).string();
  // mkostemp writes the final name over the X's, so it needs a writable, null-terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  UniqueFd file(::mkostemp(name.data(), O_CLOEXEC));
  if (!file.valid()) return system_failure("create a file in", folder, last_error());
  const std::filesystem::path temporary(name.data());

  // Callers evaluate last_error() before the unlink here runs, so the unlink cannot change the
  // reason reported.
  const auto abandon = [&](std::string_view action, const std::error_code& error) {
    ::unlink(temporary.c_str());
    return system_failure(action, target, error);
  };
  if (::fchmod(file.get(), mode) != 0) return abandon("set the mode of", last_error());
  if (const std::error_code error = write_all(file.get(), contents)) {
    return abandon("write", error);
  }
  // The contents must reach the disk before the rename, or a crash could leave the target's name
  // on incomplete data.
  if (::fsync(file.get()) != 0) return abandon("flush", last_error());
  if (!file.close()) return abandon("close", last_error());
  if (::rename(temporary.c_str(), target.c_str()) != 0) return abandon("replace", last_error());

  // The rename itself is durable only once the folder is flushed.
  const UniqueFd directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A failure here is reported although the target already has its new contents.
  if (!directory.valid() || ::fsync(directory.get()) != 0)
    return system_failure("flush the folder", folder, last_error());
  return {};
}

}  // namespace qv
