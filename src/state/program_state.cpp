#include "state/program_state.h"

namespace tarq {

Settings StartUpSettings() { return Settings{}; }

void InitSettings(ProgramState& state) {
  state.Set = StartUpSettings();
  state.RootSeed = Complex{0, 0};
  state.TfDefined = false;
  state.LociValid = false;
}

void InitProgramState(ProgramState& state) {
  InitTransferFunction(state.Tf);
  state.GainLimit = 1.0;
  InitSettings(state);
  state.MenuChoice = 2;
}

}  // namespace tarq
