// The construction rules of a root locus, computed from N(s) and D(s)
// rather than read off the plotted points.
//
// The locus is the set of s with D(s) + k N(s) = 0 for a real gain k >= 0,
// that is the s where k = -D(s)/N(s) is real and not negative. Everything
// here follows from that one condition:
//   - a real-axis point is on the locus where -D/N > 0 there;
//   - a breakaway point is a root of N D' - N' D with a real gain in
//     (0, K];
//   - an imaginary-axis crossing s = jw is a root of D(s) N(-s) - N(s) D(-s)
//     on the axis, a unit-circle crossing z a root of
//     D(z) z^n N(1/z) - N(z) z^n D(1/z) on the circle, each with a real
//     gain in (0, K];
//   - the stable gains lie between the gains at which a root meets the
//     boundary (the crossings, and the gain at which a root passes through
//     infinity), each piece tested once.
// Example: 1/(s(s+1)(s+2)) with K = 10 has the centroid -1, asymptotes at
// 60, 180 and 300 degrees, the breakaway point -0.42265 at k = 0.38490, a
// crossing at w = sqrt(2) for k = 6, and is stable for 0 < k < 6.
#pragma once

#include <future>
#include <optional>
#include <vector>

#include "analysis/polynomial.h"  // IWYU pragma: export
#include "numeric/types.h"

namespace tarq {

struct PoleOrZero {
  Complex S;
  int Multiplicity = 1;
};

struct Asymptotes {
  Float Centroid = 0;
  std::vector<Float> AnglesDeg;  // ascending, in [0, 360)
};

// [From, To] of the real axis; an end at -infinity or +infinity is empty.
struct RealSegment {
  std::optional<Float> From, To;
};

struct GainPoint {
  Complex S;
  Float Gain = 0;
};

struct AxisCrossing {
  Float Omega = 0;
  Float Gain = 0;
};

// The angles at which the q branches leave a q-fold complex pole, or meet
// a q-fold complex zero, in degrees in (-180, 180].
struct BranchAngles {
  Complex At;
  std::vector<Float> AnglesDeg;
};

struct GainInterval {
  Float From = 0, To = 0;
};

struct LocusAnalysis {
  std::vector<PoleOrZero> Poles, Zeros;  // by real part, then imaginary part
  // The roots that N and D have in common, with the multiplicity they
  // share: fixed closed-loop poles at every gain, off the locus.
  std::vector<PoleOrZero> Cancelled;
  // +1 for the locus of gains 0..K with K >= 0, -1 for K < 0: the
  // segments, asymptotes, angles, breakaways, crossings and stable gains
  // describe the gains of that sign.
  int GainSign = 1;
  // Every number proved: each root and gain the Float nearest an
  // enclosure narrower than one unit in its last place, each decision
  // exact. False when a work bound was reached first.
  bool Certified = true;
  int Branches = 0, BranchesToZeros = 0, BranchesToInfinity = 0;
  std::optional<Asymptotes> Asymptote;  // none when N and D have one degree
  std::vector<RealSegment> RealAxisSegments;
  std::vector<GainPoint> Breakaway;
  std::vector<AxisCrossing> ImaginaryAxisCrossings;  // w >= 0
  std::vector<GainPoint> UnitCircleCrossings;        // S is z, |z| = 1
  std::vector<BranchAngles> Departure, Arrival;
  std::vector<GainInterval> StableGains;   // every root in Re s < 0
  std::vector<GainInterval> StableGainsZ;  // every root in |z| < 1
};

// The analysis of N/D (coefficients from the constant term up) for gains
// from 0 to gainLimit (of either sign). D must have degree 1 or more and
// N no higher degree than D, as the locus calculation requires. N = 0 has
// no locus: the poles are D's, and the loop is stable for every gain when
// they all are.
LocusAnalysis Analyse(const RealPoly& num, const RealPoly& den, Float gainLimit);

// The same worked out on a thread of its own while the caller goes on (in
// turn, when asked for, where no thread can be started). The result is
// ready as soon as the analysis is, before its thread has ended.
std::future<LocusAnalysis> AnalyseBeside(const RealPoly& num, const RealPoly& den, Float gainLimit);

// What gain puts a closed-loop root at s: with c = -D(s)/N(s), the gain
// |c| and the angle of c in degrees in (-180, 180], 0 when s is on the
// locus. At an open-loop pole the gain is 0 and there is no angle; at a
// zero neither. s counts as a pole where |D(s)| is at most 4 units of
// roundoff of sum |d_i| |s|^i, the most the rounding of D's coefficients
// can leave at a root (the same for a zero and N). Empty zeta and wn at s = 0.
enum class PointKind { Point, Pole, Zero, PoleAndZero };
struct PointGain {
  Complex S;
  PointKind Kind = PointKind::Point;
  std::optional<Float> Gain, MissDeg;
  std::optional<Float> Zeta, Wn;
};
PointGain GainAt(const RealPoly& num, const RealPoly& den, Complex s);

// Damping ratio -Re s / |s| and natural frequency |s|; empty at s = 0.
std::optional<Float> DampingRatio(Complex s);
std::optional<Float> NaturalFrequency(Complex s);

// An angle in degrees brought into (-180, 180].
Float NormalDegrees(Float deg);

}  // namespace tarq
