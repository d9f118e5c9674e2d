// The design on the degree-20 benchmark system (e: (s+1)(s^2+2s+2) over
// ten complex pole pairs on a circle of radius 2, K = 1e6): the crossings
// and gain intervals of a damping and a settling requirement, the step
// response at a gain inside the stable range, the automatic gain limit,
// and all of them together. The analysis of the same system is the
// yardstick (BM_Design_AnalysisAlone): the design should cost about as
// much.
#include <benchmark/benchmark.h>

#include <vector>

#include "analysis/analysis.h"
#include "design/design.h"
#include "system_e.h"

namespace tarq {
namespace {

const RealPoly& kNum = bench::kSystemENum;
const RealPoly& kDen = bench::kSystemEDen;
constexpr Float kLimit = bench::kSystemEGain;

const Requirements kReq{.Zeta = 0.3, .SettlingTime = 20};

void BM_Design_AnalysisAlone(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Analyse(kNum, kDen, kLimit));
}
BENCHMARK(BM_Design_AnalysisAlone)->Unit(benchmark::kMillisecond);

void BM_Design_Requirements(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(DesignFor(kNum, kDen, kReq, kLimit));
}
BENCHMARK(BM_Design_Requirements)->Unit(benchmark::kMillisecond);

void BM_Design_StepResponse(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(StepAt(kNum, kDen, 100));
}
BENCHMARK(BM_Design_StepResponse)->Unit(benchmark::kMillisecond);

void BM_Design_GainAuto(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ChooseGainLimit(kNum, kDen, kReq, false));
}
BENCHMARK(BM_Design_GainAuto)->Unit(benchmark::kMillisecond);

void BM_Design_RequirementsAndStep(benchmark::State& state) {
  const DesignRequest request{.Req = kReq, .StepGain = 100};
  for (auto _ : state) {
    DesignResults out;
    WorkOutDesign(kNum, kDen, kLimit, request, out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_Design_RequirementsAndStep)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarq

BENCHMARK_MAIN();
