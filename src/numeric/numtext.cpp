#include "numeric/numtext.h"

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace tarq {

namespace {

// printf rounds the exact binary value to the nearest, ties to even. That is
// the extended build's rule. The other build rounds exact decimal halves away
// from zero, so there a tie is looked for: the digits after the cut read
// "5000..." in a longer print, confirmed in the exact expansion (a double has
// at most 767 significant digits, and %.1100 prints them all).
bool IsExactTie(long double x, int digitsKept, bool scientific) {
  char buf[1200];
  const char* fmt = scientific ? "%.*Le" : "%.*Lf";
  int extra = 24;
  std::snprintf(buf, sizeof buf, fmt, digitsKept + extra, x);
  auto tailIsHalf = [](const char* s, int from) {
    // s: digits of the mantissa from `from` on, up to an 'e' or the end.
    if (s[from] != '5') return false;
    for (int i = from + 1; s[i] != '\0' && s[i] != 'e'; ++i)
      if (s[i] != '0') return false;
    return true;
  };
  auto cutPosition = [&](const char* s) {
    const char* dot = std::strchr(s, '.');
    return static_cast<int>(dot - s) + 1 + digitsKept;
  };
  if (!tailIsHalf(buf, cutPosition(buf))) return false;
  std::snprintf(buf, sizeof buf, fmt, 1100, x);
  return tailIsHalf(buf, cutPosition(buf));
}

// Digits of x printed with `kept` digits after the point, rounded by the
// build's rule; `scientific` selects %e over %f.
std::string RoundedPrint(Float x, int kept, bool scientific) {
  long double v = static_cast<long double>(x);
  const char* fmt = scientific ? "%.*Le" : "%.*Lf";
  if (!HalvesToEven && IsExactTie(v, kept, scientific)) {
    // Nudge the value off the tie, away from zero, by less than the tie's
    // distance to anything else printed at this precision.
    v = std::nextafter(v, v < 0 ? -INFINITY : INFINITY);
    v = std::nextafter(v, v < 0 ? -INFINITY : INFINITY);
  }
  char buf[6000];
  std::snprintf(buf, sizeof buf, fmt, kept, v);
  return buf;
}

// Scientific digits of x cut toward zero; only ever for the largest values.
std::string TowardZeroPrint(Float x, int kept) {
  const int mode = std::fegetround();
  std::fesetround(FE_TOWARDZERO);
  char buf[6000];
  std::snprintf(buf, sizeof buf, "%.*Le", kept, static_cast<long double>(x));
  std::fesetround(mode);
  return buf;
}

std::string NonFiniteText(Float x) {
  if (std::isnan(x)) return "NaN";
  return x < 0 ? "-Inf" : "Inf";
}

std::string PadLeft(const std::string& s, int width) {
  if (static_cast<int>(s.size()) >= width) return s;
  return std::string(width - s.size(), ' ') + s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view SkipBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

}  // namespace

std::string FixedText(Float x, int width, int decimals) {
  if (!std::isfinite(x)) return PadLeft(NonFiniteText(x), width);
  if (x == 0) x = 0;  // no "-0.000" for a negative zero
  return PadLeft(RoundedPrint(x, decimals, false), width);
}

std::string IntText(long long v) { return std::to_string(v); }

std::string ScientificText(Float x, int digits, int exponentDigits) {
  if (!std::isfinite(x)) {
    std::string s = NonFiniteText(x);
    return s[0] == '-' ? s : " " + s;
  }
  if (x == 0) x = 0;
  std::string printed = RoundedPrint(x, digits - 1, true);  // "-2.5000e+06"
  // Near the largest Float, rounding to nearest can carry the digits past
  // it, and the text would no longer read back as a number: those few
  // values are cut toward zero instead.
  if (!ParseReal(printed)) printed = TowardZeroPrint(x, digits - 1);
  std::size_t e = printed.find('e');
  std::string mantissa = printed.substr(0, e);
  char expSign = printed[e + 1];
  std::string expDigits = printed.substr(e + 2);
  std::size_t firstKept = 0;
  while (firstKept + 1 < expDigits.size() && expDigits[firstKept] == '0' &&
         static_cast<int>(expDigits.size() - firstKept) > exponentDigits)
    ++firstKept;
  expDigits = expDigits.substr(firstKept);
  if (static_cast<int>(expDigits.size()) < exponentDigits)
    expDigits = std::string(exponentDigits - expDigits.size(), '0') + expDigits;
  std::string sign = mantissa[0] == '-' ? "" : " ";
  return sign + mantissa + "E" + expSign + expDigits;
}

std::string ComplexField(Float x) {
  std::string s = ScientificText(x, FieldDigits, FieldExponentDigits);
  if (!std::isfinite(x)) s.resize(ComplexFieldWidth, ' ');
  return s;
}

Float RoundHalf(Float x) {
  if (HalvesToEven) return std::nearbyint(x);
  return std::round(x);
}

Float RoundDecimals(Float x, int decimals) {
  if (!std::isfinite(x)) return x;
  return RealValue(FixedText(x, 0, decimals));
}

std::optional<long long> ParseInteger(std::string_view text) {
  std::string_view s = SkipBlanks(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (!s.empty() && s.front() == '$') {
    base = 16;
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  constexpr long long kLimit = 1LL << 62;
  long long value = 0;
  for (char c : s) {
    int d = base == 16 ? HexValue(c) : (IsDigit(c) ? c - '0' : -1);
    if (d < 0) return std::nullopt;
    // Checked before the step, which would overflow long long first.
    if (value > (kLimit - d) / base) return std::nullopt;
    value = value * base + d;
  }
  return negative ? -value : value;
}

bool HasRealForm(std::string_view text) {
  std::string_view s = SkipBlanks(text);
  std::size_t i = 0;
  auto digits = [&] {
    std::size_t start = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    return i > start;
  };
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (!digits()) return false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == s.size();
}

std::optional<Float> ParseReal(std::string_view text) {
  if (!HasRealForm(text)) return std::nullopt;
  std::string number(SkipBlanks(text));
  errno = 0;
  Float value;
  if constexpr (std::is_same_v<Float, double>) {
    value = std::strtod(number.c_str(), nullptr);
  } else {
    value = std::strtold(number.c_str(), nullptr);
  }
  if (!std::isfinite(value)) return std::nullopt;  // beyond the range of Float
  return value;
}

long long IntegerValue(std::string_view text) { return ParseInteger(text).value_or(0); }

Float RealValue(std::string_view text) { return ParseReal(text).value_or(0); }

}  // namespace tarq
