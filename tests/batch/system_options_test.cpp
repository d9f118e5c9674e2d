// The system on the command line: both forms into the transfer function,
// and every refusal naming its option and text.
#include "batch/system_options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "build.h"

namespace tarq::test {
namespace {

// The coefficients 0..order of a polynomial, lowest first.
std::vector<Float> Coefs(int order, const ComplexVector& c) {
  std::vector<Float> v;
  for (int i = 0; i <= order; ++i) {
    EXPECT_EQ(c[i].Im, 0) << i;
    v.push_back(c[i].Re);
  }
  return v;
}

struct Given {
  const char *Num = nullptr, *Den = nullptr, *Zeros = nullptr, *Poles = nullptr, *K0 = nullptr;
};

SystemTexts Texts(const Given& g) {
  SystemTexts t;
  if (g.Num) t.Num = g.Num;
  if (g.Den) t.Den = g.Den;
  if (g.Zeros) t.Zeros = g.Zeros;
  if (g.Poles) t.Poles = g.Poles;
  if (g.K0) t.K0 = g.K0;
  return t;
}

TEST(SystemOptions, BothFormsGiveTheCoefficients) {
  struct Case {
    Given In;
    std::vector<Float> Num, Den;  // lowest power first
  } const cases[] = {
      {{"1 4", "1 3 12 10"}, {4, 1}, {10, 12, 3, 1}},
      {{".5", "5. ,1e3", nullptr}, {0.5}, {1000, 5}},
      {{"-0.25", "+2 0 0"}, {-0.25}, {0, 0, 2}},
      {{nullptr, nullptr, "-4", "0 -1+2j -1-2j"}, {4, 1}, {0, 5, 2, 1}},
      {{nullptr, nullptr, "-4", "-1-2j 0 -1+2j", "2"}, {8, 2}, {0, 5, 2, 1}},
      {{nullptr, nullptr, nullptr, "-1 -2", "-3"}, {-3}, {2, 3, 1}},
      {{nullptr, nullptr, "", "-1,-2"}, {1}, {2, 3, 1}},
      {{nullptr, nullptr, "2i -2i", "-1"}, {4, 0, 1}, {1, 1}},
      // An imaginary part zero by the tolerance counts as real.
      {{nullptr, nullptr, nullptr, "-1+1e-13j"}, {1}, {1, 1}},
  };
  for (const Case& c : cases) {
    SystemParse p = ParseSystem(Texts(c.In));
    ASSERT_TRUE(p.Tf) << p.Error;
    EXPECT_EQ(Coefs(p.Tf->NumOrder, p.Tf->NumCoef), c.Num);
    EXPECT_EQ(Coefs(p.Tf->DenOrder, p.Tf->DenCoef), c.Den);
  }
}

// The same plant in other units, s scaled by 1e-6 .. 1e6: the poles and
// zeros scale, and the coefficients of the monic polynomials with them.
TEST(SystemOptions, RootsAtAnyScale) {
  for (Float scale : {Float(1e-6L), Float(1), Float(1e6L)}) {
    auto text = [&](Float re, Float im) {
      char buf[80];
      if (im == 0)
        std::snprintf(buf, sizeof buf, "%.17g", static_cast<double>(re * scale));
      else
        std::snprintf(buf, sizeof buf, "%.17g%+.17gj", static_cast<double>(re * scale),
                      static_cast<double>(im * scale));
      return std::string(buf);
    };
    SystemTexts t;
    t.Zeros = text(-4, 0);
    t.Poles = text(0, 0) + " " + text(-1, 2) + " " + text(-1, -2);
    SystemParse p = ParseSystem(t);
    ASSERT_TRUE(p.Tf) << p.Error;
    ASSERT_EQ(p.Tf->DenOrder, 3);
    const Float expected[] = {0, 5 * scale * scale, 2 * scale, 1};
    for (int i = 0; i <= 3; ++i)
      EXPECT_NEAR(static_cast<double>(p.Tf->DenCoef[i].Re), static_cast<double>(expected[i]),
                  1e-9 * static_cast<double>(std::fabs(expected[i]) + 1e-30))
          << scale << " power " << i;
    EXPECT_NEAR(static_cast<double>(p.Tf->NumCoef[0].Re), 4 * static_cast<double>(scale),
                1e-9 * 4 * static_cast<double>(scale));
  }
}

TEST(SystemOptions, EveryErrorNamesTheOptionAndTheText) {
  std::string twentyOneRoots, twentyTwoCoefs;
  for (int i = 0; i < 21; ++i) twentyOneRoots += "-1 ";
  for (int i = 0; i < 22; ++i) twentyTwoCoefs += "1 ";
  struct Case {
    Given In;
    std::string Error;
  } const cases[] = {
      {{"1", nullptr}, "--num needs --den"},
      {{nullptr, "1 1"}, "--den needs --num"},
      {{"1", "1 1", nullptr, "-1"}, "--num/--den and --zeros/--poles/--k0 are two forms; give one"},
      {{"1", "1 1", nullptr, nullptr, "2"},
       "--num/--den and --zeros/--poles/--k0 are two forms; give one"},
      {{nullptr, nullptr, "-1"}, "--zeros and --k0 need --poles"},
      {{nullptr, nullptr, nullptr, nullptr, "2"}, "--zeros and --k0 need --poles"},
      {{"1 x", "1 2"}, "--num: 'x' is not a number in '1 x'"},
      {{"1", "1 2j"}, "--den: '2j' is not a number in '1 2j'"},
      {{"1", "1 inf"}, "--den: 'inf' is not a number in '1 inf'"},
      {{"1", ""}, "--den: no coefficient in ''"},
      {{"0 1", "1 2"}, "--num: the coefficient of the highest power is 0 in '0 1'"},
      {{"1", twentyTwoCoefs.c_str()}, "--den: degree 21 is above 20 in '" + twentyTwoCoefs + "'"},
      {{nullptr, nullptr, nullptr, "-1 q"}, "--poles: 'q' is not a number such as -1+2j in '-1 q'"},
      {{nullptr, nullptr, nullptr, "-1+2j"}, "--poles: '-1+2j' has no conjugate in '-1+2j'"},
      {{nullptr, nullptr, nullptr, "-1+2j -1-3j"},
       "--poles: '-1+2j' has no conjugate in '-1+2j -1-3j'"},
      {{nullptr, nullptr, "1+j 1+j 1-j", "-1"}, "--zeros: '1+j' has no conjugate in '1+j 1+j 1-j'"},
      {{nullptr, nullptr, nullptr, " "}, "--poles: no pole in ' '"},
      {{nullptr, nullptr, twentyOneRoots.c_str(), "-1"},
       "--zeros: more than 20 roots in '" + twentyOneRoots + "'"},
      {{nullptr, nullptr, nullptr, "-1", "x"}, "--k0: 'x' is not a number"},
      {{nullptr, nullptr, nullptr, "-1", "1 2"}, "--k0: '1 2' is not a number"},
      {{nullptr, nullptr, nullptr, "-1", "0"}, "--k0: the gain must not be 0"},
  };
  for (const Case& c : cases) {
    SystemParse p = ParseSystem(Texts(c.In));
    EXPECT_FALSE(p.Tf) << c.Error;
    EXPECT_EQ(p.Error, c.Error);
  }
}

}  // namespace
}  // namespace tarq::test
