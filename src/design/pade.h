// The Pade approximant of a delay, as a factor of the open loop.
//
// e^{-sT} ~ P(-sT) / P(sT) with P(x) = sum_k c_k x^k,
// c_k = (2n - k)! n! / ((2n)! k! (n - k)!). For n = 1: (1 - sT/2)/(1 + sT/2);
// n = 2: (1 - sT/2 + (sT)^2/12)/(1 + sT/2 + (sT)^2/12); n = 3 adds
// -/+ (sT)^3/120 and has (sT)^2/10.
#pragma once

#include "analysis/polynomial.h"

namespace tarq {

struct PadeFactor {
  RealPoly Num, Den;  // constant term first, both with constant term 1
};

// The order-n approximant of e^{-sT}, 1 <= n <= 10, T > 0.
PadeFactor PadeDelay(Float delay, int order);

}  // namespace tarq
