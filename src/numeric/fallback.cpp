#include "numeric/fallback.h"

#include <algorithm>
#include <complex>

namespace tarq {

namespace {

using Z = std::complex<Float>;
constexpr int AberthIterations = 500;
constexpr Float Eps = std::numeric_limits<Float>::epsilon();

struct Horner {
  Z p, dp;
  Float bound;  // sum of |a_i| |z|^i: the size of the rounding error of p
};

// 1/d through the conjugate, with the library's careful division where
// the squared modulus would overflow or vanish.
Z Reciprocal(const Z& d) {
  const Float n = std::norm(d);
  if (n > 0 && std::isfinite(n)) return std::conj(d) / n;
  return Float(1) / d;
}

Horner Evaluate(const std::array<Z, MaxOrder + 1>& a, const std::array<Float, MaxOrder + 1>& size,
                int m, const Z& z) {
  Z p = a[m], dp = 0;
  const Float r = std::abs(z);
  Float bound = size[m];
  for (int i = m - 1; i >= 0; --i) {
    dp = dp * z + p;
    p = p * z + a[i];
    bound = bound * r + size[i];
  }
  return {p, dp, bound};
}

// All roots of the monic polynomial a (degree m >= 1, a[0] != 0).
bool Aberth(const std::array<Z, MaxOrder + 1>& a, int m, std::array<Z, MaxOrder + 1>& z) {
  // Start on a circle whose radius is the geometric mean of the roots' sizes,
  // turned off the axes so that no start is real or symmetric to another.
  const Float radius = std::pow(std::abs(a[0]), Float(1) / static_cast<Float>(m));
  const Float turn = Float(0.7);
  for (int k = 0; k < m; ++k)
    z[k] = std::polar(
        radius,
        2 * std::numbers::pi_v<Float> * static_cast<Float>(k) / static_cast<Float>(m) + turn);
  std::array<Float, MaxOrder + 1> size{};
  for (int i = 0; i <= m; ++i) size[i] = std::abs(a[i]);
  std::array<bool, MaxOrder + 1> done{};
  for (int iteration = 0; iteration < AberthIterations; ++iteration) {
    bool all = true;
    for (int k = 0; k < m; ++k) {
      if (done[k]) continue;
      const Horner h = Evaluate(a, size, m, z[k]);
      if (!std::isfinite(h.bound)) return false;
      if (std::abs(h.p) <= 8 * Eps * h.bound) {
        done[k] = true;
        continue;
      }
      all = false;
      Z sum = 0;
      for (int j = 0; j < m; ++j)
        if (j != k) sum += Reciprocal(z[k] - z[j]);
      const Z denom = h.dp * Reciprocal(h.p) - sum;
      if (std::abs(denom) == 0 || !std::isfinite(std::abs(denom))) {
        // Two iterates met, or the derivative vanished: nudge this one aside.
        z[k] += Z(radius * Eps * 1024, radius * Eps * 512) + Z(Eps, Eps);
        continue;
      }
      const Z w = Reciprocal(denom);
      z[k] -= w;
      if (std::abs(w) <= 4 * Eps * std::abs(z[k])) done[k] = true;
    }
    if (all) return true;
  }
  return std::all_of(done.begin(), done.begin() + m, [](bool d) { return d; });
}

}  // namespace

bool SolveAllRoots(int degree, const ComplexVector& poly, Float tol, int maxIter, int& numRoots,
                   ComplexVector& roots) {
  if (degree <= 0 || degree > MaxOrder) return false;
  for (int i = 0; i <= degree; ++i)
    if (!std::isfinite(poly[i].Re) || !std::isfinite(poly[i].Im)) return false;
  int n = degree;
  while (n > 0 && CAbs(poly[n]) < Tiny) --n;
  int low = 0;
  while (low < n && CAbs(poly[low]) == 0) ++low;
  const int m = n - low;

  std::array<Z, MaxOrder + 1> z{};
  if (m > 0) {
    std::array<Z, MaxOrder + 1> a{};
    const Z lead(poly[n].Re, poly[n].Im);
    for (int i = 0; i <= m; ++i) a[i] = Z(poly[low + i].Re, poly[low + i].Im) / lead;
    if (!Aberth(a, m, z)) return false;
  }

  ComplexVector found{};
  for (int k = 1; k <= low; ++k) found[k] = {0, 0};
  for (int k = 0; k < m; ++k) {
    Complex root{z[k].real(), z[k].imag()};
    if (IsNoRoot(root)) return false;
    // Polish on the polynomial as passed; keep the result only when it
    // stayed nearer to this root than half the way to any other.
    Float nearest = std::numeric_limits<Float>::infinity();
    for (int j = 0; j < m; ++j)
      if (j != k) nearest = std::min(nearest, std::abs(z[k] - z[j]));
    Complex polished{}, value{};
    int iter = 0;
    RootError error = RootsFound;
    FindOneRoot(degree, poly, root, tol, maxIter, polished, value, iter, error);
    if (error == RootsFound && !IsNoRoot(polished) && CAbs(CSub(polished, root)) < nearest / 2)
      root = polished;
    found[low + k + 1] = root;
  }
  numRoots = low + m;
  for (int k = 1; k <= numRoots; ++k) roots[k] = found[k];
  return true;
}

}  // namespace tarq
