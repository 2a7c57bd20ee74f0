// A logo as receipts carry it: a transparent PNG (or a JPEG), shrunk to an 80 mm line and
// dithered.
// Reported as time per picture.

#include <benchmark/benchmark.h>

#include "printer/commands_esc_pos/image_escpos/image_processor.hpp"
#include "printer/commands_esc_pos/image_escpos/tests/image_test_support.hpp"

namespace qv::printer {
namespace {

void logo_to_raster(benchmark::State& state, const char* fixture) {
  const Image section{testing::fixture_base64(fixture), 0, "center", true, "normal"};
  for (auto _ : state) {
    auto bytes = render_image(section, 576);
    if (!bytes.ok()) {
      state.SkipWithError(bytes.error().c_str());
      break;
    }
    benchmark::DoNotOptimize(bytes->data());
  }
}

BENCHMARK_CAPTURE(logo_to_raster, logo_1000x1000, "logo_1000.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(logo_to_raster, logo_1000x1000_jpeg, "logo_1000.jpg")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(logo_to_raster, logo_400x400, "logo_400.png")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv::printer
