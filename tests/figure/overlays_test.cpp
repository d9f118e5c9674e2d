#include "figure/overlays.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarq::test {
namespace {

// The winding number of the closed polygon about p.
int Winding(const std::vector<FigurePoint>& polygon, FigurePoint p) {
  double turn = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const FigurePoint a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    turn += std::remainder(std::atan2(b.Y - p.Y, b.X - p.X) - std::atan2(a.Y - p.Y, a.X - p.X),
                           2 * M_PI);
  }
  return static_cast<int>(std::lround(turn / (2 * M_PI)));
}

bool InRegion(const std::vector<FigureOverlay>& region, FigurePoint p) {
  for (const FigureOverlay& o : region)
    if (Winding(o.Points, p) == 0) return false;
  return true;
}

TEST(Overlays, TheRegionThatMeetsEveryRequirement) {
  struct Case {
    FigurePoint S;
    bool Meets;
  };
  // zeta >= 0.5 (within 60 degrees of the negative axis), Re s <= -1,
  // |s| >= 2.
  const std::vector<FigureOverlay> region =
      RequirementRegion({0.5, -1.0, 2.0}, 20, std::nullopt, "meets");
  ASSERT_EQ(region.size(), 3u);
  EXPECT_EQ(region[0].Legend, "meets");
  EXPECT_EQ(region[1].Legend, "");
  const Case cases[] = {
      {{-3, 1}, true},      {{-3, -1}, true},     {{-1.5, 0.5}, false},  // inside the circle
      {{-2, 3.6}, false},                                                // zeta below 0.5
      {{-0.5, 0.1}, false},                                              // too slow
      {{-1.1, 1.9}, true},  {{-1.0, 1.6}, false}, {{5, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(InRegion(region, c.S), c.Meets) << c.S.X << "," << c.S.Y;
  for (double scale : {1e-6, 1e6}) {
    const std::vector<FigureOverlay> scaled =
        RequirementRegion({0.5, -1.0 * scale, 2.0 * scale}, 20 * scale, std::nullopt, "");
    for (const Case& c : cases)
      EXPECT_EQ(InRegion(scaled, {c.S.X * scale, c.S.Y * scale}), c.Meets) << scale;
  }
  EXPECT_TRUE(RequirementRegion({}, 20, std::nullopt, "").empty());
}

TEST(Overlays, InTheZPlaneTheRegionIsMappedByTheSampleTime) {
  const double t = 0.1;
  const std::vector<FigureOverlay> region = RequirementRegion({0.5, -1.0, std::nullopt}, 50, t, "");
  auto z = [t](double re, double im) {
    return FigurePoint{std::exp(re * t) * std::cos(im * t), std::exp(re * t) * std::sin(im * t)};
  };
  EXPECT_TRUE(InRegion(region, z(-3, 1)));
  EXPECT_FALSE(InRegion(region, z(-0.5, 0.1))) << "too slow";
  EXPECT_FALSE(InRegion(region, z(-2, 10))) << "zeta below 0.5";
  EXPECT_FALSE(InRegion(region, {1.1, 0})) << "outside the unit circle";
}

TEST(Overlays, CurvesAndMarksKeepTheirPoints) {
  const FigureOverlay line =
      CurveOverlay({{0, 0}, {-1, 1.5}}, FigureOverlay::Style::Dotted, "zeta 0.55");
  EXPECT_EQ(line.Kind, FigureOverlay::Style::Dotted);
  ASSERT_EQ(line.Points.size(), 2u);
  EXPECT_EQ(line.Points[1].Y, 1.5);
  EXPECT_EQ(MarksOverlay({{-1, 2}, {-1, -2}}).Points.size(), 2u);
}

}  // namespace
}  // namespace tarq::test
