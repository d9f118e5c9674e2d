#include "analysis/polynomial.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace tarq {

namespace {

constexpr int kMaxSweeps = 600;

template <class T>
using Poly = std::vector<T>;
template <class T>
using C = std::complex<T>;

// a / b without the library's checks for infinities and NaNs, which cost
// more than the rest of the iteration. A zero b gives a non-finite result,
// which the callers test for.
template <class T>
C<T> Quotient(C<T> a, C<T> b) {
  const T d = b.real() * b.real() + b.imag() * b.imag();
  return {(a.real() * b.real() + a.imag() * b.imag()) / d,
          (a.imag() * b.real() - a.real() * b.imag()) / d};
}

// p(z)/p'(z), the Newton correction, and whether p(z) is as small as the
// rounding of its evaluation can tell from zero (then z is a root to
// working precision and further steps only wander). Beyond the unit
// circle it is formed from the reversed polynomial q(w) = w^n p(1/w),
// w = 1/z, whose powers of w stay below 1: p/p' = q / (w (n q - w q')).
// So a root far out does not overflow the powers of z.
template <class T>
struct Newton {
  C<T> Ratio;
  bool AtRoundoff = false;
};

template <class T>
Newton<T> NewtonStep(const Poly<T>& p, const Poly<T>& reversed, C<T> z) {
  const bool inside = std::abs(z) <= 1;
  const Poly<T>& a = inside ? p : reversed;
  const C<T> x = inside ? z : T(1) / z;
  const T r = std::abs(x);
  C<T> value = 0, slope = 0;
  T bound = 0;
  for (std::size_t i = a.size(); i-- > 0;) {
    slope = slope * x + value;
    value = value * x + a[i];
    bound = bound * r + std::fabs(a[i]);
  }
  Newton<T> n;
  n.AtRoundoff = std::abs(value) <= 8 * std::numeric_limits<T>::epsilon() * bound;
  if (inside) {
    n.Ratio = Quotient(value, slope);
  } else {
    const T deg = static_cast<T>(p.size() - 1);
    n.Ratio = Quotient(value, x * (deg * value - x * slope));
  }
  return n;
}

template <class T>
bool IsFinite(C<T> z) {
  return std::isfinite(z.real()) && std::isfinite(z.imag());
}

template <class T>
Poly<T> TrimmedOf(Poly<T> p) {
  while (!p.empty() && p.back() == 0) p.pop_back();
  return p;
}

template <class T>
Poly<T> ReversedOf(const Poly<T>& p, int n) {
  Poly<T> r(static_cast<std::size_t>(n) + 1, 0);
  for (std::size_t i = 0; i < p.size() && i <= static_cast<std::size_t>(n); ++i) r[n - i] = p[i];
  return TrimmedOf(r);
}

template <class T>
C<T> EvaluateOf(const Poly<T>& p, C<T> s) {
  C<T> value = 0;
  for (std::size_t i = p.size(); i-- > 0;) value = value * s + p[i];
  return value;
}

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

template <class T>
std::vector<C<T>> RootsOf(Poly<T> p) {
  p = TrimmedOf(std::move(p));

  std::vector<C<T>> roots;
  while (p.size() > 1 && p.front() == 0) {
    roots.push_back(0);
    p.erase(p.begin());
  }
  const std::size_t n = p.size() < 2 ? 0 : p.size() - 1;
  if (n == 0) return roots;

  // Start on a circle whose radius is the geometric mean of the roots'
  // moduli, turned off the real axis so that no start is a conjugate of
  // another.
  const Poly<T> reversed = ReversedOf(p, static_cast<int>(n));
  const T radius = std::pow(std::fabs(p.front() / p.back()), T(1) / static_cast<T>(n));
  std::vector<C<T>> z(n);
  for (std::size_t k = 0; k < n; ++k)
    z[k] = std::polar(radius,
                      2 * std::numbers::pi_v<T> * static_cast<T>(k) / static_cast<T>(n) + T(0.4));

  std::vector<bool> settled(n, false);
  for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
    bool all = true;
    for (std::size_t i = 0; i < n; ++i) {
      if (settled[i]) continue;
      const Newton<T> newton = NewtonStep(p, reversed, z[i]);
      const C<T> ratio = newton.Ratio;
      C<T> repel = 0;
      for (std::size_t j = 0; j < n; ++j)
        if (j != i) repel += Quotient(C<T>(1), z[i] - z[j]);
      const C<T> step = Quotient(ratio, T(1) - ratio * repel);
      if (!IsFinite(step)) {
        settled[i] = true;  // on a root exactly, or beyond any further help
        continue;
      }
      z[i] -= step;
      if (newton.AtRoundoff ||
          std::abs(step) <= 4 * std::numeric_limits<T>::epsilon() * std::abs(z[i]))
        settled[i] = true;
      else
        all = false;
    }
    if (all) break;
  }

  // Newton polishing, kept only where it lowers the residual.
  for (C<T>& r : z) {
    for (int k = 0; k < 3; ++k) {
      const C<T> ratio = NewtonStep(p, reversed, r).Ratio;
      if (!IsFinite(ratio)) break;
      const C<T> next = r - ratio;
      if (std::abs(EvaluateOf(p, next)) >= std::abs(EvaluateOf(p, r))) break;
      r = next;
    }
  }
  roots.insert(roots.end(), z.begin(), z.end());
  return roots;
}

std::vector<CFloat> Roots(RealPoly p) { return RootsOf<Float>(std::move(p)); }

std::vector<std::complex<double>> DoubleRoots(std::vector<double> p) {
  return RootsOf<double>(std::move(p));
}

}  // namespace tarq
