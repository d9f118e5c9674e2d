#include "figure/ticks.h"

#include <cmath>
#include <cstdio>

namespace tarq {

namespace {

// The first step of 1, 2, 5 x 10^n at or above `raw`.
double RoundStepAtLeast(double raw) {
  if (!(raw > 0) || !std::isfinite(raw)) return raw;
  double power = std::pow(10.0, std::floor(std::log10(raw)));
  // Below the normal range the power of ten rounds to 0 and would never
  // grow: such a step stays as it is.
  if (!(power > 0)) return raw;
  for (;;) {
    for (double m : {1.0, 2.0, 5.0})
      if (m * power >= raw * (1 - 1e-12)) return m * power;
    power *= 10;
  }
}

}  // namespace

TickSet RoundTicks(double lo, double hi, int maxTicks) {
  TickSet set;
  const double span = hi - lo;
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo) || !std::isfinite(span)) return set;
  if (maxTicks < 2) maxTicks = 2;
  // From a step that puts a tick or two more than asked on the range, up
  // the 1, 2, 5 sequence to the first that puts no more than asked.
  set.Step = RoundStepAtLeast(span / (maxTicks + 1));
  // A handful of steps up always reach it; a range too narrow for its
  // place in the number range (a step of 0, or ends beyond a step's
  // reach) has no ticks.
  for (int tries = 0; tries < 64 && set.Step > 0 && std::isfinite(set.Step); ++tries) {
    const double first = std::ceil(lo / set.Step - 1e-9), last = std::floor(hi / set.Step + 1e-9);
    if (last - first + 1 <= maxTicks) {
      // Counted from the first, so that a range far from the origin (where
      // first + 1 == first) still ends.
      for (int k = 0; k <= static_cast<int>(last - first); ++k) {
        const double n = first + k;
        set.Values.push_back(n == 0 ? 0.0 : n * set.Step);
      }
      return set;
    }
    set.Step = RoundStepAtLeast(set.Step * 1.5);
  }
  return set;
}

std::string TickLabel(double value, double step) {
  if (std::fabs(value) < step * 1e-6) value = 0;
  if (value == 0) return "0";
  char text[48];
  const double largest = std::max(std::fabs(value), step);
  if (largest >= 1e5 || step < 1e-4) {
    // The mantissa's digits are those the step needs beside the value.
    const int digits = std::max(0, static_cast<int>(std::floor(std::log10(largest) + 1e-9)) -
                                       static_cast<int>(std::floor(std::log10(step) + 1e-9)));
    std::snprintf(text, sizeof text, "%.*e", std::min(digits, 15), value);
    // 2.0e+06 written with the decimals the step needs may end in zeros.
    std::string s = text;
    const std::size_t e = s.find('e');
    std::size_t end = e;
    while (end > 0 && s[end - 1] == '0' && s.find('.') < end - 1) --end;
    if (end > 0 && s[end - 1] == '.') --end;
    return s.substr(0, end) + s.substr(e);
  }
  const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace tarq
