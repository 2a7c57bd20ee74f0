/*
 * Checks decode_base64 against a table of texts, each paired with either the bytes it must give or
 * the exact error text. One parameterized test runs every row and picks its branch by whether the
 * error is empty.
 */
#include "printer/commands_esc_pos/image_escpos/base64.hpp"

#include <gtest/gtest.h>

#include <string>

namespace qv::printer {
namespace {

struct Base64Case {
  std::string text;
  std::string decoded;  // when it decodes
  std::string error;    // when it does not
};

class Base64Test : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64Test, DecodesOnlyCanonicalText) {
  const Base64Case& c = GetParam();
  const auto result = decode_base64(c.text);
  // An empty error means success, so the row of three empty strings expects empty text to decode
  // to no bytes.
  if (c.error.empty()) {
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(std::string(result->begin(), result->end()), c.decoded);
  } else {
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), c.error);
  }
}

// "+/8A" needs the explicit length 3, or the string would stop at its zero byte. In "QR==" the R
// is 17, binary 010001; one byte uses only its top two bits, so the low four must be zero, as in Q
// (010000).
INSTANTIATE_TEST_SUITE_P(
    Cases, Base64Test,
    ::testing::Values(
        Base64Case{"", "", ""}, Base64Case{"QUJD", "ABC", ""}, Base64Case{"QUI=", "AB", ""},
        Base64Case{"QQ==", "A", ""}, Base64Case{"+/8A", std::string("\xFB\xFF\x00", 3), ""},
        Base64Case{
            "QUJ", "",
            "invalid length 3 (base64 text comes in groups of four symbols with \"=\" padding)"},
        Base64Case{
            "QQ", "",
            "invalid length 2 (base64 text comes in groups of four symbols with \"=\" padding)"},
        Base64Case{"QU\nD", "", "invalid symbol 0x0A at offset 2"},
        Base64Case{"QU D", "", "invalid symbol 0x20 at offset 2"},
        Base64Case{"QU-D", "", "invalid symbol 0x2D at offset 2"},
        Base64Case{"QU=D", "", "invalid padding at offset 2"},
        Base64Case{"Q===", "", "invalid padding at offset 1"},
        Base64Case{"QQ==QUJD", "", "invalid padding at offset 2"},
        Base64Case{"QR==", "",
                   "invalid last symbol 0x52 at offset 1 (its unused bits are not zero)"},
        Base64Case{"QUJ=", "",
                   "invalid last symbol 0x4A at offset 2 (its unused bits are not zero)"}));

}  // namespace
}  // namespace qv::printer
