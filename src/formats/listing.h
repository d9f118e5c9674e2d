// The locus listing: every computed root, branch by branch, then the
// zeros, one complex number a line for the human reader.
//
//   '-1.0000000000E+00 :  0.0000000000E+00     <---- Pole #1'   row 0
//   '-1.0217391304E+00 :  0.0000000000E+00'                     rows 1..
//   ...
//   '-2.0000000000E+00 :  0.0000000000E+00     <---- Zero #1'
// Each branch takes NumberOfLoci + 1 lines beginning with its pole; the
// zeros follow from the highest number down. Entries that hold no root
// (not a number) are left out.
#pragma once

#include <string>
#include <vector>

#include "numeric/locus.h"
#include "numeric/transfer_function.h"

namespace tarq {

// Re and Im fields joined by " : ".
std::string ComplexLine(const Complex& z);
// False for a table entry that holds no root.
bool HoldsRoot(const Complex& z);

// The listing of a calculation's rows 0..numberOfLoci.
std::vector<std::string> LocusListingLines(const LocusResult& loci, int numberOfLoci);

}  // namespace tarq
