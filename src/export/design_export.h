// The design's results as text: the report's sections, the JSON's
// members and the step response as CSV. Pure functions of the results.
#pragma once

#include <string>

#include "design/design.h"

namespace tarq {

// The report's lines for the gain limit chosen, the delay, the
// "Requirements" section and the step response; `v` is 's' or 'z'.
std::string DesignReport(const DesignResults& d, char v);

// The JSON members "gain_auto", "delay", "requirements" and "step" (those
// that were asked for), each as `"key": value`, joined by ", ", without
// braces around them; "" when none.
std::string DesignJsonMembers(const DesignResults& d);

// The step response's samples: a header "t,y", then one line each.
std::string StepCsv(const StepResponse& step);

}  // namespace tarq
