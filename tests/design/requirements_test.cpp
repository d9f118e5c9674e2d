#include "design/requirements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "design/boundaries.h"
#include "design/gain_ranges.h"
#include "design/pade.h"
#include "design/real_roots.h"

namespace tarq::test {
namespace {

const Float kTol = 1e-7;
const Float r3 = std::sqrt(Float(3));

Float Rel(Float got, Float want) {
  return std::fabs(got - want) / std::max(Float(1e-300), std::fabs(want));
}

// Overshoot and damping ratio by the closed form, both ways.
TEST(Requirements, OvershootAndZeta) {
  struct Row {
    Float Percent, Zeta;
  };
  // 100 exp(-pi z / sqrt(1 - z^2)) worked out for each zeta.
  const Row rows[] = {{16.303353482158046, 0.5},
                      {4.3213918263772250, 1 / std::sqrt(Float(2))},
                      {72.924761428767091, 0.1},
                      {0.15237558205194110, 0.9}};
  for (const Row& r : rows) {
    EXPECT_LT(Rel(ZetaOfOvershoot(r.Percent), r.Zeta), 1e-9) << r.Percent;
    EXPECT_LT(Rel(OvershootOfZeta(r.Zeta), r.Percent), 1e-6) << r.Zeta;
  }
  for (Float p : {Float(1e-6), Float(0.5), Float(20), Float(99.9)})
    EXPECT_LT(Rel(OvershootOfZeta(ZetaOfOvershoot(p)), p), 1e-9) << p;
}

// A pole against each kind of requirement, in s and in z.
TEST(Requirements, PoleMeets) {
  const Requirements damping{.Zeta = 0.5};
  EXPECT_TRUE(PoleMeets({-1, 1.7}, damping));
  EXPECT_FALSE(PoleMeets({-1, 1.8}, damping));
  EXPECT_FALSE(PoleMeets(0, damping));
  EXPECT_FALSE(PoleMeets({0.1, 0}, damping));
  const Requirements settling{.SettlingTime = 4};
  EXPECT_TRUE(PoleMeets({-1, 50}, settling));
  EXPECT_FALSE(PoleMeets({-0.99, 0}, settling));
  const Requirements wn{.Wn = 2};
  EXPECT_TRUE(PoleMeets({-2, 0}, wn));
  EXPECT_FALSE(PoleMeets({-1, 1.7}, wn));
  // In z with T = 0.1: z = e^{sT} of s = -1 + j1.7 meets zeta 0.5, of
  // s = -1 + j1.8 does not; z = 0 meets everything.
  const Requirements z{.Zeta = 0.5, .SampleTime = 0.1};
  EXPECT_TRUE(PoleMeets(std::exp(CFloat(-1, 1.7) * Float(0.1)), z));
  EXPECT_FALSE(PoleMeets(std::exp(CFloat(-1, 1.8) * Float(0.1)), z));
  EXPECT_TRUE(PoleMeets(0, z));
}

struct CrossingCase {
  const char* Name;
  RealPoly Num, Den;
  Requirements Req;
  std::vector<BoundaryCrossing> Want;
};

// Crossings worked out by hand:
// - 1/(s(s+1)(s+2)), zeta 0.5: s = -1/3 + j/sqrt(3) (|s| = 2/3), k = 28/27;
// - 1/(s(s+2)), |s| = 2: s^2 + 2s + k has |s|^2 = k, so k = 4, s = -1 + j sqrt(3);
// - (s+3)/(s(s+1)), Re s = -1: s^2 + (1+k)s + 3k, Re s = -(1+k)/2, k = 1,
//   s = -1 + j sqrt(2);
// - 1/(s(s+1)(s+2)), Re s = -0.5: only the real branch, at k = 0.375;
// - 1/((z-1)(z-0.5)) with T = 1, |z| = 0.8: the real branch from 1 at
//   k = -D(0.8) = 0.06, the pair (|z|^2 = 0.5 + k) at k = 0.14,
//   z = 0.75 + j sqrt(0.0775).
const CrossingCase kCrossings[] = {
    {"zeta ray",
     {1},
     {0, 2, 3, 1},
     {.Zeta = 0.5},
     {{Boundary::Damping, {-1 / Float(3), 1 / r3}, Float(28) / 27}}},
    {"wn circle", {1}, {0, 2, 1}, {.Wn = 2}, {{Boundary::NaturalFrequency, {-1, r3}, 4}}},
    {"settling line",
     {3, 1},
     {0, 1, 1},
     {.SettlingTime = 4},
     {{Boundary::Settling, {-1, std::sqrt(Float(2))}, 1}}},
    {"settling line, real branch",
     {1},
     {0, 2, 3, 1},
     {.SettlingTime = 8},
     {{Boundary::Settling, {-0.5, 0}, 0.375}}},
    {"settling circle in z",
     {1},
     {0.5, -1.5, 1},
     {.SettlingTime = -4 / std::log(Float(0.8)), .SampleTime = 1},
     {{Boundary::Settling, {0.8, 0}, 0.06},
      {Boundary::Settling, {0.75, std::sqrt(Float(0.0775))}, 0.14}}},
};

TEST(Boundaries, CrossingsByHand) {
  for (const CrossingCase& c : kCrossings) {
    const std::vector<BoundaryCrossing> found = RequirementCrossings(c.Num, c.Den, c.Req, 100);
    ASSERT_EQ(found.size(), c.Want.size()) << c.Name;
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].Which, c.Want[i].Which) << c.Name;
      EXPECT_NEAR(found[i].S.Re, c.Want[i].S.Re, kTol) << c.Name;
      EXPECT_NEAR(found[i].S.Im, c.Want[i].S.Im, kTol) << c.Name;
      EXPECT_LT(Rel(found[i].Gain, c.Want[i].Gain), kTol) << c.Name;
      EXPECT_TRUE(found[i].Certified) << c.Name;
    }
  }
}

