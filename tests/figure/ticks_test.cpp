#include "figure/ticks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarq::test {
namespace {

TEST(Ticks, RoundStepsThatHoldTheOrigin) {
  struct Case {
    double Lo, Hi;
    int Most;
    double Step, First, Last;
  };
  const Case cases[] = {
      {-3.7, 2.2, 7, 1, -3, 2},
      {-3.7, 2.2, 3, 2, -2, 2},
      {-12.2, 1.3, 8, 2, -12, 0},
      {-0.93, 0.93, 9, 0.2, -0.8, 0.8},
      {0.001, 0.0099, 5, 0.002, 0.002, 0.008},
      {-1.1e6, 2.1e6, 5, 1e6, -1e6, 2e6},
      {1e-7, 9e-7, 9, 1e-7, 1e-7, 9e-7},
      {-2.39, 0.39, 7, 0.5, -2, 0},
      {5, 5.5, 6, 0.1, 5, 5.5},
  };
  for (const Case& c : cases) {
    const TickSet t = RoundTicks(c.Lo, c.Hi, c.Most);
    SCOPED_TRACE(testing::Message() << c.Lo << ".." << c.Hi << " at most " << c.Most);
    EXPECT_DOUBLE_EQ(t.Step, c.Step);
    ASSERT_FALSE(t.Values.empty());
    EXPECT_NEAR(t.Values.front(), c.First, c.Step * 1e-9);
    EXPECT_NEAR(t.Values.back(), c.Last, c.Step * 1e-9);
    EXPECT_LE(static_cast<int>(t.Values.size()), c.Most);
    const double mantissa = t.Step / std::pow(10, std::floor(std::log10(t.Step) + 1e-9));
    EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 ||
                std::fabs(mantissa - 5) < 1e-9)
        << t.Step;
    if (c.Lo <= 0 && c.Hi >= 0) {
      bool origin = false;
      for (double v : t.Values) origin = origin || v == 0;
      EXPECT_TRUE(origin) << "the origin is a tick whenever it is in the range";
    }
  }
}

TEST(Ticks, TheSameChoiceAtAnyScale) {
  const TickSet unit = RoundTicks(-3.7, 2.2, 7);
  for (double scale : {1e-6, 1e-3, 1e3, 1e6}) {
    const TickSet t = RoundTicks(-3.7 * scale, 2.2 * scale, 7);
    ASSERT_EQ(t.Values.size(), unit.Values.size()) << scale;
    EXPECT_NEAR(t.Step / scale, unit.Step, 1e-12) << scale;
    for (std::size_t i = 0; i < t.Values.size(); ++i)
      EXPECT_NEAR(t.Values[i] / scale, unit.Values[i], 1e-9) << scale;
  }
}

TEST(Ticks, NoTicksOnAnEmptyOrEndlessRange) {
  EXPECT_TRUE(RoundTicks(1, 1, 5).Values.empty());
  EXPECT_TRUE(RoundTicks(2, 1, 5).Values.empty());
  EXPECT_TRUE(RoundTicks(0, INFINITY, 5).Values.empty());
  EXPECT_TRUE(RoundTicks(NAN, 1, 5).Values.empty());
  EXPECT_TRUE(RoundTicks(-1e308, 1e308, 5).Values.empty()) << "a span beyond the range";
  EXPECT_LE(RoundTicks(1e-320, 2e-320, 9).Values.size(), 9u) << "steps among the subnormal numbers";
  EXPECT_LE(RoundTicks(0, 2e-323, 5).Values.size(), 5u) << "a step below every power of ten";
  const TickSet far = RoundTicks(1e300, 1.000001e300, 5);
  EXPECT_GE(far.Values.size(), 2u) << "far from the origin";
  EXPECT_LE(far.Values.size(), 5u) << "far from the origin";
}

TEST(Ticks, Labels) {
  struct Case {
    double Value, Step;
    const char* Text;
  };
  const Case cases[] = {
      {0, 1, "0"},
      {-0.0, 0.5, "0"},
      {1e-17, 0.1, "0"},
      {-3, 1, "-3"},
      {0.5, 0.5, "0.5"},
      {1, 0.5, "1.0"},
      {-0.8, 0.2, "-0.8"},
      {25, 5, "25"},
      {0.002, 0.002, "0.002"},
      {2e6, 1e6, "2e+06"},
      {2.5e6, 5e5, "2.5e+06"},
      {5e-7, 1e-7, "5e-07"},
      {-1.2e-6, 2e-7, "-1.2e-06"},
      {30000, 10000, "30000"},
      {0.3, 0.1, "0.3"},
  };
  for (const Case& c : cases) EXPECT_EQ(TickLabel(c.Value, c.Step), c.Text) << c.Value;
}

}  // namespace
}  // namespace tarq::test
