#include "numeric/extents.h"

#include <gtest/gtest.h>

#include <limits>

namespace tarq::test {
namespace {

TEST(Extents, OverTheRowsInUseSkippingNonFiniteParts) {
  LocusTable t{};
  t[0][1] = {-1, 0};
  t[2][1] = {0.5, 2};
  t[3][2] = {-7, -9};
  t[4][2] = {std::numeric_limits<Float>::quiet_NaN(), std::numeric_limits<Float>::quiet_NaN()};
  t[4][1] = {-std::numeric_limits<Float>::infinity(), 3};
  t[5][1] = {-100, 100};  // beyond NumberOfLoci 4
  t[1][3] = {50, 50};     // beyond BranchCount 2
  const Extents e = FindExtents(t, 2, 4);
  EXPECT_EQ(e.MaxX, 0.5);
  EXPECT_EQ(e.MinX, -7);
  EXPECT_EQ(e.MaxY, 3);
  EXPECT_EQ(e.MinY, -3);
  const Extents none = FindExtents(LocusTable{}, 2, 4);
  EXPECT_EQ(none.MaxX, 0);
  EXPECT_EQ(none.MinX, 0);
  EXPECT_EQ(none.MaxY, 0);
  EXPECT_EQ(none.MinY, 0);
}

}  // namespace
}  // namespace tarq::test
