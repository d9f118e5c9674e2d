#include "formats/listing.h"

#include <algorithm>
#include <cmath>

#include "numeric/numtext.h"

namespace tarq {

std::string ComplexLine(const Complex& z) {
  std::string line = ComplexField(z.Re);
  line += " : ";
  line += ComplexField(z.Im);
  return line;
}

// NaN in either part marks an entry without a root, which the listing skips.
bool HoldsRoot(const Complex& z) { return !std::isnan(z.Re) && !std::isnan(z.Im); }

std::vector<std::string> LocusListingLines(const LocusResult& loci, int numberOfLoci) {
  const LocusTable& table = loci.Rows;
  const int branchCount = loci.BranchCount, zeroCount = loci.ZeroCount;
  const ComplexVector& zeros = loci.Zeros;
  const int rows = std::clamp(numberOfLoci, 0, MaxLocusRows - 1);
  std::vector<std::string> lines;
  for (int j = 1; j <= std::clamp(branchCount, 0, MaxOrder); ++j)
    for (int i = 0; i <= rows; ++i) {
      if (!HoldsRoot(table[i][j])) continue;
      std::string line = ComplexLine(table[i][j]);
      if (i == 0) line += "     <---- Pole #" + IntText(j);
      lines.push_back(std::move(line));
    }
  for (int j = std::clamp(zeroCount, 0, MaxOrder); j >= 1; --j)
    if (HoldsRoot(zeros[j]))
      lines.push_back(ComplexLine(zeros[j]) + "     <---- Zero #" + IntText(j));
  return lines;
}

}  // namespace tarq
