// The roots of the design's polynomials: the one place where the design
// asks for them, so that a certified root isolation can take the finder's
// place without touching the boundaries.
//
// The polynomials are solved in a variable scaled to the size of their
// roots (p(rho u) with rho the geometric mean of the nonzero roots'
// sizes, |p_low / p_n|^(1/(n - low))), so that the same system in other
// units has the same roots in those units.
#pragma once

#include <vector>

#include "analysis/polynomial.h"

namespace tarq {

// Every root of p, as many as its degree.
std::vector<CFloat> RootsOf(const RealPoly& p);

// The distinct real roots of p, ascending; {} for a constant or the zero
// polynomial. A root of several multiplicity comes once. The roots are
// certified: p is taken exactly as its Float coefficients stand, and each
// root is the Float nearest an enclosure proved to hold exactly one.
std::vector<Float> RealRoots(const RealPoly& p);
// The same, and `certified` turned false when a root could not be
// certified within the work bound.
std::vector<Float> RealRoots(const RealPoly& p, bool& certified);

// A root and how many of the roots found lie there.
struct RootGroup {
  CFloat At;
  int Multiplicity = 1;
};

// The roots of p grouped where they lie within 10 cube roots of the unit
// roundoff of each other, relative to their size.
std::vector<RootGroup> RootGroups(const RealPoly& p);

}  // namespace tarq
