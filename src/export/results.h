// What one calculation produced, as the machine-readable exports take it:
// the system and the settings it ran with, every locus row with its gain,
// the open-loop poles and zeros, the analysis and, when asked for, the gain
// at a chosen point. The exports are functions from this to text, so they
// are tested without a file.
//
// Rows[i][j] is branch j (counted from 0) at gain Gains[i], in the order
// the listing writes the branches (the batch run then numbers them along
// the locus, NumberBranches in batch/figure_output.h); an entry is empty
// where the row holds no root. For 1/(s + 1) with K = 1, four loci and exponent 1: Gains {0, 0.25,
// 0.5, 0.75, 1}, Rows {{-1}, {-1.25}, {-1.5}, {-1.75}, {-2}}.
#pragma once

#include <optional>
#include <vector>

#include "analysis/analysis.h"
#include "design/design.h"
#include "numeric/types.h"
#include "state/program_state.h"

namespace tarq {

struct LocusRecord {
  RealPoly Numerator, Denominator;  // constant term first
  Float GainLimit = 1;
  Settings Set;  // the settings the calculation ran with

  std::vector<Float> Gains;
  std::vector<std::vector<std::optional<Complex>>> Rows;
  std::vector<Complex> Poles;  // row 0, branch by branch
  std::vector<Complex> Zeros;  // the zero list, first to last
  LocusAnalysis Analysis;
  std::optional<PointGain> At;
  // What the design options asked for, when they did.
  std::optional<DesignResults> Design;
};

}  // namespace tarq
