// The locus calculation on the program state: its inputs taken from the
// state, its result stored back.
#pragma once

#include "numeric/locus.h"
#include "state/program_state.h"

namespace tarq {

// NoTransferFunction until something has been entered, else the
// calculation's own check of the transfer function.
[[nodiscard]] LocusStatus CheckCalculation(const ProgramState& state);

// The one line that refuses a calculation, as the Calc screen words it:
// "No transfer function available, use ENTER first" and the check's two
// refusals; nullptr for a status that is no refusal.
const char* CalculationRefusal(LocusStatus status);

// The calculation's input for a system and its settings.
LocusInput CalculationInput(const TransferFunction& tf, Float gainLimit, const Settings& set,
                            Complex seed);
// The transfer function, gain limit, schedule and seed as the state holds
// them.
LocusInput CalculationInput(const ProgramState& state);

// Stores what ran to its end as the state's result (the rows above its
// LastRow kept from the result before) and its seed, and marks the loci
// valid. A refusal changes nothing.
void StoreCalculation(ProgramState& state, const LocusResult& result);

// Checks, calculates with the state's generator and stores.
[[nodiscard]] LocusStatus CalculateOnState(ProgramState& state, LocusObserver& observer,
                                           const LocusSolvers& solvers = {});

}  // namespace tarq
