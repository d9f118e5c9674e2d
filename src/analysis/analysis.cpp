#include "analysis/analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace tarq {

namespace {

constexpr Float kEpsilon = std::numeric_limits<Float>::epsilon();
constexpr Float kDegreesPerRadian = 180 / std::numbers::pi_v<Float>;

// A gain is real when its imaginary part is this small against its size.
const Float kRealGainTolerance = 100 * std::sqrt(kEpsilon);
// A root counts as inside the boundary only this far from it, so that a
// root on the boundary (at a crossing gain) is never taken for stable.
const Float kStabilityMargin = std::sqrt(kEpsilon);

Complex ToComplex(CFloat z) { return {z.real(), z.imag()}; }
CFloat ToCFloat(Complex z) { return {z.Re, z.Im}; }

std::vector<PoleOrZero> ToList(const std::vector<RootCluster>& clusters) {
  std::vector<PoleOrZero> list;
  for (const RootCluster& c : clusters) list.push_back({ToComplex(c.At), c.Multiplicity});
  return list;
}

bool NearAny(CFloat s, const std::vector<RootCluster>& clusters) {
  for (const RootCluster& c : clusters)
    if (std::abs(s - c.At) <= ClusterDistance(c.At)) return true;
  return false;
}

// -D(s)/N(s) when it is a real gain in (0, K], else nothing.
std::optional<Float> RealGain(const RealPoly& num, const RealPoly& den, CFloat s, Float limit) {
  const CFloat n = Evaluate(num, s);
  if (n == CFloat(0)) return std::nullopt;
  const CFloat k = -Evaluate(den, s) / n;
  if (!std::isfinite(k.real()) || !std::isfinite(k.imag())) return std::nullopt;
  if (std::fabs(k.imag()) > kRealGainTolerance * std::max(Float(1), std::fabs(k.real())))
    return std::nullopt;
  if (!(k.real() > 0) || k.real() > limit * (1 + 1000 * kEpsilon)) return std::nullopt;
  return k.real();
}

Asymptotes AsymptotesOf(const RealPoly& num, const RealPoly& den) {
  const int n = Degree(den), m = Degree(num);
  const Float poleSum = -den[n - 1] / den[n];
  const Float zeroSum = m >= 1 ? -num[m - 1] / num[m] : 0;
  Asymptotes a;
  a.Centroid = (poleSum - zeroSum) / static_cast<Float>(n - m);
  // For large s, N/D ~ (a/b) s^(m - n) = -1/k: the angles are those of
  // the (n - m)-th roots of -b/a.
  const bool sameSign = (num[m] > 0) == (den[n] > 0);
  for (int q = 0; q < n - m; ++q)
    a.AnglesDeg.push_back(static_cast<Float>(sameSign ? 2 * q + 1 : 2 * q) * 180 /
                          static_cast<Float>(n - m));
  return a;
}

std::vector<RealSegment> RealAxisSegments(const RealPoly& num, const RealPoly& den,
                                          const std::vector<RootCluster>& poles,
                                          const std::vector<RootCluster>& zeros) {
  std::vector<Float> ends;
  for (const auto* list : {&poles, &zeros})
    for (const RootCluster& c : *list)
      if (c.At.imag() == 0) ends.push_back(c.At.real());
  std::sort(ends.begin(), ends.end());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());

  auto onLocus = [&](Float x) {
    const Float n = Evaluate(num, x).real();
    return n != 0 && -Evaluate(den, x).real() / n > 0;
  };
  // Piece i runs from ends[i - 1] to ends[i]; the first from -infinity,
  // the last to +infinity.
  std::vector<RealSegment> segments;
  const std::size_t pieces = ends.size() + 1;
  bool open = false;
  for (std::size_t i = 0; i < pieces; ++i) {
    Float probe;
    if (ends.empty())
      probe = 0;
    else if (i == 0)
      probe = ends.front() - 1 - std::fabs(ends.front());
    else if (i == ends.size())
      probe = ends.back() + 1 + std::fabs(ends.back());
    else
      probe = (ends[i - 1] + ends[i]) / 2;
    const bool on = onLocus(probe);
    if (on && !open) {
      segments.push_back({});
      if (i > 0) segments.back().From = ends[i - 1];
      open = true;
    } else if (!on && open) {
      segments.back().To = ends[i - 1];
      open = false;
    }
  }
  return segments;
}

std::vector<GainPoint> BreakawayPoints(const RealPoly& num, const RealPoly& den,
                                       const std::vector<RootCluster>& poles,
                                       const std::vector<RootCluster>& zeros, Float limit) {
  const RealPoly r = Difference(Product(num, Derivative(den)), Product(Derivative(num), den));
  std::vector<GainPoint> points;
  for (const RootCluster& c : ClusteredRoots(r)) {
    if (NearAny(c.At, poles) || NearAny(c.At, zeros)) continue;
    if (std::optional<Float> k = RealGain(num, den, c.At, limit))
      points.push_back({ToComplex(c.At), *k});
  }
  return points;
}

