// The analysis alone: system e of the shared benchmark set ((s+1)(s^2+2s+2)
// over ten complex pole pairs on a circle of radius 2, K = 1e6), a
// degree-20 system with a four-fold pole, and the adversarial systems the
// analysis must finish certified or marked uncertified (degree 20 over 20
// with coefficients from 1e-300 to 1e300, subnormal coefficients, roots of
// order 10).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "analysis/analysis.h"
#include "system_e.h"

namespace tarq {
namespace {

RealPoly Power(const RealPoly& p, int n) {
  RealPoly r{1};
  for (int i = 0; i < n; ++i) r = Product(r, p);
  return r;
}

void Run(benchmark::State& st, const RealPoly& num, const RealPoly& den, Float limit) {
  bool certified = true;
  for (auto _ : st) {
    const LocusAnalysis a = Analyse(num, den, limit);
    certified = a.Certified;
    benchmark::DoNotOptimize(a);
  }
  st.counters["certified"] = certified ? 1 : 0;
}

void BM_Analysis_SystemE(benchmark::State& st) {
  Run(st, bench::kSystemENum, bench::kSystemEDen, bench::kSystemEGain);
}
BENCHMARK(BM_Analysis_SystemE)->Unit(benchmark::kMillisecond);

// (s+2)/((s+1)^4 (s+3)(s^2+2s+5)^2 ... ), degree 20 in all.
void BM_Analysis_Degree20MultiplePole(benchmark::State& st) {
  RealPoly den = Power({1, 1}, 4);
  for (int j = 1; j <= 8; ++j) den = Product(den, {1 + Float(j * j), 2, 1});
  Run(st, {2, 1}, den, 1e12);
}
BENCHMARK(BM_Analysis_Degree20MultiplePole)->Unit(benchmark::kMillisecond);

RealPoly Wild(std::mt19937_64& random, int degree, int lowExponent, int highExponent) {
  std::uniform_int_distribution<int> exponent(lowExponent, highExponent);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  RealPoly p;
  for (int i = 0; i <= degree; ++i)
    p.push_back(static_cast<Float>(mantissa(random)) *
                std::pow(Float(10), static_cast<Float>(exponent(random))));
  return p;
}

void BM_Analysis_Adversarial(benchmark::State& st) {
  std::mt19937_64 random(static_cast<unsigned long>(st.range(0)));
  RealPoly num, den;
  switch (st.range(0)) {
    case 0:  // degree 20 over 20, coefficients from 1e-300 to 1e300
      num = Wild(random, 20, -300, 300);
      den = Wild(random, 20, -300, 300);
      break;
    case 1:  // subnormal coefficients
      num = Wild(random, 20, -320, -310);
      den = Wild(random, 20, -320, -308);
      break;
    case 2:  // (s+1)^10 (s+2)^10 over (s+3)^10
      num = Power({3, 1}, 10);
      den = Product(Power({1, 1}, 10), Power({2, 1}, 10));
      break;
    default:  // (s^2+2s+2)^10 over 1, K = 1e300
      num = {1};
      den = Power({2, 2, 1}, 10);
      break;
  }
  Run(st, num, den, st.range(0) == 3 ? 1e300 : 1e6);
}
BENCHMARK(BM_Analysis_Adversarial)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarq

BENCHMARK_MAIN();
