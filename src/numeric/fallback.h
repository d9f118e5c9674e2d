// The robust second solver, for polynomials that the Laguerre finder with
// deflation cannot finish from its starting guess.
//
// Aberth–Ehrlich simultaneous iteration improves all roots at once, so no
// deflation error accumulates and no starting guess can trap it. It runs in
// the build's Float, then (in the double build) a few more sweeps in long
// double; each root is then polished by a few Newton steps in Float on the
// polynomial as passed, its value computed as if in twice the precision of
// Float (compensated Horner), so that the roots end within rounding of the
// exact ones. Roots that agree to within their error bounds (a multiple
// root split by rounding) are taken as one multiple root, refined on the
// derivative of the right order, so that the polynomial rebuilt from the
// roots agrees with the one passed to a few units in its last place.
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

// Takes the roots of poly in roots[1..count] (as FindRoots found them) that
// agree to within their error bounds, a multiple root split by rounding,
// back to one value each, refined as the fallback refines its own; every
// other root is left as it is, to the bit.
void RefineMultipleRoots(int degree, const ComplexVector& poly, int count, ComplexVector& roots);

}  // namespace tarq
