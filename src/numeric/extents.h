// The extents of the loci: the bounds a plot or a plotter file of them
// needs, always in the order MaxX, MinX, MaxY, MinY.
#pragma once

#include "numeric/transfer_function.h"

namespace tarq {

// MinX <= 0 <= MaxX, MinY = -MaxY <= 0.
struct Extents {
  Float MaxX = 0, MinX = 0, MaxY = 0, MinY = 0;
};

// Over rows 0..numberOfLoci, entries 1..branchCount: MaxX and MinX the
// largest and smallest real part, but never on the wrong side of 0; MaxY
// the largest imaginary part (at least 0) and MinY = -MaxY. Parts that are
// not finite (a row without a root, an overflow) are passed over.
[[nodiscard]] Extents FindExtents(const LocusTable& table, int branchCount, int numberOfLoci);

}  // namespace tarq
