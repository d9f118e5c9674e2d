#include <gtest/gtest.h>

#include <complex>
#include <numbers>

#include "poly_support.h"
#include "state/calculation.h"
#include "support/harness.h"

namespace tarq::test {
namespace {

struct Recorder : LocusObserver {
  std::vector<Float> gains, completions;
  std::vector<int> failures;
  void GainStep(Float gain, Float completion) override {
    gains.push_back(gain);
    completions.push_back(completion);
  }
  void ZeroSearchFailed(int tries) override { failures.push_back(tries); }
};

std::vector<Float> Real(const ComplexVector& p, int degree) {
  std::vector<Float> v;
  for (int i = 0; i <= degree; ++i) v.push_back(p[i].Re);
  return v;
}

TEST(ComputeLoci, FirstOrderRowsRunFromPoleToGainLimit) {
  ProgramState s = Defined({1}, {1, 1}, 1);
  Recorder r;
  ASSERT_EQ(CalculateOnState(s, r), LocusStatus::Finished);
  ASSERT_EQ(r.gains.size(), 46u);
  EXPECT_EQ(s.Result.BranchCount, 1);
  EXPECT_EQ(s.Result.ZeroCount, 0);
  EXPECT_TRUE(s.LociValid);
  EXPECT_EQ(s.Result.Rows[0][1], (Complex{-1, 0}));
  EXPECT_NEAR(s.Result.Rows[45][1].Re, -2, 1e-15);
  EXPECT_NEAR(r.gains[1], std::pow(1.0 / 45, 1.9), 1e-15);
  for (int i = 0; i <= 45; ++i) {
    EXPECT_NEAR(s.Result.Rows[i][1].Re, -1 - r.gains[i], 1e-14) << i;
    EXPECT_TRUE(IsNoRoot(s.Result.Rows[i][2])) << "entries past a row's roots hold no root";
  }
  EXPECT_EQ(s.RootSeed, s.Result.Rows[45][1]);
}

TEST(ComputeLoci, EvenScheduleAndRowsAboveAreKept) {
  ProgramState s = Defined({1}, {1, 1}, 2);
  s.Set.NumberOfLoci = 4;
  s.Set.GainExponent = 1;
  s.Result.Rows[5][1] = {42, 0};
  Recorder r;
  ASSERT_EQ(CalculateOnState(s, r), LocusStatus::Finished);
  const Float expected[] = {0, 0.5, 1, 1.5, 2};
  const Float percent[] = {0, 25, 50, 75, 100};
  ASSERT_EQ(r.gains.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(r.gains[i], expected[i], 1e-15);
    EXPECT_EQ(r.completions[i], percent[i]);
  }
  EXPECT_EQ(r.gains[0], 0);
  EXPECT_EQ(s.Result.Rows[5][1], (Complex{42, 0}));
}

TEST(ScheduledGain, OverflowingFormFallsBackToTheRatio) {
  // e = 5000: exp(e ln 45) overflows in both builds.
  for (int i : {1, 20, 44, 45}) {
    const Float g = ScheduledGain(10, 5000, i, 45);
    EXPECT_TRUE(std::isfinite(g)) << i;
    EXPECT_GE(g, 0);
    EXPECT_LE(g, 10);
  }
  EXPECT_EQ(ScheduledGain(10, 5000, 45, 45), 10);
  EXPECT_EQ(ScheduledGain(10, 5000, 0, 45), 0);
  // Ordinary exponents keep the specified form exactly.
  // (volatile keeps the compiler from folding exp at compile time, which
  // rounds differently from the run-time library.)
  volatile Float seven = 7, fortyFive = 45, e = Float(1.9);
  const Float li = std::log(Float(seven)), ln = std::log(Float(fortyFive));
  EXPECT_EQ(ScheduledGain(3, e, 7, 45), 3 * std::exp(e * li) / std::exp(e * ln));
}

// The seed carries from step to step and from one calculation to the next,
// so the gain-0 row of a second run can list the poles in another order.
TEST(ComputeLoci, SeedCarriesOverBetweenCalculations) {
  ProgramState s = Defined({1}, {4, 5, 1}, 1);  // poles -1, -4
  Recorder r;
  ASSERT_EQ(CalculateOnState(s, r), LocusStatus::Finished);
  EXPECT_NEAR(s.Result.Rows[0][1].Re, -1, 1e-12);
  EXPECT_EQ(s.RootSeed, s.Result.Rows[45][1]);
  s.RootSeed = {-5, 0};
  ASSERT_EQ(CalculateOnState(s, r), LocusStatus::Finished);
  EXPECT_NEAR(s.Result.Rows[0][1].Re, -4, 1e-12);
  EXPECT_NEAR(s.Result.Rows[0][2].Re, -1, 1e-12);
}

TEST(ComputeLoci, TripleRootSeedIsNotFrozen) {
  // At gain 0 the row is the triple pole; from there P' = P'' = 0 on the
  // next polynomial. The last row must hold -1 + 10^(1/3) e^(+-i pi/3) and
  // -1 - 10^(1/3), and 1/s^3 likewise about 0.
  const Float c = std::cbrt(Float(10));
  const Float h = c * std::sqrt(Float(3)) / 2;
  struct Case {
    std::vector<Float> den;
    Float shift;
  };
  for (const Case& tc : {Case{{1, 3, 3, 1}, -1}, Case{{0, 0, 0, 1}, 0}}) {
    ProgramState s = Defined({1}, tc.den, 10);
    Recorder r;
    ASSERT_EQ(CalculateOnState(s, r), LocusStatus::Finished);
    EXPECT_EQ(s.Result.BranchCount, 3);
    const std::vector<Complex> expected = {
        {tc.shift + c / 2, h}, {tc.shift + c / 2, -h}, {tc.shift - c, 0}};
    EXPECT_LT(RootSetError(expected, s.Result.Rows[45], 3), 1e-9)
        << RootsText(s.Result.Rows[45], 3);
    for (int i = 1; i <= 45; ++i) {
      ComplexVector poly{};
      for (int j = 0; j <= 3; ++j) poly[j] = {tc.den[j] + (j == 0 ? r.gains[i] : 0), 0};
      for (int k = 1; k <= 3; ++k) {
        ASSERT_FALSE(IsNoRoot(s.Result.Rows[i][k])) << i;
        Complex p{0, 0};
        for (int j = 3; j >= 0; --j) p = CAdd(CMul(p, s.Result.Rows[i][k]), poly[j]);
        EXPECT_LT(CAbs(p), 1e-8 * (1 + r.gains[i])) << "row " << i << " root " << k;
      }
    }
  }
}

TEST(ComputeLoci, RowsTheFinderCannotFinishAreSolvedAgain) {
  // 1/((s + 1)^20 - 0.5^20): no row is solved by Laguerre from the seed.
  ComplexVector d = PolyFromRoots(std::vector<Complex>(20, {-1, 0}));
  d[0].Re -= std::pow(Float(0.5), 20);
  ProgramState s = Defined({1}, Real(d, 20), 1);
  Recorder r;
  ASSERT_EQ(CalculateOnState(s, r), LocusStatus::Finished);
  EXPECT_EQ(s.Result.BranchCount, 20);
  for (int i = 0; i <= 45; ++i) {
    // Roots of (s + 1)^20 = 0.5^20 - k: on a circle of radius |0.5^20 - k|^(1/20).
    const Float radius = std::pow(std::fabs(std::pow(Float(0.5), 20) - r.gains[i]), Float(0.05));
    for (int k = 1; k <= 20; ++k) {
      ASSERT_FALSE(IsNoRoot(s.Result.Rows[i][k])) << i << " " << k;
      EXPECT_NEAR(CAbs(CSub(s.Result.Rows[i][k], {-1, 0})), radius, IsExtendedBuild() ? 1e-5 : 1e-2)
          << "row " << i << " root " << k;
    }
  }
}

TEST(ComputeLoci, WilkinsonRowsAreCompleteWithSmallBackwardError) {
  // (s + 1)(s + 2)...(s + 20) over 1, K = 1E19: every root of every row must
  // be a root of its polynomial up to the rounding of its evaluation.
  std::vector<Complex> poles;
  for (int i = 1; i <= 20; ++i) poles.push_back({static_cast<Float>(-i), 0});
  const ComplexVector d = PolyFromRoots(poles);
  ProgramState s = Defined({1}, Real(d, 20), Float(1e19));
  Recorder r;
  ASSERT_EQ(CalculateOnState(s, r), LocusStatus::Finished);
  EXPECT_EQ(s.Result.BranchCount, 20);
  for (int i = 0; i <= 45; ++i) {
    ComplexVector poly = d;
    poly[0].Re = poly[0].Re + r.gains[i];
    for (int k = 1; k <= 20; ++k) {
      const Complex z = s.Result.Rows[i][k];
      ASSERT_FALSE(IsNoRoot(z)) << "row " << i << " root " << k;
      Complex p{0, 0};
      Float bound = 0;
      for (int j = 20; j >= 0; --j) {
        p = CAdd(CMul(p, z), poly[j]);
        bound = bound * CAbs(z) + CAbs(poly[j]);
      }
      EXPECT_LT(CAbs(p), 1e-12 * bound) << "row " << i << " root " << k;
    }
  }
}

// The roots of s^3 + c2 s^2 + c1 s + c0 in long double, by the closed forms
// of the cubic, on the cubic in u = s / a so that its coefficients are of
// order 1 whatever the units of s.
std::vector<std::complex<long double>> CubicRoots(long double c2, long double c1, long double c0,
                                                  long double a) {
  using C = std::complex<long double>;
  const long double b = c2 / a, c = c1 / (a * a), d = c0 / (a * a * a);
  const long double p = c - b * b / 3, q = 2 * b * b * b / 27 - b * c / 3 + d;
  const long double shift = -b / 3;
  std::vector<C> u;
  if (4 * p * p * p + 27 * q * q < 0) {  // three real roots
    const long double m = 2 * std::sqrt(-p / 3);
    const long double phi = std::acos(3 * q / (p * m)) / 3;
    for (int k = 0; k < 3; ++k)
      u.push_back(m * std::cos(phi - 2 * std::numbers::pi_v<long double> * k / 3) + shift);
  } else {  // one real root and a pair: the pair from the quadratic left
    const long double w = std::sqrt(q * q / 4 + p * p * p / 27);
    const long double r = std::cbrt(-q / 2 + w) + std::cbrt(-q / 2 - w) + shift;
    const long double e = b + r, f = c + r * e;  // u^2 + e u + f
    const C disc = std::sqrt(C(e * e - 4 * f, 0));
    u = {C(r, 0), (-e + disc) / 2.0L, (-e - disc) / 2.0L};
  }
  for (C& root : u) root *= a;
  return u;
}

TEST(ComputeLoci, SlowAndFastUnitsKeepEveryRowAccurate) {
  // 1 / (s (s + 1)(s + 2)) with s in other units: 1 / (s (s + a)(s + 2a)),
  // N = a^3, K = 20. The finder's value test is absolute, so for small a
  // nearly any point passed it (rows were off by 30 %); the roots must
  // now be as accurate at every scale as at a = 1.
  const Float tolerance = 1e4 * std::numeric_limits<Float>::epsilon();
  for (const Float a : {Float(1e-6), Float(1e-5), Float(1e-3), Float(1), Float(1e3), Float(1e6)}) {
    ProgramState s = Defined({a * a * a}, {0, 2 * a * a, 3 * a, 1}, 20);
    s.Set.NumberOfLoci = 100;
    Recorder r;
    ASSERT_EQ(CalculateOnState(s, r), LocusStatus::Finished);
    Float worst = 0;
    int worstRow = 0;
    for (int i = 0; i <= 100; ++i) {
      const auto exact =
          CubicRoots(s.Tf.DenCoef[2].Re, s.Tf.DenCoef[1].Re, s.Tf.NumCoef[0].Re * r.gains[i], a);
      std::vector<Complex> expected;
      for (const auto& e : exact)
        expected.push_back({static_cast<Float>(e.real()), static_cast<Float>(e.imag())});
      const Float error = RootSetError(expected, s.Result.Rows[i], 3);
      const Float size =
          std::max(CAbs(expected[0]), std::max(CAbs(expected[1]), CAbs(expected[2])));
      if (error / size > worst) worst = error / size, worstRow = i;
    }
    EXPECT_LT(worst, tolerance) << "a = " << a << ", row " << worstRow;
  }
}

TEST(ComputeLoci, CancelledLeadingCoefficientLeavesAnEmptyRow) {
  // (2 - s)/(s + 2): at k = 1 the pole has gone to infinity.
  ProgramState s = Defined({2, -1}, {2, 1}, 1);
  s.Result.Rows[45][1] = {7, 7};
  Recorder r;
  ASSERT_EQ(CalculateOnState(s, r), LocusStatus::Finished);
  EXPECT_EQ(s.Result.BranchCount, 1);
  EXPECT_TRUE(IsNoRoot(s.Result.Rows[45][1]));
  EXPECT_FALSE(IsNoRoot(s.Result.Rows[44][1]));
  EXPECT_EQ(s.Result.ZeroCount, 1);
  EXPECT_NEAR(s.Result.Zeros[1].Re, 2, 1e-14);
}

TEST(ComputeLoci, RefusalsChangeNothing) {
  struct Case {
    ProgramState state;
    LocusStatus expected;
  };
  ProgramState undefined = Defined({1}, {1, 1}, 1);
  undefined.TfDefined = false;
  const Case cases[] = {
      {undefined, LocusStatus::NoTransferFunction},
      {Defined({1}, {5}, 1), LocusStatus::DenominatorOrderZero},
      {Defined({2, 3, 1}, {3, 1}, 1), LocusStatus::NumeratorAboveDenominator},
  };
  for (const Case& c : cases) {
    ProgramState s = c.state;
    s.Result.Rows[0][1] = {3, 3};
    s.Result.BranchCount = 9;
    s.RootSeed = {1, 2};
    const ProgramState before = s;
    Recorder r;
    EXPECT_EQ(CalculateOnState(s, r), c.expected);
    EXPECT_TRUE(r.gains.empty());
    EXPECT_EQ(s.Result.Rows, before.Result.Rows);
    EXPECT_EQ(s.Result.BranchCount, 9);
    EXPECT_EQ(s.RootSeed, before.RootSeed);
    EXPECT_FALSE(s.LociValid);
  }
}

TEST(ComputeLoci, ZerosOfTheNumerator) {
  // s: one zero at 0 without iteration; (s + 3)(s + 5) from seed 0.
  ProgramState s = Defined({0, 1}, {2, 3, 1}, 1);
  Recorder r;
  ASSERT_EQ(CalculateOnState(s, r), LocusStatus::Finished);
  EXPECT_EQ(s.Result.ZeroCount, 1);
  EXPECT_EQ(s.Result.Zeros[1], (Complex{0, 0}));
  EXPECT_EQ(s.RootSeed, (Complex{0, 0}));
  s = Defined({15, 8, 1}, {1, 3, 3, 1}, 1);
  ASSERT_EQ(CalculateOnState(s, r), LocusStatus::Finished);
  EXPECT_LT(RootSetError({{-3, 0}, {-5, 0}}, s.Result.Zeros, s.Result.ZeroCount), 1e-14);
  EXPECT_TRUE(r.failures.empty());
}

TEST(ComputeLoci, TinyLeadingCoefficientsKeepTheirRoots) {
  // Nanosecond time constants: 1/(1E-18 s^2 + 2E-9 s + 1), poles near -1E9.
  ProgramState s = Defined({1, Float(1E-18)}, {1, Float(2E-9), Float(1E-18)}, 1);
  Recorder r;
  ASSERT_EQ(CalculateOnState(s, r), LocusStatus::Finished);
  EXPECT_EQ(s.Result.BranchCount, 2);
  EXPECT_LT(RootSetError({{-1e9, 0}, {-1e9, 0}}, s.Result.Rows[0], 2), 1e5);
  EXPECT_EQ(s.Result.ZeroCount, 1);
  EXPECT_NEAR(s.Result.Zeros[1].Re, -1e18, 1e6);
  EXPECT_TRUE(r.failures.empty());
}

TEST(ComputeLoci, HugeGainEndsAndLeavesAUsableSeed) {
  // K N(s) of 1E300 * 1E300 overflows to infinity in tarq.
  for (Float numerator : {Float(1), Float(1e300)}) {
    ProgramState s = Defined({numerator}, {1, 1, 1}, Float(1e300));
    Recorder r;
    EXPECT_TRUE(RanToEnd(CalculateOnState(s, r)));
    EXPECT_TRUE(std::isfinite(s.RootSeed.Re) && std::isfinite(s.RootSeed.Im));
    for (int i = 0; i <= 45; ++i)
      for (int k = 1; k <= MaxOrder; ++k) {
        const Complex z = s.Result.Rows[i][k];
        EXPECT_TRUE(IsNoRoot(z) || (std::isfinite(z.Re) && std::isfinite(z.Im)));
      }
    // The next calculation of the run is unharmed.
    s.Tf.NumCoef[0] = {1, 0};
    s.GainLimit = 1;
    ASSERT_EQ(CalculateOnState(s, r), LocusStatus::Finished);
    EXPECT_EQ(s.Result.BranchCount, 2);
    const Float im = std::sqrt(Float(7)) / 2;  // s^2 + s + 2 at k = 1
    EXPECT_LT(RootSetError({{-0.5, im}, {-0.5, -im}}, s.Result.Rows[45], 2), 1e-12) << numerator;
  }
}

// A finder that fails the zero search a given number of times, recording
// what it was handed, and otherwise is FindRoots.
struct FlakyFinder {
  int rows;      // calls before the zero search begins
  int failures;  // failed tries of the zero search
  std::vector<std::vector<Float>> numerators;
  std::vector<Complex> seeds;
  int calls = 0;

