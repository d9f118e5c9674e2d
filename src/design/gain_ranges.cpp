#include "design/gain_ranges.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "design/dominant.h"
#include "design/real_roots.h"

namespace tarq {

namespace {

constexpr Float kInfinity = std::numeric_limits<Float>::infinity();

std::vector<CFloat> ClosedLoopRoots(const RealPoly& num, const RealPoly& den, Float k) {
  return RootsOf(Sum(den, Scaled(num, k)));
}

bool AllMeet(const RealPoly& num, const RealPoly& den, const Requirements& req, Float k) {
  const std::vector<CFloat> roots = ClosedLoopRoots(num, den, k);
  return std::all_of(roots.begin(), roots.end(), [&](CFloat r) { return PoleMeets(r, req); });
}

// The intervals within [0, limit] where every pole meets the
// requirements: the poles keep their verdicts between the breaks, so each
// piece is decided at its middle.
std::vector<GainInterval> AllPolesIntervals(const RealPoly& num, const RealPoly& den,
                                            const Requirements& req,
                                            const std::vector<Float>& breaks, Float limit) {
  std::vector<GainInterval> intervals;
  if (!(limit > 0)) return intervals;
  const std::vector<Float> ends = PieceEnds(breaks, limit);
  for (std::size_t i = 0; i + 1 < ends.size(); ++i)
    if (AllMeet(num, den, req, ends[i] + (ends[i + 1] - ends[i]) / 2))
      AddInterval(intervals, ends[i], ends[i + 1]);
  return intervals;
}

Float ThroughInfinity(const RealPoly& num, const RealPoly& den) {
  return Degree(num) == Degree(den) ? -den.back() / num.back() : -1;
}

std::string Num(Float x) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.6Lg", static_cast<long double>(x));
  return buffer;
}

// Breakaway points with a positive real gain, away from the poles and zeros.
std::vector<GainPoint> Breakaways(const RealPoly& num, const RealPoly& den) {
  const RealPoly r = Difference(Product(num, Derivative(den)), Product(Derivative(num), den));
  const std::vector<RootGroup> poles = RootGroups(den), zeros = RootGroups(num);
  const Float same = 10 * std::cbrt(std::numeric_limits<Float>::epsilon());
  auto near = [&](CFloat s, const std::vector<RootGroup>& list) {
    return std::any_of(list.begin(), list.end(), [&](const RootGroup& c) {
      return std::abs(s - c.At) <= same * std::abs(c.At);
    });
  };
  std::vector<GainPoint> points;
  for (const RootGroup& c : RootGroups(r)) {
    if (near(c.At, poles) || near(c.At, zeros) || c.At.imag() < 0) continue;
    const CFloat n = Evaluate(num, c.At);
    if (n == CFloat(0)) continue;
    const CFloat k = -Evaluate(den, c.At) / n;
    if (std::isfinite(k.real()) && k.real() > 0 &&
        std::fabs(k.imag()) <= Float(1e-6) * std::fabs(k.real()))
      points.push_back({{c.At.real(), c.At.imag()}, k.real()});
  }
  return points;
}

// Whether every finite zero holds as many closed-loop roots as its
// multiplicity within 1 % of it at gain k.
bool BranchesAtZeros(const RealPoly& num, const RealPoly& den, Float k, Float rho) {
  const std::vector<CFloat> roots = ClosedLoopRoots(num, den, k);
  for (const RootGroup& z : RootGroups(num)) {
    const Float reach = Float(0.01) * (std::abs(z.At) > 0 ? std::abs(z.At) : rho);
    const auto near = std::count_if(roots.begin(), roots.end(),
                                    [&](CFloat r) { return std::abs(r - z.At) <= reach; });
    if (near < z.Multiplicity) return false;
  }
  return true;
}

}  // namespace

std::optional<CFloat> DominantRoot(const RealPoly& num, const RealPoly& den, Float k, bool zPlane) {
  std::optional<CFloat> best;
  auto measure = [&](CFloat r) { return zPlane ? std::abs(r) : r.real(); };
  for (CFloat r : ClosedLoopRoots(num, den, k)) {
    r = {r.real(), std::fabs(r.imag())};
    if (!best || measure(r) > measure(*best)) best = r;
  }
  return best;
}

