#include "design/step_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>

namespace tarq::test {
namespace {

constexpr Float kPi = std::numbers::pi_v<Float>;

Float Rel(Float got, Float want) { return std::fabs(got - want) / std::fabs(want); }

// The closed loop k N / (D + k N) integrated by fourth-order Runge-Kutta
// in tiny steps, from the controllable form of its differential equation:
// an independent check of the exponential stepping.
struct Simulated {
  std::vector<Float> T, Y;
};
Simulated Integrate(const RealPoly& num, const RealPoly& den, Float k, Float end, int steps) {
  RealPoly a = Sum(den, Scaled(num, k)), b = Scaled(num, k);
  const int n = Degree(a);
  b.resize(a.size(), 0);
  const Float lead = a[n];
  for (Float& x : a) x /= lead;
  for (Float& x : b) x /= lead;
  auto f = [&](const std::vector<Float>& x) {
    std::vector<Float> d(n);
    for (int i = 0; i + 1 < n; ++i) d[i] = x[i + 1];
    Float last = 1;
    for (int i = 0; i < n; ++i) last -= a[i] * x[i];
    d[n - 1] = last;
    return d;
  };
  auto out = [&](const std::vector<Float>& x) {
    Float y = b[n];
    for (int i = 0; i < n; ++i) y += (b[i] - b[n] * a[i]) * x[i];
    return y;
  };
  Simulated s;
  std::vector<Float> x(n, 0);
  const Float h = end / steps;
  for (int step = 0; step <= steps; ++step) {
    s.T.push_back(h * step);
    s.Y.push_back(out(x));
    auto add = [&](const std::vector<Float>& v, Float c) {
      std::vector<Float> r(x);
      for (int i = 0; i < n; ++i) r[i] += c * v[i];
      return r;
    };
    const auto k1 = f(x), k2 = f(add(k1, h / 2)), k3 = f(add(k2, h / 2)), k4 = f(add(k3, h));
    for (int i = 0; i < n; ++i) x[i] += h / 6 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
  }
  return s;
}

// The overshoot and the 2 % settling time read off the fine simulation.
void ExpectFiguresMatch(const StepResponse& r, const RealPoly& num, const RealPoly& den, Float k) {
  ASSERT_EQ(r.Outcome, StepOutcome::Settles);
  const Simulated s = Integrate(num, den, k, r.Time.back(), 400000);
  const Float final = *r.FinalValue;
  Float top = 0, settle = 0;
  for (std::size_t i = 0; i < s.Y.size(); ++i) {
    top = std::max(top, s.Y[i] / final);
    if (std::fabs(s.Y[i] / final - 1) > 0.02) settle = s.T[i + 1 < s.T.size() ? i + 1 : i];
  }
  EXPECT_NEAR(*r.Figures.Overshoot, std::max(Float(0), 100 * (top - 1)), 0.01);
  EXPECT_NEAR(*r.Figures.SettlingTime, settle, 2e-3 * settle);
  // The samples themselves, wherever they fall.
  for (std::size_t i = 0; i < r.Time.size(); i += r.Time.size() / 50) {
    const std::size_t j = static_cast<std::size_t>(std::llround(r.Time[i] / s.T[1]));
    EXPECT_NEAR(r.Output[i], s.Y[j], 1e-6) << "t = " << r.Time[i];
  }
}

// 1/(s(s+1)) at K = 1 closes to 1/(s^2 + s + 1): zeta 1/2, wn 1, the
// overshoot 100 e^{-pi/sqrt(3)} at t = pi/(sqrt(3)/2); the same loop in other units
// (s -> c s) keeps the overshoot and divides the times by c.
TEST(StepResponse, SecondOrderClosedForms) {
  const Float overshoot = 100 * std::exp(-kPi / std::sqrt(Float(3)));
  for (Float c : {Float(1e-6), Float(1), Float(1e6)}) {
    const StepResponse r = StepAt({c * c}, {0, c, 1}, 1);
    ASSERT_EQ(r.Outcome, StepOutcome::Settles) << c;
    EXPECT_NEAR(*r.Figures.Overshoot, overshoot, 1e-4) << c;
    EXPECT_LT(Rel(*r.Figures.PeakTime, 2 * kPi / std::sqrt(Float(3)) / c), 1e-5) << c;
    EXPECT_LT(Rel(*r.FinalValue, 1), 1e-9) << c;
    EXPECT_NEAR(*r.SteadyStateError, 0, 1e-9) << c;
    ASSERT_TRUE(r.Estimate);
    EXPECT_LT(Rel(*r.Estimate->Figures.Overshoot, overshoot), 1e-9) << c;
    EXPECT_LT(Rel(*r.Estimate->Zeta, 0.5), 1e-9) << c;
    EXPECT_LT(Rel(*r.Estimate->Figures.SettlingTime, 8 / c), 1e-9) << c;
    EXPECT_TRUE(r.Notes.empty()) << r.Notes.front();
    EXPECT_LE(r.Time.size(), std::size_t(MaxStepSamples));
  }
  ExpectFiguresMatch(StepAt({1}, {0, 1, 1}, 1), {1}, {0, 1, 1}, 1);
}

// (s + 0.11)/(s(s+0.1)(s+2)) at K = 4: a slow closed-loop pole near -0.108
// beside the zero (a dipole) is the dominant one, so the estimates are a
// first-order lag's, while the response overshoots from the fast pair.
TEST(StepResponse, DipoleGetsANote) {
  const RealPoly num{0.11, 1}, den = Product({0, 0.1, 1}, {2, 1});
  const StepResponse r = StepAt(num, den, 4);
  ExpectFiguresMatch(r, num, den, 4);
  ASSERT_TRUE(r.Estimate);
  EXPECT_EQ(*r.Estimate->Figures.Overshoot, 0);
  EXPECT_GT(*r.Figures.Overshoot, 5);
  bool overshootNote = false;
  for (const std::string& n : r.Notes) overshootNote |= n.rfind("overshoot:", 0) == 0;
  EXPECT_TRUE(overshootNote);
}

// 1/((s+1)(s+2)) at K = 4: T(0) = 4/6, so an error of 1/3 remains.
TEST(StepResponse, TypeZeroLoopKeepsAnError) {
  const StepResponse r = StepAt({1}, {2, 3, 1}, 4);
  ExpectFiguresMatch(r, {1}, {2, 3, 1}, 4);
  EXPECT_LT(Rel(*r.FinalValue, Float(2) / 3), 1e-12);
  EXPECT_LT(Rel(*r.SteadyStateError, Float(1) / 3), 1e-12);
}

// 1/(s(s+1)(s+2)) is stable below k = 6: beyond it no figure is given.
TEST(StepResponse, UnstableAndMarginalGiveNoFigures) {
  struct Row {
    Float Gain;
    StepOutcome Outcome;
  };
  for (const Row& row : {Row{10, StepOutcome::Unstable}, Row{6, StepOutcome::DoesNotSettle}}) {
    const StepResponse r = StepAt({1}, {0, 2, 3, 1}, row.Gain);
    EXPECT_EQ(r.Outcome, row.Outcome) << row.Gain;
    EXPECT_FALSE(r.Figures.Overshoot || r.Figures.SettlingTime || r.Figures.RiseTime);
    EXPECT_FALSE(r.FinalValue);
    EXPECT_FALSE(r.Time.empty());
    EXPECT_FALSE(r.SteadyStateError);
  }
}

// 1/((z-1)(z-0.5)) at K = 0.14, T = 0.5: y[k] = 1.5 y[k-1] - 0.64 y[k-2] + 0.14
// from k = 2, final value 0.14 / (1 - 1.5 + 0.64) = 1.
TEST(StepResponse, DiscreteDifferenceEquation) {
  const StepResponse r = StepAt({1}, {0.5, -1.5, 1}, 0.14, Float(0.5));
  ASSERT_EQ(r.Outcome, StepOutcome::Settles);
  const Float want[] = {0, 0, 0.14, 0.35, 0.5754};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(r.Output[i], want[i], 1e-12) << i;
  EXPECT_EQ(r.Time[3], 1.5);
  EXPECT_LT(Rel(*r.FinalValue, 1), 1e-12);
  // The pair 0.75 +- j0.278 samples s = ln(z) / 0.5.
  ASSERT_TRUE(r.Estimate);
  EXPECT_LT(Rel(r.Estimate->Dominant.Re, std::log(Float(0.8)) / Float(0.5)), 1e-9);
}

// s/((s+1)(s+2)) at K = 1 closes to s/(s^2 + 4s + 2): it rises and falls
// back to 0, settling within 2 % of its largest value, with an error of 1.
TEST(StepResponse, LoopSettlingBackToZero) {
  const StepResponse r = StepAt({0, 1}, {2, 3, 1}, 1);
  ASSERT_EQ(r.Outcome, StepOutcome::Settles);
  EXPECT_EQ(*r.FinalValue, 0);
  EXPECT_EQ(*r.SteadyStateError, 1);
  EXPECT_FALSE(r.Figures.Overshoot || r.Figures.RiseTime);
  // y = (e^{-a t} - e^{-b t}) / (b - a), a = 2 - sqrt(2), b = 2 + sqrt(2):
  // within 2 % of its peak from where the slow term alone is that small.
  const Float a = 2 - std::sqrt(Float(2)), b = 2 + std::sqrt(Float(2));
  const Float tp = std::log(b / a) / (b - a);
  const Float peak = (std::exp(-a * tp) - std::exp(-b * tp)) / (b - a);
  Float t = tp;
  while ((std::exp(-a * t) - std::exp(-b * t)) / (b - a) > 0.02 * peak) t += 1e-5;
  EXPECT_NEAR(*r.Figures.SettlingTime, t, 1e-3 * t);
}

// A loop of degree 20: (s+1)(s^2+2s+2) over ten pole pairs on a circle of
// radius 2, 7.5 to 75 degrees from the negative real axis. Its samples are
// stepped in double in either build, and its figures still agree with the
// fine integration; in other units the overshoot stays and the times
// scale.
TEST(StepResponse, HighOrderLoopMatchesFineIntegration) {
  auto loop = [](Float c) {
    RealPoly den{1};
    for (int k = 1; k <= 10; ++k)
      den = Product(den, {4 * c * c, 4 * c * std::cos(k * kPi / 24), 1});
    return std::pair{RealPoly{2 * c * c * c, 4 * c * c, 3 * c, 1}, den};
  };
  const Float k = 100;
  const auto [num, den] = loop(1);
  const StepResponse r = StepAt(num, den, k);
  ExpectFiguresMatch(r, num, den, k);
  EXPECT_GT(*r.Figures.Overshoot, 1);
  for (Float c : {Float(1e-6), Float(1e6)}) {
    const auto [n, d] = loop(c);
    // k N(s/c) / D(s/c) is the same loop when the gain takes up c^17.
    const StepResponse scaled = StepAt(n, d, k * std::pow(c, Float(17)));
    ASSERT_EQ(scaled.Outcome, StepOutcome::Settles) << c;
    EXPECT_NEAR(*scaled.Figures.Overshoot, *r.Figures.Overshoot, 1e-6) << c;
    EXPECT_LT(Rel(*scaled.Figures.SettlingTime * c, *r.Figures.SettlingTime), 1e-6) << c;
    EXPECT_LT(Rel(*scaled.Figures.RiseTime * c, *r.Figures.RiseTime), 1e-6) << c;
  }
}

// A slow pole and a fast one 12 decades apart still fit 10 000 samples.
TEST(StepResponse, SamplesBounded) {
  const StepResponse r = StepAt({1}, Product({1e-6, 1}, {1e6, 1}), 1e-3);
  ASSERT_EQ(r.Outcome, StepOutcome::Settles);
  EXPECT_LE(r.Time.size(), std::size_t(MaxStepSamples));
  EXPECT_LE(r.Output.size(), std::size_t(MaxStepSamples));
}

}  // namespace
}  // namespace tarq::test
