/*
 * Keeps JSON stores in memory and writes them to disk on save. The registry checks the name, then
 * gives back the id of a store that is still open, or opens the file and adds it to the resource
 * table. Reads and changes work on memory under one lock, so a change reaches the disk only
 * through save.
 */
#include "shell/plugins/store/store_file.hpp"

#include <sys/types.h>

#include <optional>

#include "common/file.hpp"
#include "common/log.hpp"

namespace qv::shell {
namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;
constexpr int kIndent = 2;

// Moves an unreadable store file aside under the first free name "<file>.corrupt[.N]".
Status move_aside(const std::filesystem::path& path) {
  // Tries "x.corrupt", then "x.corrupt.1", "x.corrupt.2" and so on; only a taken name leads to
  // another try, and other errors end the loop.
  for (int attempt = 0;; ++attempt) {
    // Appended piece by piece: GCC 12 reports a false -Wrestrict for "." + number.
    std::string target = path.string();
    target.append(".corrupt");
    if (attempt > 0) target.append(".").append(std::to_string(attempt));
    const std::error_code error = rename_without_replacing(path, target);
    if (!error) {
      log::warn("store", "moved an unreadable store file aside to ", target);
      return {};
    }
    if (error != std::errc::file_exists)
      return fail("could not move aside " + path.string() + ": " + error.message());
  }
}

}  // namespace

Result<std::shared_ptr<StoreFile>> StoreFile::open(std::filesystem::path path) {
  // Opened before any save of this run: a temporary file beside it is a killed save's.
  remove_abandoned_replacements(path);
  QV_TRY_ASSIGN(auto contents, read_file_if_present(path));
  if (!contents.has_value()) return std::make_shared<StoreFile>(std::move(path), Json::object());
  // With exceptions off, broken JSON comes back as a discarded value. Valid JSON that is not an
  // object, such as [1], is moved aside too.
  Json values = Json::parse(*contents, nullptr, false);
  if (values.is_discarded() || !values.is_object()) {
    QV_TRY(move_aside(path));
    values = Json::object();
  }
  return std::make_shared<StoreFile>(std::move(path), std::move(values));
}

std::pair<Json, bool> StoreFile::get(const std::string& key) const {
  const std::lock_guard lock(mutex_);
  const auto found = values_.find(key);
  // The flag tells a missing key from one that holds null.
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
  const std::lock_guard saving(save_mutex_);
  std::string text;
  {
    // Held only while the text is made, so get, set and remove need not wait for the disk.
    const std::lock_guard lock(mutex_);
    // Invalid UTF-8 in a value is replaced here instead of making dump throw.
    text = values_.dump(kIndent, ' ', false, Json::error_handler_t::replace);
  }
  QV_TRY(make_private_folder(path_.parent_path(), kFolderMode));
  return replace_file_atomically(path_, text, kFileMode);
}

Result<std::uint32_t> StoreRegistry::load(ResourceTable& resources,
                                          const std::filesystem::path& folder,
                                          std::string_view name) {
  QV_TRY(check_store_name(name));
  const std::filesystem::path path = folder / name;
  // Held across the open, so two loads of one name cannot both read the file and get different
  // ids.
  const std::lock_guard lock(mutex_);
  if (const auto found = open_.find(path); found != open_.end()) {
    const auto held = resources.get<StoreFile>(found->second.first);
    // The id counts only if it still leads to the very store recorded here; otherwise the file is
    // opened anew.
    if (held && held.value() == found->second.second.lock()) return found->second.first;
  }
  QV_TRY_ASSIGN(auto store, StoreFile::open(path));
  const std::uint32_t rid = resources.add(store);
  open_[path] = {rid, store};
  return rid;
}

Status check_store_name(std::string_view name) {
  // The length 3 is given because the set includes a NUL, which would otherwise end it.
  const bool plain = !name.empty() && name != "." && name != ".." &&
                     name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
  if (plain) return {};
  return fail("store path must be a plain file name inside the application-data folder: " +
              std::string(name));
}

}  // namespace qv::shell
