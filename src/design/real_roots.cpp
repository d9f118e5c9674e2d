#include "design/real_roots.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/certified_roots.h"
#include "analysis/exact_poly.h"

namespace tarq {

namespace {

// Roots this close, relative to their size, are one: a q-fold root splits
// by about the q-th root of the unit roundoff.
const Float kNear = 10 * std::cbrt(std::numeric_limits<Float>::epsilon());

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
  std::vector<CFloat> roots = Roots(q);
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
