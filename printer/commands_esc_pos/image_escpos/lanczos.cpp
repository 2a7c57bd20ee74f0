#include "printer/commands_esc_pos/image_escpos/lanczos.hpp"

#include <algorithm>
#include <array>
#include <cmath>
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

// One pass down the columns, written turned on its side: output row y is the weighted sum
// of a few whole source rows and lands in column y of `out`. Rows go in blocks of a fixed
// size, which the compiler vectorises even at -O2; turning the result lets the second pass
// run down the columns too instead of along the rows.
template <typename Sample, typename Out, typename Convert>
void resample_down_turned(const Sample* source, std::size_t row_length, const Taps& taps, Out* out,
                          Convert convert) {
  const std::size_t rows = taps.first.size();
  for (std::size_t y = 0; y < rows; ++y) {
    const float* weights = &taps.weights[taps.offset[y]];
    const Sample* first = source + std::size_t{taps.first[y]} * row_length;
    std::size_t i = 0;
    for (; i + kBlock <= row_length; i += kBlock) {
      std::array<float, kBlock> block{};
      for (std::uint32_t k = 0; k < taps.count[y]; ++k) {
        const Sample* row = first + k * row_length + i;
        for (std::size_t j = 0; j < kBlock; ++j)
          block[j] += weights[k] * static_cast<float>(row[j]);
      }
      for (std::size_t j = 0; j < kBlock; ++j) out[(i + j) * rows + y] = convert(block[j]);
    }
    for (; i < row_length; ++i) {
      float sum = 0.0F;
      for (std::uint32_t k = 0; k < taps.count[y]; ++k) {
        sum += weights[k] * static_cast<float>(first[k * row_length + i]);
      }
      out[i * rows + y] = convert(sum);
    }
  }
}

}  // namespace

PixelImage resample_lanczos3(const PixelImage& gray, std::uint32_t width, std::uint32_t height) {
  PixelImage out{width, height, PixelFormat::Gray, {}};
  if (width == 0 || height == 0) return out;
  // Down the columns into a picture on its side, then down its columns (the original rows)
  // back upright. Only the last step rounds to 8 bits.
  std::vector<float> turned(std::size_t{gray.width} * height);
  resample_down_turned(gray.samples.data(), gray.width, make_taps(gray.height, height),
                       turned.data(), [](float value) { return value; });
  out.samples.resize(std::size_t{width} * height);
  resample_down_turned(turned.data(), height, make_taps(gray.width, width), out.samples.data(),
                       to_sample);
  return out;
}

}  // namespace qv::printer
