// The program state that lives for the whole run.
//
// One `ProgramState` is owned by the program and handed by reference to
// each screen. It holds the transfer function, the results of the last
// root-locus calculation, the user's settings, the two flags that say what
// is available, the main-menu cursor, the root finder's starting guess and
// the remembered file names.
#pragma once

#include <array>
#include <string>

#include "numeric/random.h"
#include "numeric/types.h"

namespace tarq {

inline constexpr int MaxIterations = 100;
inline constexpr int MaxLocusRows = 101;  // rows 0..100

// G(s) = N(s)/D(s); only the real parts of the coefficients carry values.
struct TransferFunction {
  int NumOrder = 0;
  int DenOrder = 1;
  ComplexVector NumCoef{};
  ComplexVector DenCoef{};
};

// Row i holds the closed-loop roots at gain step i in entries 1..BranchCount.
using LocusTable = std::array<ComplexVector, MaxLocusRows>;

struct Settings {
  int LociSize = 3;
  Float GainExponent = 1.9L;
  int AxisLineType = 0;
  int NumberOfLoci = 45;
  int PrintMode = 3;
  bool Orientation = true;  // true: horizontal hardcopy
  bool UnitCircle = false;
  bool PrinterAspect = true;  // true: forced 1:1
};

struct ProgramState {
  TransferFunction Tf;
  Float GainLimit = 1.0;
  bool TfDefined = false;
  bool LociValid = false;

  LocusTable Loci{};
  int BranchCount = 0;
  ComplexVector ZeroList{};
  int ZeroCount = 0;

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
};

// NumOrder 0, DenOrder 1, every coefficient 1 + 0i: the start-up 1/(s + 1).
void InitTransferFunction(TransferFunction& tf);

// Settings, RootSeed and the two flags to their start-up values.
void InitSettings(ProgramState& state);

}  // namespace tarq
