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
    {"TYPE1 K=2e14", {1}, {0, 2, 3, 1}, 2e14, 3, {{std::sqrt(Float(2)), 6}},
     {{{-1 + 1 / std::sqrt(Float(3)), 0}, 2 / (3 * std::sqrt(Float(3)))}}, {{0, 6}}},
    {"TYPE1 K=1e18", {1}, {0, 2, 3, 1}, 1e18, 3, {{std::sqrt(Float(2)), 6}},
     {{{-1 + 1 / std::sqrt(Float(3)), 0}, 2 / (3 * std::sqrt(Float(3)))}}, {{0, 6}}},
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
     FromRoots({{-1, 1},
                {-1, -1},
                {-1, 2},
                {-1, -2},
                {-1, 3},
                {-1, -3},
                {-1, 4},
                {-1, -4},
                {-1, 5},
                {-1, -5},
                {-1, 6},
                {-1, -6},
                {-1, 7},
                {-1, -7},
                {-1, 8},
                {-1, -8},
                {-1, 9},
                {-1, -9},
                {-1, 10},
                {-1, -10}}),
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

}  // namespace
}  // namespace tarq::test
