// The factor arithmetic: monic polynomials, factors multiplied out, and
// roots put in conjugate pairs.
#include "numeric/factors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tarq {
namespace {

TEST(Factors, MakeMonicTakesTheTrueDegree) {
  ComplexVector c{};
  c[0] = {4, 0};
  c[1] = {2, 0};  // 2s + 4 stored with order 3
  MonicPolynomial m = MakeMonic(3, c);
  EXPECT_EQ(m.Order, 1);
  EXPECT_EQ(m.Lead, 2);
  EXPECT_EQ(m.Coef[0], (Complex{2, 0}));
  EXPECT_EQ(m.Coef[1], (Complex{1, 0}));
  m = MakeMonic(2, ComplexVector{});
  EXPECT_EQ(m.Order, 0);
  EXPECT_EQ(m.Lead, 0);
}

TEST(Factors, ExpandMultipliesRealAndConjugateFactors) {
  struct Case {
    Float k;
    std::vector<Complex> factors;
    std::vector<Float> coef;  // lowest power first
  };
  const Case cases[] = {
      {3, {}, {3}},
      {1, {{1, 0}, {2, 0}}, {2, 3, 1}},                // (s + 1)(s + 2)
      {2, {{1, 2}, {1, -2}}, {10, 4, 2}},              // 2 (s^2 + 2s + 5)
      {1, {{3, 0}, {1, 2}, {1, -2}}, {15, 11, 5, 1}},  // (s + 3)(s^2 + 2s + 5)
      {1, {{2, 0}, {0, 5}}, {0, 2, 1}},                // a lone complex factor counts as real
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.factors.size());
    ComplexVector v{};
    for (int i = 0; i < n; ++i) v[i + 1] = c.factors[i];
    v[MaxOrder] = {9, 9};
    ExpandFactors(c.k, n, v);
    for (int i = 0; i <= n; ++i) EXPECT_EQ(v[i], (Complex{c.coef[i], 0})) << "power " << i;
    for (int i = n + 1; i <= MaxOrder; ++i) EXPECT_EQ(v[i], (Complex{})) << "power " << i;
  }
}

TEST(Factors, PairingPutsEachRootNextToItsNearestConjugate) {
  struct Case {
    std::vector<Complex> in, paired, settled;
  };
  const Float r = 3.5e-9;  // a residue of a double root, far above the zero tolerance
  const Case cases[] = {
      {{{1, 2}, {3, 0}, {1, -2}}, {{1, 2}, {1, -2}, {3, 0}}, {{1, 2}, {1, -2}, {3, 0}}},
      {{{1, 2}, {1, -2}}, {{1, 2}, {1, -2}}, {{1, 2}, {1, -2}}},
      {{{5, 0}}, {{5, 0}}, {{5, 0}}},
      // Equal imaginary parts: the real parts decide.
      {{{1, 1}, {3, -1}, {1.5, 0}, {3, 1}, {1, -1}},
       {{1, 1}, {1, -1}, {1.5, 0}, {3, 1}, {3, -1}},
       {{1, 1}, {1, -1}, {1.5, 0}, {3, 1}, {3, -1}}},
      // A residue with no conjugate stays put and becomes real.
      {{{0.5, 0}, {0.5, r}, {2, 0}}, {{0.5, 0}, {0.5, r}, {2, 0}}, {{0.5, 0}, {0.5, 0}, {2, 0}}},
      // One nearer its conjugate than itself pairs with it.
      {{{0.5, r}, {2, 0}, {0.5, 0}},
       {{0.5, r}, {0.5, 0}, {2, 0}},
       {{0.5, r / 2}, {0.5, -r / 2}, {2, 0}}},
      // A complex root in the last place becomes real.
      {{{2, 0}, {1, 2}}, {{2, 0}, {1, 2}}, {{2, 0}, {1, 0}}},
      // A repeated pair, each root a little off: exact pairs by the means.
      {{{1, 2.25}, {1, 1.75}, {1.5, -2.25}, {0.5, -1.75}},
       {{1, 2.25}, {1.5, -2.25}, {1, 1.75}, {0.5, -1.75}},
       {{1.25, 2.25}, {1.25, -2.25}, {0.75, 1.75}, {0.75, -1.75}}},
  };
  for (const Case& tc : cases) {
    const int n = static_cast<int>(tc.in.size());
    ComplexVector v{};
    for (int i = 0; i < n; ++i) v[i + 1] = tc.in[i];
    PairNearestConjugates(v, n);
    for (int i = 0; i < n; ++i) EXPECT_EQ(v[i + 1], tc.paired[i]) << "paired " << i << " of " << n;
    SettleConjugatePairs(v, n);
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(v[i + 1], tc.settled[i]) << "settled " << i << " of " << n;
  }
}

}  // namespace
}  // namespace tarq
