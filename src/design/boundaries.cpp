#include "design/boundaries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "design/real_roots.h"

namespace tarq {

namespace {

constexpr Float kPi = std::numbers::pi_v<Float>;
constexpr Float kEpsilon = std::numeric_limits<Float>::epsilon();
// A crossing's gain counts as real when its imaginary part is this small
// against its size: the point lies on the curve by construction and on
// the locus to the accuracy of the root, so only a complex root taken for
// a real one fails this.
const Float kRealGain = 1e-4;
constexpr int kCurveSteps = 4096;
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

// -D(s)/N(s) when it is a real gain in (0, limit], else nothing.
std::optional<Float> GainThere(const RealPoly& num, const RealPoly& den, CFloat s, Float limit) {
  const CFloat n = Evaluate(num, s);
  if (n == CFloat(0)) return std::nullopt;
  const CFloat k = -Evaluate(den, s) / n;
  if (!std::isfinite(k.real()) || !std::isfinite(k.imag())) return std::nullopt;
  if (std::fabs(k.imag()) > kRealGain * std::fabs(k.real())) return std::nullopt;
  if (!(k.real() > 0) || k.real() > limit * (1 + 1000 * kEpsilon)) return std::nullopt;
  return k.real();
}

// Collects the crossings of one boundary, leaving out the open-loop poles
// (where the gain is 0) and a point found twice.
class Collector {
 public:
  Collector(const RealPoly& num, const RealPoly& den, Float limit)
      : num_(num), den_(den), limit_(limit), poles_(RootGroups(den)) {}

  void Take(Boundary which, CFloat s) {
    s = {s.real(), std::fabs(s.imag())};
    for (const RootGroup& p : poles_)
      if (std::abs(s - p.At) <= kSame * std::max(std::abs(s), std::abs(p.At))) return;
    const std::optional<Float> k = GainThere(num_, den_, s, limit_);
    if (!k) return;
    for (const BoundaryCrossing& c : found_)
      if (c.Which == which && std::abs(CFloat(c.S.Re, c.S.Im) - s) <= kSame * std::abs(s)) return;
    found_.push_back({which, {s.real(), s.imag()}, *k});
  }
  std::vector<BoundaryCrossing> Found() && { return std::move(found_); }

 private:
  const RealPoly& num_;
  const RealPoly& den_;
  Float limit_;
  std::vector<RootGroup> poles_;
  std::vector<BoundaryCrossing> found_;
};

// Im[D(s) conj N(s)] along a curve, whose sign changes bracket its
// crossings.
template <class Curve>
void CurveCrossings(Collector& into, Boundary which, const RealPoly& num, const RealPoly& den,
                    Float from, Float to, Curve curve) {
  auto g = [&](Float u) {
    const CFloat s = curve(u);
    return (Evaluate(den, s) * std::conj(Evaluate(num, s))).imag();
  };
  Float u0 = from, g0 = g(from);
  for (int i = 1; i <= kCurveSteps; ++i) {
    const Float u1 = from + (to - from) * static_cast<Float>(i) / kCurveSteps, g1 = g(u1);
    if (g0 == 0) into.Take(which, curve(u0));
    if ((g0 < 0 && g1 > 0) || (g0 > 0 && g1 < 0)) {
      Float lo = u0, hi = u1, glo = g0;
      for (int step = 0; step < 200; ++step) {
        const Float mid = (lo + hi) / 2;
        if (mid == lo || mid == hi) break;
        const Float gm = g(mid);
        if ((gm < 0) == (glo < 0)) {
          lo = mid;
          glo = gm;
        } else {
          hi = mid;
        }
      }
      into.Take(which, curve((lo + hi) / 2));
    }
    u0 = u1;
    g0 = g1;
  }
}

void RayCrossings(Collector& into, const RealPoly& num, const RealPoly& den, Float zeta) {
  const CFloat dir = std::polar(Float(1), kPi - std::acos(zeta));
  for (Float r : RealRoots(DampingRayPolynomial(num, den, zeta)))
    if (r > 0) into.Take(Boundary::Damping, r * dir);
  into.Take(Boundary::Damping, 0);
}

void LineCrossings(Collector& into, Boundary which, const RealPoly& num, const RealPoly& den,
                   Float sigma) {
  for (Float w : RealRoots(VerticalLinePolynomial(num, den, sigma)))
    if (w > 0) into.Take(which, {sigma, w});
  into.Take(which, sigma);
}

void CircleCrossings(Collector& into, Boundary which, const RealPoly& num, const RealPoly& den,
                     Float radius) {
  for (Float t : RealRoots(CirclePolynomial(num, den, radius)))
    if (t > 0) into.Take(which, std::polar(radius, 2 * std::atan(t)));
  into.Take(which, radius);
  into.Take(which, -radius);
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
                                                   bool stability) {
  const RealPoly num = Trimmed(numIn), den = Trimmed(denIn);
  Collector into(num, den, gainLimit);
  if (Degree(den) < 1 || Degree(num) < 0) return {};
  if (!req.Discrete()) {
    if (req.Zeta) RayCrossings(into, num, den, *req.Zeta);
    if (req.SettlingTime) LineCrossings(into, Boundary::Settling, num, den, -4 / *req.SettlingTime);
    if (req.Wn) CircleCrossings(into, Boundary::NaturalFrequency, num, den, *req.Wn);
    if (stability) LineCrossings(into, Boundary::Stability, num, den, 0);
  } else {
    const Float t = *req.SampleTime;
    if (req.Zeta) {
      const Float zeta = *req.Zeta;
      CurveCrossings(into, Boundary::Damping, num, den, 0, SpiralEnd(zeta, t),
                     [&](Float r) { return SpiralPoint(zeta, t, r); });
      into.Take(Boundary::Damping, 1);
    }
    if (req.SettlingTime)
      CircleCrossings(into, Boundary::Settling, num, den, std::exp(-4 * t / *req.SettlingTime));
    if (req.Wn) {
      const Float wn = *req.Wn;
      CurveCrossings(into, Boundary::NaturalFrequency, num, den, WnCurveEnd(wn, t), kPi,
                     [&](Float theta) { return WnPoint(wn, t, theta); });
      into.Take(Boundary::NaturalFrequency, std::exp(-wn * t));
    }
    if (stability) CircleCrossings(into, Boundary::Stability, num, den, 1);
  }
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
