/*
 * Hands out integer ids for shared objects and looks them up again under one mutex. find returns
 * its own shared_ptr, so an object closed by one thread lives on while another still uses it.
 */
#include "shell/core/resources.hpp"

namespace qv::shell {

std::uint32_t ResourceTable::add(std::shared_ptr<Resource> resource) {
  const std::lock_guard lock(mutex_);
  // Closing an id does not wind the counter back, so after close(3) the next add does not return
  // 3.
  const std::uint32_t rid = next_id_++;
  resources_.emplace(rid, std::move(resource));
  return rid;
}

Status ResourceTable::close(std::uint32_t rid) {
  const std::lock_guard lock(mutex_);
  if (resources_.erase(rid) == 0) return fail(invalid_id_message(rid));
  return {};
}

std::shared_ptr<Resource> ResourceTable::find(std::uint32_t rid) const {
  const std::lock_guard lock(mutex_);
  const auto found = resources_.find(rid);
  return found == resources_.end() ? nullptr : found->second;
}

std::string ResourceTable::invalid_id_message(std::uint32_t rid) {
  return "resource id " + std::to_string(rid) + " is invalid";
}

}  // namespace qv::shell
