/*
 * Finds a path's entry through two hash levels and confirms it by comparing the stored path.
 */
#include "shell/core/asset_table.hpp"

namespace qv::shell {

const AssetEntry* AssetTable::find(std::string_view path) const noexcept {
  // Both sizes are divisors below, so neither may be zero.
  if (bucket_seeds.empty() || slots.empty()) return nullptr;
  const auto bucket = asset_hash(path, 0) % bucket_seeds.size();
  const auto slot = asset_hash(path, bucket_seeds[bucket]) % slots.size();
  const auto index = slots[slot];
  if (index >= entries.size()) return nullptr;
  const AssetEntry& entry = entries[index];
  // An unknown path can land on another entry's slot.
  return entry.path == path ? &entry : nullptr;
}

}  // namespace qv::shell
