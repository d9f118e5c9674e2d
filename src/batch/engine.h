// The batch mode's one connection to the program's own file formats and
// calculation: the transfer-function reader, the locus calculation as
// "Calc only" runs it, the listing and the KALDO files from the same
// formatters the File menu writes with. Everything else in the batch mode
// works on what these give. The batch mode works on a system and its
// settings, never on the interactive program's state.
#pragma once

#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "export/results.h"
#include "numeric/locus.h"
#include "numeric/transfer_function.h"
#include "platform/files.h"
#include "state/program_state.h"

namespace tarq {

// What one batch run works on: the system, the settings it is calculated
// with and, once calculated, its loci.
struct BatchJob {
  TransferFunction Tf;
  Float GainLimit = 1.0;
  Settings Set;
  LocusResult Result;
};

// The system and settings the interactive program starts with: 1/(s + 1),
// gain limit 1, the start-up settings.
BatchJob StartUpJob();

// Reads a transfer-function file as File -> "Read transfer function from
// disk" reads it, but strictly: a value that is no number or a missing
// line refuses the file. Into the job's transfer function and gain limit;
// false with a one-line reason (naming the file) when it cannot.
[[nodiscard]] bool ReadSystem(FileSystem& files, const std::string& path, BatchJob& job,
                              std::string& error);

// Takes each row of a calculation as soon as it is found: its index and
// its roots (NoRoot after them).
using RowTaker = std::function<void(int row, const ComplexVector& roots)>;

// The calculation of "Calc only" on the job, from the start-up seed; the
// refusal's message, as the Calc screen words it, in `message`. Each row
// goes to `taker` as it is found, where there is one.
[[nodiscard]] LocusStatus Calculate(BatchJob& job, std::string& message,
                                    const RowTaker& taker = {});

// The file's bytes as the file system writes its lines: CR LF after each.
std::string DosText(const std::vector<std::string>& lines);

// The locus listing of the job's calculation.
std::vector<std::string> ListingLines(const BatchJob& job);

struct PlotterOutput {
  std::string Path;
  std::string Bytes;
};
// The KALDO files for `base`: with `withCommandFile` the command file made
// from the template ROOTTARQ.PLT (empty, with the reason in `error`, when
// the template cannot be read or is refused), then the pole, locus and
// zero data files.
std::vector<PlotterOutput> PlotterOutputs(FileSystem& files, const BatchJob& job,
                                          const std::string& base, bool withCommandFile,
                                          std::string& error);

// The analysis of a transfer function up to a gain limit. It reads
// nothing the calculation writes, so it may be worked out while the loci
// are calculated.
LocusAnalysis AnalysisOf(const TransferFunction& tf, Float gainLimit);
// The same worked out beside the caller.
std::future<LocusAnalysis> AnalysisBeside(const TransferFunction& tf, Float gainLimit);

// The first `branches` entries of a row of the locus table, empty where
// they hold no root.
std::vector<std::optional<Complex>> RootsOfRow(const ComplexVector& row, int branches);

// What the exports take from the job, with the analysis given or, in the
// first form, worked out.
LocusRecord RecordOf(const BatchJob& job);
LocusRecord RecordOf(const BatchJob& job, LocusAnalysis analysis);

}  // namespace tarq
