// Timing of the root finder and of whole locus calculations.
//
// BM_Locus_a ... BM_Locus_g each run one 101-gain locus (gain exponent 1.9)
// of the seven comparison systems below, as the calculation does it;
// BM_Finder_a ... BM_Finder_g only the Laguerre finder's part of it (the
// floor that the specified iterations set); BM_Fallback_a ... BM_Fallback_g
// the fallback solver alone, on the calls it gets in that locus. Run
// with `--rows ID` instead, the program prints every row of that locus
// (the gain, the characteristic polynomial and the roots, all to the full
// precision of the build), for bench/peer.py to time the numpy.roots loop on
// the same polynomials and to measure both against exact roots.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <type_traits>
#include <vector>

#include "numeric/fallback.h"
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

// One comparison system: the gain limit and N, D as decimal coefficients,
// highest power first, read as the build's Float.
struct System {
  const char* Id;
  const char* GainLimit;
  std::vector<const char*> Num, Den;
};

const std::vector<System>& Systems() {
  static const std::vector<System> systems = {
      {"a", "20", {"1"}, {"1", "3", "2", "0"}},
      {"b", "20", {"1", "2"}, {"1", "2", "5"}},
      {"c", "100", {"1", "2", "2"}, {"1", "8", "19", "12", "0"}},
      {"d",
       "1e7",
       {"1", "2", "0.75"},
       {"1", "55", "1320", "18150", "157773", "902055", "3416930", "8409500", "12753576",
        "10628640", "3628800"}},
      {"e",
       "1e6",
       {"1", "3", "4", "2"},
       {"1.0",
        "25.49098968636475",
        "324.895277595177",
        "2749.2109699231396",
        "17301.637778128024",
        "85997.11385346166",
        "350011.612092486",
        "1193735.8338415122",
        "3463261.8412669552",
        "8628365.864703517",
        "18557482.551335618",
        "34513463.45881407",
        "55412189.460271284",
        "76399093.36585678",
        "89602972.69567642",
        "88061044.58594474",
        "70867508.33921239",
        "45043072.53122072",
        "21292336.91247752",
        "6682310.000342401",
        "1048576.0"}},
      {"f",
       "1e19",
       {"1"},
       {"1",
        "210",
        "20615",
        "1256850",
        "53327946",
        "1672280820",
        "40171771630",
        "756111184500",
        "11310276995381",
        "135585182899530",
        "1307535010540395",
        "10142299865511450",
        "63030812099294896",
        "311333643161390640",
        "1206647803780373360",
        "3599979517947607200",
        "8037811822645051776",
        "12870931245150988800",
        "13803759753640704000",
        "8752948036761600000",
        "2432902008176640000"}},
      {"g", "200", {"1", "2"}, {"1", "11", "43", "73", "56", "16"}},
  };
  return systems;
}

Float Parse(const char* text) {
  if constexpr (std::is_same_v<Float, double>)
    return std::strtod(text, nullptr);
  else
    return std::strtold(text, nullptr);
}

ProgramState Locus(const System& sys) {
  ProgramState s;
  InitTransferFunction(s.Tf);
  InitSettings(s);
  s.TfDefined = true;
  s.Tf.NumOrder = static_cast<int>(sys.Num.size()) - 1;
  s.Tf.DenOrder = static_cast<int>(sys.Den.size()) - 1;
  for (int i = 0; i <= s.Tf.NumOrder; ++i) s.Tf.NumCoef[i] = {Parse(sys.Num[s.Tf.NumOrder - i]), 0};
  for (int i = 0; i <= s.Tf.DenOrder; ++i) s.Tf.DenCoef[i] = {Parse(sys.Den[s.Tf.DenOrder - i]), 0};
  s.GainLimit = Parse(sys.GainLimit);
  s.Set.NumberOfLoci = 100;
  return s;
}

struct Quiet : LocusObserver {
  void GainStep(Float, Float) override {}
  void ZeroSearchFailed(int) override {}
};

