// The number types that carry coefficients and roots through the program.
#pragma once

#include <array>

#include "build.h"

namespace tarq {

inline constexpr int MaxOrder = 20;

// A complex number: real part first, then imaginary part.
struct Complex {
  Float Re = 0;
  Float Im = 0;
  friend bool operator==(const Complex&, const Complex&) = default;
};

// Entries 0..MaxOrder. As a polynomial, entry i is the coefficient of s^i:
// s^2 + 3s + 2 is {2, 3, 1, ...}. As a list of roots, the roots stand in
// entries 1..n and entry 0 is unused: the roots -1 and -2 are {-, -1, -2, ...}.
using ComplexVector = std::array<Complex, MaxOrder + 1>;

}  // namespace tarq