DesignRanges DesignFor(const RealPoly& numIn, const RealPoly& denIn, const Requirements& req,
                       Float gainLimit) {
  const RealPoly num = Trimmed(numIn), den = Trimmed(denIn);
  DesignRanges d;
  if (!req.Any() || Degree(den) < 1 || Degree(num) < 0) return d;
  bool certified = true;
  std::vector<BoundaryCrossing> all =
      RequirementCrossings(num, den, req, gainLimit, true, &certified);
  d.Certified = certified;
  std::vector<Float> breaks{ThroughInfinity(num, den)};
  for (const BoundaryCrossing& c : all) {
    d.Certified = d.Certified && c.Certified;
    breaks.push_back(c.Gain);
    if (c.Which != Boundary::Stability) d.Crossings.push_back(c);
  }
  d.MeetsAllPoles = AllPolesIntervals(num, den, req, breaks, gainLimit);
  d.MeetsDominant = DominantIntervals(num, den, req, breaks, gainLimit, d.Certified);
  return d;
}

Float RoundUp125(Float x) {
  if (!(x > 0) || !std::isfinite(x)) return x;
  Float decade = std::pow(Float(10), std::floor(std::log10(x)));
  // Below the normal numbers the power of ten can round to 0.
  if (!(decade > 0)) decade = std::numeric_limits<Float>::denorm_min();
  for (;;) {
    for (Float m : {1, 2, 5})
      if (m * decade >= x * (1 - Float(1e-12))) return m * decade;
    decade *= 10;
  }
}

AutoGain ChooseGainLimit(const RealPoly& numIn, const RealPoly& denIn, const Requirements& req,
                         bool zPlane) {
  const RealPoly num = Trimmed(numIn), den = Trimmed(denIn);
  AutoGain a;
  if (Degree(den) < 1 || Degree(num) < 0 || Degree(num) > Degree(den)) return a;
  // In z the stability boundary is the unit circle, whatever the sample
  // time; a z-plane system without one has no requirements.
  Requirements boundaries = req;
  if (zPlane && !boundaries.SampleTime) boundaries.SampleTime = 1;
  if (!zPlane) boundaries.SampleTime.reset();
  a.Crossings = RequirementCrossings(num, den, boundaries, kInfinity, true);
  std::stable_partition(a.Crossings.begin(), a.Crossings.end(),
                        [](const BoundaryCrossing& c) { return c.Which == Boundary::Stability; });
  a.Breakaway = Breakaways(num, den);

  Float largest = 0;
  std::string what;
  for (const BoundaryCrossing& c : a.Crossings)
    if (c.Gain > largest) {
      largest = c.Gain;
      what = c.Which == Boundary::Stability
                 ? (zPlane ? "a unit-circle crossing" : "an imaginary-axis crossing")
                 : std::string("a crossing of the ") + BoundaryName(c.Which) + " boundary";
    }
  for (const GainPoint& b : a.Breakaway)
    if (b.Gain > largest) {
      largest = b.Gain;
      what = "a breakaway point";
    }
  if (largest > 0) {
    a.Limit = RoundUp125(2 * largest);
    a.Why = "twice the largest critical gain, " + Num(largest) + " at " + what;
    return a;
  }

  const int n = Degree(den), m = Degree(num);
  Float rho = 0;
  for (const RealPoly* p : {&den, &num})
    for (CFloat r : RootsOf(*p)) rho = std::max(rho, std::abs(r));
  if (!(rho > 0)) rho = 1;
  Float k0 = std::fabs(den[n] / num[m]) * std::pow(rho, static_cast<Float>(n - m));
  // Beyond the range of the build (coefficients far apart in size) the
  // scale can come out 0 or infinite: then the unit gain is the scale.
  if (!(k0 > 0) || !std::isfinite(k0)) k0 = 1;
  Float k = RoundUp125(2 * k0);
  if (m > 0)
    for (int step = 0; step < 120 && !BranchesAtZeros(num, den, k, rho); ++step)
      k = RoundUp125(k * Float(1.5));
  a.Limit = k;
  a.Why = m > 0 ? "no critical gain: every finite branch within 1 % of its zero"
                : "no critical gain: twice the gain scale |d_n/n_m| rho^(n-m) = " + Num(k0);
  return a;
}

}  // namespace tarq
