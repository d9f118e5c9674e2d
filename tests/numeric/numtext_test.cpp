/*
 * Checks the conversions between numbers and text against literal strings, mostly through tables
 * whose loops name the failing input. Two build constants fork the expectations: HalvesToEven
 * decides how exact ties round, and NeedsExtendedFloat decides the scientific layout and how large
 * a real may be. The parsers report a rejected text as an empty optional, while IntegerValue and
 * RealValue turn it into 0.
 */
#include "numeric/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarq {
namespace {

// The width is a minimum: 0 at width 4 is padded on the left, while 1234.5 with one decimal
// overruns it uncut. A negative number keeps its minus even when its digits round to zero (-1e-12
// gives "-0.0"), but a negative zero prints without one.
TEST(FixedText, WidthDecimalsAndSign) {
  struct Case {
    Float x;
    int width, decimals;
    const char* expected;
  } cases[] = {
      {1, 0, 3, "1.000"},       {-2.5, 0, 3, "-2.500"},
      {0, 4, 1, " 0.0"},        {1, 4, 1, " 1.0"},
      {1234.5, 4, 1, "1234.5"}, {-1e-12, 0, 1, "-0.0"},
      {-0.0, 0, 1, "0.0"},      {12.0, 3, 2, "12.00"},
      {0.25, 0, 2, "0.25"},     {-2500000, 0, 0, "-2500000"},
      {100, 2, 1, "100.0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FixedText(c.x, c.width, c.decimals), c.expected) << double(c.x);
}

TEST(FixedText, ExactHalvesFollowTheBuild) {
  // 0.125 and 2.5 are exact binary values, so these are true ties.
  EXPECT_EQ(FixedText(0.125, 0, 2), HalvesToEven ? "0.12" : "0.13");
  // The negative ties show that the other rule rounds away from zero, not upwards: -0.125 becomes
  // -0.13.
  EXPECT_EQ(FixedText(-0.125, 0, 2), HalvesToEven ? "-0.12" : "-0.13");
  EXPECT_EQ(FixedText(2.5, 0, 0), HalvesToEven ? "2" : "3");
  // Both rules agree here, because the even neighbour of 3.5 is also the one farther from zero.
  EXPECT_EQ(FixedText(3.5, 0, 0), "4");
  // 1.005 is not exactly representable: no tie, plain nearest.
  EXPECT_EQ(FixedText(static_cast<Float>(1.005L), 0, 2), FixedText(1.00499999999L, 0, 2));
  EXPECT_EQ(RoundHalf(2.5), HalvesToEven ? 2 : 3);
  EXPECT_EQ(RoundHalf(-2.5), HalvesToEven ? -2 : -3);
  EXPECT_EQ(RoundHalf(2.4999), 2);
}

// Rounding may carry into the exponent: 9.999999999996E5 at ten decimals becomes 1.0000000000E+06,
// while fourteen decimals hold it as it is. The first column is kept for the sign, so positive
// numbers start with a blank.
TEST(ComplexField, BuildLayout) {
  struct Case {
    Float x;
    const char* tarq;
    const char* tarq87;
  } cases[] = {
      {2.5, " 2.5000000000E+00", " 2.50000000000000E+0000"},
      {-0.001, "-1.0000000000E-03", "-1.00000000000000E-0003"},
      {0, " 0.0000000000E+00", " 0.00000000000000E+0000"},
      {-1, "-1.0000000000E+00", "-1.00000000000000E+0000"},
      {static_cast<Float>(9.999999999996E5L), " 1.0000000000E+06", " 9.99999999999600E+0005"},
      {1e-30, " 1.0000000000E-30", " 1.00000000000000E-0030"},
  };
  for (const Case& c : cases) {
    std::string s = ComplexField(c.x);
    EXPECT_EQ(s, NeedsExtendedFloat ? c.tarq87 : c.tarq);
    EXPECT_EQ(static_cast<int>(s.size()), ComplexFieldWidth);
  }
}

TEST(ComplexField, LargeExponentsGrowAndNonFiniteKeepsWidth) {
  std::string big = ComplexField(1e200);
  // An exponent of 200 does not fit two digits, so that layout grows by one character; the
  // four-digit layout has room for it.
  EXPECT_EQ(big, NeedsExtendedFloat ? " 1.00000000000000E+0200" : " 1.0000000000E+200");
  std::string nan = ComplexField(std::numeric_limits<Float>::quiet_NaN());
  EXPECT_EQ(static_cast<int>(nan.size()), ComplexFieldWidth);
  EXPECT_EQ(nan.substr(0, 4), " NaN");
  EXPECT_EQ(ComplexField(-std::numeric_limits<Float>::infinity()).substr(0, 4), "-Inf");
}

// The second argument counts the mantissa digits (2 gives "2.5"), the third the least number of
// exponent digits (4 gives "0006").
TEST(ScientificText, LabelForm) {
  EXPECT_EQ(ScientificText(2.5e6, 2, 2), " 2.5E+06");
  EXPECT_EQ(ScientificText(-2.5e6, 2, 4), "-2.5E+0006");
  EXPECT_EQ(ScientificText(0, 2, 2), " 0.0E+00");
}

// A leading blank is accepted but a trailing one is not, a point needs digits on both sides, and $
// introduces hexadecimal for integers only.
TEST(Conversions, IntegersAndReals) {
  struct Case {
    const char* text;
    std::optional<long long> integer;
    std::optional<Float> real;
  } cases[] = {
      {"abc", {}, {}},      {" 2", 2, 2},
      {"2 ", {}, {}},       {"$1F", 31, {}},
      {"-$10", -16, {}},    {".5", {}, {}},
      {"5.", {}, {}},       {"1e3", {}, 1000},
      {"2.5e1", {}, 25},    {"+3", 3, 3},
      {"", {}, {}},         {"-", {}, {}},
      {"1e5000", {}, {}},   {"65556", 65556, 65556},
      {"1E-3", {}, 0.001L}, {"12x", {}, {}},
      {"1.5E+2", {}, 150},  {"$", {}, {}},
      {"-0", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseInteger(c.text), c.integer) << c.text;
    std::optional<Float> r = ParseReal(c.text);
    // Stops the test on a mismatch, so that the expected value below is only dereferenced when it
    // exists.
    ASSERT_EQ(r.has_value(), c.real.has_value()) << c.text;
    if (r) {
      EXPECT_EQ(*r, static_cast<Float>(*c.real)) << c.text;
    }
  }
  EXPECT_EQ(IntegerValue("abc"), 0);
  EXPECT_EQ(RealValue("1e5000"), 0);
  EXPECT_EQ(RealValue("1e-300"), static_cast<Float>(1e-300L));
}

// The comparison is exact: 1.9 / 1.05 is about 1.8095, and rounding it must give the very Float
// that parsing "1.81" gives.
TEST(RoundDecimals, AsTheTextShowsIt) {
  EXPECT_EQ(RoundDecimals(1.9 / 1.05, 2), RealValue("1.81"));
  EXPECT_EQ(RoundDecimals(0.10 / 1.05, 2), RealValue("0.10"));
}

}  // namespace
}  // namespace tarq

namespace tarq {
namespace {
TEST(Conversions, RangeOfTheBuild) {
  // 1e400 is beyond the double, within the extended type.
  EXPECT_EQ(ParseReal("1e400").has_value(), NeedsExtendedFloat);
}
}  // namespace
}  // namespace tarq
