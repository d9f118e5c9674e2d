/*
 * Checks how a number is split into leading digit and power of ten, and how the range of a locus
 * table is found.
 */
#include "plot/extents.h"

#include <gtest/gtest.h>

#include <limits>

namespace tarq::test {
namespace {

TEST(Extents, LeadDigitAndExponent) {
  struct Case {
    Float x;
    int digit, exponent;
  };
  // A value this close to the next power of ten counts as that power: 9.999999999999999 gives
  // digit 1 and exponent 1, as 10 would. Zero, infinity and NaN give 0 for both.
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

TEST(Extents, OverTheRowsInUseSkippingNonFiniteParts) {
  LocusTable t{};
  t[0][1] = {-1, 0};
  t[2][1] = {0.5, 2};
  t[3][2] = {-7, -9};
  t[4][2] = {std::numeric_limits<Float>::quiet_NaN(), std::numeric_limits<Float>::quiet_NaN()};
  // Each part is judged alone: the infinite real part is skipped, yet the 3 beside it becomes
  // MaxY.
  t[4][1] = {-std::numeric_limits<Float>::infinity(), 3};
  t[5][1] = {-100, 100};  // beyond NumberOfLoci 4
  t[1][3] = {50, 50};     // beyond BranchCount 2
  const Extents e = FindExtents(t, 2, 4);
  EXPECT_EQ(e.MaxX, 0.5);
  EXPECT_EQ(e.MinX, -7);
  EXPECT_EQ(e.MaxY, 3);
  // The lower bound mirrors MaxY, so the -9 in row 3 does not count.
  EXPECT_EQ(e.MinY, -3);
  const Extents none = FindExtents(LocusTable{}, 2, 4);
  EXPECT_EQ(none.MaxX, 0);
  EXPECT_EQ(none.MinX, 0);
  EXPECT_EQ(none.MaxY, 0);
  EXPECT_EQ(none.MinY, 0);
}

}  // namespace
}  // namespace tarq::test
