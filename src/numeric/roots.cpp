#include "numeric/roots.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tarq {

PolyValue EvalPoly(int n, const ComplexVector& a, const Complex& x) {
  // The three Horner recurrences run in one descending pass: b is b[i], c is
  // c[i] (from i = n - 1 down to 1) and d the second derivative's sum (down
  // to 2). Each value is formed exactly as in three separate passes.
  Complex b = a[n];
  Complex c = b;
  Complex d = c;
  for (int i = n - 1; i >= 0; --i) {
    b = CAdd(a[i], CMul(x, b));
    if (i >= 1) c = CAdd(b, CMul(x, c));
    if (i >= 2) d = CAdd(c, CMul(x, d));
  }
  return {b, c, {2 * d.Re, 2 * d.Im}};
}

Complex LaguerreStep(int n, const PolyValue& v, const Complex& root, int iteration) {
  const Float nf = static_cast<Float>(n);
  const Float g2 = static_cast<Float>((n - 1) * (n - 1));
  const Float h2 = static_cast<Float>(n * (n - 1));
  Complex g = CMul(v.P1, v.P1);
  g = {g.Re * g2, g.Im * g2};
  Complex h = CMul(v.P, v.P2);
  h = {h.Re * h2, h.Im * h2};
  const Complex s = CSqrt(CSub(g, h));
  const Complex d1 = CAdd(v.P1, s);
  const Complex d2 = CSub(v.P1, s);
  const Float abs1 = CAbs(d1), abs2 = CAbs(d2);
  const bool first = abs1 > abs2;
  const Complex& d = first ? d1 : d2;
  const Float absD = first ? abs1 : abs2;  // CAbs(d), taken once
  if (absD < Tiny) {
    if (CAbs(v.P) > Tiny) {
      // No root here, yet P' and P'' vanish: step out of the flat point.
      const Float m = 1 + CAbs(root);
      const Float t = static_cast<Float>(iteration);
      return {m * std::cos(t), m * std::sin(t)};
    }
    return {0, 0};
  }
  return CDiv({nf * v.P.Re, nf * v.P.Im}, d, absD);
}

namespace {

// The search of FindOneRoot from root, whose value v is known already;
// root and v end at the last iterate. True when it converged; byValue
// tells whether the last step was taken by the value test alone (the step
// itself was not small).
bool Search(int n, const ComplexVector& poly, Float tol, int maxIter, Complex& root, PolyValue& v,
            int& iter, bool& byValue) {
  bool found = false;
  iter = 0;
  byValue = false;
  while (!found && iter < maxIter) {
    ++iter;
    const Complex dx = LaguerreStep(n, v, root, iter);
    root = CSub(root, dx);
    v = EvalPoly(n, poly, root);
    const bool small = CAbs(dx) < tol * CAbs(root);
    found = small || CAbs(v.P) <= Tiny;
    byValue = !small;
  }
  return found;
}

}  // namespace

void FindOneRoot(int n, const ComplexVector& poly, const Complex& guess, Float tol, int maxIter,
                 Complex& root, Complex& value, int& iter, RootError& error) {
  root = guess;
  PolyValue v = EvalPoly(n, poly, root);
  bool byValue = false;
  if (!Search(n, poly, tol, maxIter, root, v, iter, byValue)) error = RootNotFound;
  value = v.P;
}

namespace {

// The modulus without the square's underflow or overflow: coefficients and
// roots of a plant in slow units can lie far below 1E-154.
Float Modulus(const Complex& c) {
  const Float re = std::fabs(c.Re), im = std::fabs(c.Im);
  const Float larger = std::max(re, im);
  if (re == 0 || im == 0) return larger;
  constexpr Float low = TARQ_FLOAT_CONSTANT(1E-150), high = TARQ_FLOAT_CONSTANT(1E150);
  if (larger > low && larger < high) return CAbs(c);  // hypot only where it must
  return std::hypot(c.Re, c.Im);
}

// Sum of |a_i| |z|^i: the size of the terms of P(z), the scale of its
// rounding error.
Float TermSize(int n, const ComplexVector& a, const Complex& z) {
  const Float r = Modulus(z);
  Float size = Modulus(a[n]);
  for (int i = n - 1; i >= 0; --i) size = size * r + Modulus(a[i]);
  return size;
}

// A root's value within this many units of Float's precision of the size
// of its terms is as small as rounding lets Horner's scheme see (its error
// bound grows with 2n units).
Float BackwardErrorLimit(int n) {
  return 2 * static_cast<Float>(n) * std::numeric_limits<Float>::epsilon();
}

// True when |P| / TermSize exceeds the limit; false where the size is 0 or
// not finite (nothing to compare with).
bool AboveBackwardError(int n, const ComplexVector& a, const Complex& z, const Complex& value) {
  const Float p = Modulus(value), limit = BackwardErrorLimit(n);
  if (p <= limit * Modulus(a[0])) return false;  // the constant term alone is that large
  const Float size = TermSize(n, a, z);
  return size > 0 && std::isfinite(size) && p > limit * size;
}

// Newton steps on poly (degree n) from root while its value is above the
// backward error limit, keeping the iterate of the smallest value; root,
// value and iter (the steps are added) are updated.
void NewtonToBackwardError(int n, const ComplexVector& poly, Complex& root, Complex& value,
                           int& iter) {
  constexpr int MaxSteps = 50;
  Complex z = root;
  PolyValue v = EvalPoly(n, poly, z);
  for (int step = 0; step < MaxSteps; ++step) {
    const Complex dz = CDiv(v.P, v.P1);
    if (IsNoRoot(dz)) return;
    z = CSub(z, dz);
    v = EvalPoly(n, poly, z);
    ++iter;
    if (IsNoRoot(z) || !(Modulus(v.P) < Modulus(value))) return;
    root = z;
    value = v.P;
    if (!AboveBackwardError(n, poly, z, v.P)) return;
  }
}

}  // namespace

