// The analysis on systems where a rounding-based one goes wrong: plants in
// other units, large and negative gain limits, exact multiple and
// cancelled roots, N = 0. The expected values were worked out apart from
// TARQ, exactly (sympy's roots of N D' - N' D and of Im D(jw) N(-jw), the
// gains -D/N at them, mpmath's roots of D + k N on both sides of each
// stability boundary), and are given to 17 digits.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>

#include "analysis/analysis.h"
#include "analysis/certified_roots.h"

namespace tarq::test {
namespace {

constexpr Float kRel = std::is_same_v<Float, double> ? 1e-13 : 1e-16;

void ExpectRel(Float got, Float want, const std::string& what) {
  EXPECT_LE(std::fabs(got - want), kRel * std::max(Float(1e-300), std::fabs(want)))
      << what << ": got " << static_cast<double>(got) << ", want " << static_cast<double>(want);
}

RealPoly FromRoots(const std::vector<CFloat>& roots) {
  RealPoly p{1};
  for (CFloat r : roots) {
    if (r.imag() == 0)
      p = Product(p, {-r.real(), 1});
    else if (r.imag() > 0)
      p = Product(p, {std::norm(r), -2 * r.real(), 1});
  }
  return p;
}

struct Crossing {
  Float Omega, Gain;
};
struct Break {
  CFloat At;
  Float Gain;
};

struct Case {
  const char* Name;
  RealPoly Num, Den;
  Float Limit;
  int PoleCount;
  std::vector<Crossing> Axis;
  std::vector<Break> Breakaway;
  std::vector<GainInterval> Stable;
};

const Case kCases[] = {
    // The plant of examples/TYPE1.XFR with gain limits far beyond its
    // crossing at k = 6.
    {"TYPE1 K=2e14",
     {1},
     {0, 2, 3, 1},
     2e14,
     3,
     {{std::sqrt(Float(2)), 6}},
     {{{-1 + 1 / std::sqrt(Float(3)), 0}, 2 / (3 * std::sqrt(Float(3)))}},
     {{0, 6}}},
    {"TYPE1 K=1e18",
     {1},
     {0, 2, 3, 1},
     1e18,
     3,
     {{std::sqrt(Float(2)), 6}},
     {{{-1 + 1 / std::sqrt(Float(3)), 0}, 2 / (3 * std::sqrt(Float(3)))}},
     {{0, 6}}},
    // A lead plant in rad/ms: (s+2000)/(s(s+1e4)(s^2+2000s+5e6)).
    {"lead in rad/ms",
     {2000, 1},
     {0, 5e10, 2.5e7, 12000, 1},
     2e11,
     4,
     {{3242.2973641000902, 76149906367.004714}},
     {},
     {{0, 76149906367.004714}}},
    // 20 poles at -1 +- j1 ... -1 +- j10 over 1; the first crossing of the
    // axis is at w = 1.3846 (k = 3.0997e13), and the loop is stable below.
    {"degree 20",
     {1},
     FromRoots({{-1, 1},  {-1, -1}, {-1, 2},  {-1, -2}, {-1, 3},  {-1, -3}, {-1, 4},
                {-1, -4}, {-1, 5},  {-1, -5}, {-1, 6},  {-1, -6}, {-1, 7},  {-1, -7},
                {-1, 8},  {-1, -8}, {-1, 9},  {-1, -9}, {-1, 10}, {-1, -10}}),
     1e14,
     20,
     {{1.3846261127792620, 30997406158892.981}, {3.6447243981002860, 41930558216370.706}},
     {},
     {{0, 30997406158892.981}}},
    // Four poles whose breakaway points are complex: -2 +- j sqrt(6) at k
    // = 100, and -2 at k = 64.
    {"complex breakaway",
     {1},
     Product({0, 4, 1}, {20, 4, 1}),
     300,
     4,
     {{std::sqrt(Float(10)), 260}},
     {{{-2, -std::sqrt(Float(6))}, 100}, {{-2, 0}, 64}, {{-2, std::sqrt(Float(6))}, 100}},
     {{0, 260}}},
    // Two poles 1e-5 apart: both ends of the short segment stay, and the
    // breakaway between them has its tiny gain.
    {"s(s+1)(s+1.00001)",
     {1},
     Product({0, 1}, Product({1, 1}, {1.00001, 1})),
     10,
     3,
     {{1.0000049999875000625, 2.0000300001}},
     {{{-0.33333499998750006, 0}, 0.14815037037314813}},
     {{0, 2.0000300001}}},
    // A negative gain limit: the locus of k <= 0 breaks away at
    // -2 - 1/sqrt(3) and leaves the left half-plane through 0 at k = -6.
    {"negative gain",
     {1},
     {6, 11, 6, 1},
     -10,
     3,
     {{0, -6}},
     {{{-2 - 1 / std::sqrt(Float(3)), 0}, -2 / (3 * std::sqrt(Float(3)))}},
     {{-6, 0}}},
};

TEST(TrustedAnalysis, CrossingsBreakawaysAndStableGains) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    const LocusAnalysis a = Analyse(c.Num, c.Den, c.Limit);
    EXPECT_TRUE(a.Certified);
    int poles = 0;
    for (const PoleOrZero& p : a.Poles) poles += p.Multiplicity;
    EXPECT_EQ(poles, c.PoleCount);
    const std::vector<Crossing>& axis = c.Axis;
    ASSERT_EQ(a.ImaginaryAxisCrossings.size(), axis.size());
    for (std::size_t i = 0; i < axis.size(); ++i) {
      ExpectRel(a.ImaginaryAxisCrossings[i].Omega, axis[i].Omega, "w");
      ExpectRel(a.ImaginaryAxisCrossings[i].Gain, axis[i].Gain, "crossing gain");
    }
    if (c.Name != std::string("degree 20")) {  // its breakaways are not listed here
      ASSERT_EQ(a.Breakaway.size(), c.Breakaway.size());
      for (std::size_t i = 0; i < c.Breakaway.size(); ++i) {
        ExpectRel(a.Breakaway[i].S.Re, c.Breakaway[i].At.real(), "breakaway re");
        ExpectRel(a.Breakaway[i].S.Im, c.Breakaway[i].At.imag(), "breakaway im");
        ExpectRel(a.Breakaway[i].Gain, c.Breakaway[i].Gain, "breakaway gain");
      }
    }
    ASSERT_EQ(a.StableGains.size(), c.Stable.size());
    for (std::size_t i = 0; i < c.Stable.size(); ++i) {
      ExpectRel(a.StableGains[i].From, c.Stable[i].From, "stable from");
      ExpectRel(a.StableGains[i].To, c.Stable[i].To, "stable to");
    }
  }
}

