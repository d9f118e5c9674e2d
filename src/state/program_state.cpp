#include "state/program_state.h"

namespace tarq {

Settings StartUpSettings() {
  Settings s;
  s.LociSize = 3;
  s.GainExponent = static_cast<Float>(1.9L);
  s.AxisLineType = 0;
  s.NumberOfLoci = 45;
  s.PrintMode = 3;
  s.Orientation = true;
  s.UnitCircle = false;
  s.PrinterAspect = true;
  return s;
}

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
