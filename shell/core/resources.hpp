#pragma once
// Objects that live in the shell while the page holds them by an integer resource id (an open
// store, a found update). Ids stay valid until "plugin:resources|close" or the process ends.
// Commands on worker threads use the table, so every operation takes its lock.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "common/result.hpp"

namespace qv::shell {

class Resource {
 public:
  virtual ~Resource() = default;
  Resource() = default;
  Resource(const Resource&) = delete;
  Resource& operator=(const Resource&) = delete;
  Resource(Resource&&) = delete;
  Resource& operator=(Resource&&) = delete;
};

class ResourceTable {
 public:
  std::uint32_t add(std::shared_ptr<Resource> resource);

  // The resource behind `rid` when it is of type T.
  template <typename T>
  Result<std::shared_ptr<T>> get(std::uint32_t rid) const {
    if (auto typed = std::dynamic_pointer_cast<T>(find(rid))) return typed;
    return fail(invalid_id_message(rid));
  }

  Status close(std::uint32_t rid);

 private:
  [[nodiscard]] std::shared_ptr<Resource> find(std::uint32_t rid) const;
  static std::string invalid_id_message(std::uint32_t rid);

  mutable std::mutex mutex_;
  std::map<std::uint32_t, std::shared_ptr<Resource>> resources_;
  std::uint32_t next_id_ = 1;
};

}  // namespace qv::shell
