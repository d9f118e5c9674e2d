#include "analysis/polynomial.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace tarq {

namespace {

constexpr Float kEpsilon = std::numeric_limits<Float>::epsilon();
constexpr int kMaxSweeps = 600;

// a / b without the library's checks for infinities and NaNs, which cost
// more than the rest of the iteration. A zero b gives a non-finite result,
// which the callers test for.
CFloat Quotient(CFloat a, CFloat b) {
  const Float d = b.real() * b.real() + b.imag() * b.imag();
  return {(a.real() * b.real() + a.imag() * b.imag()) / d,
          (a.imag() * b.real() - a.real() * b.imag()) / d};
}

// p(z)/p'(z), the Newton correction, and whether p(z) is as small as the
// rounding of its evaluation can tell from zero (then z is a root to
// working precision and further steps only wander). Beyond the unit
// circle it is formed from the reversed polynomial q(w) = w^n p(1/w),
// w = 1/z, whose powers of w stay below 1: p/p' = q / (w (n q - w q')).
// So a root far out does not overflow the powers of z.
struct Newton {
  CFloat Ratio;
  bool AtRoundoff = false;
};

Newton NewtonStep(const RealPoly& p, const RealPoly& reversed, CFloat z) {
  const bool inside = std::abs(z) <= 1;
  const RealPoly& a = inside ? p : reversed;
  const CFloat x = inside ? z : Float(1) / z;
  const Float r = std::abs(x);
  CFloat value = 0, slope = 0;
  Float bound = 0;
  for (std::size_t i = a.size(); i-- > 0;) {
    slope = slope * x + value;
    value = value * x + a[i];
    bound = bound * r + std::fabs(a[i]);
  }
  Newton n;
  n.AtRoundoff = std::abs(value) <= 8 * kEpsilon * bound;
  if (inside) {
    n.Ratio = Quotient(value, slope);
  } else {
    const Float deg = static_cast<Float>(p.size() - 1);
    n.Ratio = Quotient(value, x * (deg * value - x * slope));
  }
  return n;
}

CFloat NewtonRatio(const RealPoly& p, const RealPoly& reversed, CFloat z) {
  return NewtonStep(p, reversed, z).Ratio;
}

bool IsFinite(CFloat z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

}  // namespace

RealPoly Trimmed(RealPoly p) {
  while (!p.empty() && p.back() == 0) p.pop_back();
  return p;
}

int Degree(const RealPoly& p) { return static_cast<int>(Trimmed(p).size()) - 1; }

RealPoly Derivative(const RealPoly& p) {
  RealPoly d;
  for (std::size_t i = 1; i < p.size(); ++i) d.push_back(p[i] * static_cast<Float>(i));
  return Trimmed(d);
}

RealPoly Product(const RealPoly& a, const RealPoly& b) {
  if (a.empty() || b.empty()) return {};
  RealPoly r(a.size() + b.size() - 1, 0);
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j) r[i + j] += a[i] * b[j];
  return Trimmed(r);
}

RealPoly Sum(const RealPoly& a, const RealPoly& b) {
  RealPoly r(std::max(a.size(), b.size()), 0);
  for (std::size_t i = 0; i < a.size(); ++i) r[i] += a[i];
  for (std::size_t i = 0; i < b.size(); ++i) r[i] += b[i];
  return Trimmed(r);
}

RealPoly Scaled(const RealPoly& p, Float factor) {
  RealPoly r = p;
  for (Float& c : r) c *= factor;
  return Trimmed(r);
}

RealPoly Difference(const RealPoly& a, const RealPoly& b) { return Sum(a, Scaled(b, -1)); }

RealPoly Mirrored(const RealPoly& p) {
  RealPoly r = p;
  for (std::size_t i = 1; i < r.size(); i += 2) r[i] = -r[i];
  return r;
}

RealPoly Reversed(const RealPoly& p, int n) {
  RealPoly r(static_cast<std::size_t>(n) + 1, 0);
  for (std::size_t i = 0; i < p.size() && i <= static_cast<std::size_t>(n); ++i) r[n - i] = p[i];
  return Trimmed(r);
}

CFloat Evaluate(const RealPoly& p, CFloat s) {
  CFloat value = 0;
  for (std::size_t i = p.size(); i-- > 0;) value = value * s + p[i];
  return value;
}

std::vector<CFloat> Roots(RealPoly p) {
  p = Trimmed(std::move(p));

  std::vector<CFloat> roots;
  while (p.size() > 1 && p.front() == 0) {
    roots.push_back(0);
    p.erase(p.begin());
  }
  const std::size_t n = p.size() < 2 ? 0 : p.size() - 1;
  if (n == 0) return roots;

  // Start on a circle whose radius is the geometric mean of the roots'
  // moduli, turned off the real axis so that no start is a conjugate of
  // another.
  const RealPoly reversed = Reversed(p, static_cast<int>(n));
  const Float radius = std::pow(std::fabs(p.front() / p.back()), Float(1) / static_cast<Float>(n));
  std::vector<CFloat> z(n);
  for (std::size_t k = 0; k < n; ++k)
    z[k] = std::polar(
        radius,
        2 * std::numbers::pi_v<Float> * static_cast<Float>(k) / static_cast<Float>(n) + Float(0.4));

  std::vector<bool> settled(n, false);
  for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
    bool all = true;
    for (std::size_t i = 0; i < n; ++i) {
      if (settled[i]) continue;
      const Newton newton = NewtonStep(p, reversed, z[i]);
      const CFloat ratio = newton.Ratio;
      CFloat repel = 0;
      for (std::size_t j = 0; j < n; ++j)
        if (j != i) repel += Quotient(1, z[i] - z[j]);
      const CFloat step = Quotient(ratio, Float(1) - ratio * repel);
      if (!IsFinite(step)) {
        settled[i] = true;  // on a root exactly, or beyond any further help
        continue;
      }
      z[i] -= step;
      if (newton.AtRoundoff || std::abs(step) <= 4 * kEpsilon * std::abs(z[i]))
        settled[i] = true;
      else
        all = false;
    }
    if (all) break;
  }

  // Newton polishing, kept only where it lowers the residual.
  for (CFloat& r : z) {
    for (int k = 0; k < 3; ++k) {
      const CFloat ratio = NewtonRatio(p, reversed, r);
      if (!IsFinite(ratio)) break;
      const CFloat next = r - ratio;
      if (std::abs(Evaluate(p, next)) >= std::abs(Evaluate(p, r))) break;
      r = next;
    }
  }
  roots.insert(roots.end(), z.begin(), z.end());
  return roots;
}

}  // namespace tarq
