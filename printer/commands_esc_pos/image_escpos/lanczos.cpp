#include "printer/commands_esc_pos/image_escpos/lanczos.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace qv::printer {
namespace {

constexpr double kRadius = 3.0;
constexpr std::size_t kBlock = 16;

double lanczos3(double x) {
  x = std::abs(x);
  if (x < 1e-9) return 1.0;
  if (x >= kRadius) return 0.0;
  const double pi_x = std::numbers::pi * x;
  return kRadius * std::sin(pi_x) * std::sin(pi_x / kRadius) / (pi_x * pi_x);
}

// The weights of one axis: for each output position, the first source index and as many
// normalised weights as it has taps.
struct Taps {
  std::vector<std::uint32_t> first;
  std::vector<std::uint32_t> count;
  std::vector<std::size_t> offset;  // into weights
  std::vector<float> weights;
};

Taps make_taps(std::uint32_t source_size, std::uint32_t target_size) {
  Taps taps;
  const double scale = static_cast<double>(source_size) / target_size;
  const double stretch = std::max(1.0, scale);
  const double support = kRadius * stretch;
  taps.first.resize(target_size);
  taps.count.resize(target_size);
  taps.offset.resize(target_size);
  std::vector<double> row;
  for (std::uint32_t i = 0; i < target_size; ++i) {
    const double centre = (i + 0.5) * scale;
    const auto low = static_cast<std::int64_t>(std::max(0.0, std::floor(centre - support)));
    const auto high =
        static_cast<std::int64_t>(std::min<double>(source_size, std::ceil(centre + support)));
    row.clear();
    double sum = 0.0;
    for (std::int64_t j = low; j < high; ++j) {
      const double weight = lanczos3((static_cast<double>(j) + 0.5 - centre) / stretch);
      row.push_back(weight);
      sum += weight;
    }
    taps.first[i] = static_cast<std::uint32_t>(low);
    taps.count[i] = static_cast<std::uint32_t>(row.size());
    taps.offset[i] = taps.weights.size();
    for (double weight : row)
      taps.weights.push_back(static_cast<float>(sum != 0.0 ? weight / sum : 0.0));
  }
  return taps;
}

std::uint8_t to_sample(float value) {
  // min and max rather than std::clamp: they compile to branch-free instructions.
  return static_cast<std::uint8_t>(std::min(std::max(value + 0.5F, 0.0F), 255.0F));
}

std::uint32_t end_of(const Taps& taps, std::size_t i) { return taps.first[i] + taps.count[i]; }

// The source rows the strips of output rows need at once: each strip's taps span a window
// of rows that only ever moves down.
std::size_t window_rows(const Taps& down) {
  const std::size_t rows = down.first.size();
  std::size_t window = 1;
  for (std::size_t top = 0; top < rows; top += kBlock) {
    const std::size_t bottom = std::min(top + kBlock, rows) - 1;
    window = std::max<std::size_t>(window, end_of(down, bottom) - down.first[top]);
  }
  return window;
}

// Four floats side by side, one SSE register: arithmetic on it is one instruction for all
// four, each lane rounded exactly as the same scalar operation would be. The loops over a
// block of plain floats were left scalar once the compiler had unrolled them.
using Float4 = float __attribute__((vector_size(16)));
constexpr std::size_t kLanes = 4;
constexpr std::size_t kBlockLanes = kBlock / kLanes;
using Block = std::array<Float4, kBlockLanes>;

Float4 load4(const float* at) {
  Float4 lanes;
  std::memcpy(&lanes, at, sizeof lanes);
  return lanes;
}

// kBlock sums of weights[k] × sources[k][j], k in order from zero as a scalar loop adds them.
// The four accumulators are written out so that they stay in registers at -O2 too.
Block weighted_block(std::span<const float* const> sources, const float* weights, std::size_t at) {
  static_assert(kBlockLanes == 4);
  Float4 first{};
  Float4 second{};
  Float4 third{};
  Float4 fourth{};
  for (std::size_t k = 0; k < sources.size(); ++k) {
    const Float4 weight = {weights[k], weights[k], weights[k], weights[k]};
    const float* source = sources[k] + at;
    first += weight * load4(source);
    second += weight * load4(source + kLanes);
    third += weight * load4(source + 2 * kLanes);
    fourth += weight * load4(source + 3 * kLanes);
  }
  return {first, second, third, fourth};
}

// Output row `row` of the strip, down the columns: the weighted sum of a few source rows,
// written turned on its side (column-major, kBlock rows per column) so that the pass across
// reads each column's strip rows side by side.
void resample_down(std::span<const float* const> sources, const float* weights,
                   std::size_t row_length, std::size_t row, float* strip) {
  std::size_t i = 0;
  for (; i + kBlock <= row_length; i += kBlock) {
    const Block block = weighted_block(sources, weights, i);
    for (std::size_t j = 0; j < kBlock; ++j) {
      strip[(i + j) * kBlock + row] = block[j / kLanes][j % kLanes];
    }
  }
  for (; i < row_length; ++i) {
    float sum = 0.0F;
    for (std::size_t k = 0; k < sources.size(); ++k) sum += weights[k] * sources[k][i];
    strip[i * kBlock + row] = sum;
  }
}

// The strip across its columns: each output column is the weighted sum of a few turned
// columns, all kBlock rows at once. Only this step rounds to 8 bits.
void resample_across(const float* strip, const Taps& across, std::size_t rows, std::uint8_t* out) {
  const std::size_t width = across.first.size();
  std::vector<const float*> columns(*std::max_element(across.count.begin(), across.count.end()));
  for (std::size_t x = 0; x < width; ++x) {
    const float* first = strip + std::size_t{across.first[x]} * kBlock;
    for (std::uint32_t k = 0; k < across.count[x]; ++k) columns[k] = first + k * kBlock;
    const Block block =
        weighted_block({columns.data(), across.count[x]}, &across.weights[across.offset[x]], 0);
    for (std::size_t j = 0; j < rows; ++j)
      out[j * width + x] = to_sample(block[j / kLanes][j % kLanes]);
  }
}

}  // namespace

