// The KALDO command file made from any template and any extents: one line
// out for each line in, none longer than 80 characters but the marker
// lines, and the data files written beside it.
#include <cstdio>

#include "export/plotter_files.h"
#include "fuzz_support.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "state/program_state.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "plotter_template: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarq;
  using namespace tarq::fuzz;
  FuzzedDataProvider in(data, size);
  Float extents[4];
  for (Float& e : extents) e = AnyFloat(in);
  ProgramState state;
  InitTransferFunction(state.Tf);
  InitSettings(state);
  // The three counts run below zero and past what the tables hold, so the writer gets sizes it
  // cannot use as they stand.
  state.Set.NumberOfLoci = in.ConsumeIntegralInRange<int>(-5, 120);
  state.BranchCount = in.ConsumeIntegralInRange<int>(-2, 25);
  state.ZeroCount = in.ConsumeIntegralInRange<int>(-2, 25);
  for (int j = 1; j <= MaxOrder; ++j) {
    // The remainder keeps the row inside the table. Each column from 1 to MaxOrder gets one root
    // from the input, and the other cells keep their starting value.
    state.Loci[j % MaxLocusRows][j] = Complex{AnyFloat(in), AnyFloat(in)};
    state.ZeroList[j] = Complex{AnyFloat(in), AnyFloat(in)};
  }
  // This takes all that is left of the input, so it has to stay the last read from it.
  const std::string templateBytes = in.ConsumeRemainingBytesAsString();

  const std::string dir = ScratchDir();
  PutFile(dir + "/" + PlotterTemplate, templateBytes);
  // The directory outlives one input. A command file left by an earlier run would otherwise hide a
  // run that wrote none.
  std::remove((dir + "/OUT.PLT").c_str());
  Console console;
  std::vector<int> keys;
  // The planned keys type the name OUT and end it with Enter. Nothing is left for a further
  // prompt, which therefore ends in KeysDone and counts as a failure.
  for (char c : std::string("OUT\r")) keys.push_back(c);
  PlannedKeyboard keyboard(keys);
  NoClock clock;
  MapEnvironment env;
  NoDisplay display;
  CountingPrinter printer;
  PosixFileSystem files(dir);
  Platform p{console, keyboard, clock, env, display, printer, files};
  try {
    WritePlotterFiles(p, state, extents[0], extents[1], extents[2], extents[3]);
  } catch (const KeysDone&) {
    Fail("a message after a plain write");
  }

  std::vector<std::string> in_lines, out_lines;
  if (!files.ReadLines(PlotterTemplate, ReadLimits{80}, in_lines)) Fail("template unreadable");
  // The wide limit lets an overlong line reach the length check below.
  if (!files.ReadLines("OUT.PLT", ReadLimits{100000}, out_lines)) Fail("no command file");
  if (in_lines.size() != out_lines.size()) Fail("line count changed");
  // A line of 81 characters fails here unless it contains an '@'.
  for (const std::string& line : out_lines)
    if (line.size() > 80 && line.find('@') == std::string::npos) Fail("line over 80 characters");
  for (const char* name : {"OUT.POL", "OUT.LOC", "OUT.ZRO"})
    if (files.Kind(name) != FileKind::Regular) Fail("data file missing");
  return 0;
}
