#include "batch/engine.h"

#include <algorithm>
#include <utility>

#include "export/plotter_files.h"
#include "formats/listing.h"
#include "formats/plotter.h"
#include "formats/text_lines.h"
#include "formats/tf_load.h"
#include "numeric/extents.h"
#include "numeric/numtext.h"
#include "state/calculation.h"

namespace tarq {

namespace {

// Shows nothing; hands the rows over where there is a taker.
class Silent : public LocusObserver {
 public:
  explicit Silent(const RowTaker& taker) : taker_(taker) {}
  void GainStep(Float, Float) override {}
  void ZeroSearchFailed(int) override {}
  void RowFound(int row, const ComplexVector& roots) override {
    if (taker_) taker_(row, roots);
  }

 private:
  const RowTaker& taker_;
};

RealPoly Coefficients(const ComplexVector& c, int order) {
  RealPoly p;
  // The order is inclusive: order 2 gives three coefficients. The index is kept, so c[0] has to be
  // the constant term RealPoly starts with.
  for (int i = 0; i <= order; ++i) p.push_back(c[i].Re);
  return p;
}

}  // namespace

BatchJob StartUpJob() {
  BatchJob job;
  InitTransferFunction(job.Tf);
  job.Set = StartUpSettings();
  return job;
}

bool ReadSystem(FileSystem& files, const std::string& path, BatchJob& job, std::string& error) {
  const FileKind kind = files.Kind(path);
  const TfLineReader read = [&](const LineTaker& take) -> std::optional<std::string> {
    if (FileResult r = files.ReadEachLine(path, MaxTextLineLength, take); !r) return r.Error;
    return std::nullopt;
  };
  const TfFileLoad load = LoadTfFile(kind == FileKind::Missing   ? TfFileKind::Missing
                                     : kind == FileKind::Regular ? TfFileKind::Regular
                                                                 : TfFileKind::Other,
                                     VisibleName(path), read, job.Tf, TfFileReading::Strict);
  if (!load) {
    error = load.Message;
    return false;
  }
  job.Tf = load.Contents.Tf;
  job.GainLimit = load.Contents.GainLimit;
  return true;
}

LocusStatus Calculate(BatchJob& job, std::string& message, const RowTaker& taker) {
  const LocusStatus check = CheckLocusInput(job.Tf);
  if (const char* refusal = CalculationRefusal(check)) {
    message = refusal;
    return check;
  }
  Silent silent(taker);
  Random rng;
  job.Result =
      ComputeLoci(CalculationInput(job.Tf, job.GainLimit, job.Set, Complex{}), rng, silent);
  if (job.Result.Status == LocusStatus::ZerosIncomplete)
    message = "Not all zeros could be found; the outputs hold the ones found.";
  return job.Result.Status;
}

std::string DosText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

std::vector<std::string> ListingLines(const BatchJob& job) {
  return LocusListingLines(job.Result, job.Set.NumberOfLoci);
}

std::vector<PlotterOutput> PlotterOutputs(FileSystem& files, const BatchJob& job,
                                          const std::string& base, bool withCommandFile,
                                          std::string& error) {
  const Extents e = FindExtents(job.Result.Rows, job.Result.BranchCount, job.Set.NumberOfLoci);
  AxisLine x, y;
  PlotterAxes(e, x, y);
  std::vector<PlotterOutput> out;
  if (withCommandFile) {
    std::string text;
    if (FileResult read = ReadCommandFile(files, base, x, y, text); !read) {
      error = std::string(PlotterTemplate) + ": " + read.Error;
      return {};
    }
    out.push_back({base + ".PLT", std::move(text)});
  }
  const PlotterData data = PlotterDataLines(job.Result, job.Set.NumberOfLoci);
  out.push_back({base + ".POL", DosText(data.Poles)});
  out.push_back({base + ".LOC", DosText(data.Loci)});
  out.push_back({base + ".ZRO", DosText(data.Zeros)});
  return out;
}

LocusAnalysis AnalysisOf(const TransferFunction& tf, Float gainLimit) {
  return Analyse(Coefficients(tf.NumCoef, tf.NumOrder), Coefficients(tf.DenCoef, tf.DenOrder),
                 gainLimit);
}

std::future<LocusAnalysis> AnalysisBeside(const TransferFunction& tf, Float gainLimit) {
  return AnalyseBeside(Coefficients(tf.NumCoef, tf.NumOrder), Coefficients(tf.DenCoef, tf.DenOrder),
                       gainLimit);
}

std::vector<std::optional<Complex>> RootsOfRow(const ComplexVector& row, int branches) {
  std::vector<std::optional<Complex>> roots;
  for (int j = 1; j <= branches; ++j)
    roots.push_back(IsNoRoot(row[j]) ? std::nullopt : std::optional<Complex>(row[j]));
  return roots;
}

LocusRecord RecordOf(const BatchJob& job) {
  return RecordOf(job, AnalysisOf(job.Tf, job.GainLimit));
}

LocusRecord RecordOf(const BatchJob& job, LocusAnalysis analysis) {
  const LocusResult& loci = job.Result;
  LocusRecord r;
  r.Numerator = Coefficients(job.Tf.NumCoef, job.Tf.NumOrder);
  r.Denominator = Coefficients(job.Tf.DenCoef, job.Tf.DenOrder);
  r.GainLimit = job.GainLimit;
  r.Set = job.Set;
  const int rows = std::clamp(job.Set.NumberOfLoci, 0, MaxLocusRows - 1);
  const int branches = std::clamp(loci.BranchCount, 0, MaxOrder);
  for (int i = 0; i <= rows; ++i) {
    r.Gains.push_back(ScheduledGain(job.GainLimit, job.Set.GainExponent, i, rows));
    r.Rows.push_back(RootsOfRow(loci.Rows[i], branches));
  }
  for (int j = 1; j <= branches; ++j)
    if (!IsNoRoot(loci.Rows[0][j])) r.Poles.push_back(loci.Rows[0][j]);
  for (int j = 1; j <= std::clamp(loci.ZeroCount, 0, MaxOrder); ++j)
    if (!IsNoRoot(loci.Zeros[j])) r.Zeros.push_back(loci.Zeros[j]);
  r.Analysis = std::move(analysis);
  return r;
}

}  // namespace tarq
