// Where the dominant closed-loop root meets the requirements, decided on
// balls of gains.
//
// The dominant root is the one nearest the stability boundary (the
// largest real part, in z the largest magnitude), with its mirror image
// when complex. Between two consecutive gains at which some root meets a
// boundary, each root keeps its verdict, so the dominant root's verdict
// can change only where another root with another verdict draws level
// with it. Over a ball of gains [u, v] the roots of D + kN are enclosed in
// discs at once (Arb's inclusion discs about the roots at the middle gain,
// valid for every gain of the ball: each connected group of m discs holds
// m roots); the verdict is constant on the ball when the discs that can
// hold the dominant root are one root, one mirror pair, or all proved to
// have one verdict. Balls not decided are halved (at the geometric mean
// across decades) until they are decided or narrower than two units in
// the last place, where the verdict changes; a work bound leaves the
// rest undecided and the result uncertified.
// Example: 1/(s(s+1)(s+2)) with zeta >= 0.5 up to k = 10: the dominant
// pair meets it for k in [0, 28/27].
#pragma once

#include <vector>

#include "analysis/analysis.h"
#include "design/requirements.h"

namespace tarq {

// The ends of the pieces of [0, limit] that `breaks` cut: 0, the breaks
// inside, limit, ascending and each once.
std::vector<Float> PieceEnds(std::vector<Float> breaks, Float limit);

// [from, to] added to `intervals`, joined to the last when they meet.
void AddInterval(std::vector<GainInterval>& intervals, Float from, Float to);

// The intervals of [0, limit] where the dominant root meets `req`;
// `breaks` are the gains where a root meets a boundary (any order, ends
// outside [0, limit] ignored). `certified` turns false when a change could
// not be located within two units in the last place.
std::vector<GainInterval> DominantIntervals(const RealPoly& num, const RealPoly& den,
                                            const Requirements& req, std::vector<Float> breaks,
                                            Float limit, bool& certified);

}  // namespace tarq
