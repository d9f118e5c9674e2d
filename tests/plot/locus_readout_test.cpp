// The pointer readout of the plot: the nearest locus point and the
// readings on and off the locus.
#include "plot/locus_readout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "numeric/locus.h"
#include "support/harness.h"

namespace tarq {
namespace {

TEST(NearestPoint, WithinTheRadiusOnly) {
  std::vector<LocusPoint> points(3);
  points[0].X = 10, points[0].Y = 10;
  points[1].X = 20, points[1].Y = 10;
  points[2].X = 20, points[2].Y = 10;  // the same place: the first wins
  struct Case {
    double X, Y, Radius;
    std::optional<std::size_t> Expected;
  } cases[] = {
      {10, 10, 1, 0}, {14, 10, 5, 0},
      {16, 10, 5, 1}, {15, 30, 5, std::nullopt},
      {20, 14, 4, 1}, {20, 14.1, 4, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NearestPoint(points, c.X, c.Y, c.Radius), c.Expected) << c.X << "," << c.Y;
}

TEST(LocusReadout, TheReadingsOnABranchOnAPoleAndOffTheLocus) {
  struct Case {
    LocusPoint Point;
    std::string Expected;
  } cases[] = {
      {{0, 0, {-1, 2}, 5, LocusPoint::Kind::Locus},
       "k = 5  s = -1 +/- j2  zeta = 0.4472  wn = 2.236"},
      {{0, 0, {-1.5, 0}, 0.75, LocusPoint::Kind::Locus}, "k = 0.75  s = -1.5  zeta = 1  wn = 1.5"},
      {{0, 0, {0, 0}, 0, LocusPoint::Kind::Pole}, "pole, k = 0  s = 0  zeta = -  wn = 0"},
      {{0, 0, {0.5, -1}, 3, LocusPoint::Kind::Locus},
       "k = 3  s = 0.5 +/- j1  zeta = -0.4472  wn = 1.118"},
      {{0, 0, {-4, 0}, 0, LocusPoint::Kind::Zero}, "zero at s = -4"},
  };
  for (const Case& c : cases) EXPECT_EQ(DescribeLocusPoint(c.Point), c.Expected);

  // G = 1/(s^2 + 2s): at -3 + j, -D/N = -2 + 4j, 116.6 degrees off.
  const ProgramState s = test::Defined({1}, {0, 2, 1}, 10);
  EXPECT_EQ(DescribeOffLocus({-3, 1}, s.Tf),
            "s = -3 + j1  off the locus: k = 4.472, misses by 116.6 deg");
  EXPECT_EQ(DescribeOffLocus({1, 0}, s.Tf), "s = 1  off the locus: k = 3, misses by 180 deg");
  EXPECT_EQ(DescribeOffLocus({-1, -3}, s.Tf),
            "s = -1 - j3  off the locus: k = 10, misses by 0 deg");
  const ProgramState zero = test::Defined({2, 1}, {0, 1}, 10);  // (s + 2)/s
  EXPECT_EQ(DescribeOffLocus({-2, 0}, zero.Tf), "s = -2  off the locus: k = inf");
}

constexpr int kRows = 20;

// G = 1/(s^2 + 2s) with K = 10, the table of 20 rows filled from the exact
// roots.
ProgramState SecondOrderTable() {
  ProgramState s = test::Defined({1}, {0, 2, 1}, 10);
  s.Set.NumberOfLoci = kRows;
  s.LociValid = true;
  s.Result.BranchCount = 2;
  for (int i = 0; i <= kRows; ++i) {
    const Float k = ScheduledGain(s.GainLimit, s.Set.GainExponent, i, kRows);
    const Float d = 1 - k;
    s.Result.Rows[i][1] = d >= 0 ? Complex{-1 + std::sqrt(d), 0} : Complex{-1, std::sqrt(-d)};
    s.Result.Rows[i][2] = d >= 0 ? Complex{-1 - std::sqrt(d), 0} : Complex{-1, -std::sqrt(-d)};
  }
  return s;
}

// 100 pixels a unit across, 50 up, the origin at (320, 240).
PlotWindow TableWindow() {
  PlotWindow w;
  w.ScaleX = 100, w.OffsetX = 320, w.ScaleY = -50, w.OffsetY = 240;
  return w;
}

TEST(LocusReadout, FindsThePointOfTheTableUnderThePointer) {
  const ProgramState s = SecondOrderTable();
  const PlotWindow w = TableWindow();
  const int rows = kRows;
  LocusReadout readout(s, w);
  ASSERT_EQ(readout.Points().size(), 2u * (rows + 1));

  // On the pole at the origin, and on the pole at -2.
  EXPECT_EQ(readout.Describe(321, 239, 5), "pole, k = 0  s = 0  zeta = -  wn = 0");
  EXPECT_EQ(readout.Describe(120, 240, 5).substr(0, 19), "pole, k = 0  s = -2");
  // On the upper branch at the last row: k = 10, s = -1 + 3j, two pixels off.
  EXPECT_EQ(readout.Describe(222, 92, 5), "k = 10  s = -1 +/- j3  zeta = 0.3162  wn = 3.162");
  // Between the branches, far from every point: the gain that would put a
  // pole there.
  EXPECT_EQ(readout.Describe(20, 190, 5),
            "s = -3 + j1  off the locus: k = 4.472, misses by 116.6 deg");
}

// A click that pins a locus point adds the closed loop's step at its gain:
// 10/(s^2 + 2s + 10) overshoots 100 exp(-pi/3) = 35.09 %; the same gain on
// 1/(s(s+1)(s+2)) is unstable. A pole adds nothing.
TEST(LocusReadout, APinAddsTheStepAtItsGain) {
  ProgramState s = SecondOrderTable();
  const PlotWindow w = TableWindow();
  const LocusReadout readout(s, w);
  const std::string note = readout.PinNote(222, 92, 5);
  ASSERT_EQ(note.rfind("  step: overshoot 35.09 %, settling ", 0), 0u) << note;
  const Float settling = std::stod(note.substr(note.rfind(' ') + 1));
  EXPECT_GT(settling, 3);
  EXPECT_LT(settling, 4.5);
  EXPECT_EQ(readout.PinNote(321, 239, 5), "");

  PointerReading reading;
  reading.SetReadout(&readout);
  EXPECT_EQ(reading.Pointer(222, 92, 5, true),
            "k = 10  s = -1 +/- j3  zeta = 0.3162  wn = 3.162 [pinned]" + note);
  EXPECT_EQ(reading.Pointer(321, 239, 5, false), std::nullopt);

  s.Tf = test::Defined({1}, {0, 2, 3, 1}, 10).Tf;
  EXPECT_EQ(LocusReadout(s, w).PinNote(222, 92, 5), "  step: unstable");
}

}  // namespace
}  // namespace tarq