// The roots of `curve` that lie on the boundary (within the cluster
// distance, as `distance` measures it), moved onto it by `project`, with
// a real gain in (0, K] and away from the open-loop poles.
template <class Distance, class Project>
std::vector<GainPoint> BoundaryCrossings(const RealPoly& curve, const RealPoly& num,
                                         const RealPoly& den, const std::vector<RootCluster>& poles,
                                         Float limit, Distance distance, Project project) {
  std::vector<GainPoint> found;
  for (const RootCluster& c : ClusteredRoots(curve)) {
    if (distance(c.At) > ClusterDistance(c.At)) continue;
    const CFloat s = project(c.At);
    if (NearAny(s, poles)) continue;
    std::optional<Float> k = RealGain(num, den, s, limit);
    if (!k) continue;
    const bool seen = std::any_of(found.begin(), found.end(), [&](const GainPoint& g) {
      return std::abs(ToCFloat(g.S) - s) <= ClusterDistance(s);
    });
    if (!seen) found.push_back({ToComplex(s), *k});
  }
  return found;
}

std::vector<CFloat> CharacteristicRoots(const RealPoly& num, const RealPoly& den, Float k) {
  return Roots(Sum(den, Scaled(num, k)));
}

bool StableInS(const RealPoly& num, const RealPoly& den, Float k) {
  for (CFloat r : CharacteristicRoots(num, den, k))
    if (!(r.real() < -kStabilityMargin * std::max(Float(1), std::abs(r)))) return false;
  return true;
}

bool StableInZ(const RealPoly& num, const RealPoly& den, Float k) {
  for (CFloat r : CharacteristicRoots(num, den, k))
    if (!(std::abs(r) < 1 - kStabilityMargin)) return false;
  return true;
}

// The gain intervals within [0, K] on which `stable` holds. The gains at
// which a root can cross the boundary split [0, K] into pieces; each piece
// is tested at its middle, and two stable neighbours are joined when the
// gain between them is stable too.
template <class Stable>
std::vector<GainInterval> StableIntervals(std::vector<Float> breaks, Float limit, Stable stable) {
  std::vector<GainInterval> intervals;
  if (!(limit > 0)) {
    if (limit == 0 && stable(Float(0))) intervals.push_back({0, 0});
    return intervals;
  }
  breaks.push_back(0);
  breaks.push_back(limit);
  std::erase_if(breaks, [&](Float k) { return !(k >= 0 && k <= limit); });
  std::sort(breaks.begin(), breaks.end());
  breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    if (!stable((breaks[i] + breaks[i + 1]) / 2)) continue;
    if (!intervals.empty() && intervals.back().To == breaks[i] && stable(breaks[i]))
      intervals.back().To = breaks[i + 1];
    else
      intervals.push_back({breaks[i], breaks[i + 1]});
  }
  return intervals;
}

std::vector<Float> GainsOf(const std::vector<GainPoint>& points) {
  std::vector<Float> gains;
  for (const GainPoint& p : points) gains.push_back(p.Gain);
  return gains;
}

// The angle of a polynomial's value at s, from its factors: the leading
// coefficient's sign and the angle from each root, so that a root at s
// itself (the one whose branches are measured) can be left out.
Float FactorAngle(Float lead, const std::vector<RootCluster>& roots, CFloat s,
                  const RootCluster* skip) {
  Float a = lead < 0 ? std::numbers::pi_v<Float> : 0;
  for (const RootCluster& r : roots)
    if (&r != skip) a += static_cast<Float>(r.Multiplicity) * std::arg(s - r.At);
  return a * kDegreesPerRadian;
}

std::vector<BranchAngles> EndAngles(const std::vector<RootCluster>& own, Float ownLead,
                                    const std::vector<RootCluster>& other, Float otherLead) {
  std::vector<BranchAngles> list;
  for (const RootCluster& c : own) {
    if (c.At.imag() == 0 || NearAny(c.At, other)) continue;
    // Near a q-fold pole p, D ~ D~(p) (s - p)^q, and D + k N = 0 gives
    // q angle = 180 + angle N(p) - angle D~(p); at a zero the roles swap.
    const Float rest = FactorAngle(ownLead, own, c.At, &c);
    const Float far = FactorAngle(otherLead, other, c.At, nullptr);
    const Float base = 180 + far - rest;
    BranchAngles b{ToComplex(c.At), {}};
    for (int l = 0; l < c.Multiplicity; ++l)
      b.AnglesDeg.push_back(
          NormalDegrees((base + 360 * static_cast<Float>(l)) / static_cast<Float>(c.Multiplicity)));
    std::sort(b.AnglesDeg.begin(), b.AnglesDeg.end());
    list.push_back(b);
  }
  return list;
}

}  // namespace

