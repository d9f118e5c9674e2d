// The leading digit and decimal exponent of a number as its scientific
// text shows them, and the powers of ten built from them: the steps of the
// plot's axes and of the plotter files' axes.
#pragma once

#include "build.h"

namespace tarq {

// The digit before the point and the power of ten in the scientific text
// of |x| with FieldDigits significant digits: 2.436 gives 2 and 0, -0.37
// gives 3 and -1, a value that rounds up to 10 gives 1 and 1. Both are 0
// for 0 and for values that are not finite.
int LeadDigit(Float x);
int DecimalExponent(Float x);

// 10^e, computed as exp(e ln 10) like every power of ten on the axes.
Float PowerOfTen(int e);

}  // namespace tarq
