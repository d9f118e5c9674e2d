#include "plot/extents.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tarq {

namespace {

// "d.ddd...e+XX" for |x|, rounded to the build's significant digits.
bool Scientific(Float x, char (&text)[64]) {
  if (!std::isfinite(x) || x == 0) return false;
  std::snprintf(text, sizeof text, "%.*Le", FieldDigits - 1,
                static_cast<long double>(std::fabs(x)));
  return true;
}

}  // namespace

void FindExtents(const LocusTable& table, int BranchCount, int NumberOfLoci, Float& MaxX,
                 Float& MinX, Float& MaxY, Float& MinY) {
  MaxX = MinX = MaxY = MinY = 0;
  const int rows = std::clamp(NumberOfLoci, 0, MaxLocusRows - 1);
  const int branches = std::clamp(BranchCount, 0, MaxOrder);
  for (int i = 0; i <= rows; ++i)
    for (int j = 1; j <= branches; ++j) {
      const Complex& z = table[i][j];
      if (std::isfinite(z.Re)) {
        if (z.Re > MaxX) MaxX = z.Re;
        if (z.Re < MinX) MinX = z.Re;
      }
      if (std::isfinite(z.Im) && z.Im > MaxY) {
        MaxY = z.Im;
        MinY = -z.Im;
      }
    }
}

int LeadDigit(Float x) {
  char text[64];
  if (!Scientific(x, text)) return 0;
  return text[0] - '0';
}

int DecimalExponent(Float x) {
  char text[64];
  if (!Scientific(x, text)) return 0;
  const char* e = std::strchr(text, 'e');
  return e == nullptr ? 0 : std::atoi(e + 1);
}

}  // namespace tarq
