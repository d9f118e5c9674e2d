#include "design/boundaries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "design/curve_crossings.h"
#include "design/real_roots.h"

namespace tarq {

namespace {

constexpr Float kPi = std::numbers::pi_v<Float>;
constexpr Float kEpsilon = std::numeric_limits<Float>::epsilon();
// Two crossings of one boundary this close, relative to their size, are one.
const Float kSame = 10 * std::cbrt(kEpsilon);

using CPoly = std::vector<CFloat>;

CPoly Times(const CPoly& a, const CPoly& b) {
  if (a.empty() || b.empty()) return {};
  CPoly c(a.size() + b.size() - 1, CFloat(0));
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t l = 0; l < b.size(); ++l) c[i + l] += a[i] * b[l];
  return c;
}

// (1 + sign j t)^k, k = 0..n.
std::vector<CPoly> LinearPowers(Float sign, int n) {
  std::vector<CPoly> powers{{CFloat(1)}};
  for (int k = 1; k <= n; ++k) powers.push_back(Times(powers.back(), {1, CFloat(0, sign)}));
  return powers;
}

// p(s) (1 - jt)^n at s = radius (1 + jt)/(1 - jt), each coefficient
// divided by radius^n so that the powers of a large radius stay in range.
CPoly OnCircle(const RealPoly& p, int n, Float radius, const std::vector<CPoly>& plus,
               const std::vector<CPoly>& minus) {
  CPoly sum(static_cast<std::size_t>(n) + 1, CFloat(0));
  for (int i = 0; i <= Degree(p); ++i) {
    const CPoly term = Times(plus[i], minus[n - i]);
    const Float scale = p[i] * std::pow(radius, static_cast<Float>(i - n));
    for (std::size_t l = 0; l < term.size(); ++l) sum[l] += scale * term[l];
  }
  return sum;
}

// p(u + shift).
RealPoly Shifted(const RealPoly& p, Float shift) {
  RealPoly q;
  for (std::size_t i = p.size(); i-- > 0;) q = Sum(Product(q, {shift, 1}), {p[i]});
  return Trimmed(q);
}

// Collects the crossings of one boundary, leaving out the open-loop poles
// (where the gain is 0) and a point found twice. Certified while every
// verdict was proved and every crossing taken certified.
class Collector {
 public:
  Collector(const RealPoly& num, const RealPoly& den, Float limit)
      : num_(num), den_(den), limit_(limit), poles_(RootGroups(den)) {}

  const RealPoly& Num() const { return num_; }
  const RealPoly& Den() const { return den_; }
  Float Limit() const { return limit_; }

  void Take(Boundary which, const ProvedCrossing& c) {
    const CFloat s{c.At.real(), std::fabs(c.At.imag())};
    for (const RootGroup& p : poles_)
      if (std::abs(s - p.At) <= kSame * std::max(std::abs(s), std::abs(p.At))) return;
    if (!c.Decided) certified_ = false;
    if (c.Verdict != GainVerdict::Crossing) return;
    for (const BoundaryCrossing& f : found_)
      if (f.Which == which && std::abs(CFloat(f.S.Re, f.S.Im) - s) <= kSame * std::abs(s)) return;
    found_.push_back({which, {s.real(), s.imag()}, c.Gain, c.Certified});
  }
  void TakeAll(Boundary which, const std::vector<ProvedCrossing>& list) {
    for (const ProvedCrossing& c : list) Take(which, c);
  }
  void Uncertified() { certified_ = false; }
  bool Certified() const { return certified_; }
  std::vector<BoundaryCrossing> Found() && { return std::move(found_); }

 private:
  const RealPoly& num_;
  const RealPoly& den_;
  Float limit_;
  std::vector<RootGroup> poles_;
  std::vector<BoundaryCrossing> found_;
  bool certified_ = true;
};

// The crossings at the positive roots t of a boundary's polynomial, and
// where the boundary meets the real axis.
void PolynomialCrossings(Collector& into, Boundary which, const BoundaryCurve& curve,
                         const RealPoly& poly) {
  bool certified = true;
  for (Float t : RealRoots(poly, certified))
    if (t > 0) into.Take(which, CrossingNear(into.Num(), into.Den(), curve, t, into.Limit()));
  if (!certified) into.Uncertified();
  into.TakeAll(which, CrossingsOnRealAxis(into.Num(), into.Den(), curve, into.Limit()));
}

// The crossings along a curve of the z-plane and its real-axis points.
void CurveCrossings(Collector& into, Boundary which, const BoundaryCurve& curve) {
  bool certified = true;
  into.TakeAll(which, CrossingsAlong(into.Num(), into.Den(), curve, into.Limit(), certified));
  if (!certified) into.Uncertified();
  into.TakeAll(which, CrossingsOnRealAxis(into.Num(), into.Den(), curve, into.Limit()));
}

// The damping spiral z = e^{T r e^{j phi}} up to Im s = pi / T.
CFloat SpiralPoint(Float zeta, Float period, Float r) {
  return std::exp(period * r * std::polar(Float(1), kPi - std::acos(zeta)));
}
Float SpiralEnd(Float zeta, Float period) { return kPi / (period * std::sqrt(1 - zeta * zeta)); }

// The natural-frequency curve z = e^{T W e^{j theta}}, theta from pi down
// to where Im s reaches pi / T or to pi / 2.
CFloat WnPoint(Float wn, Float period, Float theta) {
  return std::exp(period * std::polar(wn, theta));
}
Float WnCurveEnd(Float wn, Float period) {
  const Float top = kPi / (period * wn);
  return top >= 1 ? kPi / 2 : kPi - std::asin(top);
}

}  // namespace

