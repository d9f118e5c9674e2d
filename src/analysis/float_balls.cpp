#include "analysis/float_balls.h"

#include <cmath>
#include <type_traits>

namespace tarq {

Float FloatOf(const arf_t x) {
  if constexpr (std::is_same_v<Float, double>) {
    return arf_get_d(x, ARF_RND_NEAR);
  } else {
    if (arf_is_zero(x)) return 0;
    if (arf_is_pos_inf(x)) return std::numeric_limits<Float>::infinity();
    if (arf_is_neg_inf(x)) return -std::numeric_limits<Float>::infinity();
    if (arf_is_nan(x)) return std::numeric_limits<Float>::quiet_NaN();
    // Rounded to the Float's digits first, the mantissa fits 64 bits and
    // the scaling by the exponent is exact within the normal range.
    arf_t r;
    arf_init(r);
    arf_set_round(r, x, kFloatDigits, ARF_RND_NEAR);
    fmpz_t m, e;
    fmpz_init(m);
    fmpz_init(e);
    arf_get_fmpz_2exp(m, e, r);
    Float value = 0;
    const int sign = fmpz_sgn(m);
    fmpz_abs(m, m);
    if (!fmpz_fits_si(e) || fmpz_get_si(e) > 20000) {
      value = fmpz_sgn(e) > 0 ? std::numeric_limits<Float>::infinity() : 0;
    } else if (fmpz_get_si(e) < -20000) {
      value = 0;
    } else {
      value = std::ldexp(static_cast<Float>(fmpz_get_ui(m)), static_cast<int>(fmpz_get_si(e)));
    }
    fmpz_clear(m);
    fmpz_clear(e);
    arf_clear(r);
    return sign < 0 ? -value : value;
  }
}

void SetBall(arb_t out, Float x) {
  if constexpr (std::is_same_v<Float, double>) {
    arb_set_d(out, x);
  } else {
    if (x == 0 || !std::isfinite(x)) {
      arb_zero(out);
      return;
    }
    int exponent = 0;
    const Float fraction = std::frexp(std::fabs(x), &exponent);
    fmpz_t m, e;
    fmpz_init_set_ui(m, static_cast<ulong>(std::ldexp(fraction, kFloatDigits)));
    fmpz_init(e);
    fmpz_set_si(e, exponent - kFloatDigits);
    if (x < 0) fmpz_neg(m, m);
    arf_set_fmpz_2exp(arb_midref(out), m, e);
    mag_zero(arb_radref(out));
    fmpz_clear(m);
    fmpz_clear(e);
  }
}

bool NarrowEnough(const arb_t x) { return arb_rel_accuracy_bits(x) >= kFloatDigits + 1; }

bool NarrowEnough(const acb_t z) { return acb_rel_accuracy_bits(z) >= kFloatDigits + 1; }

namespace {

Float PartOf(const arb_t x) { return arb_contains_zero(x) ? Float(0) : FloatOf(arb_midref(x)); }

}  // namespace

RoundedReal Rounded(const arb_t x) {
  RoundedReal r{PartOf(x), NarrowEnough(x)};
  if (arb_is_zero(x)) r.Certified = true;
  if (!std::isfinite(r.Value)) r.Certified = false;
  return r;
}

RoundedComplex Rounded(const acb_t z) {
  RoundedComplex r{{PartOf(acb_realref(z)), PartOf(acb_imagref(z))}, NarrowEnough(z)};
  if (acb_is_zero(z)) r.Certified = true;
  if (!std::isfinite(r.Value.real()) || !std::isfinite(r.Value.imag())) r.Certified = false;
  return r;
}

}  // namespace tarq
