// The analysis on any N and D of degree 0..20 and any gain limit, finite
// or not, and the gain at any point: it ends, certified or marked so, and
// what it reports holds together (as many poles as D's degree, counted
// with their multiplicities, and finite values where it is certified).
#include <cstdio>

#include "analysis/analysis.h"
#include "fuzz_support.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "analysis: %s\n", what);
  std::abort();
}

bool Finite(const tarq::Complex& z) { return std::isfinite(z.Re) && std::isfinite(z.Im); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarq;
  FuzzedDataProvider in(data, size);
  RealPoly num, den;
  const int m = in.ConsumeIntegralInRange<int>(-1, MaxOrder);
  const int n = in.ConsumeIntegralInRange<int>(0, MaxOrder);
  for (int i = 0; i <= m; ++i) num.push_back(fuzz::AnyFloat(in));
  for (int i = 0; i <= n; ++i) den.push_back(fuzz::AnyFloat(in));
  const Float limit = fuzz::AnyFloat(in);
  const Complex at{fuzz::AnyFloat(in), fuzz::AnyFloat(in)};

  const LocusAnalysis a = Analyse(num, den, limit);
  if (!a.Poles.empty()) {
    int poles = 0;
    for (const PoleOrZero& p : a.Poles) poles += p.Multiplicity;
    if (poles != Degree(den)) Fail("poles do not add up to the degree of D");
  }
  if (a.Certified) {
    for (const auto* list : {&a.Poles, &a.Zeros, &a.Cancelled})
      for (const PoleOrZero& p : *list)
        if (!Finite(p.S)) Fail("a certified root that is not finite");
    for (const GainPoint& b : a.Breakaway)
      if (!Finite(b.S) || !std::isfinite(b.Gain)) Fail("a certified breakaway not finite");
  }
  for (const GainInterval& g : a.StableGains)
    if (!(g.From <= g.To)) Fail("a stable interval the wrong way round");
  const PointGain g = GainAt(num, den, at);
  if (g.Kind == PointKind::Pole && g.MissDeg) Fail("an angle at a pole");
  return 0;
}
