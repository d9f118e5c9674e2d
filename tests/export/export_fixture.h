// A finished calculation to export: branch j of row i holds the root
// -j - i/100 + (j - 1) * i/10 i, and the zeros are -10 * j.
#pragma once

#include "support/screen_fixture.h"

namespace tarq::test {

inline void FillResults(ProgramState& s, int branches, int loci, int zeros) {
  s.LociValid = true;
  s.TfDefined = true;
  s.Result.BranchCount = branches;
  s.Set.NumberOfLoci = loci;
  for (int i = 0; i <= loci; ++i)
    for (int j = 1; j <= branches; ++j)
      s.Result.Rows[i][j] = Complex{-j - Float(i) / 100, Float(j - 1) * i / 10};
  s.Result.ZeroCount = zeros;
  for (int j = 1; j <= zeros; ++j) s.Result.Zeros[j] = Complex{Float(-10 * j), 0};
}

// The lines of a file's bytes, each of which must end in CR LF.
inline std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back("<no CR LF>" + bytes.substr(at));
      break;
    }
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace tarq::test
