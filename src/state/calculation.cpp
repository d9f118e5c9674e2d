/*
 * Takes the locus calculation from program state to result and back: the check comes first, then
 * the computation, then the storing. A failed check returns before the state is touched. The seed
 * of a stored result becomes the input seed of the next run.
 */
#include "state/calculation.h"

#include <algorithm>

namespace tarq {

LocusStatus CheckCalculation(const ProgramState& state) {
  if (!state.TfDefined) return LocusStatus::NoTransferFunction;
  return CheckLocusInput(state.Tf);
}

LocusInput CalculationInput(const ProgramState& state) {
  return LocusInput{
      .Tf = state.Tf,
      .GainLimit = state.GainLimit,
      .Schedule = {.NumberOfLoci = state.Set.NumberOfLoci, .GainExponent = state.Set.GainExponent},
      .Seed = state.RootSeed,
  };
}

void StoreCalculation(ProgramState& state, const LocusResult& result) {
  if (!RanToEnd(result.Status)) return;
  // LastRow is an index, so a run ending at row 45 copies 46 rows.
  std::copy_n(result.Rows.begin(), result.LastRow + 1, state.Loci.begin());
  state.BranchCount = result.BranchCount;
  state.ZeroList = result.Zeros;
  state.ZeroCount = result.ZeroCount;
  state.RootSeed = result.Seed;
  state.LociValid = true;
}

LocusStatus CalculateOnState(ProgramState& state, LocusObserver& observer,
                             const LocusSolvers& solvers) {
  const LocusStatus check = CheckCalculation(state);
  if (check != LocusStatus::Finished) return check;
  const LocusResult result = ComputeLoci(CalculationInput(state), state.Rng, observer, solvers);
  StoreCalculation(state, result);
  return result.Status;
}

}  // namespace tarq
