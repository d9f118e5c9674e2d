// The analysis as plain text for a person to read, the batch mode's
// default output. Numbers have six significant digits. The s-plane items
// (imaginary-axis crossings, gains with every root in the left half-plane)
// are shown for a system in s; with `z` the unit-circle items instead, as
// the unit circle on the plot says the system is in z.
#pragma once

#include <string>

#include "export/results.h"

namespace tarq {

std::string AnalysisReport(const LocusRecord& results, bool z);

}  // namespace tarq
