// Where the branches of a root locus cross the boundaries of the
// requirements, and at what gains.
//
// A point s is on the locus where c = -D(s)/N(s) is a real gain >= 0, so
// along a boundary curve s(u) the branches cross it at the u where
// Im[D(s) conj N(s)] = 0 and c > 0. On the continuous boundaries that
// condition is a real polynomial in the curve's parameter:
//   - the damping ray s = r e^{j phi}, phi = pi - acos(zeta): with
//     sin(k phi) = sin(phi) U_{k-1}(cos phi), the coefficient of r^(i+l)
//     is the sum of d_i n_l U_{i-l-1}(-zeta), divided through by sin(phi);
//   - the settling line s = -a + j w (a = 4/Ts): the imaginary-axis
//     condition of D(u - a), N(u - a), a polynomial in w;
//   - the circle |s| = W: s = W (1 + jt)/(1 - jt), t = tan(theta/2), and
//     the imaginary parts of the coefficients of
//     A(t) conj(B)(t) (1 + jt)^n (1 - jt)^m, A(t) = D(s)(1 - jt)^n and
//     B(t) = N(s)(1 - jt)^m.
// The points where a boundary meets the real axis (the origin, -a, +W and
// -W) are tested on their own; the polynomials' real roots are certified
// (design/real_roots.h), and the point and the gain of each crossing are
// proved from them (design/curve_crossings.h). On a discrete system the
// settling circle |z| = e^{-4T/Ts} is a circle as above; the damping spiral
// z = e^{T r e^{j phi}} and the natural-frequency curve z = e^{T W e^{j theta}}
// are not algebraic, and their crossings are isolated along the curve's
// parameter in Arb's balls, then proved the same way.
// Example: 1/(s(s+1)(s+2)) meets the ray of zeta = 0.5 at
// s = -1/3 + j/sqrt(3), k = 28/27.
#pragma once

#include <vector>

#include "analysis/polynomial.h"
#include "design/requirements.h"
#include "numeric/types.h"

namespace tarq {

enum class Boundary { Damping, Settling, NaturalFrequency, Stability };

// A branch crossing a boundary at s (in the plane of the system, the upper
// half only: the mirror image crosses too) with the gain there.
struct BoundaryCrossing {
  Boundary Which = Boundary::Damping;
  Complex S;
  Float Gain = 0;
  // The crossing proved, and S and the gain each the Float nearest an
  // enclosure narrower than one unit in its last place.
  bool Certified = true;
};

// The name of a boundary in reports and JSON: "zeta", "settling", "wn",
// "stability".
const char* BoundaryName(Boundary b);

// The polynomial in r whose positive roots are the crossings of the
// damping ray of zeta (continuous systems).
RealPoly DampingRayPolynomial(const RealPoly& num, const RealPoly& den, Float zeta);
// The polynomial in w whose positive roots are the crossings of the line
// Re s = sigma.
RealPoly VerticalLinePolynomial(const RealPoly& num, const RealPoly& den, Float sigma);
// The polynomial in t = tan(theta/2) whose roots are the crossings of the
// circle |s| = radius at s = radius e^{j theta} (theta = 0 divided out).
RealPoly CirclePolynomial(const RealPoly& num, const RealPoly& den, Float radius);

// Every crossing of the boundaries of `req` (and, with `stability`, of the
// imaginary axis or the unit circle) with a gain in (0, gainLimit]; a
// limit of infinity takes every positive gain. Ordered by boundary, then
// gain. `certified` (when given) says whether every crossing was found and
// proved within the work bound; false, a crossing may be missing or
// reported uncertified.
std::vector<BoundaryCrossing> RequirementCrossings(const RealPoly& num, const RealPoly& den,
                                                   const Requirements& req, Float gainLimit,
                                                   bool stability = false,
                                                   bool* certified = nullptr);

// The boundary curves of `req` for drawing, in the system's plane, each a
// polyline of points (both halves of the plane), reaching |s| <= reach.
std::vector<std::vector<Complex>> BoundaryCurves(const Requirements& req, Float reach);

// The grid of the damping ratios 0.1 ... 0.9 and of natural frequencies,
// each a polyline. In s: the rays of those ratios up to |s| = reach (both
// halves) and the left half-circles of the radii `wn`. In z: the damping
// spirals and the curves of wn T = pi/10 ... pi inside the unit circle.
std::vector<std::vector<Complex>> GridCurves(bool zPlane, Float reach,
                                             const std::vector<Float>& wn);

}  // namespace tarq
