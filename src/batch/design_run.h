// The design options in a batch run: the delay multiplied into the system
// and the gain limit chosen before the loci are calculated, the
// requirements' ranges and the step response after.
#pragma once

#include <string>

#include "batch/batch_options.h"
#include "batch/engine.h"
#include "design/design.h"
#include "state/design_view.h"

namespace tarq {

// Before the calculation. False with a one-line reason ("--delay: ...")
// when the delayed loop does not fit the locus table.
[[nodiscard]] bool PrepareDesign(const BatchOptions& o, BatchJob& job, DesignResults& out,
                                 std::string& error);

// After it, on the system as calculated.
void FinishDesign(const BatchOptions& o, const BatchJob& job, DesignResults& out);

// What the pictures draw over the locus for the options.
DesignView ViewOf(const BatchOptions& o);

}  // namespace tarq
