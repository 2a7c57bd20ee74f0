/*
 * Counts conversions to show that a record's pieces become text only while a sink is installed.
 * The sink is shared by the whole process, so the test expects none at the start and removes its
 * own, which refers to local variables, before it ends.
 */
#include "common/log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::log {
namespace {

// A piece that counts how often it is turned into text.
struct CountedPiece {
  int* conversions;
  operator std::string_view() const {  // NOLINT(google-explicit-constructor)
    ++*conversions;
    return "piece";
  }
};

TEST(Log, FormatsNothingWhileNobodyListens) {
  ASSERT_FALSE(listening());
  int conversions = 0;
  debug("test", "a ", CountedPiece{&conversions}, " of ", 3);
  EXPECT_EQ(conversions, 0);

  std::vector<std::string> records;
  set_sink([&](Level level, std::string_view target, std::string_view message) {
    records.push_back(std::to_string(static_cast<int>(level)) + " " + std::string(target) + ": " +
                      std::string(message));
  });
  EXPECT_TRUE(listening());
  debug("test", "a ", CountedPiece{&conversions}, " of ", 3, " and ", std::size_t{40});
  error("test", std::string("failed"));
  set_sink({});
  EXPECT_FALSE(listening());
  warn("test", "unheard");

  EXPECT_EQ(conversions, 1);
  // The leading digits are the numeric Level values: Debug is 3 and Error is 0.
  EXPECT_EQ(records, (std::vector<std::string>{"3 test: a piece of 3 and 40", "0 test: failed"}));
}

}  // namespace
}  // namespace qv::log
