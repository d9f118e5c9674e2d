#include "export/number_text.h"

#include <charconv>
#include <cmath>

namespace tarq {

std::string RoundTripText(Float x) {
  char buffer[64];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, x);
  return std::string(buffer, r.ptr);
}

std::string JsonNumber(std::optional<Float> x) {
  if (!x || !std::isfinite(*x)) return "null";
  return RoundTripText(*x);
}

}  // namespace tarq