void resample_lanczos3_rows(std::uint32_t source_width, std::uint32_t source_height,
                            std::uint32_t width, std::uint32_t height, const ReadGrayRow& read_row,
                            const TakeGrayRow& take_row) {
  if (width == 0 || height == 0) return;
  const Taps down = make_taps(source_height, height);
  const Taps across = make_taps(source_width, width);
  // Source rows live in a ring: row r in slot r % window. A strip's rows never reach back
  // further than the window, so a slot is written over only once its row is no longer used.
  // They are held as floats, each sample converted once rather than once per output row.
  const std::size_t window = window_rows(down);
  std::vector<float> ring(window * source_width);
  const auto ring_row = [&](std::size_t row) {
    return ring.data() + (row % window) * source_width;
  };
  std::vector<std::uint8_t> source_row(source_width);
  std::vector<const float*> sources;
  // Rows of a last, shorter strip that hold no output are zeros, never read uninitialised.
  std::vector<float> strip(std::size_t{source_width} * kBlock, 0.0F);
  std::vector<std::uint8_t> out(std::size_t{width} * kBlock);
  std::uint32_t read = 0;
  for (std::size_t top = 0; top < height; top += kBlock) {
    const std::size_t rows = std::min<std::size_t>(kBlock, height - top);
    for (const std::uint32_t needed = end_of(down, top + rows - 1); read < needed; ++read) {
      read_row(read, source_row);
      std::copy(source_row.begin(), source_row.end(), ring_row(read));
    }
    for (std::size_t row = 0; row < rows; ++row) {
      const std::size_t y = top + row;
      sources.clear();
      for (std::uint32_t k = 0; k < down.count[y]; ++k)
        sources.push_back(ring_row(down.first[y] + k));
      resample_down(sources, &down.weights[down.offset[y]], source_width, row, strip.data());
    }
    resample_across(strip.data(), across, rows, out.data());
    for (std::size_t row = 0; row < rows; ++row) take_row({out.data() + row * width, width});
  }
}

PixelImage resample_lanczos3(const PixelImage& gray, std::uint32_t width, std::uint32_t height) {
  PixelImage out{width, height, PixelFormat::Gray, {}};
  if (width == 0 || height == 0) return out;
  out.samples.reserve(std::size_t{width} * height);
  resample_lanczos3_rows(
      gray.width, gray.height, width, height,
      [&](std::uint32_t y, std::span<std::uint8_t> row) {
        std::copy_n(gray.samples.begin() + static_cast<std::ptrdiff_t>(std::size_t{y} * gray.width),
                    row.size(), row.begin());
      },
      [&](std::span<const std::uint8_t> row) {
        out.samples.insert(out.samples.end(), row.begin(), row.end());
      });
  return out;
}

}  // namespace qv::printer
