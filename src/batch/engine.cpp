#include "batch/engine.h"

#include <algorithm>

#include "entry/tf_file.h"
#include "export/listing.h"
#include "export/plotter_files.h"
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

std::string WordAt(const std::vector<std::string>& lines, std::size_t i) {
  std::string word = i < lines.size() ? lines[i] : std::string();
  FirstWord(word);
  return word;
}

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
  switch (files.Kind(path)) {
    case FileKind::Missing:
      error = path + ": no such file";
      return false;
    case FileKind::Directory:
      error = path + ": is a directory";
      return false;
    case FileKind::Other:
      error = path + ": not a regular file";
      return false;
    case FileKind::Regular:
      break;
  }
  std::vector<std::string> lines;
  if (FileResult r = files.ReadLines(path, ReadLimits{255, 2 * (MaxOrder + 1) + 5}, lines); !r) {
    error = path + ": " + r.Error;
    return false;
  }
  TransferFunction tf = state.Tf;
  std::size_t at = 0;
  auto order = [&](int& o, const char* what) {
    const long long v = IntegerValue(WordAt(lines, at++));
    if (v < 0 || v > MaxOrder) {
      error = path + ": line " + std::to_string(at) + ": degree of " + what + " outside 0..20";
      return false;
    }
    o = static_cast<int>(v);
    return true;
  };
  auto coefficients = [&](ComplexVector& c, int o) {
    for (int p = o; p >= 0; --p) c[p] = Complex{RealValue(WordAt(lines, at++)), 0};
  };
  if (!order(tf.NumOrder, "numerator")) return false;
  coefficients(tf.NumCoef, tf.NumOrder);
  if (!order(tf.DenOrder, "denominator")) return false;
  coefficients(tf.DenCoef, tf.DenOrder);
  state.GainLimit = RealValue(WordAt(lines, at));
  state.Tf = tf;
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

std::vector<PlotterOutput> PlotterOutputs(const ProgramState& state, const std::string& base,
                                          const std::vector<std::string>* templateLines) {
  const Extents e = FindExtents(state.Loci, state.BranchCount, state.Set.NumberOfLoci);
  AxisLine x, y;
  PlotterAxes(e.MaxX, e.MinX, e.MaxY, e.MinY, x, y);
  std::vector<PlotterOutput> out;
  if (templateLines != nullptr) {
    PlotterOutput command{base + ".PLT", {}};
    for (const std::string& line : *templateLines)
      command.Lines.push_back(CommandFileLine(line, base, x, y));
    out.push_back(command);
  }
  const int rows = std::clamp(state.Set.NumberOfLoci, 0, MaxLocusRows - 1);
  const int branches = std::clamp(state.BranchCount, 0, MaxOrder);
  PlotterOutput poles{base + ".POL", {}}, loci{base + ".LOC", {}}, zeros{base + ".ZRO", {}};
  for (int j = 1; j <= branches; ++j)
    for (int i = 0; i <= rows; ++i)
      if (HoldsRoot(state.Loci[i][j]))
        (i == 0 ? poles : loci).Lines.push_back(ComplexLine(state.Loci[i][j]));
  for (int j = std::clamp(state.ZeroCount, 0, MaxOrder); j >= 1; --j)
    if (HoldsRoot(state.ZeroList[j])) zeros.Lines.push_back(ComplexLine(state.ZeroList[j]));
  out.push_back(poles);
  out.push_back(loci);
  out.push_back(zeros);
  return out;
}

LocusResults ResultsOf(const ProgramState& state) {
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
  r.Analysis = Analyse(r.Numerator, r.Denominator, state.GainLimit);
  return r;
}

}  // namespace tarq
