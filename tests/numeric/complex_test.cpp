#include <gtest/gtest.h>

#include "numeric/complex.h"
#include "numeric/random.h"

namespace tarq {
namespace {

const Float Sqrt2 = std::sqrt(Float(2));

TEST(ComplexArithmetic, SquareRootCases) {
  struct Case {
    Complex arg, expected;
  };
  const Case cases[] = {
      {{4, 0}, {2, 0}},
      {{-4, 0}, {0, 2}},  // real part: the rounding residue of cos(pi/2)
      {{0, 4}, {Sqrt2, Sqrt2}},
      {{0, -4}, {Sqrt2, -Sqrt2}},
      {{0, 0}, {0, 0}},
      {{-3, -4}, {-1, 2}},  // angle atan(4/3) + pi: the root with Im > 0
  };
  for (const Case& c : cases) {
    const Complex r = CSqrt(c.arg);
    EXPECT_NEAR(r.Re, c.expected.Re, 4 * std::numeric_limits<Float>::epsilon())
        << c.arg.Re << "," << c.arg.Im;
    EXPECT_NEAR(r.Im, c.expected.Im, 4 * std::numeric_limits<Float>::epsilon())
        << c.arg.Re << "," << c.arg.Im;
    const Complex back = CMul(r, r);
    EXPECT_NEAR(back.Re, c.arg.Re, 1e-14);
    EXPECT_NEAR(back.Im, c.arg.Im, 1e-14);
  }
  EXPECT_EQ(CSqrt(Complex{4, 0}), (Complex{2, 0}));
  EXPECT_EQ(CSqrt(Complex{0, 0}), (Complex{0, 0}));
  EXPECT_EQ(CSqrt(Complex{-4, 0}).Im, 2);
}

TEST(ComplexArithmetic, RealPartBelowThresholdTakesTheAxisAngle) {
  // |Re| < 1E-15 is treated as 0: same bits as for exactly 0.
  EXPECT_EQ(CSqrt(Complex{Float(1E-16), 4}), CSqrt(Complex{0, 4}));
  EXPECT_EQ(CSqrt(Complex{Float(-1E-16), -4}), CSqrt(Complex{0, -4}));
  // Just above the threshold the arctangent branch is used.
  EXPECT_NE(CSqrt(Complex{Float(-2E-15), 4}).Re, CSqrt(Complex{0, 4}).Re);
}

TEST(ComplexArithmetic, DivisionAndBasicOperations) {
  EXPECT_EQ(CDiv({1, 0}, {0, 1}), (Complex{0, -1}));
  const Complex q = CDiv({7, 1}, {3, -4});  // (7+i)/(3-4i) = (17 + 31i)/25
  EXPECT_NEAR(q.Re, 17.0 / 25, 1e-15);
  EXPECT_NEAR(q.Im, 31.0 / 25, 1e-15);
  EXPECT_EQ(CMul({1, 2}, {3, 4}), (Complex{-5, 10}));
  EXPECT_EQ(CAdd({1, 2}, {3, 4}), (Complex{4, 6}));
  EXPECT_EQ(CSub({1, 2}, {3, 5}), (Complex{-2, -3}));
  EXPECT_EQ(CConj({1, 2}), (Complex{1, -2}));
  EXPECT_EQ(CAbs({3, -4}), 5);
}

TEST(ComplexArithmetic, IsZeroFollowsTheBuildTolerance) {
  const bool extended = ZeroTolerance < Float(1e-11);
  struct Case {
    Float x;
    bool zero;
  };
  const Case cases[] = {
      {Float(5E-11), !extended}, {Float(-5E-13), true}, {Float(2E-10), false},
      {ZeroTolerance, true},     {-ZeroTolerance, true}, {0, true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsZero(c.x), c.zero) << c.x;
}

TEST(ComplexArithmetic, NoRootMarker) {
  EXPECT_TRUE(IsNoRoot(NoRoot));
  EXPECT_TRUE(IsNoRoot({std::numeric_limits<Float>::infinity(), 0}));
  EXPECT_FALSE(IsNoRoot({0, 0}));
  EXPECT_FALSE(IsNoRoot({-1e300, 1e-300}));
}

TEST(RandomGenerator, LinearCongruentialSequence) {
  // seed := seed * 134775813 + 1 mod 2^32 from 0: 1, 134775814, 3698175007.
  Random rng;
  EXPECT_EQ(rng.Next(20), 0);
  EXPECT_EQ(rng.Seed(), 1u);
  EXPECT_EQ(rng.Next(20), 16);  // 134775814 >> 16 = 2056
  EXPECT_EQ(rng.Seed(), 134775814u);
  EXPECT_EQ(rng.NextReal(), Float(3698175007.0) / Float(4294967296.0));
  // The sequence wraps modulo 2^32 and never leaves [0, 1).
  for (int i = 0; i < 1000; ++i) {
    const Float r = rng.NextReal();
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 1);
  }
}

}  // namespace
}  // namespace tarq
