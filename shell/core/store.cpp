/*
 * Keeps each store file's JSON object in memory and writes it back whole. StoreRegistry::load
 * checks the name, then returns the resource id of a store that is still open or has
 * StoreFile::open read the file. set and remove change memory only, so a change reaches the disk
 * at the next save. One mutex guards the values and a second puts the saves in order.
 */
#include "shell/core/store.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "shell/core/atomic_file.hpp"
#include "shell/core/log.hpp"

namespace qv::shell {
namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;
constexpr int kIndent = 2;

Status make_private_folder(const std::filesystem::path& folder) {
  std::error_code error;
  // The error is not examined here: if a parent is still missing, mkdir below fails and reports
  // it. Parents get default permissions; only the last folder is made private.
  std::filesystem::create_directories(folder.parent_path(), error);
  if (::mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) {
    return fail("could not create " + folder.string() + ": " + std::strerror(errno));
  }
  // The folder may exist already (the web view's data lives there too): keep it private.
  if (::chmod(folder.c_str(), kFolderMode) != 0) {
    return fail("could not protect " + folder.string() + ": " + std::strerror(errno));
  }
  return {};
}

// Moves an unreadable store file aside under the first free name "<file>.corrupt[.N]".
Status move_aside(const std::filesystem::path& path) {
  // For "a.json" this tries "a.json.corrupt", then "a.json.corrupt.1", then "a.json.corrupt.2".
  // Only a taken name moves on to the next; another error ends the loop.
  for (int attempt = 0;; ++attempt) {
    // Appended piece by piece: GCC 12 reports a false -Wrestrict for "." + number.
    std::string target = path.string();
    target.append(".corrupt");
    if (attempt > 0) target.append(".").append(std::to_string(attempt));
    // RENAME_NOREPLACE makes the check for a free name and the rename one step, so a file set
    // aside earlier is not overwritten.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      log::warn("store", "moved an unreadable store file aside to " + target);
      return {};
    }
    if (errno != EEXIST)
      return fail("could not move aside " + path.string() + ": " + std::strerror(errno));
  }
}

// The file's bytes, nullopt when it does not exist, or the read error.
Result<std::optional<std::string>> read_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::optional<std::string>();
    return fail("could not read " + path.string() + ": " + std::strerror(errno));
  }
  std::string contents;
  std::array<char, 65536> buffer{};
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      // Saved first because close may change errno.
      const int error = errno;
      ::close(fd);
      return fail("could not read " + path.string() + ": " + std::strerror(error));
    }
    contents.append(buffer.data(), static_cast<std::size_t>(got));
  }
  ::close(fd);
  return std::optional<std::string>(std::move(contents));
}

}  // namespace

Result<std::shared_ptr<StoreFile>> StoreFile::open(std::filesystem::path path) {
  // Opened before any save of this run: a temporary file beside it is a killed save's.
  remove_abandoned_replacements(path);
  auto contents = read_file(path);
  if (!contents) return contents.failure();
  // A missing file is an empty store; nothing is created on disk until save.
  if (!contents->has_value()) return std::make_shared<StoreFile>(std::move(path), Json::object());
  // With exceptions off, a syntax error gives a discarded value instead of a throw. An empty file
  // ends up there too, and valid JSON that is no object, such as [1], is refused with it because
  // the other methods look values up by key.
  Json values = Json::parse(**contents, nullptr, false);
  if (values.is_discarded() || !values.is_object()) {
    // If the file cannot be moved, opening fails, so a later save cannot overwrite the unreadable
    // contents.
    if (auto moved = move_aside(path); !moved) return moved.failure();
    values = Json::object();
  }
  return std::make_shared<StoreFile>(std::move(path), std::move(values));
}

std::pair<Json, bool> StoreFile::get(const std::string& key) const {
  const std::lock_guard lock(mutex_);
  const auto found = values_.find(key);
  // The flag tells a missing key from a key whose stored value is null.
  if (found == values_.end()) return {Json(nullptr), false};
  return {*found, true};
}

void StoreFile::set(const std::string& key, Json value) {
  const std::lock_guard lock(mutex_);
  values_[key] = std::move(value);
}

bool StoreFile::remove(const std::string& key) {
  const std::lock_guard lock(mutex_);
  return values_.erase(key) > 0;
}

Status StoreFile::save() {
  // Held for the whole save, so an older text cannot land on disk after a newer one. mutex_ is
  // held just for the dump, which lets get and set go on during the disk write.
  const std::lock_guard saving(save_mutex_);
  std::string text;
  {
    const std::lock_guard lock(mutex_);
    text = values_.dump(kIndent, ' ', false, Json::error_handler_t::replace);
  }
  if (auto folder = make_private_folder(path_.parent_path()); !folder) return folder;
  return replace_file_atomically(path_, text, kFileMode);
}

Result<std::uint32_t> StoreRegistry::load(ResourceTable& resources,
                                          const std::filesystem::path& folder,
                                          std::string_view name) {
  if (auto checked = check_store_name(name); !checked) return checked.failure();
  const std::filesystem::path path = folder / name;
  // Held from lookup to insertion, so two loads of one file cannot both open it and then save over
  // each other.
  const std::lock_guard lock(mutex_);
  if (const auto found = open_.find(path); found != open_.end()) {
    const auto held = resources.get<StoreFile>(found->second.first);
    // The remembered id counts only while the table still holds this same object under it; after a
    // close, the file is read afresh.
    if (held && held.value() == found->second.second.lock()) return found->second.first;
  }
  auto store = StoreFile::open(path);
  if (!store) return store.failure();
  const std::uint32_t rid = resources.add(store.value());
  open_[path] = {rid, store.value()};
  return rid;
}

Status check_store_name(std::string_view name) {
  // The explicit length 3 brings the NUL character into the set, where a plain literal would end
  // before it. "a.json" passes; "", ".." and "x/a.json" fail.
  const bool plain = !name.empty() && name != "." && name != ".." &&
                     name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
  if (plain) return {};
  return fail("store path must be a plain file name inside the application-data folder: " +
              std::string(name));
}

}  // namespace qv::shell
