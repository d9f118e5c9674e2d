// Timing of the root finder and of whole locus calculations.
#include <benchmark/benchmark.h>

#include <numbers>
#include <vector>

#include "state/calculation.h"

namespace tarq {
namespace {

ComplexVector FromRoots(const std::vector<Complex>& roots) {
  ComplexVector p{};
  p[0] = {1, 0};
  int n = 0;
  for (const Complex& r : roots) {
    p[n + 1] = p[n];
    for (int i = n; i >= 1; --i) p[i] = CSub(p[i - 1], CMul(r, p[i]));
    p[0] = CMul({-r.Re, -r.Im}, p[0]);
    ++n;
  }
  return p;
}

// Roots in conjugate pairs on the left half of a circle of radius 2.
std::vector<Complex> LeftCircle(int pairs) {
  std::vector<Complex> r;
  for (int k = 0; k < pairs; ++k) {
    const Float a =
        std::numbers::pi_v<Float> * (Float(0.5) + Float(0.5) * (k + Float(0.5)) / pairs);
    r.push_back({2 * std::cos(a), 2 * std::sin(a)});
    r.push_back({2 * std::cos(a), -2 * std::sin(a)});
  }
  return r;
}

void BM_FindRoots(benchmark::State& st) {
  const int degree = static_cast<int>(st.range(0));
  std::vector<Complex> roots;
  if (degree == 3)
    roots = {{0, 0.5}, {0, -0.5}, {-2, 0}};
  else
    roots = LeftCircle(degree / 2);
  const ComplexVector poly = FromRoots(roots);
  int failures = 0;
  for (auto _ : st) {
    int d = degree, n = 0;
    ComplexVector p = poly, found, values;
    IterVector iter;
    failures +=
        FindRoots(d, p, {0, 0}, ZeroTolerance, MaxIterations, n, found, values, iter) != RootsFound;
    benchmark::DoNotOptimize(found);
  }
  st.counters["failed"] = benchmark::Counter(failures, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FindRoots)->Arg(3)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

struct Quiet : LocusObserver {
  void GainStep(Float, Float) override {}
  void ZeroSearchFailed(int) override {}
};

ProgramState Locus(const ComplexVector& num, int numOrder, const ComplexVector& den, int denOrder,
                   Float k) {
  ProgramState s;
  InitTransferFunction(s.Tf);
  InitSettings(s);
  s.TfDefined = true;
  s.Tf.NumOrder = numOrder;
  s.Tf.DenOrder = denOrder;
  for (int i = 0; i <= numOrder; ++i) s.Tf.NumCoef[i] = num[i];
  for (int i = 0; i <= denOrder; ++i) s.Tf.DenCoef[i] = den[i];
  s.GainLimit = k;
  s.Set.NumberOfLoci = 100;
  return s;
}

// Every run starts from the seed 0, as the first calculation of a session.
void RunLocus(benchmark::State& st, ProgramState s) {
  Quiet quiet;
  const LocusInput input = CalculationInput(s);
  int branches = 0;
  for (auto _ : st) {
    const LocusResult result = ComputeLoci(input, s.Rng, quiet);
    branches = result.BranchCount;
    benchmark::DoNotOptimize(result);
  }
  st.counters["branches"] = branches;
}

void BM_LocusThirdOrder(benchmark::State& st) {
  // 1/(s (s + 1) (s + 2)), K = 20.
  RunLocus(st, Locus(FromRoots({}), 0, FromRoots({{0, 0}, {-1, 0}, {-2, 0}}), 3, 20));
}
BENCHMARK(BM_LocusThirdOrder)->Unit(benchmark::kMicrosecond);

void BM_LocusCircle20(benchmark::State& st) {
  // Twenty poles on a circle of radius 2 over (s + 1)(s + 2)(s + 3), K = 1E6.
  RunLocus(st, Locus(FromRoots({{-1, 0}, {-2, 0}, {-3, 0}}), 3, FromRoots(LeftCircle(10)), 20,
                     Float(1e6)));
}
BENCHMARK(BM_LocusCircle20)->Unit(benchmark::kMicrosecond);

void BM_LocusWilkinson20(benchmark::State& st) {
  // (s + 1)(s + 2)...(s + 20) over 1, K = 1E19: rows need the fallback.
  std::vector<Complex> poles;
  for (int i = 1; i <= 20; ++i) poles.push_back({static_cast<Float>(-i), 0});
  RunLocus(st, Locus(FromRoots({}), 0, FromRoots(poles), 20, Float(1e19)));
}
BENCHMARK(BM_LocusWilkinson20)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarq

BENCHMARK_MAIN();
