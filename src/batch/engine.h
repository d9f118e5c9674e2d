// The batch mode's one connection to the program's own file formats and
// calculation: the transfer-function reader, the locus calculation as
// "Calc only" runs it, the listing and the KALDO files from the same
// formatters the File menu writes with. Everything else in the batch mode
// works on what these give.
#pragma once

#include <string>
#include <vector>

#include "export/results.h"
#include "numeric/locus.h"
#include "numeric/transfer_function.h"
#include "platform/files.h"
#include "state/program_state.h"

namespace tarq {

// The state the interactive program starts its main menu with.
ProgramState StartUpState();

// Reads a transfer-function file as File -> "Read transfer function from
// disk" reads it, but strictly: a value that is no number or a missing
// line refuses the file. Into the state's transfer function and gain
// limit; false with a one-line reason (naming the file) when it cannot.
[[nodiscard]] bool ReadSystem(FileSystem& files, const std::string& path, ProgramState& state,
                              std::string& error);

// The calculation of "Calc only" on the state; the refusal's message, as
// the Calc screen words it, in `message`.
[[nodiscard]] LocusStatus Calculate(ProgramState& state, std::string& message);

// The file's bytes as the file system writes its lines: CR LF after each.
std::string DosText(const std::vector<std::string>& lines);

// The locus listing of the state's last calculation.
std::vector<std::string> ListingLines(const ProgramState& state);

struct PlotterOutput {
  std::string Path;
  std::string Bytes;
};
// The KALDO files for `base`: with `withCommandFile` the command file made
// from the template ROOTTARQ.PLT (empty, with the reason in `error`, when
// the template cannot be read or is refused), then the pole, locus and
// zero data files.
std::vector<PlotterOutput> PlotterOutputs(FileSystem& files, const ProgramState& state,
                                          const std::string& base, bool withCommandFile,
                                          std::string& error);

// The analysis of a transfer function up to a gain limit. It reads
// nothing the calculation writes, so it may be worked out while the loci
// are calculated.
LocusAnalysis AnalysisOf(const TransferFunction& tf, Float gainLimit);

// What the exports take from the state, with the analysis given or, in
// the first form, worked out.
LocusResults ResultsOf(const ProgramState& state);
LocusResults ResultsOf(const ProgramState& state, LocusAnalysis analysis);

}  // namespace tarq
