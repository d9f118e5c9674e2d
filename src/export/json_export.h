// The whole result as one JSON object, keys in lower snake case and stable
// from version to version:
//   {"system": {"numerator": [1], "denominator": [0, 2, 3, 1],
//               "gain_limit": 10},
//    "settings": {"loci": 45, "gain_exponent": 1.9, "unit_circle": false,
//                 "aspect": "forced"},
//    "poles": [[0, 0], [-1, 0], [-2, 0]], "zeros": [],
//    "loci": [{"gain": 0, "roots": [[0, 0], [-1, 0], [-2, 0]]}, ...],
//    "analysis": {...}, "at": {...}}
// Coefficients run from the constant term up; a complex number is
// [re, im]; roots[j] is branch j as the listing orders it, null where the
// row holds none. "at" is there only when a point was asked for. Numbers
// carry the full precision of the build; JSON has no infinity, so an open
// end of a real-axis segment, and a gain that does not exist, is null.
#pragma once

#include <string>

#include "export/results.h"

namespace tarq {

std::string ResultsJson(const LocusRecord& results);

// The same text with the locus rows written in `parts` pieces side by
// side, each on a thread of its own (a long locus table holds thousands of
// numbers, and the shortest form of an extended one is slow to find).
std::string ResultsJson(const LocusRecord& results, int parts);

}  // namespace tarq
