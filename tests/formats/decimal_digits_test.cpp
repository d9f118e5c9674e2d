#include "formats/decimal_digits.h"

#include <gtest/gtest.h>

#include <limits>

namespace tarq::test {
namespace {

TEST(DecimalDigits, LeadDigitAndExponent) {
  struct Case {
    Float x;
    int digit, exponent;
  };
  const Case cases[] = {{2.436L, 2, 0},
                        {-0.37L, 3, -1},
                        {0, 0, 0},
                        {9.999999999999999L, 1, 1},
                        {13.2L, 1, 1},
                        {1E-300L, 1, -300},
                        {-5E120L, 5, 120},
                        {3.63825L, 3, 0},
                        {std::numeric_limits<Float>::infinity(), 0, 0},
                        {std::numeric_limits<Float>::quiet_NaN(), 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(LeadDigit(c.x), c.digit) << c.x;
    EXPECT_EQ(DecimalExponent(c.x), c.exponent) << c.x;
  }
}

}  // namespace
}  // namespace tarq::test
