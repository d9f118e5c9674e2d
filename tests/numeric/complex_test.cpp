#include "numeric/complex.h"

#include <gtest/gtest.h>

#include <vector>

#include "numeric/random.h"

namespace tarq {
namespace {

const Float Sqrt2 = std::sqrt(Float(2));

TEST(ComplexArithmetic, SquareRootCases) {
  struct Case {
    Complex arg, expected;
  };
  const Case cases[] = {
      {{4, 0}, {2, 0}},         {{-4, 0}, {0, 2}},  // real part: the rounding residue of cos(pi/2)
      {{0, 4}, {Sqrt2, Sqrt2}}, {{0, -4}, {Sqrt2, -Sqrt2}},
      {{0, 0}, {0, 0}},         {{-3, -4}, {-1, 2}},  // angle atan(4/3) + pi: the root with Im > 0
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

// The polar form exactly as written, step by step, as an independent check
// that CSqrt's shortcuts change no bit.
Complex PolarSquareRoot(Complex a) {
  const Float pi = std::numbers::pi_v<Float>;
  const Float r = std::sqrt(a.Im * a.Im + a.Re * a.Re);
  Float theta;
  if (std::fabs(a.Re) < Float(1E-15L))
    theta = a.Im >= 0 ? pi / 2 : -pi / 2;
  else if (a.Re >= 0)
    theta = std::atan(a.Im / a.Re);
  else
    theta = std::atan(a.Im / a.Re) + pi;
  return {std::sqrt(r) * std::cos(theta / 2), std::sqrt(r) * std::sin(theta / 2)};
}

TEST(ComplexArithmetic, SquareRootMatchesThePolarFormToTheBit) {
  std::vector<Complex> args = {{4, 0},     {-4, 0},      {2, -0.0},    {-2, -0.0},   {0, 3},
                               {-0.0, -3}, {1e-16, 5},   {-1e-16, -5}, {0, 0},       {-3, -4},
                               {1e300, 0}, {-1e-300, 0}, {7, 1e-300},  {-7, -1e-300}};
  Random rng;
  for (int i = 0; i < 2000; ++i) {
    const Float scale = std::pow(Float(10), static_cast<Float>(rng.Next(40)) - 20);
    Complex z{(rng.NextReal() - Float(0.5)) * scale, (rng.NextReal() - Float(0.5)) * scale};
    if (i % 4 == 1) z.Im = 0;
    if (i % 4 == 2) z.Im = -z.Im * 0;
    args.push_back(z);
  }
  for (const Complex& z : args) {
    volatile Float re = z.Re, im = z.Im;  // evaluated at run time, as CSqrt is
    const Complex expected = PolarSquareRoot({re, im});
    const Complex got = CSqrt(z);
    // (1e300 overflows the modulus in tarq: both give NaN there.) The x87's
    // own arctangent, cosine and sine, which the extended build uses, are
    // within an ulp or two of the library's; the double build is exact.
    auto same = [](Float x, Float y) {
      const Float ulps = detail::UsesX87 ? 3 * std::numeric_limits<Float>::epsilon() : 0;
      return x == y || std::fabs(x - y) <= ulps * std::fabs(y) || (std::isnan(x) && std::isnan(y));
    };
    EXPECT_TRUE(same(got.Re, expected.Re)) << z.Re << "," << z.Im << ": " << got.Re;
    EXPECT_TRUE(same(got.Im, expected.Im)) << z.Re << "," << z.Im << ": " << got.Im;
    EXPECT_EQ(std::signbit(got.Im), std::signbit(expected.Im)) << z.Re << "," << z.Im;
  }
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
      {Float(5E-11), !extended}, {Float(-5E-13), true},  {Float(2E-10), false},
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