// The same crossing in other units: s -> c s puts the poles at 0, -c, -2c,
// the crossing at c(-1/3 + j/sqrt(3)) and the gain at 28 c^3 / 27.
TEST(Boundaries, AnyScale) {
  for (Float c : {Float(1e-6), Float(1e-3), Float(1), Float(1e3), Float(1e6)}) {
    const RealPoly den{0, 2 * c * c, 3 * c, 1};
    for (const Requirements& req : {Requirements{.Zeta = 0.5}, Requirements{.Wn = 2 * c / 3}}) {
      // The circle meets the real branch at -2c/3 too, at k = 8 c^3 / 27.
      const std::vector<BoundaryCrossing> found = RequirementCrossings({1}, den, req, 1e30);
      ASSERT_EQ(found.size(), req.Wn ? 2u : 1u) << c;
      const BoundaryCrossing& pair = found.back();
      EXPECT_LT(Rel(pair.S.Re, -c / 3), kTol) << c;
      EXPECT_LT(Rel(pair.S.Im, c / r3), kTol) << c;
      EXPECT_LT(Rel(pair.Gain, 28 * c * c * c / 27), kTol) << c;
      if (req.Wn) {
        EXPECT_LT(Rel(found[0].S.Re, -2 * c / 3), kTol) << c;
        EXPECT_LT(Rel(found[0].Gain, 8 * c * c * c / 27), kTol) << c;
      }
    }
    // The settling line of the second case, with s scaled: Re s = -c at k = c.
    const std::vector<BoundaryCrossing> line =
        RequirementCrossings({3 * c, 1}, {0, c, 1}, Requirements{.SettlingTime = 4 / c}, 1e30);
    ASSERT_EQ(line.size(), 1u) << c;
    EXPECT_LT(Rel(line[0].S.Im, c * std::sqrt(Float(2))), kTol) << c;
    EXPECT_LT(Rel(line[0].Gain, c), kTol) << c;
  }
}