Float NormalDegrees(Float deg) {
  Float a = std::fmod(deg, Float(360));
  if (a <= -180) a += 360;
  if (a > 180) a -= 360;
  return a + 0;  // no -0
}

std::optional<Float> DampingRatio(Complex s) {
  const Float r = std::hypot(s.Re, s.Im);
  if (r == 0) return std::nullopt;
  return -s.Re / r;
}

std::optional<Float> NaturalFrequency(Complex s) {
  const Float r = std::hypot(s.Re, s.Im);
  if (r == 0) return std::nullopt;
  return r;
}

PointGain GainAt(const RealPoly& num, const RealPoly& den, Complex s) {
  PointGain g{s, std::nullopt, std::nullopt, DampingRatio(s), NaturalFrequency(s)};
  const CFloat n = Evaluate(num, ToCFloat(s));
  if (n == CFloat(0)) return g;
  const CFloat c = -Evaluate(den, ToCFloat(s)) / n;
  g.Gain = std::abs(c);
  // At an open-loop pole c is 0, whose sign says nothing: the point is on
  // the locus.
  g.MissDeg = *g.Gain == 0 ? 0 : NormalDegrees(std::arg(c) * kDegreesPerRadian);
  return g;
}

LocusAnalysis Analyse(const RealPoly& numIn, const RealPoly& denIn, Float gainLimit) {
  const RealPoly num = Trimmed(numIn), den = Trimmed(denIn);
  LocusAnalysis a;
  const int n = Degree(den), m = Degree(num);
  if (n < 1 || m < 0 || m > n) return a;

  const std::vector<RootCluster> poles = ClusteredRoots(den);
  const std::vector<RootCluster> zeros = ClusteredRoots(num);
  a.Poles = ToList(poles);
  a.Zeros = ToList(zeros);
  a.Branches = n;
  a.BranchesToZeros = m;
  a.BranchesToInfinity = n - m;
  if (n > m) a.Asymptote = AsymptotesOf(num, den);
  a.RealAxisSegments = RealAxisSegments(num, den, poles, zeros);
  a.Breakaway = BreakawayPoints(num, den, poles, zeros, gainLimit);

  // s = jw on the locus: D(s)/N(s) real there, so D(s) N(-s) = N(s) D(-s).
  const RealPoly axis = Difference(Product(den, Mirrored(num)), Product(num, Mirrored(den)));
  std::vector<GainPoint> onAxis = BoundaryCrossings(
      axis, num, den, poles, gainLimit, [](CFloat s) { return std::fabs(s.real()); },
      [](CFloat s) { return CFloat(0, std::fabs(s.imag())); });
  std::sort(onAxis.begin(), onAxis.end(),
            [](const GainPoint& x, const GainPoint& y) { return x.S.Im < y.S.Im; });
  for (const GainPoint& p : onAxis) a.ImaginaryAxisCrossings.push_back({p.S.Im, p.Gain});

  // |z| = 1 on the locus: there conj(p(z)) = p(1/z), so D(z) N(1/z) =
  // N(z) D(1/z), multiplied through by z^n.
  const RealPoly circle =
      Difference(Product(den, Reversed(num, n)), Product(num, Reversed(den, n)));
  a.UnitCircleCrossings = BoundaryCrossings(
      circle, num, den, poles, gainLimit, [](CFloat z) { return std::fabs(std::abs(z) - 1); },
      [](CFloat z) { return z / std::abs(z); });
  std::sort(a.UnitCircleCrossings.begin(), a.UnitCircleCrossings.end(),
            [](const GainPoint& x, const GainPoint& y) {
              return std::atan2(x.S.Im, x.S.Re) < std::atan2(y.S.Im, y.S.Re);
            });

  a.Departure = EndAngles(poles, den[n], zeros, num[m]);
  a.Arrival = EndAngles(zeros, num[m], poles, den[n]);

  // A root passes through infinity where the leading coefficient of
  // D + k N vanishes.
  std::vector<Float> through;
  if (m == n) through.push_back(-den[n] / num[m]);
  std::vector<Float> sBreaks = GainsOf(onAxis), zBreaks = GainsOf(a.UnitCircleCrossings);
  sBreaks.insert(sBreaks.end(), through.begin(), through.end());
  zBreaks.insert(zBreaks.end(), through.begin(), through.end());
  a.StableGains =
      StableIntervals(sBreaks, gainLimit, [&](Float k) { return StableInS(num, den, k); });
  a.StableGainsZ =
      StableIntervals(zBreaks, gainLimit, [&](Float k) { return StableInZ(num, den, k); });
  return a;
}

}  // namespace tarq
