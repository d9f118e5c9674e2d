// The number conversions at the ends of their range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numeric/numtext.h"

namespace tarq::test {
namespace {

TEST(NumberLimits, IntegersPastTheLimitAreNoNumberWithoutOverflowing) {
  const struct {
    const char* text;
    std::optional<long long> value;
  } cases[] = {
      {"4611686018427387904", 4611686018427387904LL},  // 2^62, the largest taken
      {"-4611686018427387904", -4611686018427387904LL},
      {"$4000000000000000", 4611686018427387904LL},
      {"4611686018427387905", std::nullopt},
      {"999999209999999999", 999999209999999999LL},
      {"9999992099999999990", std::nullopt},  // one step more overflowed long long
      {"1111111111111111111111", std::nullopt},
      {"$FFFFFFFFFFFFFFFFF", std::nullopt},
      {"$7FFFFFFFFFFFFFFF", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseInteger(c.text), c.value) << c.text;
}

// Rounded to nearest, the largest numbers would be written as digits past
// the largest Float, and read back as no number (0 in a file).
TEST(NumberLimits, TheLargestNumbersAreWrittenSoThatTheyReadBack) {
  const Float max = std::numeric_limits<Float>::max();
  for (Float x : {max, -max, static_cast<Float>(max * (1 - 1E-12L))}) {
    for (int digits : {2, 3, FieldDigits}) {
      const std::string text = ScientificText(x, digits, FieldExponentDigits);
      const std::optional<Float> back = ParseReal(text);
      ASSERT_TRUE(back.has_value()) << text;
      EXPECT_NEAR(*back / x, 1, 2 * std::pow(10.0L, static_cast<long double>(1 - digits))) << text;
    }
    ASSERT_TRUE(ParseReal(ComplexField(x)).has_value()) << ComplexField(x);
  }
  // Everything else still rounds to nearest.
  EXPECT_EQ(ScientificText(2.5E6, 2, 2), " 2.5E+06");
  EXPECT_EQ(ScientificText(-9.96E300L, 2, 2), "-1.0E+301");
  EXPECT_EQ(ScientificText(1.99E-300L, 2, 2), " 2.0E-300");
}

}  // namespace
}  // namespace tarq::test
