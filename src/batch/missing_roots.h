// Gain steps whose calculation found fewer roots than D(s) + k·N(s) has.
//
// A step holds one root for each degree of its polynomial. Where the
// leading coefficients cancel at that gain the polynomial has a lower
// degree, and the step rightly holds fewer roots (the row of
// (2 - s)/(s + 2) at k = 1 holds none): such steps are legitimate, and the
// run only notes them. Any other missing root is a step the calculation
// could not solve, most often a gain so large that the coefficients
// overflow: the run then fails rather than write outputs without them.
#pragma once

#include <string>

#include "export/results.h"

namespace tarq {

struct MissingRoots {
  std::string Failure;  // the line for a failing run, "" when every step is whole
  std::string Note;     // the line for legitimately short steps, "" when none
};

MissingRoots FindMissingRoots(const LocusRecord& results);

}  // namespace tarq
