// Roots of exact integer polynomials, each in an enclosure proved to hold
// exactly one root, and the Float nearest it.
//
// The roots are found as double approximations first (the simultaneous
// iteration of analysis/polynomial.h), then refined by two Durand-Kerner
// steps and validated all at once in Arb's ball arithmetic; where that
// leaves a root unisolated or its Float in doubt, they are found again as
// Float approximations and refined and validated by Arb's full iteration
// (_acb_poly_find_roots); where validation fails,
// the search starts again from the last enclosures at twice the
// precision, up to a work bound. A real polynomial's root is proved real
// when its enclosure, made symmetric about the real axis, still meets no
// other: its conjugate then lies in the same enclosure. A root reported
// as certified is the Float nearest an enclosure narrower than one unit in
// its last place (see analysis/float_balls.h); a root that could not be
// certified within the bound is reported all the same from its last
// approximation, marked uncertified.
//
// Worked example: the roots of s^3 - 2s (the integer polynomial {0, -2, 0,
// 1}) are
//   CertifiedRoots(IntegerPoly{0, -2, 0, 1})
//     == {{-1.4142135623730951, 1, real, certified},
//         {0, 1, real, certified},
//         {1.4142135623730951, 1, real, certified}}
// and those of (s^2 + 1)^2 (s - 3) are 3 once and j and -j twice each:
//   CertifiedRoots(IntegerPoly{-3, 1, -6, 2, -3, 1})
//     == {{3, 1, real}, {-j, 2}, {j, 2}}   (all certified)
// A polynomial with Float coefficients is made exact first, and one with
// rational coefficients has its denominators cleared:
//   CertifiedRoots(ExactOf(RealPoly{0.5, 1}, {}).Num) == {{-0.5, 1, real}}
//   CertifiedRealRoots(ClearedOf({Rational(-1, 3), Rational(0, 1),
//                                 Rational(1, 1)}))      // s^2 - 1/3
//     == {{-0.57735026918962573, 1, real}, {0.57735026918962573, 1, real}}
//
// The locus finder of numeric/ has its own solver for other reasons (the
// original's Laguerre iteration row by row, and a fallback for the rows
// it cannot finish, both at most degree 20); this one is for the
// polynomials of the analysis, which reach degree 40, and gives only the
// starting points of a proof.
#pragma once

#include <acb.h>

#include <chrono>
#include <memory>
#include <vector>

#include "analysis/exact_poly.h"
#include "analysis/polynomial.h"

namespace tarq {

struct CertifiedRoot {
  CFloat Value;
  int Multiplicity = 1;
  bool Real = false;       // proved real (imaginary part exactly 0)
  bool Certified = false;  // isolated, and Value the Float nearest its enclosure
};

// Every distinct root of p with its multiplicity (from the squarefree
// factorisation, never from a distance), real roots first in ascending
// order, then the others by real part and imaginary part. {} for a
// constant or the zero polynomial.
std::vector<CertifiedRoot> CertifiedRoots(const IntegerPoly& p);
// The real roots of p only, ascending. The other roots need only be
// proved not real, so the quick validation serves even where one of them
// has a part that may be 0 (the purely imaginary roots of an even
// polynomial), whose Float no enclosure could settle.
std::vector<CertifiedRoot> CertifiedRealRoots(const IntegerPoly& p);

// The enclosures of every root of a squarefree polynomial at a working
// precision in bits, started from `start` (the enclosures of the same
// polynomial at a lower precision) when given. Real roots have an exactly
// zero imaginary part once proved real. With `realOnly` the quick
// validation settles for a non-real root proved not real and narrow
// enough, whether or not its Float is beyond doubt.
class RootEnclosures {
 public:
  RootEnclosures(const IntegerPoly& squarefree, long precision,
                 const RootEnclosures* start = nullptr, bool realOnly = false);
  ~RootEnclosures();
  RootEnclosures(const RootEnclosures&) = delete;
  RootEnclosures& operator=(const RootEnclosures&) = delete;

  int Count() const { return count_; }
  const acb_struct* At(int i) const { return roots_ + i; }
  bool IsReal(int i) const { return real_[static_cast<std::size_t>(i)]; }
  // Every root proved isolated in its enclosure.
  bool Isolated() const { return isolated_; }
  long Precision() const { return precision_; }
  const IntegerPoly& Polynomial() const { return poly_; }

 private:
  // The refinement steps before the inclusion test: each about doubles
  // the correct digits, so that two take a Float's approximations past the
  // working precision.
  static constexpr int kQuickSteps = 2;
  // Enclosures of the `others` roots of poly from `initial` by a few
  // refinement steps and one inclusion test, kept only when every one is
  // isolated and rounds to one Float beyond doubt.
  bool QuickEnclosures(acb_srcptr poly, acb_srcptr initial, int others);
  void ProveReal();
  IntegerPoly poly_;
  acb_ptr roots_ = nullptr;
  int count_ = 0;
  long precision_ = 0;
  bool isolated_ = false;
  bool realOnly_ = false;
  std::vector<bool> real_;
};

// The squarefree factors of p, each with the enclosures of its roots at
// the lowest working precision at which they were all isolated and narrow
// enough (or the last one tried).
struct IsolatedFactor {
  SquarefreeFactor Factor;
  std::shared_ptr<const RootEnclosures> Roots;
  bool Certified = false;
};
// A deadline ends the search at the precision reached, uncertified.
using Deadline = std::chrono::steady_clock::time_point;
std::vector<IsolatedFactor> IsolatedFactors(const IntegerPoly& p,
                                            Deadline deadline = Deadline::max(),
                                            bool realOnly = false);
// The roots of isolated factors, sorted as CertifiedRoots sorts them.
std::vector<CertifiedRoot> RootsOf(const std::vector<IsolatedFactor>& factors);

// The working precisions tried in turn: twice the Float's digits and more,
// doubling up to the work bound; after the deadline only the first.
std::vector<long> WorkingPrecisions(Deadline deadline = Deadline::max());

}  // namespace tarq
