// What a designer asks of the closed-loop poles, and whether a pole meets
// it.
//
// A requirement is any combination of a least damping ratio (given as
// such or as a step overshoot), a settling time and a least natural
// frequency. On a continuous system a pole p meets them when
//   zeta(p) = -Re p / |p| >= Zeta,  Re p <= -4 / SettlingTime,  |p| >= Wn.
// On a discrete system with sample time T a pole z is judged as the
// continuous pole s = ln(z) / T it samples (the principal logarithm, so
// |Im s| <= pi / T); z = 0 is infinitely fast and meets all of them.
// Example: ζ >= 0.5 and Ts = 4 ask for Re p <= -1 inside the 120-degree
// wedge: -1 + j1.5 meets both, -0.5 + j0.5 neither.
#pragma once

#include <optional>
#include <string>

#include "analysis/polynomial.h"
#include "numeric/types.h"

namespace tarq {

struct Requirements {
  std::optional<Float> Zeta = {};       // at least this damping ratio, 0 < Zeta < 1
  std::optional<Float> Overshoot = {};  // the percent Zeta was made from, when given so
  std::optional<Float> SettlingTime = {};
  std::optional<Float> Wn = {};
  std::optional<Float> SampleTime = {};  // set for a discrete system

  bool Any() const { return Zeta || SettlingTime || Wn; }
  bool Discrete() const { return SampleTime.has_value(); }
};

// The damping ratio of a second-order pair whose step overshoots by
// `percent` (0 < percent < 100): -ln(P) / sqrt(pi^2 + ln^2 P), P the
// overshoot as a fraction. 16.3 % gives 0.5; 4.32 % gives 0.707.
Float ZetaOfOvershoot(Float percent);
// The overshoot in percent of a pair with damping ratio zeta (0 <= zeta < 1):
// 100 exp(-pi zeta / sqrt(1 - zeta^2)).
Float OvershootOfZeta(Float zeta);

// The continuous pole a closed-loop root stands for: itself, or ln(z) / T.
// Empty for z = 0 on a discrete system.
std::optional<CFloat> ContinuousPole(CFloat root, const Requirements& req);

// Whether one closed-loop root meets every requirement given.
bool PoleMeets(CFloat root, const Requirements& req);

// The requirements as one line: "zeta >= 0.5 (overshoot <= 16.3 %),
// settling time <= 4 (Re s <= -1)".
std::string RequirementsText(const Requirements& req);

}  // namespace tarq
