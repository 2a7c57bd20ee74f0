/*
 * Replaces a file so that its name leads to either the old contents or the complete new ones. The
 * new contents go to a hidden file in the same folder, are flushed, and are then renamed over the
 * target. remove_abandoned_replacements deletes hidden files left by an interrupted replacement;
 * it knows them by name alone, so both functions must keep the same name form.
 */
#include "shell/core/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace qv::shell {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&&) = delete;
  FileDescriptor& operator=(FileDescriptor&&) = delete;

  [[nodiscard]] int get() const { return fd_; }
  // Closing can report a failed write-back; the caller must see it.
  int close() { return ::close(std::exchange(fd_, -1)); }

 private:
  // Set to -1 by close(), so the destructor cannot close the number again when it may already
  // belong to another file.
  int fd_;
};

Failure system_failure(std::string_view action, const std::filesystem::path& path, int error) {
  return fail("could not " + std::string(action) + " " + path.string() + ": " +
              std::strerror(error));
}

Status write_all(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = ::write(fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(std::strerror(errno));
    }
    // write may take fewer bytes than offered: if 4 of 10 are taken, the loop goes on with the
    // other 6.
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace

// Must not run while the same target is being replaced, because the temporary in use has the same
// form of name.
void remove_abandoned_replacements(const std::filesystem::path& target) {
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  const std::string prefix = "." + target.filename().string() + ".";
  constexpr std::size_t kUniqueLength = 6;  // the XXXXXX that mkostemp fills in
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    // For "store.json" the prefix ".store.json." has 12 characters, so a match has exactly 18.
    if (name.size() == prefix.size() + kUniqueLength && name.starts_with(prefix)) {
      std::error_code ignored;
      std::filesystem::remove(entry->path(), ignored);
    }
  }
}

Status replace_file_atomically(const std::filesystem::path& target, std::string_view contents,
                               mode_t mode) {
  // The temporary shares the target's folder because rename cannot cross file systems.
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  // Appended piece by piece: GCC 12 reports a false -Wrestrict for "." + name + suffix.
  std::string hidden_name = ".";
  hidden_name.append(target.filename().native()).append(".XXXXXX");
  std::string pattern = (folder / hidden_name).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  // mkostemp overwrites the X's in place and needs a writable, terminated string.
  name.push_back('\0');
  FileDescriptor file(::mkostemp(name.data(), O_CLOEXEC));
  if (file.get() < 0) return system_failure("create a file in", folder, errno);
  const std::filesystem::path temporary(name.data());

  // The error arrives as an argument, read before unlink can change errno.
  const auto abandon = [&](std::string_view action, int error) {
    ::unlink(temporary.c_str());
    return system_failure(action, target, error);
  };
  // mkostemp creates the file for its owner only; fchmod sets the mode regardless of the umask.
  if (::fchmod(file.get(), mode) != 0) return abandon("set the mode of", errno);
  if (auto written = write_all(file.get(), contents); !written) {
    ::unlink(temporary.c_str());
    return fail("could not write " + target.string() + ": " + written.error());
  }
  // Must precede the rename, or a crash could leave the target's name on incomplete contents.
  if (::fsync(file.get()) != 0) return abandon("flush", errno);
  if (file.close() != 0) return abandon("close", errno);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return abandon("replace", errno);

  // The rename itself is durable only once the folder is flushed.
  FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A failure here is reported although the target already has its new contents.
  if (directory.get() < 0 || ::fsync(directory.get()) != 0)
    return system_failure("flush the folder", folder, errno);
  return {};
}

}  // namespace qv::shell
