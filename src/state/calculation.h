// The locus calculation on the program state: its inputs taken from the
// state, its result stored back.
#pragma once

#include "numeric/locus.h"
#include "state/program_state.h"

namespace tarq {

// NoTransferFunction until something has been entered, else the
// calculation's own check of the transfer function.
[[nodiscard]] LocusStatus CheckCalculation(const ProgramState& state);

// The transfer function, gain limit, schedule and seed as the state holds
// them.
LocusInput CalculationInput(const ProgramState& state);

// Stores what ran to its end: rows 0..LastRow (the rows above are
// kept), BranchCount, the zeros and the seed, and marks the loci valid. A
// refusal changes nothing.
void StoreCalculation(ProgramState& state, const LocusResult& result);

// Checks, calculates with the state's generator and stores.
[[nodiscard]] LocusStatus CalculateOnState(ProgramState& state, LocusObserver& observer,
                                           const LocusSolvers& solvers = {});

}  // namespace tarq