  RootError operator()(int& degree, ComplexVector& poly, Complex guess, Float tol, int maxIter,
                       int& numRoots, ComplexVector& roots, ComplexVector& values,
                       IterVector& iter) {
    if (calls++ < rows)
      return FindRoots(degree, poly, guess, tol, maxIter, numRoots, roots, values, iter);
    numerators.push_back(Real(poly, degree));
    seeds.push_back(guess);
    if (static_cast<int>(seeds.size()) <= failures) {
      numRoots = 0;
      return RootNotFound;
    }
    return FindRoots(degree, poly, guess, tol, maxIter, numRoots, roots, values, iter);
  }
};

TEST(ComputeLoci, ZeroSearchRetriesFromRandomStartsWithAsymmetry) {
  ProgramState s = Defined({2, 3, 1}, {1, 3, 3, 1}, 1);  // zeros -1, -2
  auto finder = std::make_shared<FlakyFinder>(FlakyFinder{46, 7, {}, {}});
  LocusSolvers solvers;
  solvers.Find = [finder](auto&&... a) { return (*finder)(a...); };
  Recorder r;
  Random expectedRng = s.Rng;
  ASSERT_EQ(CalculateOnState(s, r, solvers), LocusStatus::Finished);
  EXPECT_EQ(r.failures, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  ASSERT_EQ(finder->seeds.size(), 8u);
  Complex seed{0, 0};
  EXPECT_EQ(finder->seeds[0], seed);
  for (int t = 1; t < 8; ++t) {
    seed.Re = (static_cast<Float>(expectedRng.Next(20)) + seed.Re) * Float(-1.5);
    seed.Im = (Float(0.5) * expectedRng.NextReal() + seed.Im) * Float(-1.5);
    EXPECT_EQ(finder->seeds[t], seed) << t;
  }
  EXPECT_EQ(s.RootSeed, seed);
  // From the sixth failure on, each multiplies the odd coefficients once more.
  const Float f = TARQ_FLOAT_CONSTANT(1.000001);
  EXPECT_EQ(finder->numerators[5], (std::vector<Float>{2, 3, 1}));
  EXPECT_EQ(finder->numerators[6], (std::vector<Float>{2, 3 * f, 1}));
  EXPECT_EQ(finder->numerators[7], (std::vector<Float>{2, 3 * f * f, 1}));
  EXPECT_EQ(s.Tf.NumCoef[1].Re, 3);
  EXPECT_EQ(s.Result.ZeroCount, 2);
}

TEST(ComputeLoci, ZeroSearchIsBoundedAndHandedToTheFallback) {
  auto never = [](int&, ComplexVector&, Complex, Float, int, int& numRoots, ComplexVector&,
                  ComplexVector&, IterVector&) {
    numRoots = 0;
    return RootNotFound;
  };
  {
    ProgramState s = Defined({2, 3, 1}, {1, 3, 3, 1}, 1);
    LocusSolvers solvers;
    solvers.Find = never;
    Recorder r;
    ASSERT_EQ(CalculateOnState(s, r, solvers), LocusStatus::Finished);
    EXPECT_EQ(r.failures.size(), static_cast<std::size_t>(MaxZeroTries));
    EXPECT_EQ(s.Result.ZeroCount, 2);
    EXPECT_LT(RootSetError({{-1, 0}, {-2, 0}}, s.Result.Zeros, 2), 1e-12);
    EXPECT_EQ(s.Result.BranchCount, 3);  // the rows came from the fallback too
    EXPECT_LT(RootSetError({{-1, 0}, {-1, 0}, {-1, 0}}, s.Result.Rows[0], 3), 1e-15);
  }
  {
    ProgramState s = Defined({2, 3, 1}, {1, 3, 3, 1}, 1);
    LocusSolvers solvers;
    solvers.Find = never;
    solvers.Fallback = [](int, const ComplexVector&, Float, int, int&, ComplexVector&,
                          std::span<const Complex>) { return false; };
    Recorder r;
    ASSERT_EQ(CalculateOnState(s, r, solvers), LocusStatus::ZerosIncomplete);
    EXPECT_EQ(r.failures.size(), static_cast<std::size_t>(MaxZeroTries));
    EXPECT_EQ(s.Result.ZeroCount, 0);
    EXPECT_TRUE(s.LociValid);
    EXPECT_EQ(s.Result.BranchCount, 0);
    EXPECT_TRUE(IsNoRoot(s.Result.Rows[0][1]));
    EXPECT_TRUE(IsNoRoot(s.Result.Zeros[1]));
  }
}

}  // namespace
}  // namespace tarq::test
