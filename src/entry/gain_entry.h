// The upper limit K of the gain sweep, asked after every entry of a
// transfer function.
#pragma once

#include "platform/platform.h"
#include "state/program_state.h"

namespace tarq {

// Asks for K below what the entry left on the screen. The input follows
// the default's closing text and holds 8 characters; Enter alone writes the
// kept K again in the normal attribute and leaves the line open.
void EnterGainLimit(Platform& p, ProgramState& state);

}  // namespace tarq