// Multiplicities come from the exact squarefree factorisation, so a
// four-fold pole is one pole of multiplicity 4 with no departure angle,
// and a double complex pole has two angles 180 degrees apart.
TEST(TrustedAnalysis, MultiplicitiesAndAngles) {
  const LocusAnalysis four = Analyse({1}, {1, 4, 6, 4, 1}, 10);
  ASSERT_EQ(four.Poles.size(), 1u);
  EXPECT_EQ(four.Poles[0].S, (Complex{-1, 0}));
  EXPECT_EQ(four.Poles[0].Multiplicity, 4);
  EXPECT_TRUE(four.Departure.empty());
  EXPECT_TRUE(four.Breakaway.empty());
  ASSERT_TRUE(four.Asymptote);
  EXPECT_EQ(four.Asymptote->Centroid, -1);

  // 1/((s^2 + 1)^2 (s + 2)): at j, 2 angle = 180 - 2 * 90 - atan(1/2).
  const LocusAnalysis twice = Analyse({1}, Product({1, 0, 2, 0, 1}, {2, 1}), 10);
  ASSERT_EQ(twice.Poles.size(), 3u);
  EXPECT_EQ(twice.Poles[1].S, (Complex{0, -1}));
  EXPECT_EQ(twice.Poles[1].Multiplicity, 2);
  EXPECT_EQ(twice.Poles[2].Multiplicity, 2);
  ASSERT_EQ(twice.Departure.size(), 2u);
  const Float half = std::atan(Float(0.5)) * 90 / std::numbers::pi_v<Float>;
  ASSERT_EQ(twice.Departure[1].AnglesDeg.size(), 2u);
  ExpectRel(twice.Departure[1].AnglesDeg[0], -half, "departure from j");
  ExpectRel(twice.Departure[1].AnglesDeg[1], 180 - half, "departure from j");
  ExpectRel(twice.Departure[0].AnglesDeg[0], half - 180, "departure from -j");

  // Two poles 1e-5 apart stay two, with the short segment between them.
  const LocusAnalysis close = Analyse({1}, Product({0, 1}, Product({1, 1}, {1.00001, 1})), 10);
  ASSERT_EQ(close.Poles.size(), 3u);
  ASSERT_EQ(close.RealAxisSegments.size(), 2u);
  EXPECT_FALSE(close.RealAxisSegments[0].From);
  EXPECT_EQ(close.RealAxisSegments[0].To, Float(-1.00001));
  EXPECT_EQ(close.RealAxisSegments[1].From, Float(-1));
  EXPECT_EQ(close.RealAxisSegments[1].To, Float(0));
}

