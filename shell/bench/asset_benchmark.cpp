// The asset path as the web view meets it: a lookup (no allocation) and the decompression of
// the largest embedded file, reported in bytes per second of plain output.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "shell/core/asset_protocol.hpp"

namespace {

const qv::shell::AssetEntry& largest_entry() {
  const auto& entries = qv::shell::embedded_assets().entries;
  return *std::max_element(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return a.brotli.size() < b.brotli.size();
  });
}

void lookup(benchmark::State& state) {
  const auto& table = qv::shell::embedded_assets();
  const auto path = largest_entry().path;
  for (auto _ : state) benchmark::DoNotOptimize(table.find(path));
}
BENCHMARK(lookup);

void decompress_largest(benchmark::State& state) {
  const auto& entry = largest_entry();
  const std::string path(entry.path.substr(1));
  std::size_t plain_size = 0;
  for (auto _ : state) {
    auto asset = qv::shell::get_asset(qv::shell::embedded_assets(), path);
    plain_size = asset->bytes.size();
    benchmark::DoNotOptimize(asset->bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(plain_size));
  state.SetLabel(std::string(entry.path));
}
BENCHMARK(decompress_largest);

}  // namespace
