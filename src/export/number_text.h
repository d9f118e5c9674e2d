// Numbers for machines: the shortest text that reads back to the same
// value of the build's Float, without locale ("0.1", "-2", "1e+300").
#pragma once

#include <optional>
#include <string>

#include "build.h"

namespace tarq {

// The shortest round-trip form; "nan", "inf" or "-inf" for values that are
// not finite (callers that cannot carry those test first).
std::string RoundTripText(Float x);
// The same text appended to `out`.
void AppendRoundTrip(std::string& out, Float x);

// RoundTripText, or JSON's null for a value that is absent or not finite.
std::string JsonNumber(std::optional<Float> x);
void AppendJsonNumber(std::string& out, std::optional<Float> x);

}  // namespace tarq