void Deflate(int& n, ComplexVector& poly, const Complex& root) {
  // Synthetic division in place: q[i] goes into poly[i] once poly[i] has
  // been read for q[i - 1].
  Complex q = poly[n];
  for (int i = n - 1; i >= 1; --i) {
    const Complex next = CAdd(poly[i], CMul(root, q));
    poly[i] = q;
    q = next;
  }
  poly[0] = q;
  --n;
}

RootError FindRoots(int& degree, ComplexVector& poly, Complex guess, Float tol, int maxIter,
                    int& numRoots, ComplexVector& roots, ComplexVector& values, IterVector& iter) {
  RootError error = RootsFound;
  if (degree <= 0) error = BadDegree;
  if (tol <= 0) error = BadTolerance;
  if (maxIter < 0) error = BadIterLimit;
  if (error != RootsFound) return error;

  numRoots = 0;
  const int origDegree = degree;
  const ComplexVector origPoly = poly;
  while (CAbs(poly[degree]) < Tiny && degree > 0) --degree;
  while (CAbs(poly[0]) == 0 && degree > 0) {
    ++numRoots;
    roots[numRoots] = {0, 0};
    values[numRoots] = {0, 0};
    iter[numRoots] = 0;
    --degree;
    for (int i = 0; i <= degree; ++i) poly[i] = poly[i + 1];
  }

  while (error == RootsFound && degree > 0) {
    const int k = numRoots + 1;
    // Until a root is divided out or a coefficient dropped, the polynomial
    // searched is the one passed, and the search's last value is the
    // polishing's first.
    const bool asPassed = degree == origDegree && numRoots == 0;
    roots[k] = guess;
    PolyValue v = EvalPoly(degree, poly, roots[k]);
    bool byValue = false;
    if (!Search(degree, poly, tol, maxIter, roots[k], v, iter[k], byValue)) error = RootNotFound;
    values[k] = v.P;
    if (error == RootsFound) {
      int polishIter = 0;
      if (!asPassed) v = EvalPoly(origDegree, origPoly, roots[k]);
      if (!Search(origDegree, origPoly, tol, maxIter, roots[k], v, polishIter, byValue))
        error = RootNotFound;
      values[k] = v.P;
      iter[k] += polishIter;
      // The value test is absolute: for roots much smaller than 1 (a plant
      // in slow units) nearly any point passes it. A root that it alone
      // accepted is taken on by Newton steps until its value is as small
      // relative to its terms as rounding allows, before it is stored and
      // divided out. (A root whose last step was small has converged.)
      if (error == RootsFound && byValue &&
          AboveBackwardError(origDegree, origPoly, roots[k], values[k]))
        NewtonToBackwardError(origDegree, origPoly, roots[k], values[k], iter[k]);
      numRoots = k;
      Deflate(degree, poly, roots[k]);
    }
    guess = roots[k];
  }
  return error;
}

int SmallLeadingShift(int degree, const ComplexVector& poly) {
  if (degree < 0 || degree > MaxOrder) return 0;
  // hypot, not CAbs: the square in CAbs underflows to 0 below about 1E-154
  // (in the double build), and such a leading coefficient must be lifted too.
  const Float lead = std::hypot(poly[degree].Re, poly[degree].Im);
  if (!(lead > 0 && lead < Tiny)) return 0;
  int shift = 0;
  while (std::ldexp(lead, shift) < 1) shift += 8;
  return shift;
}

void ScaleByPowerOfTwo(int degree, ComplexVector& poly, int shift) {
  for (int i = 0; i <= degree; ++i)
    poly[i] = {std::ldexp(poly[i].Re, shift), std::ldexp(poly[i].Im, shift)};
}

void LiftSmallLeading(int degree, ComplexVector& poly) {
  if (const int shift = SmallLeadingShift(degree, poly); shift != 0)
    ScaleByPowerOfTwo(degree, poly, shift);
}

}  // namespace tarq
