// The report figure of the degree-20 benchmark system (e: (s+1)(s^2+2s+2)
// over ten complex pole pairs on a circle of radius 2, K = 1e6, the batch
// mode's 45 loci): the model alone (its own gains, the branches followed
// from one to the next), and the whole figure, model and drawing, as PNG,
// SVG and PDF. The whole batch run beside Octave is bench/figure_peer.sh.
#include <benchmark/benchmark.h>

#include "batch/engine.h"
#include "batch/figure_output.h"
#include "figure/figure_draw.h"

namespace tarq {
namespace {

const LocusRecord& Results() {
  static const LocusRecord results = [] {
    PosixFileSystem files;
    BatchJob state = StartUpJob();
    std::string error, message;
    if (!ReadSystem(files, std::string(TARQ_SOURCE_DIR) + "/bench/ring.XFR", state, error) ||
        !RanToEnd(Calculate(state, message)))
      std::abort();
    LocusRecord r = RecordOf(state);
    NumberBranches(r);
    return r;
  }();
  return results;
}

void BM_Figure_Model(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(FigureOf(Results(), {}).Samples);
  st.counters["samples"] = FigureOf(Results(), {}).Samples;
}

void BM_Figure(benchmark::State& st, FigureFormat format) {
  std::size_t bytes = 0;
  for (auto _ : st) {
    const FigureModel model = FigureOf(Results(), {});
    bytes = DrawFigure(model, format).size();
    benchmark::DoNotOptimize(bytes);
  }
  st.counters["bytes"] = static_cast<double>(bytes);
}

void BM_Branches_Numbered(benchmark::State& st) {
  for (auto _ : st) {
    LocusRecord r = Results();
    NumberBranches(r);
    benchmark::DoNotOptimize(r.Rows.data());
  }
}

BENCHMARK(BM_Figure_Model)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Figure, Png, FigureFormat::Png)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Figure, Svg, FigureFormat::Svg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Figure, Pdf, FigureFormat::Pdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Branches_Numbered)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarq

BENCHMARK_MAIN();
