/*
 * Turns request addresses into asset responses and checks their status, body, content type and
 * allowed origin. An address is reduced to a path, the path is looked up with fallbacks that end
 * at the start page, and the entry found is decoded to its recorded size. The table, the decoding
 * and the buffer reuse also have tests of their own.
 */
#include "shell/core/asset_protocol.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "common/log.hpp"

namespace qv::shell {
const AssetTable& test_assets() noexcept;
const AssetTable& test_assets_without_index() noexcept;
}  // namespace qv::shell

namespace {

using qv::shell::kAssetOrigin;
using qv::shell::serve_asset;
using qv::shell::test_assets;

std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

struct ServeCase {
  std::string url;
  // Just this much of the body is compared. An empty value would match any body, so one that
  // begins with a zero byte needs an explicit length, as the font cases have.
  std::string expected_body_start;
  std::string expected_type;
};

// GoogleTest looks this printer up by its name.
// NOLINTNEXTLINE(readability-identifier-naming)
void PrintTo(const ServeCase& c, std::ostream* out) { *out << c.url; }

class ServeAsset : public testing::TestWithParam<ServeCase> {};

TEST_P(ServeAsset, FindsTheEntryAndItsContentType) {
  const auto& c = GetParam();
  const auto response = serve_asset(test_assets(), c.url, kAssetOrigin);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(text_of(response.body).substr(0, c.expected_body_start.size()), c.expected_body_start);
  EXPECT_EQ(response.content_type, c.expected_type);
  EXPECT_EQ(response.allow_origin, kAssetOrigin);
}

const std::string kStartPage = "<!doctype html>";
const std::string kOrigin(kAssetOrigin);

// Addresses without an entry, such as /dashboard/pos, get the start page with status 200, while
// /about and /docs get pages of their own. Query, fragment and trailing slash do not affect the
// lookup, and %2D finds the same font as a hyphen. The .png case holds JPEG bytes and is typed by
// them, not by its extension.
INSTANTIATE_TEST_SUITE_P(
    Paths, ServeAsset,
    testing::Values(ServeCase{kOrigin + "/", kStartPage, "text/html"},
                    ServeCase{kOrigin, kStartPage, "text/html"},
                    ServeCase{kOrigin + "/dashboard/cash-management?from=2026-01-01#top",
                              kStartPage, "text/html"},
                    ServeCase{kOrigin + "/dashboard/pos", kStartPage, "text/html"},
                    ServeCase{kOrigin + "/assets/index-abc.css/", "body{color:red}", "text/css"},
                    ServeCase{kOrigin + "/assets/index-abc.js", "export const", "text/javascript"},
                    ServeCase{kOrigin + "/fonts/Barlow/Barlow-Bold.ttf",
                              std::string("\x00\x01\x00\x00", 4), "application/font-sfnt"},
                    ServeCase{kOrigin + "/fonts/Barlow/Barlow%2DBold.ttf",
                              std::string("\x00\x01\x00\x00", 4), "application/font-sfnt"},
                    ServeCase{kOrigin + "/images/restaurant-plugin.png", "\xff\xd8\xff",
                              "image/jpeg"},
                    ServeCase{kOrigin + "/brand/icon-white.svg", "<svg", "image/svg+xml"},
                    ServeCase{kOrigin + "/notes.unknownext", "plain words", "text/html"},
                    ServeCase{kOrigin + "/LICENSE", "plain words", "application/octet-stream"},
                    ServeCase{kOrigin + "/about", "<p>about</p>", "text/html"},
                    ServeCase{kOrigin + "/docs", "<p>docs</p>", "text/html"},
                    ServeCase{kOrigin + "/docs/", "<p>docs</p>", "text/html"}));

// Without a start page to end the fallbacks the request fails. The message names the path as
// looked up: /dashboard/pos?x=1 becomes dashboard/pos. The origin is still set on the error.
TEST(ServeAsset, WithoutAStartPageAnswers500WithTheMissingPath) {
  const auto response = serve_asset(qv::shell::test_assets_without_index(),
                                    kOrigin + "/dashboard/pos?x=1", kAssetOrigin);
  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(text_of(response.body), "asset not found: dashboard/pos");
  EXPECT_EQ(response.allow_origin, kAssetOrigin);
}

TEST(ServeAsset, LogsEachStepOfTheFallbackChainAtDebugLevel) {
  std::vector<std::string> records;
  auto previous =
      qv::log::set_sink([&](qv::log::Level level, std::string_view, std::string_view message) {
        if (level == qv::log::Level::Debug) records.emplace_back(message);
      });
  (void)serve_asset(test_assets(), kOrigin + "/dashboard/pos", kAssetOrigin);
  // Restored before the first ASSERT, which could leave the function with a sink that still refers
  // to the destroyed records.
  qv::log::set_sink(std::move(previous));
  ASSERT_EQ(records.size(), 3U);
  EXPECT_NE(records[0].find("/dashboard/pos.html"), std::string::npos);
  EXPECT_NE(records[1].find("/dashboard/pos/index.html"), std::string::npos);
  EXPECT_NE(records[2].find("/index.html"), std::string::npos);
}

TEST(AssetTable, FindsEveryEntryAndNothingElse) {
  const auto& table = test_assets();
  for (const auto& entry : table.entries) {
    EXPECT_EQ(table.find(entry.path), &entry) << entry.path;
  }
  // Near misses. serve_asset accepts the address with the trailing slash, but find matches the
  // stored path exactly.
  EXPECT_EQ(table.find("/index.htm"), nullptr);
  EXPECT_EQ(table.find(""), nullptr);
  EXPECT_EQ(table.find("/assets/index-abc.css/"), nullptr);
}

TEST(AssetTable, EveryEntryDecodesToItsPlainSize) {
  for (const auto& entry : test_assets().entries) {
    // Stored paths begin with a slash and get_asset takes them without it, so /index.html is asked
    // for as index.html.
    const auto asset = qv::shell::get_asset(test_assets(), entry.path.substr(1));
    ASSERT_TRUE(asset) << asset.error();
    EXPECT_EQ(asset->bytes.size(), entry.plain_size) << entry.path;
  }
}

TEST(AssetTable, AnEntryThatDoesNotDecodeToItsSizeIsCorrupt) {
  const auto& good = *test_assets().find("/index.html");
  // One byte off in each direction: content shorter than the recorded size and content longer than
  // it must both be refused.
  for (const std::size_t size : {good.plain_size + 1, good.plain_size - 1}) {
    const std::array entries{qv::shell::AssetEntry{"/index.html", good.brotli, size}};
    const std::array<std::uint32_t, 1> seeds{0};
    const std::array<std::uint16_t, 1> slots{0};
    const qv::shell::AssetTable table{entries, seeds, slots};
    // One slot and one bucket: every path lands on the entry, whose path must still match.
    ASSERT_NE(table.find("/index.html"), nullptr);
    const auto asset = qv::shell::get_asset(table, "index.html");
    ASSERT_FALSE(asset);
    EXPECT_EQ(asset.error(), "corrupt asset /index.html");
  }
}

TEST(AssetBuffers, AResponseWritesIntoTheMemoryOfOneGivenBack) {
  std::vector<std::uint8_t> first = qv::shell::take_asset_buffer(std::size_t{1} << 20U);
  const std::uint8_t* memory = first.data();
  qv::shell::recycle_asset_buffer(std::move(first));
  // 900 KiB fits in the 1 MiB given back, so the address can stay the same. The size must be the
  // one asked for now, not the old one.
  const std::vector<std::uint8_t> second = qv::shell::take_asset_buffer(std::size_t{900} * 1024);
  EXPECT_EQ(second.data(), memory);
  EXPECT_EQ(second.size(), std::size_t{900} * 1024);
}

TEST(AssetPath, NormalisesTheRequestAddress) {
  struct Case {
    std::string url;
    std::string path;
  };
  // An empty address and a bare slash both mean index.html. %20 is decoded, while %zz and a lone %
  // stay as written. One leading slash is removed, so //double keeps its second.
  const std::vector<Case> cases{
      {kOrigin + "/", "index.html"},
      {"", "index.html"},
      {kOrigin + "/a%20b.txt?q=%2F", "a b.txt"},
      {kOrigin + "/broken%zz", "broken%zz"},
      {kOrigin + "/trailing%", "trailing%"},
      {kOrigin + "//double", "/double"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qv::shell::asset_path_from_url(c.url, kAssetOrigin), c.path) << c.url;
  }
}

}  // namespace
