// The screens behind the main-menu items, as the main loop calls them.
#pragma once

#include "numeric/state.h"
#include "platform/platform.h"

namespace tarq {

void GetFactorForm(Platform& p, ProgramState& state);
void EnterPolyForm(Platform& p, ProgramState& state);
void EnterGainLimit(Platform& p, ProgramState& state);
// True when a calculation ran to its end (so a plot may follow).
bool CalculateLoci(Platform& p, ProgramState& state);
void PlotLoci(Platform& p, ProgramState& state);
void DefaultsMenu(Platform& p, ProgramState& state);
void FileMenu(Platform& p, ProgramState& state);

}  // namespace tarq
