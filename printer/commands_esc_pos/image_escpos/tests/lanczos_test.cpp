#include "printer/commands_esc_pos/image_escpos/lanczos.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace qv::printer {
namespace {

PixelImage stripes(std::uint32_t width, std::uint32_t height) {
  PixelImage image{width, height, PixelFormat::Gray, {}};
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) image.samples.push_back(x % 2 == 0 ? 0 : 255);
  }
  return image;
}

// One-dot stripes are finer than the shrunk picture can show. A kernel stretched by the
// scale averages them to mid-gray; one that is not stretched samples them into bands of
// black and white.
TEST(LanczosTest, ShrinkingFiltersDetailFinerThanTheNewGrid) {
  const PixelImage shrunk = resample_lanczos3(stripes(1000, 4), 576, 2);
  ASSERT_EQ(shrunk.samples.size(), 576U * 2U);
  const auto [low, high] = std::minmax_element(shrunk.samples.begin(), shrunk.samples.end());
  EXPECT_GE(*low, 88);
  EXPECT_LE(*high, 168);
}

TEST(LanczosTest, FlatPictureStaysFlatAtEverySize) {
  const PixelImage flat{7, 5, PixelFormat::Gray, std::vector<std::uint8_t>(35, 200)};
  for (const auto& [width, height] : {std::pair{3U, 2U}, std::pair{7U, 5U}, std::pair{1U, 1U}}) {
    const PixelImage out = resample_lanczos3(flat, width, height);
    EXPECT_EQ(out.samples, std::vector<std::uint8_t>(std::size_t{width} * height, 200)) << width;
  }
}

}  // namespace
}  // namespace qv::printer
