#include "formats/decimal_digits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "numeric/numtext.h"

namespace tarq {

namespace {

// " d.ddd...E+X" for |x|, rounded to the build's significant digits by the
// build's rule for halves, with as many exponent digits as it needs.
bool Scientific(Float x, std::string& text) {
  if (!std::isfinite(x) || x == 0) return false;
  text = ScientificText(std::fabs(x), FieldDigits, 1);
  return true;
}

}  // namespace

int LeadDigit(Float x) {
  std::string text;
  if (!Scientific(x, text)) return 0;
  return text[1] - '0';
}

int DecimalExponent(Float x) {
  std::string text;
  if (!Scientific(x, text)) return 0;
  const std::size_t e = text.find('E');
  return e == std::string::npos ? 0 : std::atoi(text.c_str() + e + 1);
}

Float PowerOfTen(int e) {
  return std::exp(static_cast<Float>(e) * std::log(static_cast<Float>(10)));
}

}  // namespace tarq
