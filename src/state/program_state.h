// The program state that lives for the whole run.
//
// One `ProgramState` is owned by the program and handed by reference to
// each screen. It holds the transfer function, the results of the last
// root-locus calculation, the user's settings, the two flags that say what
// is available, the main menu's highlight, the root finder's starting guess
// and the file dialog's remembered names.
#pragma once

#include <string>

#include "numeric/locus.h"
#include "numeric/random.h"
#include "numeric/transfer_function.h"
#include "state/design_view.h"

namespace tarq {

// The user's settings, each with its start-up value.
struct Settings {
  int LociSize = 3;
  Float GainExponent = 1.9L;
  int AxisLineType = 0;
  int NumberOfLoci = 45;
  int PrintMode = 3;
  bool Orientation = true;  // true: horizontal hardcopy
  bool UnitCircle = false;
  bool PrinterAspect = true;  // true: forced 1:1
  friend bool operator==(const Settings&, const Settings&) = default;
};

// The settings a run starts with, for the interactive program and the
// batch mode alike.
Settings StartUpSettings();

struct ProgramState {
  TransferFunction Tf;
  Float GainLimit = 1.0;
  bool TfDefined = false;
  bool LociValid = false;

  // The last calculation that ran to its end; its rows above LastRow are
  // those of the calculation before. Meaningful while LociValid.
  LocusResult Result;

  Settings Set;
  int MenuChoice = 2;
  Complex RootSeed{};
  // The one pseudo-random generator of the run, shared by the locus
  // calculation and the factored-form entry.
  Random Rng;

  std::string TfFileDir;
  std::string TfFileMask = "*.XFR";
  std::string TfFileName;
  std::string TfFileExt = "XFR";

  // The design options' drawing over the plot; kept from the command line
  // through the whole run.
  DesignView View;
};

// Settings, RootSeed and the two flags to their start-up values.
void InitSettings(ProgramState& state);

// The start of a run: the transfer function 1/(s + 1), gain limit 1, the
// start-up settings and the highlight on "Enter/edit Funct as polynomial".
// The generator and the remembered file names are left as they are.
void InitProgramState(ProgramState& state);

}  // namespace tarq