const char* BoundaryName(Boundary b) {
  switch (b) {
    case Boundary::Damping:
      return "zeta";
    case Boundary::Settling:
      return "settling";
    case Boundary::NaturalFrequency:
      return "wn";
    case Boundary::Stability:
      return "stability";
  }
  return "";
}

RealPoly DampingRayPolynomial(const RealPoly& numIn, const RealPoly& denIn, Float zeta) {
  const RealPoly num = Trimmed(numIn), den = Trimmed(denIn);
  const int n = Degree(den), m = Degree(num);
  if (n < 0 || m < 0) return {};
  // u[k + 1] = U_k(cos phi), cos phi = -zeta; u[0] = U_{-1} = 0.
  const Float x = -zeta;
  std::vector<Float> u{0, 1};
  for (int k = 1; k <= n + m; ++k) u.push_back(2 * x * u.back() - u[u.size() - 2]);
  // sin(k phi) / sin(phi) for k of either sign.
  auto ratio = [&](int k) { return k >= 0 ? u[k] : -u[-k]; };
  RealPoly c(static_cast<std::size_t>(n + m) + 1, 0);
  for (int i = 0; i <= n; ++i)
    for (int l = 0; l <= m; ++l) c[i + l] += den[i] * num[l] * ratio(i - l);
  // The constant term is sin(0) = 0: the origin is on every ray.
  c.erase(c.begin());
  return Trimmed(c);
}

RealPoly VerticalLinePolynomial(const RealPoly& num, const RealPoly& den, Float sigma) {
  const RealPoly ns = Shifted(num, sigma), ds = Shifted(den, sigma);
  // P(u) = D(u) N(-u) - N(u) D(-u) is odd; P(jw) = j sum (-1)^m p_{2m+1} w^{2m+1}.
  const RealPoly p = Difference(Product(ds, Mirrored(ns)), Product(ns, Mirrored(ds)));
  RealPoly q;
  for (std::size_t i = 1; i < p.size(); i += 2) {
    q.push_back(((i / 2) % 2 == 0 ? 1 : -1) * p[i]);
    q.push_back(0);
  }
  return Trimmed(q);  // divided by w: the real-axis point w = 0 is tested apart
}

RealPoly CirclePolynomial(const RealPoly& numIn, const RealPoly& denIn, Float radius) {
  const RealPoly num = Trimmed(numIn), den = Trimmed(denIn);
  const int n = Degree(den), m = Degree(num);
  if (n < 0 || m < 0) return {};
  const std::vector<CPoly> plus = LinearPowers(1, n), minus = LinearPowers(-1, n);
  const CPoly a = OnCircle(den, n, radius, plus, minus);
  CPoly b = OnCircle(num, m, radius, plus, minus);
  for (CFloat& c : b) c = std::conj(c);
  const CPoly f = Times(Times(a, b), Times(plus[n], minus[m]));
  RealPoly q;
  for (std::size_t i = 1; i < f.size(); ++i) q.push_back(f[i].imag());
  return Trimmed(q);  // divided by t: s = +radius is tested apart
}

