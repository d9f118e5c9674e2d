// Polynomials built from chosen roots, and root-set comparisons, for the
// numeric tests.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "numeric/complex.h"

namespace tarq::test {

// The monic polynomial with the given roots, times `lead`.
inline ComplexVector PolyFromRoots(const std::vector<Complex>& roots, Float lead = 1) {
  ComplexVector p{};
  p[0] = {lead, 0};
  int n = 0;
  for (const Complex& r : roots) {
    // p := p * (s - r)
    p[n + 1] = p[n];
    for (int i = n; i >= 1; --i) p[i] = CSub(p[i - 1], CMul(r, p[i]));
    p[0] = CMul({-r.Re, -r.Im}, p[0]);
    ++n;
  }
  return p;
}

// The largest distance from an expected root to the nearest found one, with
// each found root used once; infinity when the counts differ. Relative: each
// distance over max(1, |expected root|).
inline Float RootSetError(const std::vector<Complex>& expected, const ComplexVector& found,
                          int count, bool relative = false) {
  if (count != static_cast<int>(expected.size())) return std::numeric_limits<Float>::infinity();
  std::vector<bool> used(count + 1, false);
  Float worst = 0;
  for (const Complex& e : expected) {
    int best = -1;
    Float bestDist = std::numeric_limits<Float>::infinity();
    for (int k = 1; k <= count; ++k) {
      const Float d = CAbs(CSub(found[k], e));
      if (!used[k] && d < bestDist) best = k, bestDist = d;
    }
    if (best < 0) return std::numeric_limits<Float>::infinity();
    used[best] = true;
    worst = std::max(worst, relative ? bestDist / std::max(Float(1), CAbs(e)) : bestDist);
  }
  return worst;
}

inline std::string RootsText(const ComplexVector& v, int count) {
  std::ostringstream s;
  s.precision(17);
  for (int k = 1; k <= count; ++k) s << "(" << v[k].Re << ", " << v[k].Im << ") ";
  return s.str();
}

inline bool IsExtendedBuild() { return sizeof(Float) > sizeof(double); }

}  // namespace tarq::test
