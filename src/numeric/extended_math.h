// Arctangent, cosine and sine for the square root in polar form.
//
// In the extended build they are the x87's own instructions (fpatan,
// fsincos): full 64-bit precision, and for the half angles of a square root
// (up to 3pi/4, where the C library takes its slow argument reduction)
// several times faster. Elsewhere they are the C library's.
#pragma once

#include <cmath>
#include <numbers>
#include <type_traits>

#include "numeric/types.h"

namespace tarq::detail {

struct CosSin {
  Float Cos, Sin;
};

#if defined(__x86_64__) || defined(__i386__)
inline constexpr bool HasX87 = true;

inline long double X87Atan(long double x) {
  long double r;
  asm("fld1\n\tfpatan" : "=t"(r) : "0"(x));  // atan(st(1) / st(0)) = atan(x / 1)
  return r;
}

inline void X87FSinCos(long double x, long double& c, long double& s) {
  asm("fsincos" : "=t"(c), "=u"(s) : "0"(x));
}

// Beyond pi/4 the instruction would reduce the argument with its own 66-bit
// pi, which loses the relative precision of a cosine near pi/2. The
// reduction is done here instead, with pi/2 to twice the precision:
// cos x = sin(pi/2 - x) and sin x = cos(pi/2 - x), pi/2 - x exact for x
// in [pi/4, pi].
inline CosSin X87CosSin(long double x) {
  constexpr long double HalfPi = std::numbers::pi_v<long double> / 2;
  constexpr long double HalfPiLow = -2.508278806334166011778664e-20L;  // pi/2 - HalfPi
  long double c, s;
  if (std::fabs(x) <= HalfPi / 2) {
    X87FSinCos(x, c, s);
    return {static_cast<Float>(c), static_cast<Float>(s)};
  }
  if (x > 0) {
    X87FSinCos((HalfPi - x) + HalfPiLow, c, s);
    return {static_cast<Float>(s), static_cast<Float>(c)};
  }
  X87FSinCos((x + HalfPi) + HalfPiLow, c, s);  // x = y - pi/2
  return {static_cast<Float>(s), static_cast<Float>(-c)};
}
#else
inline constexpr bool HasX87 = false;
inline long double X87Atan(long double x) { return std::atan(x); }
inline CosSin X87CosSin(long double x) {
  return {static_cast<Float>(std::cos(x)), static_cast<Float>(std::sin(x))};
}
#endif

inline constexpr bool UsesX87 = HasX87 && std::is_same_v<Float, long double>;

inline Float Atan(Float x) {
  if constexpr (UsesX87)
    return X87Atan(x);
  else
    return std::atan(x);
}

// Both of x (|x| below pi: fsincos reduces larger ones less exactly).
inline CosSin CosAndSin(Float x) {
  if constexpr (UsesX87)
    return X87CosSin(x);
  else
    return {std::cos(x), std::sin(x)};
}

}  // namespace tarq::detail