std::vector<BoundaryCrossing> RequirementCrossings(const RealPoly& numIn, const RealPoly& denIn,
                                                   const Requirements& req, Float gainLimit,
                                                   bool stability, bool* certified) {
  const RealPoly num = Trimmed(numIn), den = Trimmed(denIn);
  if (certified) *certified = true;
  if (Degree(den) < 1 || Degree(num) < 0) return {};
  Collector into(num, den, gainLimit);
  using Shape = BoundaryCurve::Shape;
  auto line = [&](Boundary which, Float sigma) {
    PolynomialCrossings(into, which, {Shape::Line, sigma}, VerticalLinePolynomial(num, den, sigma));
  };
  auto circle = [&](Boundary which, Float radius) {
    PolynomialCrossings(into, which, {Shape::Circle, radius}, CirclePolynomial(num, den, radius));
  };
  if (!req.Discrete()) {
    if (req.Zeta)
      PolynomialCrossings(into, Boundary::Damping, {Shape::Ray, *req.Zeta},
                          DampingRayPolynomial(num, den, *req.Zeta));
    if (req.SettlingTime) line(Boundary::Settling, -4 / *req.SettlingTime);
    if (req.Wn) circle(Boundary::NaturalFrequency, *req.Wn);
    if (stability) line(Boundary::Stability, 0);
  } else {
    const Float t = *req.SampleTime;
    if (req.Zeta) CurveCrossings(into, Boundary::Damping, {Shape::Spiral, *req.Zeta, t});
    if (req.SettlingTime) circle(Boundary::Settling, std::exp(-4 * t / *req.SettlingTime));
    if (req.Wn) CurveCrossings(into, Boundary::NaturalFrequency, {Shape::WnCurve, *req.Wn, t});
    if (stability) circle(Boundary::Stability, 1);
  }
  if (certified) *certified = into.Certified();
  std::vector<BoundaryCrossing> found = std::move(into).Found();
  std::stable_sort(found.begin(), found.end(),
                   [](const BoundaryCrossing& x, const BoundaryCrossing& y) {
                     return x.Which != y.Which ? x.Which < y.Which : x.Gain < y.Gain;
                   });
  return found;
}

std::vector<std::vector<Complex>> BoundaryCurves(const Requirements& req, Float reach) {
  std::vector<std::vector<Complex>> curves;
  // A curve and its mirror image in the real axis.
  auto both = [&](int points, auto at) {
    std::vector<Complex> upper, lower;
    for (int i = 0; i <= points; ++i) {
      const CFloat s = at(static_cast<Float>(i) / points);
      upper.push_back({s.real(), s.imag()});
      lower.push_back({s.real(), -s.imag()});
    }
    curves.push_back(std::move(upper));
    curves.push_back(std::move(lower));
  };
  if (!req.Discrete()) {
    if (req.Zeta) {
      const CFloat dir = std::polar(Float(1), kPi - std::acos(*req.Zeta));
      both(1, [&](Float f) { return f * reach * dir; });
    }
    if (req.SettlingTime) {
      const Float sigma = -4 / *req.SettlingTime;
      both(1, [&](Float f) { return CFloat(sigma, f * reach); });
    }
    if (req.Wn) both(90, [&](Float f) { return std::polar(*req.Wn, f * kPi); });
  } else {
    const Float t = *req.SampleTime;
    if (req.Zeta) {
      const Float end = SpiralEnd(*req.Zeta, t);
      both(200, [&](Float f) { return SpiralPoint(*req.Zeta, t, f * end); });
    }
    if (req.SettlingTime) {
      const Float rho = std::exp(-4 * t / *req.SettlingTime);
      both(90, [&](Float f) { return std::polar(rho, f * kPi); });
    }
    if (req.Wn) {
      const Float from = WnCurveEnd(*req.Wn, t);
      both(200, [&](Float f) { return WnPoint(*req.Wn, t, from + f * (kPi - from)); });
    }
  }
  return curves;
}

std::vector<std::vector<Complex>> GridCurves(bool zPlane, Float reach,
                                             const std::vector<Float>& wn) {
  std::vector<std::vector<Complex>> curves;
  for (int tenth = 1; tenth <= 9; ++tenth) {
    Requirements ratio{.Zeta = static_cast<Float>(tenth) / 10};
    if (zPlane) ratio.SampleTime = 1;
    for (std::vector<Complex>& c : BoundaryCurves(ratio, reach)) curves.push_back(std::move(c));
  }
  if (zPlane) {
    for (int tenth = 1; tenth <= 10; ++tenth) {
      const Requirements frequency{.Wn = kPi * static_cast<Float>(tenth) / 10, .SampleTime = 1};
      for (std::vector<Complex>& c : BoundaryCurves(frequency, reach))
        curves.push_back(std::move(c));
    }
    return curves;
  }
  for (Float radius : wn) {
    std::vector<Complex> half;
    for (int i = 0; i <= 90; ++i) {
      const CFloat s = std::polar(radius, kPi / 2 + kPi * static_cast<Float>(i) / 90);
      half.push_back({s.real(), s.imag()});
    }
    curves.push_back(std::move(half));
  }
  return curves;
}

}  // namespace tarq
