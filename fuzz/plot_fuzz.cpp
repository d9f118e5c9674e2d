// The locus plot and its hardcopy on any table of roots and any settings:
// scaling, drawing and printing end without undefined behaviour, and the
// screen is shown once.
#include <cstdio>

#include "fuzz_support.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "plot/locus_plot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarq;
  using namespace tarq::fuzz;
  FuzzedDataProvider in(data, size);
  ProgramState state;
  InitTransferFunction(state.Tf);
  InitSettings(state);
  state.TfDefined = state.LociValid = true;
  Settings& set = state.Set;
  set.NumberOfLoci = in.ConsumeIntegralInRange<int>(1, 100);
  set.LociSize = in.ConsumeIntegralInRange<int>(0, 10);
  set.AxisLineType = in.ConsumeIntegralInRange<int>(0, 3);
  set.PrintMode = in.ConsumeIntegralInRange<int>(0, 7);
  set.Orientation = in.ConsumeBool();
  set.UnitCircle = in.ConsumeBool();
  set.PrinterAspect = in.ConsumeBool();
  state.Result.BranchCount = in.ConsumeIntegralInRange<int>(0, MaxOrder);
  state.Result.ZeroCount = in.ConsumeIntegralInRange<int>(0, MaxOrder);
  for (int j = 1; j <= MaxOrder; ++j) state.Result.Zeros[j] = Complex{AnyFloat(in), AnyFloat(in)};
  // A few distinct roots, repeated over the rows: enough for any scale.
  Complex pool[8];
  for (Complex& z : pool) z = Complex{AnyFloat(in), AnyFloat(in)};
  for (int i = 0; i <= set.NumberOfLoci; ++i)
    for (int j = 1; j <= MaxOrder; ++j) state.Result.Rows[i][j] = pool[(i * 7 + j * 3) % 8];
  const bool print = in.ConsumeBool();

  Console console;
  PlannedKeyboard keyboard({print ? 'p' : 'x'});
  NoClock clock;
  MapEnvironment env;
  NoDisplay display;
  CountingPrinter printer;
  NoFileSystem files;
  Platform p{console, keyboard, clock, env, display, printer, files};
  try {
    // An invalid print mode ends the program by design.
    if (PlotLoci(p, state).EndsProgram) return 0;
  } catch (const KeysDone&) {
    // A message after a fault waits for a key: the end of this input.
  }
  if (display.shown != 1) {
    std::fprintf(stderr, "plot: shown %d times\n", display.shown);
    std::abort();
  }
  return 0;
}