// A common factor of N and D is listed as cancelled and leaves the locus
// of the rest; N = 0 has the poles of D and no locus.
TEST(TrustedAnalysis, CancellationsAndNoNumerator) {
  // (s+1)(s+3)/((s+1)(s+2)(s+4)).
  const LocusAnalysis c = Analyse({3, 4, 1}, {8, 14, 7, 1}, 50);
  ASSERT_EQ(c.Cancelled.size(), 1u);
  EXPECT_EQ(c.Cancelled[0].S, (Complex{-1, 0}));
  EXPECT_EQ(c.Poles.size(), 3u);
  EXPECT_EQ(c.Zeros.size(), 2u);
  ASSERT_EQ(c.RealAxisSegments.size(), 2u);
  EXPECT_EQ(c.RealAxisSegments[0].To, -4);
  EXPECT_EQ(c.RealAxisSegments[1].From, -3);
  EXPECT_EQ(c.RealAxisSegments[1].To, -2);
  EXPECT_TRUE(c.Breakaway.empty()) << "-3 +- j has the gain -+2j";
  ASSERT_EQ(c.StableGains.size(), 1u);
  EXPECT_EQ(c.StableGains[0].To, 50);

  // An unstable cancelled factor makes every gain unstable.
  EXPECT_TRUE(Analyse({-1, 1}, Product({-1, 1}, {2, 1}), 5).StableGains.empty());

  const LocusAnalysis none = Analyse({}, {2, 3, 1}, 7);
  ASSERT_EQ(none.Poles.size(), 2u);
  EXPECT_EQ(none.Branches, 0);
  EXPECT_FALSE(none.Asymptote);
  ASSERT_EQ(none.StableGains.size(), 1u);
  EXPECT_EQ(none.StableGains[0].To, 7);
  EXPECT_TRUE(none.StableGainsZ.empty());
  EXPECT_TRUE(Analyse({}, {1, 0, 1}, 7).StableGains.empty()) << "poles on the axis";
}

// With a negative gain limit the analysis describes the locus of k <= 0.
TEST(TrustedAnalysis, NegativeGains) {
  const LocusAnalysis a = Analyse({1}, {6, 11, 6, 1}, -10);
  EXPECT_EQ(a.GainSign, -1);
  ASSERT_TRUE(a.Asymptote);
  EXPECT_EQ(a.Asymptote->Centroid, -2);
  EXPECT_EQ(a.Asymptote->AnglesDeg, (std::vector<Float>{0, 120, 240}));
  ASSERT_EQ(a.RealAxisSegments.size(), 2u);
  EXPECT_EQ(a.RealAxisSegments[0].From, -3);
  EXPECT_EQ(a.RealAxisSegments[0].To, -2);
  EXPECT_EQ(a.RealAxisSegments[1].From, -1);
  EXPECT_FALSE(a.RealAxisSegments[1].To);
  // The z-plane: the root leaves the unit circle at z = 1, k = -D(1) = -24.
  EXPECT_TRUE(a.StableGainsZ.empty()) << "poles -2 and -3 are outside the circle";
  // (z - 1)(z - 0.5) + k has the root 0.75 + sqrt(0.0625 - k) > 1 for k < 0.
  EXPECT_TRUE(Analyse({1}, {0.5, -1.5, 1}, -2).StableGainsZ.empty());
  // (z - 0.5)(z + 0.5) + k: both roots inside the circle down to k = -0.75.
  const LocusAnalysis z = Analyse({1}, {-0.25, 0, 1}, -2);
  ASSERT_EQ(z.StableGainsZ.size(), 1u);
  EXPECT_EQ(z.StableGainsZ[0].From, Float(-0.75));
  EXPECT_EQ(z.StableGainsZ[0].To, 0);
}

// The unit circle for large gains: TYPE1's poles 0, -1, -2 are never all
// inside it.
TEST(TrustedAnalysis, UnitCircleAtLargeGains) {
  EXPECT_TRUE(Analyse({1}, {0, 2, 3, 1}, 1e18).StableGainsZ.empty());
  const LocusAnalysis a = Analyse({1}, {0.5, -1.5, 1}, 1e18);
  ASSERT_EQ(a.StableGainsZ.size(), 1u);
  EXPECT_EQ(a.StableGainsZ[0].To, Float(0.5));
}

