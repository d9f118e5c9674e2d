// Real polynomials of any degree, for the construction rules of a locus.
//
// A polynomial is its coefficients from the constant term up: s^2 + 3s + 2
// is {2, 3, 1}. The products the analysis forms (N D' - N' D, D(s) N(-s)
// - N(s) D(-s)) reach degree 40, twice what the locus table holds, so this
// file has its own arithmetic and its own root finder instead of the
// ComplexVector ones.
#pragma once

#include <complex>
#include <vector>

#include "build.h"

namespace tarq {

using RealPoly = std::vector<Float>;
using CFloat = std::complex<Float>;

// The coefficients without the exact zeros above the highest power that
// counts; the zero polynomial is {}.
RealPoly Trimmed(RealPoly p);
int Degree(const RealPoly& p);  // -1 for the zero polynomial

RealPoly Derivative(const RealPoly& p);
RealPoly Product(const RealPoly& a, const RealPoly& b);
RealPoly Difference(const RealPoly& a, const RealPoly& b);
RealPoly Sum(const RealPoly& a, const RealPoly& b);
RealPoly Scaled(const RealPoly& p, Float factor);
// p(-s): the odd coefficients change sign.
RealPoly Mirrored(const RealPoly& p);
// s^n p(1/s): the coefficients reversed within degree n (n >= Degree(p)).
RealPoly Reversed(const RealPoly& p, int n);

CFloat Evaluate(const RealPoly& p, CFloat s);

// All roots of p, as many as its degree: roots at exactly 0 first, then
// the rest by Aberth-Ehrlich simultaneous iteration, each polished by
// Newton steps that are kept only when they lower |p|. A leading
// coefficient that is rounding noise against the largest one (below 64
// units of roundoff of it) is dropped first. {} for a constant.
std::vector<CFloat> Roots(RealPoly p);

// A root of a polynomial and how many of the roots found coincide there.
struct RootCluster {
  CFloat At;
  int Multiplicity = 1;
};

// Groups roots that lie within 10 cube roots of the unit roundoff of each
// other (relative to their size, at least 1): a q-fold root comes out of
// the finder as q roots that far apart. Each group is its mean, with its
// imaginary part set to 0 when that is within the same distance of 0.
// Ordered by real part (parts within that distance count as equal), then
// imaginary part.
std::vector<RootCluster> Clustered(const std::vector<CFloat>& roots);

// The roots of p grouped, each multiple one refined by Newton's method on
// the derivative of p in which it is simple.
std::vector<RootCluster> ClusteredRoots(const RealPoly& p);

// The distance within which two roots count as one, at the size of `at`.
Float ClusterDistance(CFloat at);

}  // namespace tarq
