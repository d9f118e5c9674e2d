// Key scripts and screen look-ups shared by the entry screens' tests.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"
#include "support/harness.h"

namespace tarq::test {

inline constexpr std::uint8_t Bright = NormalAttr | 0x08;
inline constexpr std::uint8_t Dim = NormalAttr & 0xF7;

// One polynomial on the polynomial-entry screen: its degree, then its
// coefficients from the highest power down ("" keeps a default).
inline Keys Polynomial(const std::string& degree, const std::vector<std::string>& coefs) {
  Keys k;
  k.Line(degree);
  for (const std::string& c : coefs) k.Line(c);
  return k;
}

// From the main menu at start-up: the polynomial entry with N and D typed,
// accepted, and the gain limit kept. The menu then stands on "Calc & Plot".
inline Keys EnterPoly(const Keys& num, const Keys& den) {
  return Keys().Enter().Then(num).Then(den).Key('y').Enter();
}

// The first row, from the top, whose text starts with `prefix`; 0 if none.
inline int FindRow(const Console& c, const std::string& prefix) {
  for (int r = 1; r <= ScreenRows; ++r)
    if (Row(c, r).rfind(prefix, 0) == 0) return r;
  return 0;
}

// The real parts of coefficients 0..order.
inline std::vector<double> Coefs(int order, const ComplexVector& v) {
  std::vector<double> out;
  for (int i = 0; i <= order; ++i) out.push_back(static_cast<double>(v[i].Re));
  return out;
}

}  // namespace tarq::test
