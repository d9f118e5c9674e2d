// Complex arithmetic of the numerical core, and the zero tolerance.
//
// Every operation computes its parts in exactly the order written here: the
// root finder's results are compared digit for digit with an independent
// computation, so an operation must not be "simplified" (CDiv goes through
// the conjugate and the square of CAbs, not through Re^2 + Im^2; CSqrt works
// in polar form). The operations are inline because the root finder spends
// nearly all its time in them.
#pragma once

#include <cmath>
#include <limits>
#include <numbers>
#include <type_traits>

#include "numeric/extended_math.h"
#include "numeric/types.h"

namespace tarq {

// A decimal constant rounded once, straight to the build's Float (a double
// literal would first be rounded to double in the extended build).
#define TARQ_FLOAT_CONSTANT(x) \
  (std::is_same_v<Float, double> ? static_cast<Float>(x) : static_cast<Float>(x##L))

// The one threshold of the root finder and of CSqrt, the same in both builds:
// a leading coefficient, a residual or a Laguerre denominator below it counts
// as nothing.
inline constexpr Float Tiny = TARQ_FLOAT_CONSTANT(1E-15);

// abs(x) <= ZeroTolerance; the bound itself counts as zero.
inline bool IsZero(Float x) { return std::fabs(x) <= ZeroTolerance; }

inline Complex CConj(const Complex& a) { return {a.Re, -a.Im}; }

inline Float CAbs(const Complex& a) { return std::sqrt(a.Im * a.Im + a.Re * a.Re); }

inline Complex CAdd(const Complex& a, const Complex& b) { return {a.Re + b.Re, a.Im + b.Im}; }

inline Complex CSub(const Complex& a, const Complex& b) { return {a.Re - b.Re, a.Im - b.Im}; }

inline Complex CMul(const Complex& a, const Complex& b) {
  return {a.Re * b.Re - a.Im * b.Im, a.Im * b.Re + a.Re * b.Im};
}

// A / B as A times the conjugate of B over the square of CAbs(B); absB is
// CAbs(B) where the caller has it already.
inline Complex CDiv(const Complex& a, const Complex& b, Float absB) {
  const Complex p = CMul(a, CConj(b));
  const Float d = absB * absB;
  return {p.Re / d, p.Im / d};
}
inline Complex CDiv(const Complex& a, const Complex& b) { return CDiv(a, b, CAbs(b)); }

namespace detail {

// cos and sin of the half angles that CSqrt meets most: pi/4 and -pi/4 (an
// argument on the imaginary axis) and pi/2 (a negative real argument). They
// are computed once, at run time, by the same functions, so that the
// shortcut in CSqrt returns exactly what the full computation would.
struct HalfAngleTable {
  Float CosQuarter, SinQuarter, CosMinusQuarter, SinMinusQuarter, CosHalf, SinHalf;
};

inline HalfAngleTable MakeHalfAngleTable() {
  volatile Float piVolatile = std::numbers::pi_v<Float>;  // no folding at compile time
  const Float pi = piVolatile;
  const Float quarter = (pi / 2) / 2, minusQuarter = (-pi / 2) / 2, half = pi / 2;
  const CosSin q = CosAndSin(quarter), m = CosAndSin(minusQuarter), h = CosAndSin(half);
  return {q.Cos, q.Sin, m.Cos, m.Sin, h.Cos, h.Sin};
}

inline const HalfAngleTable& HalfAngles() {
  static const HalfAngleTable table = MakeHalfAngleTable();
  return table;
}

}  // namespace detail

// A square root in polar form. The angle lies in [-pi/2, 3pi/2): a real part
// within 1E-15 of zero counts as zero, and a negative real part adds pi, so
// the result has a positive imaginary part when A.Re <= -1E-15.
//
// The angles 0, +-pi/2 and pi, which real coefficients give all the time,
// skip the library calls: atan(+-0) is +-0, cos(+-0) is 1 and sin(+-0) is
// +-0 exactly, and the others come from the table above.
inline Complex CSqrt(const Complex& a) {
  constexpr Float pi = std::numbers::pi_v<Float>;
  const Float r = CAbs(a);
  const Float root = std::sqrt(r);
  if (std::fabs(a.Re) < Tiny) {
    const detail::HalfAngleTable& t = detail::HalfAngles();
    return a.Im >= 0 ? Complex{root * t.CosQuarter, root * t.SinQuarter}
                     : Complex{root * t.CosMinusQuarter, root * t.SinMinusQuarter};
  }
  const Float q = a.Im / a.Re;
  if (q == 0) {
    if (a.Re >= 0) return {root * Float(1), root * q};
    const detail::HalfAngleTable& t = detail::HalfAngles();
    return {root * t.CosHalf, root * t.SinHalf};
  }
  const Float theta = a.Re >= 0 ? detail::Atan(q) : detail::Atan(q) + pi;
  const detail::CosSin half = detail::CosAndSin(theta / 2);
  return {root * half.Cos, root * half.Sin};
}

// An entry of a locus row or of the zero list that holds no root: the row
// had fewer roots than the transfer function has poles (its leading
// coefficient cancelled at that gain), or the root overflowed. It is a quiet
// NaN in both parts; every reader of the tables skips the entries for which
// IsNoRoot is true. Example: the row of (2 - s)/(s + 2) at k = 1 has no root,
// so entry 1 of it is NoRoot and IsNoRoot(row[1]) holds.
inline constexpr Complex NoRoot{std::numeric_limits<Float>::quiet_NaN(),
                                std::numeric_limits<Float>::quiet_NaN()};

// True for an entry that holds no root (see NoRoot), and for any entry whose
// parts are not both finite: such a value is no point of a locus.
inline bool IsNoRoot(const Complex& z) { return !std::isfinite(z.Re) || !std::isfinite(z.Im); }

}  // namespace tarq
