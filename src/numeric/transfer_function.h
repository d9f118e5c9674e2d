// The open-loop transfer function and the table of its root loci.
#pragma once

#include <array>

#include "numeric/types.h"

namespace tarq {

inline constexpr int MaxIterations = 100;
inline constexpr int MaxLocusRows = 101;  // rows 0..100

// G(s) = N(s)/D(s); only the real parts of the coefficients carry values.
struct TransferFunction {
  int NumOrder = 0;
  int DenOrder = 1;
  ComplexVector NumCoef{};
  ComplexVector DenCoef{};
};

// Row i holds the closed-loop roots at gain step i in entries 1..BranchCount.
using LocusTable = std::array<ComplexVector, MaxLocusRows>;

// NumOrder 0, DenOrder 1, every coefficient 1 + 0i: the start-up 1/(s + 1).
void InitTransferFunction(TransferFunction& tf);

}  // namespace tarq