// A crossing of the damping spiral and of the natural-frequency curve in
// z lies on its curve, and the gain found puts a closed-loop root there.
TEST(Boundaries, DiscreteCurvesHoldTheirCrossings) {
  const RealPoly num{1}, den{0.5, -1.5, 1};
  const Float t = 0.1;
  const Requirements reqs[] = {{.Zeta = 0.5, .SampleTime = t}, {.Wn = 5, .SampleTime = t}};
  for (const Requirements& req : reqs) {
    const std::vector<BoundaryCrossing> found = RequirementCrossings(num, den, req, 10);
    ASSERT_FALSE(found.empty());
    for (const BoundaryCrossing& c : found) {
      const CFloat z(c.S.Re, c.S.Im), s = std::log(z) / t;
      if (req.Zeta) {
        if (c.S.Im != 0) {
          EXPECT_NEAR(-s.real() / std::abs(s), 0.5, 1e-9);
        }
      } else {
        EXPECT_NEAR(std::abs(s), 5, 1e-9);
      }
      Float nearest = 1;
      for (CFloat r : RootsOf(Sum(den, Scaled(num, c.Gain))))
        nearest = std::min(nearest, std::abs(r - z));
      EXPECT_LT(nearest, 1e-7);
    }
  }
}

// The root of f in [lo, hi] by bisection, f(lo) and f(hi) of opposite signs.
template <class F>
Float Bisected(F f, Float lo, Float hi) {
  const bool negativeAtLo = f(lo) < 0;
  for (int i = 0; i < 200; ++i) {
    const Float mid = (lo + hi) / 2;
    ((f(mid) < 0) == negativeAtLo ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

// The z-plane curves against values worked out apart. For
// 1/((z-1)(z-0.5)) the complex roots are z = 0.75 +- j sqrt(k - 0.0625),
// |z|^2 = 0.5 + k: with s = ln(z)/T the spiral of zeta = 0.5 is
// -ln|z| = theta / sqrt(3) and the curve of wn is ln^2|z| + theta^2 = (wn T)^2.
// The real branch from 1 meets the wn curve at z = e^{-wn T}, k = -D(z).
// For 1/(z(z+0.9)) the branch from 0 to -0.45 crosses the end of the
// spiral, z = -e^{-pi/sqrt(3)}, at k = x (0.9 - x).
TEST(Boundaries, DiscreteCurvesCertified) {
  const Float t = 0.1;
  auto theta = [](Float k) { return std::atan2(std::sqrt(k - Float(0.0625)), Float(0.75)); };
  auto lnr = [](Float k) { return std::log(Float(0.5) + k) / 2; };
  const Float kZeta =
      Bisected([&](Float k) { return -lnr(k) - theta(k) / r3; }, Float(0.0626), Float(0.5));
  const Float wnT = 0.5;
  const Float kWn =
      Bisected([&](Float k) { return lnr(k) * lnr(k) + theta(k) * theta(k) - wnT * wnT; },
               Float(0.0626), Float(0.5));
  const Float x = std::exp(-wnT);
  const Float end = std::exp(-std::numbers::pi_v<Float> / r3);
  struct Row {
    const char* Name;
    RealPoly Den;
    Requirements Req;
    std::vector<Float> Gains;
  };
  const Row rows[] = {
      {"spiral", {0.5, -1.5, 1}, {.Zeta = 0.5, .SampleTime = t}, {kZeta}},
      {"wn curve", {0.5, -1.5, 1}, {.Wn = 5, .SampleTime = t}, {(1 - x) * (x - Float(0.5)), kWn}},
      {"spiral's end", {0, 0.9, 1}, {.Zeta = 0.5, .SampleTime = t}, {end * (Float(0.9) - end)}},
  };
  // (z + 1) / ((z - 0.6)(z^2 - z + 0.5)): the zero on the unit circle
  // has no finite gain and leaves the stability circle's crossings proved.
  const Requirements all{.Zeta = 0.5, .SettlingTime = 20, .Wn = 1, .SampleTime = t};
  EXPECT_TRUE(DesignFor({1, 1}, {-0.3, 1.1, -1.6, 1}, all, 0.5).Certified);
  for (const Row& r : rows) {
    bool certified = false;
    const std::vector<BoundaryCrossing> found =
        RequirementCrossings({1}, r.Den, r.Req, 10, false, &certified);
    EXPECT_TRUE(certified) << r.Name;
    ASSERT_EQ(found.size(), r.Gains.size()) << r.Name;
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_LT(Rel(found[i].Gain, r.Gains[i]), 1e-12) << r.Name << " " << i;
      EXPECT_TRUE(found[i].Certified) << r.Name << " " << i;
    }
  }
}

// Brute force over the gains: every pole meets the requirement exactly
// on the intervals found (away from their ends).
void ExpectIntervalsMatchScan(const RealPoly& num, const RealPoly& den, const Requirements& req,
                              Float limit) {
  const DesignRanges d = DesignFor(num, den, req, limit);
  for (int i = 1; i < 2000; ++i) {
    const Float k = limit * i / 2000;
    bool meets = true;
    std::optional<CFloat> top;
    for (CFloat r : RootsOf(Sum(den, Scaled(num, k)))) {
      meets = meets && PoleMeets(r, req);
      if (!top || (req.Discrete() ? std::abs(r) > std::abs(*top) : r.real() > top->real())) top = r;
    }
    const bool dominant = top && PoleMeets(*top, req);
    auto inside = [&](const std::vector<GainInterval>& list, bool& nearEnd) {
      for (const GainInterval& g : list) {
        if (std::fabs(k - g.From) < 1e-3 * limit || std::fabs(k - g.To) < 1e-3 * limit)
          nearEnd = true;
        if (k >= g.From && k <= g.To) return true;
      }
      return false;
    };
    bool nearEnd = false;
    const bool inAll = inside(d.MeetsAllPoles, nearEnd);
    if (!nearEnd) {
      EXPECT_EQ(inAll, meets) << "k = " << k;
    }
    nearEnd = false;
    const bool inDominant = inside(d.MeetsDominant, nearEnd);
    if (!nearEnd) {
      EXPECT_EQ(inDominant, dominant) << "k = " << k;
    }
  }
}

// A conditionally stable loop: (s^2 + 2s + 4) / (s(s+4)(s+6)(s^2+1.4s+1)),
// stable for k up to about 15 and again between about 67.5 and 163.5.
TEST(GainRanges, ConditionallyStable) {
  const RealPoly num{4, 2, 1};
  const RealPoly den = Product(Product({0, 1}, {24, 10, 1}), {1, 1.4, 1});
  const DesignRanges d = DesignFor(num, den, Requirements{.Zeta = 0.05}, 200);
  ASSERT_EQ(d.MeetsAllPoles.size(), 2u);
  EXPECT_EQ(d.MeetsAllPoles[0].From, 0);
  EXPECT_GT(d.MeetsAllPoles[1].From, 67.5);
  EXPECT_LT(d.MeetsAllPoles[1].To, 163.6);
  ExpectIntervalsMatchScan(num, den, {.Zeta = 0.05}, 200);
  ExpectIntervalsMatchScan(num, den, {.Zeta = 0.1, .SettlingTime = 40}, 200);
}

TEST(GainRanges, ByHandAndDiscrete) {
  // zeta >= 0.5 on 1/(s(s+1)(s+2)): until the pair crosses the ray at 28/27.
  const DesignRanges d = DesignFor({1}, {0, 2, 3, 1}, {.Zeta = 0.5}, 10);
  ASSERT_EQ(d.MeetsAllPoles.size(), 1u);
  EXPECT_EQ(d.MeetsAllPoles[0].From, 0);
  EXPECT_LT(Rel(d.MeetsAllPoles[0].To, Float(28) / 27), kTol);
  // 1/((z-1)(z-0.5)), T = 1: |z| <= 0.8 while 0.5 + k <= 0.64 (and the
  // real roots are inside from k > 0).
  const Requirements z{.SettlingTime = -4 / std::log(Float(0.8)), .SampleTime = 1};
  const DesignRanges dz = DesignFor({1}, {0.5, -1.5, 1}, z, 1);
  ASSERT_EQ(dz.MeetsAllPoles.size(), 1u);
  EXPECT_LT(Rel(dz.MeetsAllPoles[0].To, 0.14), kTol);
  ExpectIntervalsMatchScan({1}, {0.5, -1.5, 1}, z, 1);
  ExpectIntervalsMatchScan({1}, {0.5, -1.5, 1}, {.Zeta = 0.5, .SampleTime = 0.1}, 1);
}

// Dominance passing from a real pole to a complex pair: (s + a/2)(s^2 +
// 2as + 5a^2) in units a. The closed loop's roots sum to -5a/2, so they
// draw level at Re s = -5a/6, where (s + 5a/6)((s + 5a/6)^2 + w^2) with
// w^2 = 141 a^2 / 36 gives k = 145 a^3 / 108. The real pole (zeta 1)
// meets zeta >= 0.5, the pair (zeta below 1/sqrt(5) throughout) never.
TEST(GainRanges, DominanceSwitchesAtAnyScale) {
  for (Float a : {Float(1e-6), Float(1e-3), Float(1), Float(1e3), Float(1e6)}) {
    const RealPoly den = Product({a / 2, 1}, {5 * a * a, 2 * a, 1});
    const Float limit = 10 * a * a * a;
    const DesignRanges d = DesignFor({1}, den, {.Zeta = 0.5}, limit);
    EXPECT_TRUE(d.MeetsAllPoles.empty()) << a;
    ASSERT_EQ(d.MeetsDominant.size(), 1u) << a;
    EXPECT_EQ(d.MeetsDominant[0].From, 0) << a;
    EXPECT_LT(Rel(d.MeetsDominant[0].To, 145 * a * a * a / 108), 1e-12) << a;
  }
}

TEST(GainRanges, RequirementNoGainMeets) {
  // Every closed-loop pole of 1/(s(s+1)) has Re s >= -1/2 or is real in
  // (-1, 0): settling in 4 (Re s <= -1) is never met.
  const DesignRanges d = DesignFor({1}, {0, 1, 1}, {.SettlingTime = 4}, 100);
  EXPECT_TRUE(d.MeetsAllPoles.empty());
  EXPECT_TRUE(d.MeetsDominant.empty());
}

TEST(GainRanges, RoundUp125) {
  const std::pair<Float, Float> rows[] = {{3.3062, 5}, {12, 20},   {20, 20},    {0.0011, 0.002},
                                          {4.9, 5},    {5.01, 10}, {1e-9, 1e-9}};
  for (auto [x, want] : rows) EXPECT_LT(Rel(RoundUp125(x), want), 1e-12) << x;
}

TEST(GainRanges, AutoGain) {
  // 1/(s+1)^10 crosses the axis at w = tan(18 deg), k = sec(18 deg)^10.
  RealPoly den{1};
  for (int i = 0; i < 10; ++i) den = Product(den, {1, 1});
  const AutoGain a = ChooseGainLimit({1}, den, {}, false);
  const Float crossing = std::pow(1 / std::cos(std::numbers::pi_v<Float> / 10), Float(10));
  // The second pair crosses at 3 x 18 degrees, k = sec(54 deg)^10 = 203.15: 500.
  const Float second = std::pow(1 / std::cos(3 * std::numbers::pi_v<Float> / 10), Float(10));
  EXPECT_EQ(a.Limit, 500);
  ASSERT_EQ(a.Crossings.size(), 2u);
  EXPECT_EQ(a.Crossings[0].Which, Boundary::Stability);
  EXPECT_LT(Rel(a.Crossings[0].Gain, crossing), kTol);
  EXPECT_LT(Rel(a.Crossings[0].S.Im, std::tan(std::numbers::pi_v<Float> / 10)), kTol);
  EXPECT_LT(Rel(a.Crossings[1].Gain, second), kTol);
  EXPECT_NE(a.Why.find("203.1"), std::string::npos) << a.Why;
  // TYPE1: the axis at k = 6, the breakaway at 0.3849: twice 6 is 12 -> 20.
  EXPECT_EQ(ChooseGainLimit({1}, {0, 2, 3, 1}, {}, false).Limit, 20);
  // A requirement's crossing counts as critical: zeta 0.5 on 1/(s(s+2))
  // at k = 4, beyond the breakaway at 1.
  EXPECT_EQ(ChooseGainLimit({1}, {0, 2, 1}, {.Zeta = 0.5}, false).Limit, 10);
  // No critical gain: 1/(s+1) has gain scale 1, so 2; (s+2)/((s+1)(s+3))
  // goes on until the branch from -1 is within 1 % of -2.
  EXPECT_EQ(ChooseGainLimit({1}, {1, 1}, {}, false).Limit, 2);
  const AutoGain z = ChooseGainLimit({2, 1}, {3, 4, 1}, {}, false);
  EXPECT_NE(z.Why.find("1 %"), std::string::npos);
  Float nearest = 1;
  for (CFloat r : RootsOf(Sum({3, 4, 1}, Scaled({2, 1}, z.Limit))))
    nearest = std::min(nearest, std::abs(r + Float(2)));
  EXPECT_LE(nearest, 0.02);
  const AutoGain before = ChooseGainLimit({2, 1}, {3, 4, 1}, {}, false);
  EXPECT_EQ(before.Limit, z.Limit);
  // In other units the limit scales with the gain: s -> 1000 s.
  RealPoly scaled = den;
  for (std::size_t i = 0; i < scaled.size(); ++i)
    scaled[i] *= std::pow(Float(1000), Float(10 - static_cast<int>(i)));
  EXPECT_LT(Rel(ChooseGainLimit({1}, scaled, {}, false).Limit, 5e32), 1e-9);
}

// The closed forms of the approximants of e^{-sT}.
TEST(Pade, ClosedForms) {
  const Float t = 0.5;
  struct Row {
    int Order;
    RealPoly Den;
  };
  const Row rows[] = {
      {1, {1, t / 2}}, {2, {1, t / 2, t * t / 12}}, {3, {1, t / 2, t * t / 10, t * t * t / 120}}};
  for (const Row& r : rows) {
    const PadeFactor f = PadeDelay(t, r.Order);
    ASSERT_EQ(f.Den.size(), r.Den.size());
    ASSERT_EQ(f.Num.size(), r.Den.size());
    for (std::size_t i = 0; i < r.Den.size(); ++i) {
      EXPECT_LT(Rel(f.Den[i], r.Den[i]), 1e-14) << r.Order << " " << i;
      EXPECT_LT(Rel(f.Num[i], i % 2 ? -r.Den[i] : r.Den[i]), 1e-14) << r.Order << " " << i;
    }
  }
  // Order 10 on the imaginary axis: all-pass, phase within 1e-9 of -wT for wT up to 5.
  const PadeFactor f = PadeDelay(1, 10);
  for (Float w : {Float(0.5), Float(2), Float(5)}) {
    const CFloat g = Evaluate(f.Num, CFloat(0, w)) / Evaluate(f.Den, CFloat(0, w));
    EXPECT_NEAR(std::abs(g), 1, 1e-12);
    EXPECT_NEAR(std::arg(g), std::remainder(-w, 2 * std::numbers::pi_v<Float>), 1e-9) << w;
  }
}

}  // namespace
}  // namespace tarq::test