void BM_Locus(benchmark::State& st, const System& sys) {
  ProgramState s = Locus(sys);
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

// The specified finder's own work on a locus: each row's polynomial and
// starting guess as the calculation passes them to FindRoots, recorded
// from one calculation.
struct FinderCall {
  int Degree;
  ComplexVector Poly;
  Complex Guess;
};

std::vector<FinderCall> RecordRows(const System& sys) {
  ProgramState s = Locus(sys);
  Quiet quiet;
  const LocusInput input = CalculationInput(s);
  std::vector<FinderCall> calls;
  LocusSolvers solvers;
  solvers.Find = [&calls](int& degree, ComplexVector& poly, Complex guess, Float tol, int maxIter,
                          int& numRoots, ComplexVector& roots, ComplexVector& values,
                          IterVector& iter) {
    calls.push_back({degree, poly, guess});
    return FindRoots(degree, poly, guess, tol, maxIter, numRoots, roots, values, iter);
  };
  const LocusResult result = ComputeLoci(input, s.Rng, quiet, solvers);
  calls.resize(result.LastRow + 1);  // the rows; the zero search comes after them
  return calls;
}

// The floor of BM_Locus_ID: FindRoots alone on the rows, from the same
// guesses, each search and polishing with all its iterations, failed ones
// included; without the fallback, the refinement and the table.
void BM_Finder(benchmark::State& st, const System& sys) {
  const std::vector<FinderCall> calls = RecordRows(sys);
  int failures = 0;
  for (auto _ : st) {
    failures = 0;
    for (const FinderCall& c : calls) {
      int degree = c.Degree, n = 0;
      ComplexVector p = c.Poly, found, values;
      IterVector iter;
      failures += FindRoots(degree, p, c.Guess, ZeroTolerance, MaxIterations, n, found, values,
                            iter) != RootsFound;
      benchmark::DoNotOptimize(found);
    }
  }
  st.counters["failed"] = failures;
}

// The fallback's own work on a locus: each call as the calculation makes
// it (the polynomial and the previous row's roots), recorded from one
// calculation and replayed.
struct FallbackCall {
  int Degree;
  ComplexVector Poly;
  std::vector<Complex> Start;
};

std::vector<FallbackCall> RecordFallbackCalls(const System& sys) {
  ProgramState s = Locus(sys);
  Quiet quiet;
  const LocusInput input = CalculationInput(s);
  std::vector<FallbackCall> calls;
  LocusSolvers solvers;
  solvers.Fallback = [&calls](int degree, const ComplexVector& poly, Float tol, int maxIter,
                              int& numRoots, ComplexVector& roots, std::span<const Complex> start) {
    calls.push_back({degree, poly, {start.begin(), start.end()}});
    return SolveAllRoots(degree, poly, tol, maxIter, numRoots, roots, start);
  };
  (void)ComputeLoci(input, s.Rng, quiet, solvers);
  return calls;
}

void BM_Fallback(benchmark::State& st, const System& sys) {
  const std::vector<FallbackCall> calls = RecordFallbackCalls(sys);
  int failures = 0;
  for (auto _ : st) {
    failures = 0;
    for (const FallbackCall& c : calls) {
      int n = 0;
      ComplexVector found;
      failures += !SolveAllRoots(c.Degree, c.Poly, ZeroTolerance, MaxIterations, n, found, c.Start);
      benchmark::DoNotOptimize(found);
    }
  }
  st.counters["calls"] = static_cast<double>(calls.size());
  st.counters["failed"] = failures;
}

void RegisterLoci() {
  for (const System& sys : Systems()) {
    benchmark::RegisterBenchmark((std::string("BM_Locus_") + sys.Id).c_str(),
                                 [&sys](benchmark::State& st) { BM_Locus(st, sys); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("BM_Finder_") + sys.Id).c_str(),
                                 [&sys](benchmark::State& st) { BM_Finder(st, sys); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("BM_Fallback_") + sys.Id).c_str(),
                                 [&sys](benchmark::State& st) { BM_Fallback(st, sys); })
        ->Unit(benchmark::kMicrosecond);
  }
}

void PrintNumber(Float x) { std::printf(" %.21Lg", static_cast<long double>(x)); }

// Every row of one locus: `k c_n ... c_0 | re im re im ...`.
int PrintRows(const char* id) {
  for (const System& sys : Systems()) {
    if (std::strcmp(sys.Id, id) != 0) continue;
    ProgramState s = Locus(sys);
    Quiet quiet;
    (void)CalculateOnState(s, quiet);
    const int n = s.Tf.DenOrder;
    for (int i = 0; i <= s.Set.NumberOfLoci; ++i) {
      const Float gain = ScheduledGain(s.GainLimit, s.Set.GainExponent, i, s.Set.NumberOfLoci);
      PrintNumber(gain);
      for (int j = n; j >= 0; --j)
        PrintNumber(j <= s.Tf.NumOrder ? s.Tf.NumCoef[j].Re * gain + s.Tf.DenCoef[j].Re
                                       : s.Tf.DenCoef[j].Re);
      std::printf(" |");
      for (int r = 1; r <= s.Result.BranchCount; ++r) {
        if (IsNoRoot(s.Result.Rows[i][r])) continue;
        PrintNumber(s.Result.Rows[i][r].Re);
        PrintNumber(s.Result.Rows[i][r].Im);
      }
      std::printf("\n");
    }
    return 0;
  }
  std::fprintf(stderr, "no system %s\n", id);
  return 2;
}

}  // namespace
}  // namespace tarq

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--rows") == 0) return tarq::PrintRows(argv[2]);
  tarq::RegisterLoci();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
