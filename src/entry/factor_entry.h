// The transfer function seen and edited in factored form,
//
//   G(s) = Ko (s + B1)...(s + Bn) / ((s + A1)...(s + Am)),
//
// while it stays stored as polynomial coefficients. The entry turns the
// stored polynomials into factors (the roots, negated: a zero at s = -2 is
// B = 2), lets the user edit Ko and every factor, and multiplies the
// factors out again. During the entry NumCoef and DenCoef hold the factor
// lists in entries 1..order; a complex factor is always directly followed
// by its conjugate.
#pragma once

#include "numeric/locus.h"
#include "platform/platform.h"
#include "state/program_state.h"

namespace tarq {

// The defaults of the entry: the factor lists of the stored polynomials
// and their leading coefficients Kn and Kd, by which they were made monic.
struct DefaultFactors {
  TransferFunction Factors;
  Float Kn = 0;  // 0 for a numerator that is zero throughout
  Float Kd = 1;  // never 0: a zero denominator is taken as 1
};

// Finds the default factors, writing the progress lines from the cursor.
// Each polynomial is taken by its true degree (its highest non-zero
// coefficient). The numerator's roots are searched again from random
// starting guesses (from `rng`) until found, up to MaxZeroTries times,
// then by the fallback solver; the denominator's get one search and the
// fallback. Where even that fails, the program ends with exit code 0.
[[nodiscard]] DefaultFactors FindDefaultFactors(Console& console, Random& rng,
                                                const TransferFunction& tf,
                                                const LocusSolvers& solvers = {});

// The whole entry; on return the vectors hold coefficients again and
// TfDefined is set. Accepting every default gives back the polynomials that
// were stored, up to rounding.
void GetFactorForm(Platform& p, ProgramState& state);

// Asks for the number of factors (0..MaxOrder) and for each factor of one
// list, filling in the conjugate of a complex factor by itself.
void EnterFactors(Console& console, Keyboard& keyboard, int& n, ComplexVector& factors);

// Lists Ko and every factor on a cleared screen.
void ShowFactorForm(Console& console, const TransferFunction& factors, Float ko);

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
