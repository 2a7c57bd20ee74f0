#include "common/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::utf8 {
namespace {

std::u32string decode(std::string_view text) {
  std::u32string out;
  for (std::size_t position = 0; position < text.size();) {
    out.push_back(next_code_point(text, position));
  }
  return out;
}

TEST(Utf8, DecodesWellFormedTextAndEncodesItBack) {
  const std::vector<std::string> texts{"",           "Caja 1",     "\u00F1and\u00FA \u20AC",
                                       "\U0001F600", "\U0010FFFF", "\uFFFD"};
  for (const std::string& text : texts) {
    std::string again;
    for (const char32_t code_point : decode(text)) append(again, code_point);
    EXPECT_EQ(again, text);
  }
  EXPECT_EQ(decode("\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80"), U"\u00F1\u20AC\U0001F600");
}

// One U+FFFD for each maximal ill-formed part; the next character is always kept.
TEST(Utf8, ReplacesEachMaximalIllFormedPart) {
  struct Case {
    std::string input;
    std::u32string decoded;
  };
  const std::vector<Case> cases{
      {"a\xFF"
       "b",
       U"a\uFFFDb"},
      {"x\x80y", U"x\uFFFDy"},  // stray continuation byte
      {"\xE2\x82", U"\uFFFD"},  // cut short
      {"\xE2\x82"
       "A",
       U"\uFFFDA"},
      {"\xF0\x9F\x98", U"\uFFFD"},
      {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong "/"
      {"\xE0\x80\x80", U"\uFFFD\uFFFD\uFFFD"},            // overlong NUL
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\xF5\x80", U"\uFFFD\uFFFD"},                      // a lead that never occurs
      {"\xC3\xC3\xB1", U"\uFFFD\u00F1"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.input), c.decoded) << c.input;
}

}  // namespace
}  // namespace qv::utf8
