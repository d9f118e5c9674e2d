// The crossings of a locus with a boundary curve, proved in Arb's balls.
//
// A boundary is a curve p(t) of one real parameter t, in the plane of the
// system (s or z). A branch crosses it where D(p) + k N(p) = 0 for a real
// k > 0, so at the zeros of the real-analytic function
//   g(t) = Im[D(p(t)) conj N(p(t))]
// with k = -D(p)/N(p) > 0 there. Along the curves of the z-plane (the
// damping spiral z = e^{T t e^{j phi}} and the natural-frequency curve
// z = e^{T W e^{j t}}) the zeros of g are isolated by Arb's real root
// isolation (a block is kept when g changes sign across it and its
// derivative keeps one sign, so it holds exactly one zero), and refined by
// bisection; on the curves of the s-plane the zero is a certified root of
// a polynomial and only its bracket of a few units in the last place is
// proved. The gain is then evaluated over the parameter's enclosure. A
// crossing is certified when g's zero was isolated and the point and the
// gain are each narrower than one unit in the last place of their Float.
// Example: on the ray of zeta = 0.5, 1/(s(s+1)(s+2)) has g's zero at
// t = 2/3, the point -1/3 + j/sqrt(3), k = 28/27.
#pragma once

#include <vector>

#include "analysis/polynomial.h"

namespace tarq {

// A boundary through its parameter t:
//   Ray      s = t (-zeta + j sqrt(1 - zeta^2))        (A = zeta)
//   Line     s = sigma + j t                           (A = sigma)
//   Circle   p = radius (1 + j t) / (1 - j t)          (A = radius)
//   Spiral   z = e^{T t (-zeta + j sqrt(1 - zeta^2))}  (A = zeta, Period = T)
//   WnCurve  z = e^{T wn e^{j t}}                      (A = wn, Period = T)
struct BoundaryCurve {
  enum class Shape { Ray, Line, Circle, Spiral, WnCurve };
  Shape Kind = Shape::Ray;
  Float A = 0;
  Float Period = 0;
};

// What the gain at a point of the curve is, against the limit: proved in
// (0, limit], proved outside it, or not decided by the enclosure.
enum class GainVerdict { Crossing, None, Unknown };

struct ProvedCrossing {
  CFloat At;
  Float Gain = 0;
  GainVerdict Verdict = GainVerdict::Unknown;
  bool Decided = true;     // the verdict proved (else taken from the approximate gain)
  bool Certified = false;  // the verdict proved, the point and the gain narrow enough
};

// The crossings along a curve of the z-plane (Spiral or WnCurve) inside
// the unit circle's upper half: the spiral for t in (0, pi / (T sqrt(1 -
// zeta^2))), the natural-frequency curve for t from pi down to where Im s
// reaches pi / T (or to pi / 2). The ends are the caller's (the curve's
// points on the real axis, tested on their own): an end on the real axis
// is a zero of g, proved to be the only one near it. `certified` turns
// false when part of the curve could not be decided within the work
// bound; a crossing there is reported from its approximate zero,
// uncertified.
std::vector<ProvedCrossing> CrossingsAlong(const RealPoly& num, const RealPoly& den,
                                           const BoundaryCurve& curve, Float limit,
                                           bool& certified);

// The crossing at t, an approximate zero of g within a few units in its
// last place (a certified root of the curve's polynomial).
ProvedCrossing CrossingNear(const RealPoly& num, const RealPoly& den, const BoundaryCurve& curve,
                            Float t, Float limit);

// The points where the curve meets the real axis, with their verdicts:
// the origin of the ray, sigma on the line, +radius and -radius on the
// circle, 1 and the end (Im s = pi / T) of the spiral, e^{-wn T} and,
// where it reaches Im s = pi / T, the top of the natural-frequency curve.
std::vector<ProvedCrossing> CrossingsOnRealAxis(const RealPoly& num, const RealPoly& den,
                                                const BoundaryCurve& curve, Float limit);

}  // namespace tarq
