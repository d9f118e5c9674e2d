#include "design/real_roots.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "analysis/certified_roots.h"
#include "analysis/exact_poly.h"

namespace tarq {

namespace {

// Roots this close, relative to their size, are one: a q-fold root splits
// by about the q-th root of the unit roundoff.
const Float kNear = 10 * std::cbrt(std::numeric_limits<Float>::epsilon());

// The roots of q, scaled so that they lie about the unit circle, found
// in double and each polished by Newton steps in the build's Float: in an
// extended build the double solve and a few Float steps cost a fraction
// of the Float solve. Empty when a root does not settle within three
// steps, or two settle on one (a cluster, a multiple root): the Float
// solver is then asked instead.
std::vector<CFloat> PolishedFromDouble(const RealPoly& q) {
  const std::vector<std::complex<double>> starts =
      DoubleRoots(std::vector<double>(q.begin(), q.end()));
  if (static_cast<int>(starts.size()) != Degree(q)) return {};
  const RealPoly slope = Derivative(q);
  RealPoly sizes = q;
  for (Float& c : sizes) c = std::fabs(c);
  constexpr Float eps = std::numeric_limits<Float>::epsilon();
  std::vector<CFloat> roots;
  for (std::complex<double> start : starts) {
    CFloat z(start.real(), start.imag());
    bool settled = false;
    for (int step = 0; step < 3 && !settled; ++step) {
      const CFloat value = Evaluate(q, z);
      // As small as the rounding of its evaluation can tell from zero.
      if (std::abs(value) <= 8 * eps * Evaluate(sizes, CFloat(std::abs(z))).real()) {
        settled = true;
        break;
      }
      const CFloat delta = value / Evaluate(slope, z);
      if (!std::isfinite(delta.real()) || !std::isfinite(delta.imag())) return {};
      z -= delta;
      settled = std::abs(delta) <= 4 * eps * std::abs(z);
    }
    if (!settled) return {};
    roots.push_back(z);
  }
  for (std::size_t i = 0; i < roots.size(); ++i)
    for (std::size_t j = i + 1; j < roots.size(); ++j)
      if (std::abs(roots[i] - roots[j]) <= kNear * std::max(std::abs(roots[i]), std::abs(roots[j])))
        return {};
  return roots;
}

// The roots of q in the build's Float.
std::vector<CFloat> FloatRoots(const RealPoly& q) {
  // A plain test, not a discarded branch: the polish stays compiled (and
  // unused) in the double build.
  if (!std::is_same_v<Float, double>) {
    std::vector<CFloat> roots = PolishedFromDouble(q);
    if (!roots.empty()) return roots;
  }
  return Roots(q);
}

}  // namespace

std::vector<CFloat> RootsOf(const RealPoly& pIn) {
  const RealPoly p = Trimmed(pIn);
  const int n = Degree(p);
  if (n < 1) return {};
  int low = 0;
  while (p[low] == 0) ++low;
  const Float rho =
      low == n ? 1 : std::pow(std::fabs(p[low] / p[n]), 1 / static_cast<Float>(n - low));
  if (!(rho > 0) || !std::isfinite(rho)) return Roots(p);
  RealPoly q(p.size());
  // p(rho u) / (p_n rho^n): coefficient i is p_i / p_n rho^(i - n).
  for (int i = 0; i <= n; ++i) q[i] = p[i] / p[n] * std::pow(rho, static_cast<Float>(i - n));
  std::vector<CFloat> roots = FloatRoots(q);
  for (CFloat& r : roots) r *= rho;
  return roots;
}

std::vector<Float> RealRoots(const RealPoly& p) {
  bool certified = true;
  return RealRoots(p, certified);
}

std::vector<Float> RealRoots(const RealPoly& p, bool& certified) {
  // The polynomial as it was formed, taken exactly, and its real roots
  // isolated in Arb's balls: each the Float nearest its proved enclosure.
  std::vector<Float> roots;
  if (Degree(Trimmed(p)) < 1) return roots;
  for (const CertifiedRoot& r : CertifiedRealRoots(ExactOf(p, {1}).Num)) {
    roots.push_back(r.Value.real());
    certified = certified && r.Certified;
  }
  return roots;
}

std::vector<RootGroup> RootGroups(const RealPoly& p) {
  std::vector<RootGroup> groups;
  std::vector<int> count;
  for (CFloat r : RootsOf(p)) {
    bool joined = false;
    for (std::size_t g = 0; g < groups.size() && !joined; ++g)
      if (std::abs(r - groups[g].At) <= kNear * std::max(std::abs(r), std::abs(groups[g].At))) {
        ++groups[g].Multiplicity;
        joined = true;
      }
    if (!joined) groups.push_back({r, 1});
  }
  for (RootGroup& g : groups)
    if (std::fabs(g.At.imag()) <= kNear * std::abs(g.At)) g.At = {g.At.real(), 0};
  return groups;
}

}  // namespace tarq
