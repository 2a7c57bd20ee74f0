// The asset path as the web view meets it: a lookup (no allocation) and the decompression of
// the largest embedded file, reported in bytes per second of plain output, beside a bare
// one-shot decode of the same file.
#include <benchmark/benchmark.h>

#include <brotli/decode.h>

#include <algorithm>
#include <utility>
#include <vector>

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

// A request as the web view makes it: serve, then hand the body back as the platform layer
// does once the web view has read it.
void decompress_largest(benchmark::State& state) {
  const auto& entry = largest_entry();
  const std::string path(entry.path.substr(1));
  std::size_t plain_size = 0;
  for (auto _ : state) {
    auto asset = qv::shell::get_asset(qv::shell::embedded_assets(), path);
    plain_size = asset->bytes.size();
    benchmark::DoNotOptimize(asset->bytes.data());
    qv::shell::recycle_asset_buffer(std::move(asset->bytes));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(plain_size));
  state.SetLabel(std::string(entry.path));
}
BENCHMARK(decompress_largest);

// The yardstick: libbrotlidec's one-shot decode of the same entry into a buffer that is
// already there.
void one_shot_decode_largest(benchmark::State& state) {
  const auto& entry = largest_entry();
  std::vector<std::uint8_t> out(entry.plain_size);
  for (auto _ : state) {
    std::size_t size = out.size();
    BrotliDecoderDecompress(entry.brotli.size(), entry.brotli.data(), &size, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
  state.SetLabel(std::string(entry.path));
}
BENCHMARK(one_shot_decode_largest);

}  // namespace
