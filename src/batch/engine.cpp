#include "batch/engine.h"

#include <algorithm>
#include <utility>

#include "entry/tf_file.h"
#include "export/plotter_files.h"
#include "formats/listing.h"
#include "formats/plotter.h"
#include "numeric/extents.h"
#include "numeric/numtext.h"
#include "state/calculation.h"

namespace tarq {

namespace {

class Silent : public LocusObserver {
 public:
  void GainStep(Float, Float) override {}
  void ZeroSearchFailed(int) override {}
};

RealPoly Coefficients(const ComplexVector& c, int order) {
  RealPoly p;
  for (int i = 0; i <= order; ++i) p.push_back(c[i].Re);
  return p;
}

}  // namespace

ProgramState StartUpState() {
  ProgramState state;
  InitProgramState(state);
  return state;
}

bool ReadSystem(FileSystem& files, const std::string& path, ProgramState& state,
                std::string& error) {
  const TfFileLoad load = LoadTfFile(files, path, state.Tf, TfFileReading::Strict);
  if (!load) {
    error = load.Message;
    return false;
  }
  state.Tf = load.Contents.Tf;
  state.GainLimit = load.Contents.GainLimit;
  state.TfDefined = true;
  state.LociValid = false;
  return true;
}

LocusStatus Calculate(ProgramState& state, std::string& message) {
  switch (CheckCalculation(state)) {
    case LocusStatus::NoTransferFunction:
      message = "No transfer function available, use ENTER first";
      return LocusStatus::NoTransferFunction;
    case LocusStatus::DenominatorOrderZero:
      message = "Denominator order must be at least 1 for a root locus.";
      return LocusStatus::DenominatorOrderZero;
    case LocusStatus::NumeratorAboveDenominator:
      message = "Numerator order must not exceed denominator.";
      return LocusStatus::NumeratorAboveDenominator;
    default:
      break;
  }
  Silent silent;
  const LocusStatus status = CalculateOnState(state, silent);
  if (status == LocusStatus::ZerosIncomplete)
    message = "Not all zeros could be found; the outputs hold the ones found.";
  return status;
}

std::string DosText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

std::vector<std::string> ListingLines(const ProgramState& state) {
  return LocusListingLines(state.Loci, state.BranchCount, state.Set.NumberOfLoci, state.ZeroList,
                           state.ZeroCount);
}

std::vector<PlotterOutput> PlotterOutputs(FileSystem& files, const ProgramState& state,
                                          const std::string& base, bool withCommandFile,
                                          std::string& error) {
  const Extents e = FindExtents(state.Loci, state.BranchCount, state.Set.NumberOfLoci);
  AxisLine x, y;
  PlotterAxes(e.MaxX, e.MinX, e.MaxY, e.MinY, x, y);
  std::vector<PlotterOutput> out;
  if (withCommandFile) {
    CommandFileText command(base, x, y);
    FileResult read = files.ReadEachLine(PlotterTemplate, MaxTemplateLineLength,
                                         [&](std::string_view line) { return command.Take(line); });
    if (read && !command.Refusal().empty()) read = FileResult::Failure(command.Refusal());
    if (!read) {
      error = std::string(PlotterTemplate) + ": " + read.Error;
      return {};
    }
    out.push_back({base + ".PLT", command.Text()});
  }
  const PlotterData data = PlotterDataLines(state.Loci, state.BranchCount, state.Set.NumberOfLoci,
                                            state.ZeroList, state.ZeroCount);
  out.push_back({base + ".POL", DosText(data.Poles)});
  out.push_back({base + ".LOC", DosText(data.Loci)});
  out.push_back({base + ".ZRO", DosText(data.Zeros)});
  return out;
}

LocusAnalysis AnalysisOf(const TransferFunction& tf, Float gainLimit) {
  return Analyse(Coefficients(tf.NumCoef, tf.NumOrder), Coefficients(tf.DenCoef, tf.DenOrder),
                 gainLimit);
}

LocusResults ResultsOf(const ProgramState& state) {
  return ResultsOf(state, AnalysisOf(state.Tf, state.GainLimit));
}

LocusResults ResultsOf(const ProgramState& state, LocusAnalysis analysis) {
  LocusResults r;
  r.Numerator = Coefficients(state.Tf.NumCoef, state.Tf.NumOrder);
  r.Denominator = Coefficients(state.Tf.DenCoef, state.Tf.DenOrder);
  r.GainLimit = state.GainLimit;
  r.NumberOfLoci = state.Set.NumberOfLoci;
  r.GainExponent = state.Set.GainExponent;
  r.UnitCircle = state.Set.UnitCircle;
  r.ForcedAspect = state.Set.PrinterAspect;
  const int rows = std::clamp(state.Set.NumberOfLoci, 0, MaxLocusRows - 1);
  const int branches = std::clamp(state.BranchCount, 0, MaxOrder);
  for (int i = 0; i <= rows; ++i) {
    r.Gains.push_back(ScheduledGain(state.GainLimit, state.Set.GainExponent, i, rows));
    std::vector<std::optional<Complex>> row;
    for (int j = 1; j <= branches; ++j) {
      const Complex& z = state.Loci[i][j];
      row.push_back(IsNoRoot(z) ? std::nullopt : std::optional<Complex>(z));
    }
    r.Rows.push_back(row);
  }
  for (int j = 1; j <= branches; ++j)
    if (!IsNoRoot(state.Loci[0][j])) r.Poles.push_back(state.Loci[0][j]);
  for (int j = 1; j <= std::clamp(state.ZeroCount, 0, MaxOrder); ++j)
    if (!IsNoRoot(state.ZeroList[j])) r.Zeros.push_back(state.ZeroList[j]);
  r.Analysis = std::move(analysis);
  return r;
}

}  // namespace tarq
