// The branches of a root locus followed from one gain to the next.
//
// A sample is the closed-loop roots at one gain, in branch order: entry j
// of every sample lies on branch j, the branch that leaves entry j of the
// first sample (the open-loop poles at gain 0, in the order given). Roots
// of neighbouring samples are paired by a minimum-cost assignment (the
// least sum of squared distances), and where that pairing could be wrong
// (a root moves farther than a third of the way to the nearest other
// root) or a root moves farther than the caller allows, the gains between
// are sampled too, as long as the budget of new samples lasts. Where two
// branches meet (a breakaway point, a multiple root) either pairing is a
// continuation, and the assignment takes one.
//
// Example: 1/(s(s+1)(s+2)) from gain 0 (poles 0, -1, -2) to 1: the
// branches of 0 and -1 meet at -0.42 (k = 0.385) and leave it as a
// complex pair; branch 2 runs from -2 to -2.35.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "analysis/polynomial.h"
#include "numeric/types.h"

namespace tarq {

struct LocusSample {
  Float Gain = 0;
  std::vector<std::optional<Complex>> Roots;  // by branch; empty where none
  bool Given = false;                         // one of the caller's gains
};

// For each entry of `from`, the entry of `to` it continues at, by the least
// sum of squared distances; -1 where `to` has fewer entries (or an entry is
// empty) and that entry of `from` is left without one.
std::vector<int> MinimumCostPairing(const std::vector<std::optional<Complex>>& from,
                                    const std::vector<std::optional<Complex>>& to);

// The roots of D(s) + k N(s) (coefficients from the constant term up),
// iterated from `start` where it holds them; empty when the degree is 0.
std::vector<Complex> RootsAtGain(const RealPoly& num, const RealPoly& den, Float gain,
                                 const std::vector<std::optional<Complex>>& start);

struct TrackingRule {
  // No root moves farther than this between neighbouring samples (as far
  // as the budget allows); 0 for no bound but the pairing's own.
  Float MaxMove = 0;
  int Budget = 400;  // new samples at most
};

// The samples of `given` (ascending gains; each sample's roots in any
// order, the first in the order that numbers the branches) with the gains
// between that the rule asks for, in branch order. The given samples come
// back with Given set and their roots reordered, never recomputed.
std::vector<LocusSample> TrackBranches(const RealPoly& num, const RealPoly& den,
                                       std::vector<LocusSample> given, const TrackingRule& rule);

// TrackBranches on given samples handed over one by one as they are found
// (ascending gains, as many as announced): the gains between two of them
// are sampled on other threads as soon as both are there, while the later
// ones are still being found. The result is TrackBranches's on the same
// samples, whatever the timing; where fewer samples come than announced,
// it is TrackBranches's on the ones that came.
class BranchTracker {
 public:
  BranchTracker(const RealPoly& num, const RealPoly& den, std::size_t samples,
                const TrackingRule& rule = {});
  BranchTracker(const BranchTracker&) = delete;
  BranchTracker& operator=(const BranchTracker&) = delete;
  ~BranchTracker();  // stops the threads' work where Finish was not called

  void Add(LocusSample given);
  std::vector<LocusSample> Finish();

 private:
  class Work;
  RealPoly num_, den_;
  std::unique_ptr<Work> work_;
};

// The same, where the given samples are in branch order already (from an
// earlier tracking): the samples between are numbered from them, so that
// every branch runs through its own given roots.
std::vector<LocusSample> RefineTracks(const RealPoly& num, const RealPoly& den,
                                      const std::vector<LocusSample>& tracked,
                                      const std::vector<Float>& extraGains,
                                      const TrackingRule& rule);

}  // namespace tarq
