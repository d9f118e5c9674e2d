// The root-locus calculation: the closed-loop roots of D(s) + k N(s) = 0 for
// the gains k(0) = 0, k(i) = K (i/n)^e, i = 1..n, one row of the locus table
// per gain, then the open-loop zeros, the roots of N(s).
//
// The calculation is pure: it takes what it reads, returns what it found,
// and tells an observer what a screen shows of it (the gain of each step,
// the failed tries of the zero search). Each gain step starts its search at
// the first root of the step before, and the last start of one calculation
// is the first of the next (the seed it returns), so two runs of the same
// transfer function can list a row's roots in different orders.
#pragma once

#include <functional>

#include "numeric/fallback.h"
#include "numeric/random.h"
#include "numeric/roots.h"
#include "numeric/transfer_function.h"

namespace tarq {

enum class LocusStatus {
  Finished,                   // all rows and all zeros computed
  ZerosIncomplete,            // finished, but some zeros could not be found
  NoTransferFunction,         // refused: nothing entered yet (the program's check)
  DenominatorOrderZero,       // refused: a locus needs a pole
  NumeratorAboveDenominator,  // refused: N of higher degree than D
};

// True for the two outcomes after which the tables hold a calculation.
inline bool RanToEnd(LocusStatus s) {
  return s == LocusStatus::Finished || s == LocusStatus::ZerosIncomplete;
}

class LocusObserver {
 public:
  virtual ~LocusObserver() = default;
  // Before each gain step: its gain and its completion in percent.
  virtual void GainStep(Float gain, Float completion) = 0;
  // The zero search failed; `tries` counts the failures before this one.
  virtual void ZeroSearchFailed(int tries) = 0;
  // After each gain step: its row, finished (NoRoot after its roots), so
  // that what works on the rows can begin before the last one is found.
  virtual void RowFound(int /*row*/, const ComplexVector& /*roots*/) {}
};

// The solvers the calculation uses; tests put failing ones in their place.
using RootFinder = std::function<RootError(
    int& degree, ComplexVector& poly, Complex guess, Float tol, int maxIter, int& numRoots,
    ComplexVector& roots, ComplexVector& values, IterVector& iter)>;
using FallbackSolver =
    std::function<bool(int degree, const ComplexVector& poly, Float tol, int maxIter, int& numRoots,
                       ComplexVector& roots, std::span<const Complex> start)>;
struct LocusSolvers {
  RootFinder Find = FindRoots;
  FallbackSolver Fallback = SolveAllRoots;
};

// Failed tries of the zero search after which the fallback solver takes over.
inline constexpr int MaxZeroTries = 200;

// The gain of step i of n: 0 for i = 0, else K exp(e ln i) / exp(e ln n),
// and K exp(e (ln i - ln n)) where that form overflows.
Float ScheduledGain(Float k, Float exponent, int i, int n);

// The gains of one calculation: NumberOfLoci + 1 steps from 0 to the gain
// limit, spaced by the gain exponent.
struct LocusSchedule {
  int NumberOfLoci = 45;
  Float GainExponent = 1.9L;
};

// Everything the calculation reads.
struct LocusInput {
  TransferFunction Tf;
  Float GainLimit = 1.0;
  LocusSchedule Schedule;
  Complex Seed{};  // the first start of the root search
};

// What a calculation found. Rows 0..LastRow (NumberOfLoci, held to
// 1..100) hold the closed-loop roots (entries beyond a row's roots hold
// NoRoot); BranchCount is the largest root count of any row;
// Zeros[1..ZeroCount] are the roots of N(s) (none for a numerator of
// degree 0); Seed is the first start of the next calculation. After a
// refusal only Status means anything.
struct LocusResult {
  LocusStatus Status = LocusStatus::Finished;
  int LastRow = 0;
  LocusTable Rows{};
  int BranchCount = 0;
  ComplexVector Zeros{};
  int ZeroCount = 0;
  Complex Seed{};
};

// Whether the transfer function can be calculated at all; Finished when it
// can.
[[nodiscard]] LocusStatus CheckLocusInput(const TransferFunction& tf);

// Runs the whole calculation; `rng` perturbs the starts of a failing zero
// search.
[[nodiscard]] LocusResult ComputeLoci(const LocusInput& input, Random& rng, LocusObserver& observer,
                                      const LocusSolvers& solvers = {});

}  // namespace tarq
