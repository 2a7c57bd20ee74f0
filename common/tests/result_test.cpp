/*
 * Runs the propagation macros through small fallible functions and checks the value or the first
 * failure's text, with a list of steps showing how far the function got. A second pair passes a
 * unique_ptr through a Result, which would not compile if the macro copied the value.
 */
#include "common/result.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qv {
namespace {

Result<int> parse_digit(char c) {
  if (c < '0' || c > '9') return fail(std::string("not a digit: ") + c);
  return c - '0';
}

Status check_even(int value) {
  if (value % 2 != 0) return fail("odd");
  return {};
}

// Each step runs only while the ones before it succeeded; the first failure is the answer.
Result<int> doubled_even_digit(char c, std::vector<std::string>& steps) {
  QV_TRY_ASSIGN(const int digit, parse_digit(c));
  steps.emplace_back("parsed");
  // For '3' the list already holds "parsed" when this returns "odd", so "checked" is not added.
  QV_TRY(check_even(digit));
  steps.emplace_back("checked");
  return digit * 2;
}

TEST(Propagation, StopsAtTheFirstFailureAndPassesItsTextOn) {
  struct Case {
    char input;
    bool ok;
    std::string answer;
    std::vector<std::string> steps;
  };
  const std::vector<Case> cases{
      {'4', true, "8", {"parsed", "checked"}},
      {'3', false, "odd", {"parsed"}},
      {'x', false, "not a digit: x", {}},
  };
  for (const Case& expected : cases) {
    std::vector<std::string> steps;
    const Result<int> result = doubled_even_digit(expected.input, steps);
    ASSERT_EQ(result.ok(), expected.ok) << expected.input;
    // Each accessor is valid only on its own side: reading the value of a failure, or the error of
    // a success, throws.
    EXPECT_EQ(result.ok() ? std::to_string(*result) : result.error(), expected.answer);
    EXPECT_EQ(steps, expected.steps) << expected.input;
  }
}

Result<std::unique_ptr<int>> boxed(int value) { return std::make_unique<int>(value); }

Result<int> unboxed(int value) {
  QV_TRY_ASSIGN(auto box, boxed(value));  // a move-only value is moved out, not copied
  return *box;
}

TEST(Propagation, MovesTheValueOut) { EXPECT_EQ(unboxed(7).value(), 7); }

}  // namespace
}  // namespace qv
