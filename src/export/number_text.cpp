/*
 * Formats through std::to_chars; the string-returning functions wrap the appending ones, which
 * spare long texts a temporary string for each number.
 */
#include "export/number_text.h"

#include <charconv>
#include <cmath>

namespace tarq {

void AppendRoundTrip(std::string& out, Float x) {
  char buffer[64];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, x);
  // to_chars writes no terminating zero, so r.ptr marks the end.
  out.append(buffer, r.ptr);
}

std::string RoundTripText(Float x) {
  std::string text;
  AppendRoundTrip(text, x);
  return text;
}

void AppendJsonNumber(std::string& out, std::optional<Float> x) {
  if (!x || !std::isfinite(*x))
    out += "null";
  else
    AppendRoundTrip(out, *x);
}

std::string JsonNumber(std::optional<Float> x) {
  std::string text;
  AppendJsonNumber(text, x);
  return text;
}

}  // namespace tarq
