// The extents of the loci, and the leading digit and decimal exponent of a
// number, as the plot scaling and the plotter files use them.
#pragma once

#include "build.h"
#include "numeric/state.h"

namespace tarq {

// Over rows 0..NumberOfLoci, entries 1..BranchCount: MaxX and MinX the
// largest and smallest real part, but never on the wrong side of 0; MaxY
// the largest imaginary part (at least 0) and MinY = -MaxY. Parts that are
// not finite (a row without a root, an overflow) are passed over.
void FindExtents(const LocusTable& table, int BranchCount, int NumberOfLoci, Float& MaxX,
                 Float& MinX, Float& MaxY, Float& MinY);

// The digit before the point and the power of ten in the scientific text
// of |x| with FieldDigits significant digits: 2.436 gives 2 and 0, -0.37
// gives 3 and -1, a value that rounds up to 10 gives 1 and 1. Both are 0
// for 0 and for values that are not finite.
int LeadDigit(Float x);
int DecimalExponent(Float x);

}  // namespace tarq
