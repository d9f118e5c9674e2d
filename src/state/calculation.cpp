#include "state/calculation.h"

#include <algorithm>

namespace tarq {

LocusStatus CheckCalculation(const ProgramState& state) {
  if (!state.TfDefined) return LocusStatus::NoTransferFunction;
  return CheckLocusInput(state.Tf);
}

const char* CalculationRefusal(LocusStatus status) {
  switch (status) {
    case LocusStatus::NoTransferFunction:
      return "No transfer function available, use ENTER first";
    case LocusStatus::DenominatorOrderZero:
      return "Denominator order must be at least 1 for a root locus.";
    case LocusStatus::NumeratorAboveDenominator:
      return "Numerator order must not exceed denominator.";
    default:
      return nullptr;
  }
}

LocusInput CalculationInput(const TransferFunction& tf, Float gainLimit, const Settings& set,
                            Complex seed) {
  return LocusInput{
      .Tf = tf,
      .GainLimit = gainLimit,
      .Schedule = {.NumberOfLoci = set.NumberOfLoci, .GainExponent = set.GainExponent},
      .Seed = seed,
  };
}

LocusInput CalculationInput(const ProgramState& state) {
  return CalculationInput(state.Tf, state.GainLimit, state.Set, state.RootSeed);
}

void StoreCalculation(ProgramState& state, const LocusResult& result) {
  if (!RanToEnd(result.Status)) return;
  const LocusTable before = state.Result.Rows;
  state.Result = result;
  std::copy(before.begin() + result.LastRow + 1, before.end(),
            state.Result.Rows.begin() + result.LastRow + 1);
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
