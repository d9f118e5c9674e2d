// A platform of doubles for tests that call the plot's screens directly.
#pragma once

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "plot/graphics_start.h"
#include "plot/locus_plot.h"
#include "support/harness.h"
#include "support/plot_doubles.h"

namespace tarq::test {

struct PlotPlatform {
  explicit PlotPlatform(std::vector<int> keys = {}, std::map<std::string, std::string> vars = {})
      : env(std::move(vars)), keyboard(console, std::move(keys)), platform{console, keyboard,
                                                                           clock,   env,
                                                                           display, printer,
                                                                           files} {}
  Console console;
  MapEnvironment env;
  RecordingClock clock;
  ScriptedKeyboard keyboard;
  RecordingDisplay display;
  MemoryPrinter printer;
  NoFileSystem files;
  Platform platform;
};

// The plot of the state on a screen opened for it, as the plot screen
// draws it; the window it used.
inline PlotWindow DrawOpenedPlot(Graphics& g, const ProgramState& s) {
  const GraphicsStart start = OpenPlotScreen(g);
  EXPECT_TRUE(start) << start.Failure;
  return DrawPlot(g, s.Result, s.Set);
}

// The window of the state's plot on a screen opened for it.
inline PlotWindow OpenedWindow(Graphics& g, const ProgramState& s) {
  const GraphicsStart start = OpenPlotScreen(g);
  EXPECT_TRUE(start) << start.Failure;
  return ComputeWindow(s.Result, s.Set, g.MaxX(), g.MaxY());
}

// The loci of 1/(s + 1) up to gain K: row i is -1 - k(i), k(i) = K (i/n)^1.9.
inline ProgramState FirstOrderState(Float gain = 1, bool printerAspect = false) {
  ProgramState s;
  InitTransferFunction(s.Tf);
  InitSettings(s);
  s.Set.PrinterAspect = printerAspect;
  const int n = s.Set.NumberOfLoci;
  for (int i = 0; i <= n; ++i) {
    Float k = gain * std::pow(static_cast<Float>(i) / n, static_cast<Float>(1.9));
    s.Result.Rows[i][1] = {-1 - k, 0};
  }
  s.Result.BranchCount = 1;
  s.Result.ZeroCount = 0;
  s.TfDefined = true;
  s.LociValid = true;
  return s;
}

}  // namespace tarq::test
