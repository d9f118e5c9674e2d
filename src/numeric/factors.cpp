#include "numeric/factors.h"

#include <array>
#include <cmath>
#include <utility>

#include "numeric/complex.h"

namespace tarq {

MonicPolynomial MakeMonic(int order, const ComplexVector& coef) {
  MonicPolynomial m;
  m.Coef = coef;
  int degree = order;
  while (degree >= 0 && coef[degree].Re == 0) --degree;
  if (degree < 0) return m;  // zero throughout: no factors, no divisor
  m.Order = degree;
  m.Lead = coef[degree].Re;
  for (int i = 0; i <= degree; ++i) m.Coef[i] = {coef[i].Re / m.Lead, 0};
  return m;
}

void ExpandFactors(Float k, int n, ComplexVector& factors) {
  std::array<Float, MaxOrder + 1> p{};
  p[0] = k;
  int d = 0;
  while (d < n) {
    const Float a = factors[d + 1].Re;
    const Float w = factors[d + 1].Im;
    if (w == 0 || d + 2 > n) {
      // (s + a); a complex factor with no conjugate after it counts as real.
      p[d + 1] = p[d];
      for (int j = d; j >= 1; --j) p[j] = p[j - 1] + a * p[j];
      p[0] = a * p[0];
      d += 1;
    } else {
      // (s + a + jw)(s + a - jw) = s^2 + 2a s + (a^2 + w^2).
      const Float q = a * a + w * w;
      for (int j = d + 2; j >= 0; --j) {
        Float v = 0;
        if (j >= 2) v += p[j - 2];
        if (j >= 1 && j <= d + 1) v += 2 * a * p[j - 1];
        if (j <= d) v += q * p[j];
        p[j] = v;
      }
      d += 2;
    }
  }
  for (int i = 0; i <= MaxOrder; ++i) factors[i] = {i <= n ? p[i] : 0, 0};
}

void PairNearestConjugates(ComplexVector& roots, int n) {
  int i = 1;
  while (i <= n) {
    if (IsZero(roots[i].Im) || i == n) {
      ++i;
      continue;
    }
    // The root itself is 2|Im| from its conjugate. A later root only
    // partners it when it lies nearer than that; otherwise the root is the
    // residue of a multiple real root, and it stays where it is, alone.
    const Complex target = CConj(roots[i]);
    int nearest = i;
    Float best = CAbs(CSub(roots[i], target));
    for (int j = i + 1; j <= n; ++j) {
      const Float d = CAbs(CSub(roots[j], target));
      if (d < best) {
        best = d;
        nearest = j;
      }
    }
    if (nearest == i) {
      ++i;
      continue;
    }
    std::swap(roots[i + 1], roots[nearest]);
    i += 2;
  }
}

void SettleConjugatePairs(ComplexVector& roots, int n) {
  int i = 1;
  while (i <= n) {
    Complex& a = roots[i];
    if (IsZero(a.Im) || i == n) {
      a.Im = 0;
      ++i;
      continue;
    }
    Complex& b = roots[i + 1];
    if (CAbs(CSub(b, CConj(a))) >= CAbs(CSub(a, CConj(a)))) {
      a.Im = 0;  // left alone by the pairing: a multiple real root's residue
      ++i;
      continue;
    }
    const Float re = (a.Re + b.Re) / 2;
    Float im = (std::fabs(a.Im) + std::fabs(b.Im)) / 2;
    if (IsZero(im)) im = 0;
    if (a.Im < 0) im = -im;
    a = {re, im};
    b = {re, -im};
    i += 2;
  }
}

}  // namespace tarq
