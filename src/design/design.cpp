#include "design/design.h"

#include <cstdio>

namespace tarq {

void ApplyDelay(RealPoly& num, RealPoly& den, const DelayFactor& delay) {
  num = Product(num, delay.Factor.Num);
  den = Product(den, delay.Factor.Den);
}

void WorkOutDesign(const RealPoly& num, const RealPoly& den, Float gainLimit,
                   const DesignRequest& request, DesignResults& out) {
  out.Req = request.Req;
  out.GainLimit = gainLimit;
  if (request.Req.Any()) out.Ranges = DesignFor(num, den, request.Req, gainLimit);
  if (request.StepGain) out.Step = StepAt(num, den, *request.StepGain, request.Req.SampleTime);
}

std::string NoGainStatement(const DesignResults& d) {
  if (!d.Ranges || !d.Ranges->MeetsAllPoles.empty()) return "";
  char limit[48];
  std::snprintf(limit, sizeof limit, "%.6Lg", static_cast<long double>(d.GainLimit));
  Requirements shown = d.Req;
  shown.SampleTime.reset();
  return "no gain in 0.." + std::string(limit) + " meets " + RequirementsText(shown);
}

}  // namespace tarq