// Systems built to break a rounding-based analysis finish with an answer,
// certified or marked uncertified: exact multiple roots of order 10, and
// coefficients from 1e-300 to 1e300 or subnormal.
TEST(TrustedAnalysis, AdversarialSystems) {
  RealPoly tenOnes{1}, tenTwos{1}, tenThrees{1};
  for (int i = 0; i < 10; ++i) {
    tenOnes = Product(tenOnes, {1, 1});
    tenTwos = Product(tenTwos, {2, 1});
    tenThrees = Product(tenThrees, {3, 1});
  }
  const LocusAnalysis multiple = Analyse(tenThrees, Product(tenOnes, tenTwos), 1e6);
  EXPECT_TRUE(multiple.Certified);
  ASSERT_EQ(multiple.Poles.size(), 2u);
  EXPECT_EQ(multiple.Poles[0].S, (Complex{-2, 0}));
  EXPECT_EQ(multiple.Poles[0].Multiplicity, 10);
  ASSERT_EQ(multiple.Zeros.size(), 1u);
  EXPECT_EQ(multiple.Zeros[0].Multiplicity, 10);

  std::mt19937_64 random(20);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  for (auto [low, high] : {std::pair{-300, 300}, {-320, -308}, {-30, 30}}) {
    std::uniform_int_distribution<int> exponent(low, high);
    for (int trial = 0; trial < 3; ++trial) {
      RealPoly num, den;
      for (int i = 0; i <= 20; ++i) {
        num.push_back(static_cast<Float>(mantissa(random)) *
                      std::pow(Float(10), static_cast<Float>(exponent(random))));
        den.push_back(static_cast<Float>(mantissa(random)) *
                      std::pow(Float(10), static_cast<Float>(exponent(random))));
      }
      SCOPED_TRACE("exponents " + std::to_string(low) + ".." + std::to_string(high));
      const LocusAnalysis a = Analyse(num, den, 1e6);
      int poles = 0;
      for (const PoleOrZero& p : a.Poles) poles += p.Multiplicity;
      EXPECT_EQ(poles, Degree(den));
      if (a.Certified) {
        for (const PoleOrZero& p : a.Poles)
          EXPECT_TRUE(std::isfinite(p.S.Re) && std::isfinite(p.S.Im));
      }
    }
  }
  const Float inf = std::numeric_limits<Float>::infinity();
  EXPECT_TRUE(Analyse({1}, {1, inf, 1}, 1).Poles.empty()) << "no analysis of what is not finite";
}

// ---- Scale invariance ---------------------------------------------------

// N(a s) and D(a s), each times a power of ten: the roots are the old ones
// over a, the gains the old ones times 10^(d - n).
struct Scaled {
  RealPoly Num, Den;
};
Scaled ScaleSystem(const RealPoly& num, const RealPoly& den, Float a, int numTen, int denTen) {
  Scaled s{num, den};
  for (auto [p, ten] : {std::pair{&s.Num, numTen}, {&s.Den, denTen}}) {
    Float power = 1;
    for (Float& c : *p) {
      c = c * power * std::pow(Float(10), static_cast<Float>(ten));
      power *= a;
    }
  }
  return s;
}

