#include "batch/batch_run.h"

#include <future>
#include <optional>

#include "batch/batch_options.h"
#include "batch/design_run.h"
#include "batch/engine.h"
#include "batch/figure_output.h"
#include "batch/missing_roots.h"
#include "batch/output_targets.h"
#include "build.h"
#include "export/beside.h"
#include "export/csv_export.h"
#include "export/design_export.h"
#include "export/json_export.h"
#include "export/plot_picture.h"
#include "export/plotter_files.h"
#include "export/report.h"
#include "platform/end_signals.h"
#include "platform/heap_growth.h"
#include "platform/output_group.h"

namespace tarq {

namespace {

constexpr int kDone = 0, kFailed = 1, kUsage = 2;

class Reporter {
 public:
  explicit Reporter(std::FILE* err) : err_(err) {}
  // Returns its code, so a caller reports and leaves in one statement; the hint goes with usage
  // errors only.
  int Fail(int code, const std::string& line) {
    std::fprintf(err_, "%s: %s%s\n", BuildName, line.c_str(),
                 code == kUsage ? " (try --help)" : "");
    return code;
  }
  void Note(const std::string& line) { std::fprintf(err_, "%s: %s\n", BuildName, line.c_str()); }

 private:
  std::FILE* err_;
};

// The outputs in the order they are asked for; "-" is standard output,
// written in place with the others.
struct Outputs {
  std::vector<PendingOutput> Files;
  int StandardOutput = -1;
  void Add(const std::string& path, std::string data) {
    if (path == "-")
      Files.push_back({"standard output", std::move(data), StandardOutput});
    else
      Files.push_back({path, std::move(data)});
  }
};

}  // namespace

int RunBatch(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
             const Environment& env) {
  // A signal that ends the run removes its temporary files first.
  EndSignalCleanup cleanup;
  GrowHeapsInLargeSteps();
  Reporter report(err);
  const BatchParse parsed = ParseBatchOptions(args);
  if (!parsed.Options) return report.Fail(kUsage, parsed.Error);
  const BatchOptions& o = *parsed.Options;

  std::string base;
  if (o.Kaldo) {
    base = PlotterBaseName(*o.Kaldo);
    if (base.empty()) return report.Fail(kUsage, "--kaldo: no file name in '" + *o.Kaldo + "'");
  }

  PosixFileSystem files;
  const bool templateThere = o.Kaldo && files.Kind(PlotterTemplate) == FileKind::Regular;
  const bool templateItself = templateThere && IsPlotterTemplate(files, base);
  std::fflush(out);
  const int standardOutput = fileno(out);
  if (std::string clash = TargetClash(OutputTargetsOf(o, base, templateThere && !templateItself),
                                      o.Input, PlotterTemplate, standardOutput);
      !clash.empty())
    return report.Fail(kUsage, clash);

  BatchJob job = StartUpJob();
  std::string error;
  if (o.System.Given()) {
    const SystemParse system = ParseSystem(o.System);
    if (!system.Tf) return report.Fail(kUsage, system.Error);
    job.Tf = *system.Tf;
  } else if (!ReadSystem(files, o.Input, job, error)) {
    return report.Fail(kFailed, error);
  }
  if (o.Gain) job.GainLimit = *o.Gain;
  job.Set = o.Set;
  DesignResults design;
  if (!PrepareDesign(o, job, design, error)) return report.Fail(kUsage, error);
  // The analysis reads only the system and the gain limit: it is worked
  // out while the loci are calculated.
  std::future<LocusAnalysis> analysis = AnalysisBeside(job.Tf, job.GainLimit);
  // A run that ends early still lets the analysis finish first.
  const struct Finished {
    std::future<LocusAnalysis>& Analysis;
    ~Finished() {
      if (Analysis.valid()) Analysis.wait();
    }
  } finished{analysis};
  // The branches are numbered (for what shows them) while the loci are
  // calculated, each stretch between two rows as soon as both are found.
  std::optional<EarlyNumbering> numbering;
  RowTaker taker;
  if (o.Csv || o.Json || !o.Figures.Paths.empty()) {
    numbering.emplace(job);
    taker = [&numbering](int row, const ComplexVector& roots) { numbering->Row(row, roots); };
  }
  std::string message;
  const LocusStatus status = Calculate(job, message, taker);
  if (!RanToEnd(status)) return report.Fail(kFailed, message);
  if (!message.empty()) report.Note(message);

  // The plot reads the loci only: it is drawn and encoded while the
  // branches are numbered and the analysis finishes.
  struct Plot {
    std::optional<PlotPicture> Drawn;
    std::string Error, Png, Svg;
  };
  std::future<Plot> plot;
  if (o.Png || o.Svg)
    plot = Beside([&] {
      Plot p;
      const PlotOverlay overlay{ViewOf(o), job.Tf};
      p.Drawn = DrawPlotPicture(job.Result, job.Set, env, p.Error,
                                overlay.View.Any() ? &overlay : nullptr);
      if (!p.Drawn) return p;
      if (o.Png) p.Png = PlotPng(*p.Drawn);
      if (o.Svg) p.Svg = PlotSvg(*p.Drawn);
      return p;
    });

  // The rows are checked and their numbering finished while the analysis
  // is still being worked out; it joins them after.
  LocusRecord results = RecordOf(job, LocusAnalysis{});
  const MissingRoots missing = FindMissingRoots(results);
  if (!missing.Failure.empty()) return report.Fail(kFailed, missing.Failure + "; nothing written");
  if (!missing.Note.empty()) report.Note(missing.Note);
  if (numbering) numbering->Into(results);
  results.Analysis = analysis.get();
  if (o.At) results.At = GainAt(results.Numerator, results.Denominator, *o.At);
  if (o.Design.Any()) {
    FinishDesign(o, job, design);
    results.Design = std::move(design);
  }

  // The long texts of the results are built beside the figures, which are
  // drawn here (the plot is ready by now).
  std::future<std::string> csv, json;
  const bool figures = !o.Figures.Paths.empty() || !o.Figures.StepPaths.empty();
  if (o.Csv) csv = Beside([&results] { return LociCsv(results); }, o.Json || figures);
  if (o.Json) json = Beside([&results] { return ResultsJson(results); }, figures);

  Outputs outputs;
  outputs.StandardOutput = standardOutput;
  if (o.Listing) outputs.Add(*o.Listing, DosText(ListingLines(job)));
  if (o.Kaldo) {
    const bool withCommand = templateThere && !templateItself;
    if (!templateThere) {
      report.Note(std::string(PlotterTemplate) +
                  " was not found in the current directory; the KALDO command file is not "
                  "written.");
    } else if (templateItself) {
      report.Note(base + ".PLT is the template itself; the KALDO command file is not written.");
    }
    std::vector<PlotterOutput> kaldo = PlotterOutputs(files, job, base, withCommand, error);
    if (kaldo.empty()) return report.Fail(kFailed, error);
    for (PlotterOutput& f : kaldo) outputs.Add(f.Path, std::move(f.Bytes));
  }
  if (!o.Figures.Paths.empty() || !o.Figures.StepPaths.empty()) {
    FigureModel figure = FigureOf(results, o.Figures.Options);
    AddDesignOverlays(figure, ViewOf(o), results.Numerator, results.Denominator,
                      results.Set.UnitCircle);
    if (FigureFontFace().Substitute)
      report.Note("DejaVu Sans was not found; the figure uses the default sans-serif font");
    std::optional<FigureModel> step;
    if (!o.Figures.StepPaths.empty()) step = StepFigureOf(*results.Design->Step, o.Figures.Options);
    for (const auto& [paths, model] : {std::pair{&o.Figures.Paths, &figure},
                                       std::pair{&o.Figures.StepPaths, step ? &*step : nullptr}})
      for (const std::string& path : *paths) {
        std::string bytes = DrawFigure(*model, *FigureFormatOf(path));
        if (bytes.empty()) return report.Fail(kFailed, path + ": the figure could not be drawn");
        outputs.Add(path, std::move(bytes));
      }
  }
  Plot drawn;
  if (o.Png || o.Svg) {
    drawn = plot.get();
    if (!drawn.Drawn) return report.Fail(kFailed, "no plot: " + drawn.Error);
  }
  if (o.Csv) outputs.Add(*o.Csv, csv.get());
  if (o.StepCsv) outputs.Add(*o.StepCsv, StepCsv(*results.Design->Step));
  if (o.Json) outputs.Add(*o.Json, json.get());
  if (o.Png) {
    if (drawn.Png.empty()) return report.Fail(kFailed, *o.Png + ": the PNG could not be encoded");
    outputs.Add(*o.Png, std::move(drawn.Png));
  }
  if (o.Svg) outputs.Add(*o.Svg, std::move(drawn.Svg));
  if (o.Report) outputs.Add("-", AnalysisReport(results, job.Set.UnitCircle));

  if (OutputGroupResult r = WriteOutputGroup(outputs.Files); !r)
    return report.Fail(kFailed, r.Message);
  return kDone;
}

}  // namespace tarq
