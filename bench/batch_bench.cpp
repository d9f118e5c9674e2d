// The batch mode on the degree-20 benchmark system (e: (s+1)(s^2+2s+2)
// over ten complex pole pairs on a circle of radius 2, K = 1e6), with 100
// loci: the calculation alone, the analysis, the drawing and each encoder
// on their own, and the whole run writing JSON, SVG and PNG. The whole run
// less the calculation is what the outputs cost; the analysis and the
// encoders run beside the calculation and the drawing there.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/engine.h"
#include "entry/tf_file.h"
#include "export/json_export.h"
#include "export/plot_picture.h"
#include "system_e.h"

namespace tarq {
namespace {

const std::vector<Float>& kNum = bench::kSystemENum;
const std::vector<Float>& kDen = bench::kSystemEDen;

// A directory with the system's transfer-function file, removed at exit.
struct Workplace {
  std::string Dir, File;
  Workplace() {
    char name[] = "/tmp/tarq-bench-XXXXXX";
    Dir = mkdtemp(name);
    File = Dir + "/E.XFR";
    TransferFunction tf;
    tf.NumOrder = static_cast<int>(kNum.size()) - 1;
    tf.DenOrder = static_cast<int>(kDen.size()) - 1;
    for (std::size_t i = 0; i < kNum.size(); ++i) tf.NumCoef[i] = {kNum[i], 0};
    for (std::size_t i = 0; i < kDen.size(); ++i) tf.DenCoef[i] = {kDen[i], 0};
    std::FILE* f = std::fopen(File.c_str(), "wb");
    for (const std::string& line : TfFileLines(tf, 1e6)) std::fprintf(f, "%s\r\n", line.c_str());
    std::fclose(f);
  }
  ~Workplace() { std::filesystem::remove_all(Dir); }
};

const Workplace& Place() {
  static const Workplace w;
  return w;
}

void BM_Batch_CalculationOnly(benchmark::State& st) {
  PosixFileSystem files;
  for (auto _ : st) {
    BatchJob s = StartUpJob();
    std::string error, message;
    const bool read = ReadSystem(files, Place().File, s, error);
    s.Set.NumberOfLoci = 100;
    if (!read || !RanToEnd(Calculate(s, message)))
      st.SkipWithError("the system does not calculate");
    benchmark::DoNotOptimize(s.Result);
  }
}
BENCHMARK(BM_Batch_CalculationOnly)->Unit(benchmark::kMillisecond);

// The calculated system, once.
const BatchJob& Calculated() {
  static const BatchJob state = [] {
    PosixFileSystem files;
    BatchJob s = StartUpJob();
    std::string error, message;
    (void)ReadSystem(files, Place().File, s, error);
    s.Set.NumberOfLoci = 100;
    (void)Calculate(s, message);
    return s;
  }();
  return state;
}

// The parts of the outputs, each on the finished calculation.
void BM_Batch_Analysis(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(RecordOf(Calculated()));
}
BENCHMARK(BM_Batch_Analysis)->Unit(benchmark::kMillisecond);

void BM_Batch_DrawPlot(benchmark::State& st) {
  ProcessEnvironment env;
  std::string error;
  for (auto _ : st)
    benchmark::DoNotOptimize(DrawPlotPicture(Calculated().Result, Calculated().Set, env, error));
}
BENCHMARK(BM_Batch_DrawPlot)->Unit(benchmark::kMillisecond);

struct Encoded {
  LocusRecord Results = RecordOf(Calculated());
  PlotPicture Picture = [] {
    ProcessEnvironment env;
    std::string error;
    return *DrawPlotPicture(Calculated().Result, Calculated().Set, env, error);
  }();
};

const Encoded& Parts() {
  static const Encoded parts;
  return parts;
}

void BM_Batch_EncodeJson(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(ResultsJson(Parts().Results));
}
BENCHMARK(BM_Batch_EncodeJson)->Unit(benchmark::kMillisecond);

void BM_Batch_EncodeSvg(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(PlotSvg(Parts().Picture));
}
BENCHMARK(BM_Batch_EncodeSvg)->Unit(benchmark::kMillisecond);

void BM_Batch_EncodePng(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(PlotPng(Parts().Picture));
}
BENCHMARK(BM_Batch_EncodePng)->Unit(benchmark::kMillisecond);

// The whole run, as `tarq --batch E.XFR --loci 100 --json --svg --png`
// runs it. Each run writes new files: the previous run's outputs are
// removed outside the timing, since freeing a replaced file's blocks is
// the file system's work, and on a file system mounted with `discard` it
// waits for the disk. The second form replaces them and times that too.
void WholeRun(benchmark::State& st, bool replacing) {
  const std::string d = Place().Dir;
  const std::vector<std::string> targets{d + "/e.json", d + "/e.svg", d + "/e.png"};
  const std::vector<std::string> args{"--batch",  Place().File, "--loci",   "100",   "--json",
                                      targets[0], "--svg",      targets[1], "--png", targets[2]};
  std::FILE* devnull = std::fopen("/dev/null", "w");
  ProcessEnvironment env;
  for (auto _ : st) {
    if (!replacing) {
      st.PauseTiming();
      for (const std::string& t : targets) std::filesystem::remove(t);
      st.ResumeTiming();
    }
    if (RunBatch(args, devnull, devnull, env) != 0) st.SkipWithError("the batch run failed");
  }
  std::fclose(devnull);
}

void BM_Batch_JsonSvgPng(benchmark::State& st) { WholeRun(st, false); }
BENCHMARK(BM_Batch_JsonSvgPng)->Unit(benchmark::kMillisecond);

void BM_Batch_JsonSvgPngReplacing(benchmark::State& st) { WholeRun(st, true); }
BENCHMARK(BM_Batch_JsonSvgPngReplacing)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarq

BENCHMARK_MAIN();
