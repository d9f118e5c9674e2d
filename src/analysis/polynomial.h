// Real polynomials of any degree, for the construction rules of a locus.
//
// A polynomial is its coefficients from the constant term up: s^2 + 3s + 2
// is {2, 3, 1}. The products the analysis forms (N D' - N' D, D(s) N(-s)
// - N(s) D(-s)) reach degree 40, twice what the locus table holds, so this
// file has its own arithmetic and its own root finder instead of the
// ComplexVector ones; the finder only gives the starting points that
// analysis/certified_roots.h refines and proves.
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

// Approximations of all roots of p, as many as its degree: roots at
// exactly 0 first, then the rest by Aberth-Ehrlich simultaneous iteration,
// each polished by Newton steps that are kept only when they lower |p|.
// {} for a constant. They are the starting points of the certified roots
// (analysis/certified_roots.h), which the analysis reports.
std::vector<CFloat> Roots(RealPoly p);
// The same in double precision whatever the build's Float: a start that
// costs little where the certified roots' first attempt needs no more.
std::vector<std::complex<double>> DoubleRoots(std::vector<double> p);

}  // namespace tarq
