#include "analysis/analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "analysis/certified_roots.h"

namespace tarq::test {
namespace {

// Values worked out by hand. The s-plane and z-plane items are checked
// only where a case names them (an empty optional is "not checked").
struct Expected {
  const char* Name;
  RealPoly Num = {}, Den = {};  // constant term first
  Float GainLimit = 0;
  std::vector<PoleOrZero> Poles = {};
  std::optional<Float> Centroid = {};
  std::vector<Float> AsymptoteAngles = {};
  std::vector<RealSegment> Segments = {};
  std::vector<GainPoint> Breakaway = {};
  std::optional<std::vector<AxisCrossing>> Axis = {};
  std::optional<std::vector<GainPoint>> Circle = {};
  std::vector<BranchAngles> Departure = {}, Arrival = {};
  std::optional<std::vector<GainInterval>> Stable = {}, StableZ = {};
};

const Float r2 = std::sqrt(Float(2));
const Float kTol = 1e-6;
const std::nullopt_t none = std::nullopt;

const Expected kCases[] = {
    // 3s^2 + 6s + 2 = 0 at -1 + 1/sqrt(3), k = -s(s+1)(s+2) there;
    // D(jw) = -3w^2 + j(2w - w^3) is real at w = sqrt(2), where k = 6.
    {.Name = "1/(s(s+1)(s+2))",
     .Num = {1},
     .Den = {0, 2, 3, 1},
     .GainLimit = 10,
     .Poles = {{{-2, 0}, 1}, {{-1, 0}, 1}, {{0, 0}, 1}},
     .Centroid = -1,
     .AsymptoteAngles = {60, 180, 300},
     .Segments = {{none, -2}, {-1, 0}},
     .Breakaway = {{{-1 + 1 / std::sqrt(Float(3)), 0}, 2 / (3 * std::sqrt(Float(3)))}},
     .Axis = {{{r2, 6}}},
     .Stable = {{{0, 6}}}},
    // Departure from -1 + j: 180 - 135 (from 0) - 90 (from -1 - j) = -45;
    // D(jw) = -2w^2 + j(2w - w^3), real at w = sqrt(2) with k = 4.
    {.Name = "1/(s(s^2+2s+2))",
     .Num = {1},
     .Den = {0, 2, 2, 1},
     .GainLimit = 10,
     .Poles = {{{-1, -1}, 1}, {{-1, 1}, 1}, {{0, 0}, 1}},
     .Centroid = Float(-2) / 3,
     .AsymptoteAngles = {60, 180, 300},
     .Segments = {{none, 0}},
     .Axis = {{{r2, 4}}},
     .Departure = {{{-1, -1}, {45}}, {{-1, 1}, {-45}}},
     .Stable = {{{0, 4}}}},
    // Arrival at -1 + j: 180 + 135 + 90 (from the poles 0 and -1) - 90
    // (from the zero -1 - j) = -45. N D' - N' D = s^2 + 4s + 2 = 0 at
    // -2 + sqrt(2), where k = (sqrt(2) - 1)/2.
    {.Name = "(s^2+2s+2)/(s(s+1))",
     .Num = {2, 2, 1},
     .Den = {0, 1, 1},
     .GainLimit = 100,
     .Poles = {{{-1, 0}, 1}, {{0, 0}, 1}},
     .Segments = {{-1, 0}},
     .Breakaway = {{{-2 + r2, 0}, (r2 - 1) / 2}},
     .Axis = {{}},
     .Arrival = {{{-1, -1}, {45}}, {{-1, 1}, {-45}}},
     .Stable = {{{0, 100}}}},
    // z^2 - 1.5z + 0.5 + k: complex roots 0.75 +- j sqrt(k - 0.0625) of
    // modulus sqrt(0.5 + k), on the circle at k = 0.5.
    {.Name = "1/((z-1)(z-0.5))",
     .Num = {1},
     .Den = {0.5, -1.5, 1},
     .GainLimit = 1,
     .Poles = {{{0.5, 0}, 1}, {{1, 0}, 1}},
     .Centroid = 0.75,
     .AsymptoteAngles = {90, 270},
     .Segments = {{0.5, 1}},
     .Breakaway = {{{0.75, 0}, 0.0625}},
     .Circle = {{{{0.75, -std::sqrt(Float(0.4375))}, 0.5},
                 {{0.75, std::sqrt(Float(0.4375))}, 0.5}}},
     .StableZ = {{{0, 0.5}}}},
    // N D' - N' D = (s+1)(s+3): -1 is the double pole (no breakaway), -3
    // the break-in with k = 4. Stable for every k (all coefficients > 0).
    {.Name = "(s+2)/(s+1)^2",
     .Num = {2, 1},
     .Den = {1, 2, 1},
     .GainLimit = 10,
     .Poles = {{{-1, 0}, 2}},
     .Centroid = 0,
     .AsymptoteAngles = {180},
     .Segments = {{none, -2}},
     .Breakaway = {{{-3, 0}, 4}},
     .Axis = {{}},
     .Stable = {{{0, 10}}}},
    // n = m: the one root (k - 2)/(1 + k) passes 0 at k = 2 and -1 at
    // k = 0.5, and stays inside the unit circle from there.
    {.Name = "(s-1)/(s+2)",
     .Num = {-1, 1},
     .Den = {2, 1},
     .GainLimit = 5,
     .Poles = {{{-2, 0}, 1}},
     .Segments = {{-2, 1}},
     .Axis = {{{0, 2}}},
     .Circle = {{{{-1, 0}, 0.5}}},
     .Stable = {{{0, 2}}},
     .StableZ = {{{0.5, 5}}}},
    // (1 - s)/(s + 1): the root -(1 + k)/(1 - k) leaves through infinity
    // at k = 1 and comes back on the right.
    {.Name = "(1-s)/(s+1)",
     .Num = {1, -1},
     .Den = {1, 1},
     .GainLimit = 3,
     .Poles = {{{-1, 0}, 1}},
     .Segments = {{none, -1}, {1, none}},
     .Axis = {{}},
     .Circle = {{}},
     .Stable = {{{0, 1}}},
     .StableZ = {{}}},
};

std::string Show(const LocusAnalysis& a) {
  std::ostringstream o;
  o << "poles:";
  for (const auto& p : a.Poles) o << " " << p.S.Re << "+" << p.S.Im << "j x" << p.Multiplicity;
  o << "\nbreakaway:";
  for (const auto& b : a.Breakaway) o << " " << b.S.Re << "+" << b.S.Im << "j k=" << b.Gain;
  o << "\naxis:";
  for (const auto& c : a.ImaginaryAxisCrossings) o << " w=" << c.Omega << " k=" << c.Gain;
  o << "\ncircle:";
  for (const auto& c : a.UnitCircleCrossings)
    o << " " << c.S.Re << "+" << c.S.Im << "j k=" << c.Gain;
  o << "\nstable:";
  for (const auto& s : a.StableGains) o << " [" << s.From << "," << s.To << "]";
  o << "\nstable z:";
  for (const auto& s : a.StableGainsZ) o << " [" << s.From << "," << s.To << "]";
  o << "\nsegments:";
  for (const auto& s : a.RealAxisSegments)
    o << " [" << (s.From ? std::to_string(*s.From) : "-inf") << ","
      << (s.To ? std::to_string(*s.To) : "inf") << "]";
  return o.str();
}

void ExpectNear(Complex a, Complex b, const char* what) {
  EXPECT_NEAR(a.Re, b.Re, kTol) << what;
  EXPECT_NEAR(a.Im, b.Im, kTol) << what;
}

void ExpectEnd(const std::optional<Float>& got, const std::optional<Float>& want) {
  ASSERT_EQ(got.has_value(), want.has_value());
  if (want) {
    EXPECT_NEAR(*got, *want, kTol);
  }
}

TEST(Analysis, ConstructionRulesOfWorkedSystems) {
  for (const Expected& e : kCases) {
    const LocusAnalysis a = Analyse(e.Num, e.Den, e.GainLimit);
    SCOPED_TRACE(std::string(e.Name) + "\n" + Show(a));
    ASSERT_EQ(a.Poles.size(), e.Poles.size());
    for (std::size_t i = 0; i < e.Poles.size(); ++i) {
      ExpectNear(a.Poles[i].S, e.Poles[i].S, "pole");
      EXPECT_EQ(a.Poles[i].Multiplicity, e.Poles[i].Multiplicity);
    }
    EXPECT_EQ(a.Branches, Degree(e.Den));
    EXPECT_EQ(a.BranchesToZeros, Degree(e.Num));
    EXPECT_EQ(a.BranchesToInfinity, Degree(e.Den) - Degree(e.Num));
    ASSERT_EQ(a.Asymptote.has_value(), e.Centroid.has_value());
    if (e.Centroid) {
      EXPECT_NEAR(a.Asymptote->Centroid, *e.Centroid, kTol);
      ASSERT_EQ(a.Asymptote->AnglesDeg.size(), e.AsymptoteAngles.size());
      for (std::size_t i = 0; i < e.AsymptoteAngles.size(); ++i)
        EXPECT_NEAR(a.Asymptote->AnglesDeg[i], e.AsymptoteAngles[i], kTol);
    }
    ASSERT_EQ(a.RealAxisSegments.size(), e.Segments.size());
    for (std::size_t i = 0; i < e.Segments.size(); ++i) {
      ExpectEnd(a.RealAxisSegments[i].From, e.Segments[i].From);
      ExpectEnd(a.RealAxisSegments[i].To, e.Segments[i].To);
    }
    ASSERT_EQ(a.Breakaway.size(), e.Breakaway.size());
    for (std::size_t i = 0; i < e.Breakaway.size(); ++i) {
      ExpectNear(a.Breakaway[i].S, e.Breakaway[i].S, "breakaway point");
      EXPECT_NEAR(a.Breakaway[i].Gain, e.Breakaway[i].Gain, kTol);
    }
    if (e.Axis) {
      ASSERT_EQ(a.ImaginaryAxisCrossings.size(), e.Axis->size());
      for (std::size_t i = 0; i < e.Axis->size(); ++i) {
        EXPECT_NEAR(a.ImaginaryAxisCrossings[i].Omega, (*e.Axis)[i].Omega, kTol);
        EXPECT_NEAR(a.ImaginaryAxisCrossings[i].Gain, (*e.Axis)[i].Gain, kTol);
      }
    }
    if (e.Circle) {
      ASSERT_EQ(a.UnitCircleCrossings.size(), e.Circle->size());
      for (std::size_t i = 0; i < e.Circle->size(); ++i) {
        ExpectNear(a.UnitCircleCrossings[i].S, (*e.Circle)[i].S, "unit-circle crossing");
        EXPECT_NEAR(a.UnitCircleCrossings[i].Gain, (*e.Circle)[i].Gain, kTol);
      }
    }
    for (auto [got, want] : {std::pair{&a.Departure, &e.Departure}, {&a.Arrival, &e.Arrival}}) {
      ASSERT_EQ(got->size(), want->size());
      for (std::size_t i = 0; i < want->size(); ++i) {
        ExpectNear((*got)[i].At, (*want)[i].At, "complex pole or zero");
        ASSERT_EQ((*got)[i].AnglesDeg.size(), (*want)[i].AnglesDeg.size());
        for (std::size_t q = 0; q < (*want)[i].AnglesDeg.size(); ++q)
          EXPECT_NEAR((*got)[i].AnglesDeg[q], (*want)[i].AnglesDeg[q], kTol);
      }
    }
    for (auto [got, want] : {std::pair{&a.StableGains, &e.Stable}, {&a.StableGainsZ, &e.StableZ}}) {
      if (!want->has_value()) continue;
      ASSERT_EQ(got->size(), (*want)->size());
      for (std::size_t i = 0; i < (*want)->size(); ++i) {
        EXPECT_NEAR((*got)[i].From, (**want)[i].From, kTol);
        EXPECT_NEAR((*got)[i].To, (**want)[i].To, kTol);
      }
    }
  }
}

// A gain limit below a crossing leaves the crossing out, and the stable
// interval ends at the limit.
TEST(Analysis, GainLimitBoundsCrossingsAndBreakaways) {
  const LocusAnalysis a = Analyse({1}, {0, 2, 3, 1}, 0.3);
  EXPECT_TRUE(a.Breakaway.empty());
  EXPECT_TRUE(a.ImaginaryAxisCrossings.empty());
  ASSERT_EQ(a.StableGains.size(), 1u);
  EXPECT_EQ(a.StableGains[0].From, 0);
  EXPECT_EQ(a.StableGains[0].To, Float(0.3));
}

// A triple pole leaves in three directions 120 degrees apart.
TEST(Analysis, MultipleComplexPoleHasOneAngleEachBranch) {
  // ((s+1)^2 + 1)^3 = (s^2 + 2s + 2)^3.
  RealPoly pair{2, 2, 1};
  const RealPoly den = Product(pair, Product(pair, pair));
  const LocusAnalysis a = Analyse({1}, den, 1);
  ASSERT_EQ(a.Poles.size(), 2u);
  EXPECT_EQ(a.Poles[0].Multiplicity, 3);
  ASSERT_EQ(a.Departure.size(), 2u);
  // At -1 + j: (180 - 3 * 90) / 3 = -30, and -30 +- 120.
  const std::vector<Float> want{-150, -30, 90};
  ASSERT_EQ(a.Departure[1].AnglesDeg.size(), 3u);
  for (int q = 0; q < 3; ++q) EXPECT_NEAR(a.Departure[1].AnglesDeg[q], want[q], 1e-3);
}

TEST(Analysis, GainAtAPoint) {
  struct Case {
    Complex S;
    std::optional<Float> Gain, Miss, Zeta, Wn;
  } cases[] = {
      {{0, r2}, 6, 0, 0, r2},         // the crossing
      {{-0.5, 0}, 0.375, 0, 1, 0.5},  // on the segment [-1, 0]
      {{1, 0}, 6, 180, -1, 1},        // off the locus
      {{-1, 1}, 2, 90, 1 / r2, r2},   // -D = -(-1+j)(j)(1+j) = 2j
  };
  for (const Case& c : cases) {
    const PointGain g = GainAt({1}, {0, 2, 3, 1}, c.S);
    SCOPED_TRACE(std::to_string(c.S.Re) + "+" + std::to_string(c.S.Im) + "j");
    ASSERT_TRUE(g.Gain && g.MissDeg);
    EXPECT_NEAR(*g.Gain, *c.Gain, 1e-12);
    EXPECT_NEAR(*g.MissDeg, *c.Miss, 1e-9);
    ASSERT_EQ(g.Zeta.has_value(), c.Zeta.has_value());
    if (c.Zeta) {
      EXPECT_NEAR(*g.Zeta, *c.Zeta, 1e-12);
      EXPECT_NEAR(*g.Wn, *c.Wn, 1e-12);
    }
  }
  // At a pole or a zero exactly: its kind, and no angle.
  const PointGain pole = GainAt({1}, {0, 2, 3, 1}, {0, 0});
  EXPECT_EQ(pole.Kind, PointKind::Pole);
  EXPECT_EQ(pole.Gain, Float(0));
  EXPECT_FALSE(pole.MissDeg);
  const PointGain zero = GainAt({0, 1}, {1, 1}, {0, 0});
  EXPECT_EQ(zero.Kind, PointKind::Zero);
  EXPECT_FALSE(zero.Gain) << "no gain puts a root on a zero";
  EXPECT_FALSE(zero.MissDeg);
  EXPECT_EQ(GainAt({1}, {0, 2, 3, 1}, {-0.5, 0}).Kind, PointKind::Point);
}

TEST(Analysis, RootsOfHighDegreeProducts) {
  // (s^20 - 1)(s + 3)^2: degree 22, beyond the locus table; twenty roots
  // on the unit circle and a double one at -3.
  RealPoly p(21, 0);
  p[0] = -1;
  p[20] = 1;
  p = Product(p, {9, 6, 1});
  const std::vector<CertifiedRoot> c = CertifiedRoots(ExactOf(p, {}).Num);
  ASSERT_EQ(c.size(), 21u);
  EXPECT_EQ(c[0].Value, CFloat(-3, 0));
  EXPECT_EQ(c[0].Multiplicity, 2);
  for (std::size_t i = 1; i < c.size(); ++i) {
    EXPECT_NEAR(std::abs(c[i].Value), 1, 1e-15) << i;
    EXPECT_EQ(c[i].Multiplicity, 1);
    EXPECT_TRUE(c[i].Certified);
  }
}

TEST(Analysis, AngleNormalisation) {
  const std::pair<Float, Float> cases[] = {{180, 180},  {-180, 180}, {540, 180},
                                           {-190, 170}, {359, -1},   {0, 0}};
  for (auto [in, out] : cases) EXPECT_EQ(NormalDegrees(in), out) << in;
}

}  // namespace
}  // namespace tarq::test
