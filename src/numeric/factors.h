// The arithmetic of factored transfer functions: polynomials made monic,
// factor lists multiplied out, and root lists put in conjugate pairs.
// A factor list holds its factors in entries 1..n; a factor F stands for
// (s + F), and a complex factor is directly followed by its conjugate.
#pragma once

#include "numeric/types.h"

namespace tarq {

// One polynomial made monic: its true degree (the highest non-zero
// coefficient) and the coefficients with that one divided out.
struct MonicPolynomial {
  int Order = 0;
  Float Lead = 0;  // 0 when the polynomial is zero throughout
  ComplexVector Coef{};
};

// The polynomial with coefficients 0..order made monic; one that is zero
// throughout gives order 0, lead 0 and the coefficients unchanged.
MonicPolynomial MakeMonic(int order, const ComplexVector& coef);

// Replaces factors[1..n] by the coefficients 0..n of k (s + F1)...(s + Fn),
// in real arithmetic: a complex factor and the conjugate after it make one
// real quadratic. Entries above n are cleared.
void ExpandFactors(Float k, int n, ComplexVector& factors);

// Reorders roots[1..n] so that each non-real root is followed by its
// partner: the later root nearest to its conjugate, real and imaginary
// parts both counted, moved up once. (1+2i, 3, 1-2i) becomes
// (1+2i, 1-2i, 3). A non-real root in the last place, or one that is
// nearer its own conjugate than any later root is (the small imaginary
// residue of a multiple real root), keeps no partner.
void PairNearestConjugates(ComplexVector& roots, int n);

// After PairNearestConjugates: makes each pair an exact conjugate pair
// (mean real part, mean absolute imaginary part), and makes real the roots
// that count as real by the zero tolerance and every non-real root left
// with no partner.
void SettleConjugatePairs(ComplexVector& roots, int n);

}  // namespace tarq
