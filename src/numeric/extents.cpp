/*
 * Grows a box from the origin over the table's finite parts, with both counts clamped to the
 * table's bounds.
 */
#include "numeric/extents.h"

#include <algorithm>
#include <cmath>

namespace tarq {

Extents FindExtents(const LocusTable& table, int branchCount, int numberOfLoci) {
  Extents e;
  const int rows = std::clamp(numberOfLoci, 0, MaxLocusRows - 1);
  const int branches = std::clamp(branchCount, 0, MaxOrder);
  for (int i = 0; i <= rows; ++i)
    for (int j = 1; j <= branches; ++j) {
      const Complex& z = table[i][j];
      if (std::isfinite(z.Re)) {
        if (z.Re > e.MaxX) e.MaxX = z.Re;
        if (z.Re < e.MinX) e.MinX = z.Re;
      }
      // Only positive parts widen the box: 2 gives MaxY 2 and MinY -2, -3 alone leaves both.
      if (std::isfinite(z.Im) && z.Im > e.MaxY) {
        e.MaxY = z.Im;
        e.MinY = -z.Im;
      }
    }
  return e;
}

}  // namespace tarq
