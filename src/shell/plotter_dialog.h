// The File menu's KALDO files: the dialog that asks for a base name and
// writes the command file and the three data files of the last
// calculation.
#pragma once

#include "numeric/extents.h"
#include "platform/platform.h"
#include "state/program_state.h"

namespace tarq {

// The dialog and the four files, the axes from `extents`. Changes no
// state.
void WritePlotterFiles(Platform& p, const ProgramState& state, const Extents& extents);

}  // namespace tarq
