// The robust second solver, for polynomials that the Laguerre finder with
// deflation cannot finish from its starting guess.
//
// Aberth–Ehrlich simultaneous iteration improves all roots at once, so no
// deflation error accumulates and no starting guess can trap it. It runs in
// double (in the extended build too, where double holds the coefficients:
// its arithmetic is several times faster than the x87's) to the precision
// of that evaluation. A root whose error bound then lies well inside the
// way to its nearest neighbour is polished by a few Newton steps in Float on
// the polynomial as passed, its value computed in about twice the precision
// of Float (compensated Horner; in the extended build on a machine with
// fused multiply-adds, double-double arithmetic of 106 bits), so that it
// ends within rounding of the exact root. Roots whose bounds crowd each other (ill-conditioned
// ones, which rounding may have paired off wrongly, and multiple roots
// split by rounding) go on with Aberth sweeps on that accurate value; those
// that still agree to within their bounds are taken as one multiple root,
// refined on the derivative of the right order, so that the polynomial
// rebuilt from the roots agrees with the one passed to a few units in its
// last place.
//
// Its conventions are those of FindRoots: leading coefficients below 1E-15
// in modulus are dropped, roots at exactly 0 are taken out first, the roots
// stand in entries 1..numRoots.
#pragma once

#include <span>

#include "numeric/roots.h"

namespace tarq {

// True when all roots of poly (degree `degree`) were found; numRoots and
// roots are written then and only then. Coefficients that are not finite,
// or an iteration that does not settle, give false.
//
// `start` may hold approximations of the roots (the roots of a
// neighbouring polynomial: the previous gain's row); the iteration starts
// from them, root k of the result coming from start entry k, and from a
// circle of the roots' mean size when there are too few of them or they do
// not converge. `tol` and `maxIter` are accepted for the finder's signature;
// the iteration has bounds of its own.
[[nodiscard]] bool SolveAllRoots(int degree, const ComplexVector& poly, Float tol, int maxIter,
                                 int& numRoots, ComplexVector& roots,
                                 std::span<const Complex> start = {});

// Whether the accurate evaluation may take the machine's fused
// multiply-adds (it does wherever the machine has them); false makes it use
// the forms without them, so that the tests run those on any machine.
// Returns the setting before.
bool UseFusedMultiplyAdd(bool use);

// Whether the evaluations may run four points in the lanes of the machine's
// vector registers (they do wherever it has AVX2); each value is the same to
// the bit either way, and false lets the tests show that. Returns the
// setting before.
bool UseVectorLanes(bool use);

// Takes the roots of poly in roots[1..count] (as FindRoots found them) that
// agree to within their error bounds, a multiple root split by rounding,
// back to one value each, refined as the fallback refines its own; every
// other root is left as it is, to the bit. `values`, when given, holds
// FindRoots' values of poly at the roots: rows whose roots are plainly
// apart are then passed over without evaluating poly again.
void RefineMultipleRoots(int degree, const ComplexVector& poly, int count, ComplexVector& roots,
                         const ComplexVector* values = nullptr);

}  // namespace tarq
