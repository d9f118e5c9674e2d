// The design on any system the batch mode can give it (finite
// coefficients over a wide range of sizes, a nonzero leading one) with any
// valid requirements: the crossings, the gain intervals, the step response
// and the automatic gain limit all end, and stay within their bounds.
#include <cmath>
#include <cstdio>

#include "design/design.h"
#include "fuzz_support.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "design: %s\n", what);
  std::abort();
}

tarq::Float Sized(FuzzedDataProvider& in) {
  const tarq::Float m =
      static_cast<tarq::Float>(in.ConsumeIntegralInRange<int>(-9999, 9999)) / 1000;
  return m * std::pow(tarq::Float(10),
                      static_cast<tarq::Float>(in.ConsumeIntegralInRange<int>(-30, 30)));
}

tarq::Float Positive(FuzzedDataProvider& in) {
  const tarq::Float x = std::fabs(Sized(in));
  return x > 0 ? x : 1;
}

void CheckIntervals(const std::vector<tarq::GainInterval>& list, tarq::Float limit) {
  tarq::Float last = 0;
  for (const tarq::GainInterval& g : list) {
    if (!(g.From >= last && g.From <= g.To && g.To <= limit))
      Fail("interval out of order or range");
    last = g.To;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarq;
  FuzzedDataProvider in(data, size);
  const int n = in.ConsumeIntegralInRange<int>(1, 8), m = in.ConsumeIntegralInRange<int>(0, n);
  RealPoly num, den;
  for (int i = 0; i <= m; ++i) num.push_back(Sized(in));
  for (int i = 0; i <= n; ++i) den.push_back(Sized(in));
  if (num.back() == 0) num.back() = 1;
  if (den.back() == 0) den.back() = 1;
  Requirements req;
  if (in.ConsumeBool())
    req.Zeta = static_cast<Float>(in.ConsumeIntegralInRange<int>(1, 999)) / 1000;
  if (in.ConsumeBool()) req.SettlingTime = Positive(in);
  if (in.ConsumeBool()) req.Wn = Positive(in);
  if (in.ConsumeBool()) req.SampleTime = Positive(in);
  const Float limit = Positive(in), gain = std::fabs(Sized(in));

  const DesignRanges d = DesignFor(num, den, req, limit);
  for (const BoundaryCrossing& c : d.Crossings)
    if (!(c.Gain > 0 && c.Gain <= limit * (1 + 1e-9))) Fail("crossing gain outside (0, K]");
  CheckIntervals(d.MeetsAllPoles, limit);
  CheckIntervals(d.MeetsDominant, limit);

  const StepResponse s = StepAt(num, den, gain, req.SampleTime);
  if (s.Time.size() != s.Output.size() || s.Time.size() > MaxStepSamples) Fail("step samples");
  if (s.Outcome != StepOutcome::Settles && (s.FinalValue || s.Figures.Overshoot))
    Fail("figures for a loop that does not settle");

  const AutoGain a = ChooseGainLimit(num, den, req, req.SampleTime.has_value());
  if (!(a.Limit > 0)) Fail("gain limit not positive");
  return 0;
}
