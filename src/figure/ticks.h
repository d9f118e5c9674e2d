// Axis ticks at round values: steps of 1, 2 or 5 times a power of ten,
// so that the origin, whenever it lies in the range, is one of them.
// For the range -3.7..2.2 with room for 7 labels: step 1, ticks -3 ... 2.
#pragma once

#include <string>
#include <vector>

namespace tarq {

struct TickSet {
  double Step = 1;
  std::vector<double> Values;  // ascending, every one within the range
};

// The smallest step of 1, 2 or 5 x 10^n that puts at most `maxTicks`
// ticks (at least 2) on [lo, hi], and the multiples of it there. A range
// that is empty or not finite has no ticks.
TickSet RoundTicks(double lo, double hi, int maxTicks);

// A tick's label: as many decimals as the step needs ("-0.5", "0", "25"),
// or a power-of-ten form ("2e+06", "5e-07") where the values are too
// large or too small for plain decimals. Never "-0".
std::string TickLabel(double value, double step);

}  // namespace tarq
