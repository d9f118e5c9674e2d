// The unit-step response of the closed loop at one gain, and its figures.
//
// With unity feedback the loop N/D at gain K closes to
// T(s) = K N(s) / (D(s) + K N(s)). Its step response is computed exactly at
// the sample instants: T in the controllable canonical state-space form
// (time scaled by the largest closed-loop root and the matrix balanced),
// stepped by the exponential of the augmented matrix [A B; 0 0] h, which
// holds a constant input exactly. A discrete system runs its difference
// equation at the sample instants k T.
//
// The time shown runs to 10 time constants of the slowest closed-loop
// root (in z: to |z|^k = e^-10), in at most 10 000 samples. The figures are
// read off the samples: rise time from 10 % to 90 % of the final value
// (interpolated), the peak (refined by a parabola through the three
// samples around it), the overshoot in percent of the final value, the 2 %
// settling time, the final value T(0) (T(1) in z) and the steady-state error
// 1 - T(0). A root on or beyond the stability boundary gives no figures.
//
// Beside them stand the second-order estimates from the dominant root
// s = -sigma + j wd (in z, ln(z) / T): overshoot 100 exp(-pi zeta /
// sqrt(1 - zeta^2)), peak time pi / wd, settling time 4 / sigma and rise time
// (1 - 0.4167 zeta + 2.917 zeta^2) / wn; for a real root 0 %, no peak,
// 4 / sigma and 2.2 / sigma. A note names each estimate more than 25 % away
// from the response's figure (for the overshoot: 25 % of the response's
// overshoot, at least of 1 percentage point).
// Example: 1/(s(s+1)) at K = 1 (zeta 0.5, wn 1) overshoots 16.3 % at
// t = 3.628 and settles in 8.1; the estimates say 16.3 %, 3.628 and 8.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/polynomial.h"
#include "numeric/types.h"

namespace tarq {

enum class StepOutcome { Settles, Unstable, DoesNotSettle };

// "settles", "unstable", "does not settle".
const char* StepOutcomeText(StepOutcome o);

struct StepFigures {
  std::optional<Float> RiseTime, PeakTime, Overshoot, SettlingTime;
};

struct StepEstimate {
  Complex Dominant;  // in the s-plane
  std::optional<Float> Zeta, Wn;
  StepFigures Figures;
};

struct StepResponse {
  Float Gain = 0;
  StepOutcome Outcome = StepOutcome::Settles;
  std::vector<Float> Time, Output;  // the samples, as many of each
  StepFigures Figures;              // set only when the response settles
  std::optional<Float> FinalValue, SteadyStateError;
  std::optional<StepEstimate> Estimate;
  std::vector<std::string> Notes;
};

inline constexpr int MaxStepSamples = 10000;

// The step response of N/D closed at gain k; a sample time makes it the
// discrete system's.
StepResponse StepAt(const RealPoly& num, const RealPoly& den, Float k,
                    std::optional<Float> sampleTime = std::nullopt);

}  // namespace tarq