void ExpectMapped(const LocusAnalysis& got, const LocusAnalysis& want, Float a, Float gain,
                  Float tol) {
  auto near = [&](Float g, Float w, const char* what) {
    EXPECT_LE(std::fabs(g - w), tol * std::fabs(w) + tol * 1e-300)
        << what << ": " << g << " vs " << w;
  };
  ASSERT_EQ(got.Poles.size(), want.Poles.size());
  for (std::size_t i = 0; i < want.Poles.size(); ++i) {
    EXPECT_EQ(got.Poles[i].Multiplicity, want.Poles[i].Multiplicity);
    near(got.Poles[i].S.Re * a, want.Poles[i].S.Re, "pole");
    near(got.Poles[i].S.Im * a, want.Poles[i].S.Im, "pole");
  }
  ASSERT_EQ(got.RealAxisSegments.size(), want.RealAxisSegments.size());
  ASSERT_EQ(got.Breakaway.size(), want.Breakaway.size());
  // Points whose real parts are equal may come in either order once the
  // coefficients are rounded: each is matched with the nearest.
  for (const GainPoint& w : want.Breakaway) {
    const GainPoint* best = &got.Breakaway.front();
    for (const GainPoint& g : got.Breakaway)
      if (std::hypot(g.S.Re * a - w.S.Re, g.S.Im * a - w.S.Im) <
          std::hypot(best->S.Re * a - w.S.Re, best->S.Im * a - w.S.Im))
        best = &g;
    near(best->S.Re * a, w.S.Re, "breakaway re");
    near(best->S.Im * a, w.S.Im, "breakaway im");
    near(best->Gain * gain, w.Gain, "breakaway gain");
  }
  ASSERT_EQ(got.ImaginaryAxisCrossings.size(), want.ImaginaryAxisCrossings.size());
  for (std::size_t i = 0; i < want.ImaginaryAxisCrossings.size(); ++i) {
    near(got.ImaginaryAxisCrossings[i].Omega * a, want.ImaginaryAxisCrossings[i].Omega, "w");
    near(got.ImaginaryAxisCrossings[i].Gain * gain, want.ImaginaryAxisCrossings[i].Gain, "k");
  }
  ASSERT_EQ(got.Departure.size(), want.Departure.size());
  for (std::size_t i = 0; i < want.Departure.size(); ++i)
    for (std::size_t q = 0; q < want.Departure[i].AnglesDeg.size(); ++q)
      EXPECT_NEAR(got.Departure[i].AnglesDeg[q], want.Departure[i].AnglesDeg[q], 1e-9);
  ASSERT_EQ(got.StableGains.size(), want.StableGains.size());
  for (std::size_t i = 0; i < want.StableGains.size(); ++i) {
    near(got.StableGains[i].From * gain, want.StableGains[i].From, "stable from");
    near(got.StableGains[i].To * gain, want.StableGains[i].To, "stable to");
  }
}

TEST(TrustedAnalysis, ScaleInvariance) {
  struct System {
    const char* Name;
    RealPoly Num, Den;
    Float Limit;
  };
  const System systems[] = {
      {"TYPE1", {1}, {0, 2, 3, 1}, 20},
      {"lead", {2, 1}, {0, 50, 25, 12, 1}, 2000},
      {"complex breakaway", {1}, Product({0, 4, 1}, {20, 4, 1}), 300},
      {"double complex pole", {3, 1}, Product({1, 0, 2, 0, 1}, {2, 1}), 10},
      {"(s+1)^4 (s+3)", {1}, Product({1, 4, 6, 4, 1}, {3, 1}), 100},
      {"zeros and poles", {2, 3, 1}, {0, 0, 5, 2, 1}, 40},
  };
  for (const System& sys : systems) {
    const LocusAnalysis base = Analyse(sys.Num, sys.Den, sys.Limit);
    EXPECT_TRUE(base.Certified) << sys.Name;
    // Powers of two scale every coefficient exactly: the analysis maps
    // exactly too, multiple roots included. Powers of ten round the
    // coefficients, which moves simple roots by about that rounding.
    for (int k : {-20, -10, 10, 20}) {
      const Float a = std::ldexp(Float(1), k);
      const Scaled s = ScaleSystem(sys.Num, sys.Den, a, 0, 0);
      SCOPED_TRACE(std::string(sys.Name) + " a = 2^" + std::to_string(k));
      ExpectMapped(Analyse(s.Num, s.Den, sys.Limit), base, a, 1, 0);
    }
    for (int k : {-6, -3, 3, 6}) {
      const Float a = std::pow(Float(10), static_cast<Float>(k));
      for (auto [n, d] : {std::pair{0, 0}, {5, -7}, {-12, 9}}) {
        SCOPED_TRACE(std::string(sys.Name) + " a = 1e" + std::to_string(k) + ", N 1e" +
                     std::to_string(n) + ", D 1e" + std::to_string(d));
        const Scaled s = ScaleSystem(sys.Num, sys.Den, a, n, d);
        const Float gain = std::pow(Float(10), static_cast<Float>(n - d));
        bool multiple = false;
        for (const PoleOrZero& p : base.Poles) multiple = multiple || p.Multiplicity > 1;
        if (multiple) continue;  // a rounded coefficient splits a multiple root
        const LocusAnalysis got = Analyse(s.Num, s.Den, sys.Limit / gain);
        EXPECT_TRUE(got.Certified);
        ExpectMapped(got, base, a, gain, 1e-9);
      }
    }
  }
}

}  // namespace
}  // namespace tarq::test
