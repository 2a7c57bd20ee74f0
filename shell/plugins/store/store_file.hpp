#pragma once
// The key-value store behind "plugin:store|…": one JSON object per file in the
// application-data folder, held in memory and written back atomically on save. Values are the
// user's settings and tokens: they are never logged.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "shell/core/plugin.hpp"
#include "shell/core/resources.hpp"

namespace qv::shell {

class StoreFile final : public Resource {
 public:
  // Reads the file; a missing file starts empty, and so does a corrupt one after it has been
  // moved aside to "<name>.corrupt" (nothing is deleted). Other read errors fail.
  static Result<std::shared_ptr<StoreFile>> open(std::filesystem::path path);

  explicit StoreFile(std::filesystem::path path, Json values)
      : path_(std::move(path)), values_(std::move(values)) {}

  // The value and whether the key exists.
  [[nodiscard]] std::pair<Json, bool> get(const std::string& key) const;
  void set(const std::string& key, Json value);
  // True when the key existed.
  bool remove(const std::string& key);
  // Returns once the file holds the contents as of this call (two-space indented JSON object);
  // the folder is made private to the user and the file readable by the user alone.
  Status save();

 private:
  const std::filesystem::path path_;
  mutable std::mutex mutex_;
  Json values_;
  std::mutex save_mutex_;  // saves run one after the other, so a later one is never overtaken
};

// Opens stores by file name inside one folder; loading the same name again gives the same
// store under the same resource id while that id is open.
class StoreRegistry {
 public:
  Result<std::uint32_t> load(ResourceTable& resources, const std::filesystem::path& folder,
                             std::string_view name);

 private:
  std::mutex mutex_;
  std::map<std::filesystem::path, std::pair<std::uint32_t, std::weak_ptr<StoreFile>>> open_;
};

// Accepts only a plain file name: not empty, no separator, not "." or "..".
Status check_store_name(std::string_view name);

}  // namespace qv::shell
