// The gains at which the closed loop meets the requirements, and the gain
// limit chosen from the gains where the locus changes its character.
//
// The closed-loop roots move continuously with the gain, so whether every
// root meets the requirements can change only where a root crosses a
// boundary (or passes through infinity). Those gains split [0, K] into
// pieces, and each piece is decided by its middle. The dominant root (the
// one nearest the stability boundary: the largest real part, or in z the
// largest magnitude; with its mirror image when complex) can change within
// a piece as well, where two roots draw level; its intervals are decided
// on balls of gains (design/dominant.h).
// Example: 1/(s(s+1)(s+2)) with zeta >= 0.5 and K = 10: every pole meets it
// for k in (0, 28/27].
#pragma once

#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "design/boundaries.h"
#include "design/requirements.h"

namespace tarq {

struct DesignRanges {
  std::vector<BoundaryCrossing> Crossings;  // of the requirements' boundaries, gains in (0, K]
  std::vector<GainInterval> MeetsAllPoles, MeetsDominant;
  // Every crossing found and proved, every interval decided; false when a
  // work bound was reached first.
  bool Certified = true;
};

DesignRanges DesignFor(const RealPoly& num, const RealPoly& den, const Requirements& req,
                       Float gainLimit);

// The closed-loop root nearest the stability boundary at gain k (in z with
// `zPlane`); of a complex pair the one with the positive imaginary part.
// Empty when D + k N has no root.
std::optional<CFloat> DominantRoot(const RealPoly& num, const RealPoly& den, Float k, bool zPlane);

// The smallest 1, 2 or 5 times a power of ten that is at least x (> 0).
Float RoundUp125(Float x);

struct AutoGain {
  Float Limit = 1;
  std::vector<BoundaryCrossing> Crossings;  // the stability boundary's, then the requirements'
  std::vector<GainPoint> Breakaway;
  std::string Why;  // one sentence: how the limit was chosen
};

// The gain limit for --gain auto: the smallest 1, 2 or 5 times a power of
// ten at least twice the largest critical gain (a crossing of the
// imaginary axis, or of the unit circle with `zPlane`, a breakaway point,
// a crossing of a requirement's boundary). Without any, the gain scale
// k0 = |d_n / n_m| rho^(n - m), rho the largest distance of an open-loop
// pole or zero from the origin (1 when all are there): the limit is the
// first 1-2-5 value from 2 k0 up at which every finite zero has its
// branches within 1 % of it (of rho, for a zero at the origin).
AutoGain ChooseGainLimit(const RealPoly& num, const RealPoly& den, const Requirements& req,
                         bool zPlane);

}  // namespace tarq
