// The robust second solver, for polynomials that the Laguerre finder with
// deflation cannot finish from its starting guess.
//
// Aberth–Ehrlich simultaneous iteration improves all roots at once, so no
// deflation error accumulates and no starting guess can trap it; each root
// is then polished by the same Laguerre iteration as FindRoots uses, on the
// polynomial as passed, and kept only when the polishing stays with that
// root. Its conventions are those of FindRoots: leading coefficients below
// 1E-15 in modulus are dropped, roots at exactly 0 are taken out first, the
// roots stand in entries 1..numRoots.
#pragma once

#include "numeric/roots.h"

namespace tarq {

// True when all roots of poly (degree `degree`) were found; numRoots and
// roots are written then and only then. Coefficients that are not finite,
// or an iteration that does not settle, give false.
[[nodiscard]] bool SolveAllRoots(int degree, const ComplexVector& poly, Float tol, int maxIter,
                                 int& numRoots, ComplexVector& roots);

}  // namespace tarq
