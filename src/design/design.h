// What the design options ask of one system, and everything they give:
// the requirements with their crossings and gain intervals, the step
// response at a gain, the gain limit chosen automatically and the delay's
// factor. The batch run, the report and the JSON all take this one value.
#pragma once

#include <optional>
#include <string>

#include "design/gain_ranges.h"
#include "design/pade.h"
#include "design/requirements.h"
#include "design/step_response.h"

namespace tarq {

struct DelayFactor {
  Float Delay = 0;
  int Order = 3;
  PadeFactor Factor;
};

struct DesignRequest {
  Requirements Req;
  std::optional<Float> StepGain = {};
  bool AutoGain = false;
  std::optional<Float> Delay = {};
  int DelayOrder = 3;

  bool Any() const { return Req.Any() || StepGain || AutoGain || Delay; }
};

struct DesignResults {
  Requirements Req;
  Float GainLimit = 0;                 // the limit the ranges were found for
  std::optional<DesignRanges> Ranges;  // when a requirement is given
  std::optional<StepResponse> Step;    // when a step gain is given
  std::optional<AutoGain> Auto;        // when the gain limit was chosen
  std::optional<DelayFactor> Delay;    // when the loop carries a delay
};

// N and D multiplied by the order-n Pade approximant of e^{-sT}.
void ApplyDelay(RealPoly& num, RealPoly& den, const DelayFactor& delay);

// The requirements' ranges and the step response of N/D up to gainLimit
// (the automatic limit and the delay are filled in by the caller, which
// applies them before the calculation).
void WorkOutDesign(const RealPoly& num, const RealPoly& den, Float gainLimit,
                   const DesignRequest& request, DesignResults& out);

// "no gain in 0..10 meets zeta >= 0.5", or "" when some gain meets the
// requirements with every pole.
std::string NoGainStatement(const DesignResults& d);

}  // namespace tarq
