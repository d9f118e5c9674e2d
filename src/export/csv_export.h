// The loci as CSV: a header line, then one line a locus point, row after
// row and within a row branch after branch, LF line ends:
//   gain,branch,re,im,zeta,wn
//   0,1,-1,0,1,1
//   0.25,1,-1.25,0,1,1.25
// Branches are counted from 1, as the listing's "Pole #" counts them.
// zeta and wn are the damping ratio -re/|s| and the natural frequency |s|
// of the point, both empty for s = 0. Numbers are in their shortest
// round-trip form.
#pragma once

#include <string>

#include "export/results.h"

namespace tarq {

std::string LociCsv(const LocusRecord& results);

}  // namespace tarq
