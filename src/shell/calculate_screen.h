// The "Calc" screens: the texts around the locus calculation.
#pragma once

#include "platform/platform.h"
#include "state/program_state.h"

namespace tarq {

// Refuses what cannot be calculated, else calculates with a progress line
// and stores the result. True when the calculation ran to its end (so a
// plot may follow).
bool CalculateLoci(Platform& p, ProgramState& state);

}  // namespace tarq
