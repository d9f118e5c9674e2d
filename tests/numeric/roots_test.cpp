#include "numeric/roots.h"

#include <gtest/gtest.h>

#include <numbers>

#include "numeric/fallback.h"
#include "poly_support.h"
#include "state/program_state.h"

namespace tarq::test {
namespace {

struct Solved {
  RootError error;
  int degreeLeft;
  int numRoots;
  ComplexVector roots{};
  ComplexVector values{};
  IterVector iter{};
};

Solved Solve(int degree, ComplexVector poly, Complex guess = {0, 0}, int maxIter = MaxIterations) {
  Solved s{};
  s.numRoots = -1;
  s.error =
      FindRoots(degree, poly, guess, ZeroTolerance, maxIter, s.numRoots, s.roots, s.values, s.iter);
  s.degreeLeft = degree;
  return s;
}

ComplexVector Coeffs(std::initializer_list<Float> c) {
  ComplexVector p{};
  int i = 0;
  for (Float x : c) p[i++] = {x, 0};
  return p;
}

TEST(FindRoots, UnitCirclePairFromZeroFindsMinusIFirst) {
  // At 0, P' = 0: both Laguerre denominators tie and P' - S is taken.
  const Solved s = Solve(2, Coeffs({1, 0, 1}));
  ASSERT_EQ(s.error, RootsFound);
  ASSERT_EQ(s.numRoots, 2);
  EXPECT_NEAR(s.roots[1].Re, 0, 1e-15);
  EXPECT_NEAR(s.roots[1].Im, -1, 1e-15);
  EXPECT_NEAR(s.roots[2].Re, 0, 1e-15);
  EXPECT_NEAR(s.roots[2].Im, 1, 1e-15);
  EXPECT_EQ(s.degreeLeft, 0);
}

TEST(FindRoots, RootsAtZeroNeedNoIteration) {
  const Solved s = Solve(3, Coeffs({0, 0, 0, 1}));
  ASSERT_EQ(s.error, RootsFound);
  ASSERT_EQ(s.numRoots, 3);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(s.roots[k], (Complex{0, 0}));
    EXPECT_EQ(s.iter[k], 0);
  }
  EXPECT_EQ(s.degreeLeft, 0);
  // Zero roots come first, then the others: s^2 (s - 2).
  const Solved t = Solve(3, Coeffs({0, 0, -2, 1}));
  ASSERT_EQ(t.numRoots, 3);
  EXPECT_EQ(t.roots[1], (Complex{0, 0}));
  EXPECT_EQ(t.roots[2], (Complex{0, 0}));
  EXPECT_NEAR(t.roots[3].Re, 2, 1e-15);
}

TEST(FindRoots, RealRootsInOrderOfDiscovery) {
  const Solved s = Solve(2, Coeffs({2, -3, 1}));
  ASSERT_EQ(s.error, RootsFound);
  ASSERT_EQ(s.numRoots, 2);
  EXPECT_NEAR(s.roots[1].Re, 1, 1e-15);
  EXPECT_NEAR(s.roots[2].Re, 2, 1e-15);
  EXPECT_LE(CAbs(s.values[1]), 1e-14);
  EXPECT_GE(s.iter[1], 2);  // a search step and at least one polishing step
}

TEST(FindRoots, LinearPolynomialLandsInOneNewtonStep) {
  const Solved s = Solve(1, Coeffs({3, 2}));
  ASSERT_EQ(s.error, RootsFound);
  ASSERT_EQ(s.numRoots, 1);
  EXPECT_EQ(s.roots[1], (Complex{-1.5, 0}));
}

TEST(FindRoots, TinyLeadingCoefficientLowersTheDegree) {
  const Solved s = Solve(2, Coeffs({-2, 1, Float(1E-16)}));
  ASSERT_EQ(s.error, RootsFound);
  ASSERT_EQ(s.numRoots, 1);
  EXPECT_NEAR(s.roots[1].Re, 2, 1e-12);
}

TEST(FindRoots, ParameterChecksInOrderLeaveOutputsUntouched) {
  struct Case {
    int degree;
    Float tol;
    int maxIter;
    RootError expected;
  };
  const Case cases[] = {
      {0, ZeroTolerance, 100, BadDegree},
      {-1, ZeroTolerance, 100, BadDegree},
      {2, 0, 100, BadTolerance},
      {2, -1, 100, BadTolerance},
      {2, ZeroTolerance, -1, BadIterLimit},
      {0, 0, 100, BadTolerance},
      {0, 0, -1, BadIterLimit},
      {0, ZeroTolerance, -1, BadIterLimit},
  };
  for (const Case& c : cases) {
    int degree = c.degree;
    ComplexVector poly = Coeffs({2, -3, 1});
    const ComplexVector polyBefore = poly;
    int numRoots = 7;
    ComplexVector roots, values;
    roots.fill({9, 9});
    values.fill({8, 8});
    IterVector iter;
    iter.fill(5);
    EXPECT_EQ(FindRoots(degree, poly, {0, 0}, c.tol, c.maxIter, numRoots, roots, values, iter),
              c.expected)
        << c.degree << " " << c.tol << " " << c.maxIter;
    EXPECT_EQ(numRoots, 7);
    EXPECT_EQ(degree, c.degree);
    EXPECT_EQ(poly, polyBefore);
    EXPECT_EQ(roots[1], (Complex{9, 9}));
    EXPECT_EQ(values[1], (Complex{8, 8}));
    EXPECT_EQ(iter[1], 5);
  }
}

TEST(FindRoots, NoIterationsAllowedFailsEverySearch) {
  const Solved s = Solve(2, Coeffs({2, -3, 1}), {0, 0}, 0);
  EXPECT_EQ(s.error, RootNotFound);
  EXPECT_EQ(s.numRoots, 0);
  EXPECT_EQ(s.iter[1], 0);                 // the failed search's entry: maxIter
  EXPECT_EQ(s.roots[1], (Complex{0, 0}));  // its last iterate, the guess
  EXPECT_EQ(s.degreeLeft, 2);
  // Roots at zero are still taken out before the first search.
  const Solved t = Solve(3, Coeffs({0, 2, -3, 1}), {0, 0}, 0);
  EXPECT_EQ(t.error, RootNotFound);
  EXPECT_EQ(t.numRoots, 1);
}

// Where P' and P'' vanish at a point that is no root, the search must leave
// it: from 0, s^3 + 1 and s^20 + 1 have P' = P'' = 0 at the start; from -1,
// (s + 1)^3 + 10 has them too (the seed is the triple root at gain 0).
TEST(FindRoots, FlatPointThatIsNoRootIsLeft) {
  struct Case {
    const char* name;
    int degree;
    ComplexVector poly;
    Complex guess;
    std::vector<Complex> expected;
  };
  auto circle = [](int n, Float radius, Float angle0, Complex center) {
    std::vector<Complex> r;
    for (int k = 0; k < n; ++k) {
      const Float a = angle0 + 2 * std::numbers::pi_v<Float> * k / n;
      r.push_back({center.Re + radius * std::cos(a), center.Im + radius * std::sin(a)});
    }
    return r;
  };
  const Float pi = std::numbers::pi_v<Float>;
  ComplexVector s20{};
  s20[0] = {1, 0};
  s20[20] = {1, 0};
  const Case cases[] = {
      {"s^3+1", 3, Coeffs({1, 0, 0, 1}), {0, 0}, circle(3, 1, pi / 3, {0, 0})},
      {"s^20+1", 20, s20, {0, 0}, circle(20, 1, pi / 20, {0, 0})},
      {"(s+1)^3+10",
       3,
       Coeffs({11, 3, 3, 1}),
       {-1, 0},
       circle(3, std::cbrt(Float(10)), pi / 3, {-1, 0})},
  };
  for (const Case& c : cases) {
    const Solved s = Solve(c.degree, c.poly, c.guess);
    EXPECT_EQ(s.error, RootsFound) << c.name;
    EXPECT_LT(RootSetError(c.expected, s.roots, s.numRoots), 1e-9)
        << c.name << ": " << RootsText(s.roots, s.numRoots);
  }
}

// Accuracy on polynomials with known roots, from the guess 0, and what each
// build reaches. A double root is found to about the square root of the
// relative step tolerance. Twenty roots on the left half of a circle of
// radius 2 have coefficients up to 1E11: tarq87 finds them to about 1E-11;
// in tarq the rounding of the deflated polynomial keeps the search from
// meeting the 1E-10 step tolerance after a few roots, so FindRoots reports
// error 1 there and the fallback solver (used by the locus) solves them.
TEST(FindRoots, AccuracyOnKnownRoots) {
  std::vector<Complex> circle20;
  for (int k = 0; k < 10; ++k) {
    const Float a = std::numbers::pi_v<Float> * (Float(0.5) + Float(0.5) * (k + Float(0.5)) / 10);
    circle20.push_back({2 * std::cos(a), 2 * std::sin(a)});
    circle20.push_back({2 * std::cos(a), -2 * std::sin(a)});
  }
  struct Case {
    const char* name;
    std::vector<Complex> roots;
    double bound, bound87;  // 0: FindRoots reports error 1 in that build
  };
  const Case cases[] = {
      {"distinct", {{-1, 0}, {-2, 0}, {-3.5, 0}, {4, 0}, {0.25, 0}}, 1e-14, 1e-17},
      {"pairs", {{-1, 2}, {-1, -2}, {0.5, 3}, {0.5, -3}, {-7, 0}}, 1e-14, 1e-17},
      {"double", {{-1, 0}, {-1, 0}, {-3, 0}}, 1e-7, 1e-8},
      {"circle 20", circle20, 0, 1e-10},
  };
  for (const Case& c : cases) {
    const int degree = static_cast<int>(c.roots.size());
    const ComplexVector poly = PolyFromRoots(c.roots);
    const Solved s = Solve(degree, poly);
    const double bound = IsExtendedBuild() ? c.bound87 : c.bound;
    if (bound == 0) {
      EXPECT_EQ(s.error, RootNotFound) << c.name;
      int count = 0;
      ComplexVector roots{};
      ASSERT_TRUE(SolveAllRoots(degree, poly, ZeroTolerance, MaxIterations, count, roots));
      const Float err = RootSetError(c.roots, roots, count);
      EXPECT_LT(err, 1e-6) << c.name << ": " << RootsText(roots, count);
      std::printf("[ accuracy ] %-10s fallback max root error %.3g\n", c.name,
                  static_cast<double>(err));
      continue;
    }
    EXPECT_EQ(s.error, RootsFound) << c.name;
    const Float err = RootSetError(c.roots, s.roots, s.numRoots);
    EXPECT_LT(err, bound) << c.name << ": " << RootsText(s.roots, s.numRoots);
    std::printf("[ accuracy ] %-10s max root error %.3g\n", c.name, static_cast<double>(err));
  }
}

TEST(LiftSmallLeading, LiftsOnlyTinyNonZeroLeadingCoefficients) {
  // 1E-18 s^2 + 2E-9 s + 1: nanosecond time constants.
  ComplexVector p = Coeffs({1, Float(2E-9), Float(1E-18)});
  LiftSmallLeading(2, p);
  EXPECT_GE(p[2].Re, 1);
  const Float factor = p[0].Re;
  EXPECT_EQ(std::ldexp(Float(1), std::ilogb(factor)), factor);  // a power of two
  EXPECT_EQ(p[1].Re, Float(2E-9) * factor);
  const Solved s = Solve(2, p);
  ASSERT_EQ(s.numRoots, 2);
  EXPECT_LT(RootSetError({{-1e9, 0}, {-1e9, 0}}, s.roots, 2), 1e9 * 1e-4);
  for (ComplexVector q : {Coeffs({1, 2, 3}), Coeffs({1, 2, 0}), Coeffs({1, 2, Float(1E-15)})}) {
    const ComplexVector before = q;
    LiftSmallLeading(2, q);
    EXPECT_EQ(q, before);
  }
}

TEST(SolveAllRoots, SolvesWhatTheLaguerreFinderCannot) {
  // (s + 1)^20 - 0.5^20 expanded: roots -1 + 0.5 e^(i pi k / 10). Its roots
  // are ill-conditioned (P' is 20 * 0.5^19 there): a rounding error in the
  // evaluation moves them by about 1E-3 in double, 1E-6 in extended; the
  // coefficients are exact, and so are the roots found.
  std::vector<Complex> expected;
  for (int k = 0; k < 20; ++k) {
    const Float a = std::numbers::pi_v<Float> * k / 10;
    expected.push_back({-1 + Float(0.5) * std::cos(a), Float(0.5) * std::sin(a)});
  }
  ComplexVector poly = PolyFromRoots(std::vector<Complex>(20, {-1, 0}));
  poly[0].Re -= std::pow(Float(0.5), 20);
  const Solved laguerre = Solve(20, poly);
  EXPECT_EQ(laguerre.error, RootNotFound);
  int count = 0;
  ComplexVector roots{};
  ASSERT_TRUE(SolveAllRoots(20, poly, ZeroTolerance, MaxIterations, count, roots));
  const Float err = RootSetError(expected, roots, count);
  EXPECT_LT(err, IsExtendedBuild() ? 1e-17 : 1e-14) << RootsText(roots, count);
  std::printf("[ accuracy ] fallback (s+1)^20-0.5^20 max root error %.3g\n",
              static_cast<double>(err));
}

TEST(SolveAllRoots, FollowsTheFinderConventionsAndRefusesNonFinite) {
  int count = 0;
  ComplexVector roots{};
  ASSERT_TRUE(SolveAllRoots(3, Coeffs({0, 2, -3, 1}), ZeroTolerance, MaxIterations, count, roots));
  ASSERT_EQ(count, 3);
  EXPECT_EQ(roots[1], (Complex{0, 0}));
  EXPECT_LT(RootSetError({{0, 0}, {1, 0}, {2, 0}}, roots, 3), 1e-13);
  ASSERT_TRUE(
      SolveAllRoots(2, Coeffs({-2, 1, Float(1E-16)}), ZeroTolerance, MaxIterations, count, roots));
  EXPECT_EQ(count, 1);
  count = 7;
  ComplexVector bad = Coeffs({1, 2, 1});
  bad[1].Re = std::numeric_limits<Float>::infinity();
  EXPECT_FALSE(SolveAllRoots(2, bad, ZeroTolerance, MaxIterations, count, roots));
  bad[1].Re = std::numeric_limits<Float>::quiet_NaN();
  EXPECT_FALSE(SolveAllRoots(2, bad, ZeroTolerance, MaxIterations, count, roots));
  EXPECT_EQ(count, 7);
}

}  // namespace
}  // namespace tarq::test
