#pragma once
// The embedded front end: every file of the front-end build, Brotli-compressed at build time,
// with a static two-level perfect-hash index so that a lookup costs two hashes and one
// comparison and never allocates.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qv::shell {

struct AssetEntry {
  std::string_view path;                 // "/index.html": leading slash, "/" separators
  std::span<const std::uint8_t> brotli;  // the file's contents, compressed
  std::size_t plain_size = 0;            // the file's size: what the contents decompress to
};

// The index the generator computes: a path's first-level hash picks a bucket, the bucket's
// seed gives the slot. Slots that hold no entry point past the end of `entries`.
struct AssetTable {
  std::span<const AssetEntry> entries;
  std::span<const std::uint32_t> bucket_seeds;
  std::span<const std::uint16_t> slots;

  [[nodiscard]] const AssetEntry* find(std::string_view path) const noexcept;
};

// The hash shared by the generator and the lookup (64-bit FNV-1a over the seed and the path).
constexpr std::uint64_t asset_hash(std::string_view text, std::uint32_t seed) noexcept {
  std::uint64_t hash =
      0xcbf29ce484222325ULL ^ (static_cast<std::uint64_t>(seed) * 0x9e3779b97f4a7c15ULL);
  for (const char c : text) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 0x100000001b3ULL;
  }
  // A final mix so that the low bits used for small tables depend on every byte.
  hash ^= hash >> 29U;
  hash *= 0xbf58476d1ce4e5b9ULL;
  hash ^= hash >> 32U;
  return hash;
}

// The table compiled into the program from the front-end build.
const AssetTable& embedded_assets() noexcept;

}  // namespace qv::shell
