// The root finder and the fallback solver on any coefficient vector of
// degree 0..20, finite or not: both end, and what they report stays within
// the degree they were given.
#include <cstdio>

#include "fuzz_support.h"
#include "numeric/fallback.h"
#include "numeric/roots.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "roots: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarq;
  FuzzedDataProvider in(data, size);
  const int degree = in.ConsumeIntegralInRange<int>(-1, MaxOrder);
  ComplexVector poly{};
  const bool complexCoefficients = in.ConsumeBool();
  // A degree of -1 still fills the constant term, so the loop runs at least once.
  for (int i = 0; i <= std::max(degree, 0); ++i)
    poly[i] = Complex{fuzz::AnyFloat(in), complexCoefficients ? fuzz::AnyFloat(in) : Float(0)};
  const Complex guess{fuzz::AnyFloat(in), fuzz::AnyFloat(in)};
  const Float tol = in.ConsumeBool() ? ZeroTolerance : fuzz::AnyFloat(in);
  const int maxIter = in.ConsumeBool() ? 100 : in.ConsumeIntegralInRange<int>(-1, 300);

  // FindRoots gets copies, so that degree and poly still hold the input for the checks and for the
  // second solver.
  int work = degree, numRoots = 0;
  ComplexVector consumed = poly, roots{}, values{};
  IterVector iter{};
  const RootError error =
      FindRoots(work, consumed, guess, tol, maxIter, numRoots, roots, values, iter);
  // The test goes by order: a new error code placed after BadIterLimit would be reported as
  // unknown.
  if (error > BadIterLimit) Fail("unknown error code");
  if (numRoots < 0 || numRoots > std::max(degree, 0)) Fail("root count outside the degree");
  // With degree 5 and 3 roots found, work must come back as 2, or as 0, which passes with any
  // count.
  if (error == RootsFound && work != 0 && numRoots + work != degree) Fail("roots lost");

  // A NaN tolerance fails the comparison too, so the fallback solver is skipped for it.
  if (degree >= 0 && tol > 0 && maxIter >= 0) {
    // Starting at -1 exposes a solver that reports success without setting the count.
    int count = -1;
    ComplexVector all{};
    if (SolveAllRoots(degree, poly, tol, maxIter, count, all) && (count < 0 || count > degree))
      Fail("fallback count outside the degree");
  }
  return 0;
}
