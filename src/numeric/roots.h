// The polynomial root finder: Laguerre's method with deflation.
//
// A polynomial is a ComplexVector with the coefficient of s^i in entry i and
// its degree beside it: s^2 - 3s + 2 is degree 2, {2, -3, 1}. FindRoots finds
// one root at a time by Laguerre iteration on the deflated polynomial,
// polishes it by a second iteration on the polynomial as passed, divides it
// out and starts the next search at it. Roots come back in entries
// 1..NumRoots in the order found; from 0 + 0i, s^2 - 3s + 2 gives 1, then 2.
#pragma once

#include <array>
#include <cstdint>

#include "numeric/complex.h"

namespace tarq {

// Entry k: the iterations spent on root k.
using IterVector = std::array<int, MaxOrder + 1>;

enum RootError : std::uint8_t {
  RootsFound = 0,    // all roots found
  RootNotFound = 1,  // a search or a polishing ran out of iterations
  BadDegree = 2,     // degree 0 or negative
  BadTolerance = 3,  // tolerance 0 or negative
  BadIterLimit = 4,  // iteration limit negative
};

// Finds all roots of poly (degree `degree`, at most MaxOrder), starting the
// first search at `guess`. `tol` is the relative step tolerance and
// `maxIter` the limit of each search and each polishing.
//
// `degree` and `poly` are consumed: on return degree is 0 (or the degree of
// the part not solved) and poly holds the deflated rest. Leading
// coefficients below 1E-15 in modulus are dropped and not counted; roots at
// exactly 0 are taken out first with no iteration.
//
// RootsFound: roots[1..numRoots] hold the roots, values[k] the polynomial as
// passed at roots[k], iter[k] the iterations spent on it.
// RootNotFound: numRoots counts the roots found; when a search failed, entry
// numRoots + 1 holds its last iterate, its value and maxIter; when a
// polishing failed, its root is counted and divided out all the same.
// BadDegree, BadTolerance, BadIterLimit: nothing else has changed. The
// checks run in this order and the last failing one gives the code.
[[nodiscard]] RootError FindRoots(int& degree, ComplexVector& poly, Complex guess, Float tol,
                                  int maxIter, int& numRoots, ComplexVector& roots,
                                  ComplexVector& values, IterVector& iter);

// P(x), P'(x) and, for n >= 2, P''(x) by Horner's scheme three times; for
// n = 1 the third value is 2 * a[1].
struct PolyValue {
  Complex P, P1, P2;
};
PolyValue EvalPoly(int n, const ComplexVector& a, const Complex& x);

// Laguerre's correction n P / (P' +- sqrt((n-1)^2 P'^2 - n(n-1) P P'')) with
// the sign of the larger denominator (P' - sqrt on a tie). Where that
// denominator is below 1E-15 the step is 0 when P is within 1E-15 of 0 too;
// otherwise the point is no root but P' and P'' vanish there (a multiple
// root of a neighbouring polynomial), and the step goes out to
// (m cos(iteration), m sin(iteration)) with m = 1 + CAbs(root), so that the
// search leaves that point instead of freezing on it.
Complex LaguerreStep(int n, const PolyValue& v, const Complex& root, int iteration);

// One Laguerre search from `guess`: at least one step, then until the step
// is below tol * CAbs(root) or CAbs(P) <= 1E-15. Sets error to RootNotFound
// when maxIter steps do not converge and leaves it alone otherwise.
void FindOneRoot(int n, const ComplexVector& poly, const Complex& guess, Float tol, int maxIter,
                 Complex& root, Complex& value, int& iter, RootError& error);

// Divides poly by (s - root), dropping the remainder; n becomes n - 1.
void Deflate(int& n, ComplexVector& poly, const Complex& root);

// Multiplies poly by a power of two that brings a leading coefficient whose
// modulus is non-zero but below 1E-15 to 1 or more, so that the root finder
// does not drop it. Scaling by a power of two is exact, so the roots are
// those of the polynomial as given; any other polynomial is left untouched.
void LiftSmallLeading(int degree, ComplexVector& poly);

// The power of two (as its exponent) by which LiftSmallLeading multiplies;
// 0 when the leading coefficient needs no lift.
int SmallLeadingShift(int degree, const ComplexVector& poly);

// Every coefficient 0..degree multiplied by 2^shift, exactly.
void ScaleByPowerOfTwo(int degree, ComplexVector& poly, int shift);

}  // namespace tarq
