// Between the build's Float and Arb's balls: a Float into a ball exactly,
// and a ball back to the Float nearest it.
//
// A ball counts as certified to a Float when it is narrower than one unit
// in the last place of that Float: its radius is below 2^-(digits + 1) of
// its size. A complex ball is measured against its modulus, and a part
// whose ball holds 0 is reported as 0 (0 is then a Float inside the
// enclosure). Example: the ball 0.1 +- 1e-30 gives the double 0.1,
// certified; 0.1 +- 1e-10 gives 0.1 uncertified.
#pragma once

#include <acb.h>
#include <arb.h>
#include <arf.h>

#include <complex>
#include <limits>

#include "build.h"

namespace tarq {

inline constexpr int kFloatDigits = std::numeric_limits<Float>::digits;

// The Float nearest x (0 for 0, infinities beyond the range).
Float FloatOf(const arf_t x);
void SetBall(arb_t out, Float x);  // exact

struct RoundedReal {
  Float Value = 0;
  bool Certified = false;
};
struct RoundedComplex {
  std::complex<Float> Value;
  bool Certified = false;
};
RoundedReal Rounded(const arb_t x);
RoundedComplex Rounded(const acb_t z);

// Whether a ball is narrow enough to be reported as one Float.
bool NarrowEnough(const arb_t x);
bool NarrowEnough(const acb_t z);

}  // namespace tarq
