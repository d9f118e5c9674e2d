// The KALDO files: pole, locus and zero data (base name plus ".POL",
// ".LOC", ".ZRO", one complex number a line) and a command file (".PLT")
// made from the template ROOTTARQ.PLT in the current directory.
//
// The template is copied line by line, each line cut to 80 characters,
// except lines holding one of five markers (exact case, first of this order
// that occurs decides), which are replaced whole:
//   "@XAXIS"  ->  "-4 1 0 3 -1              @XAXIS  configuration"
//   "@YAXIS"  ->  "-3 1 3 3 -1              @YAXIS  configuration"
//   "@POLE"   ->  "RUN1.POL          @POLE"
//   "@ZERO"   ->  "RUN1.ZRO          @ZERO"
//   "@LOCI"   ->  "RUN1.LOC          @LOCI"
// The four axis numbers are start, step, end and the exponent digits of
// each axis, from the extents of the loci (here 0, -3, 2, -2).
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"
#include "state/program_state.h"

namespace tarq {

inline constexpr const char* PlotterTemplate = "ROOTTARQ.PLT";

// One axis configuration: start, step, end, and |exponent| + 3.
struct AxisLine {
  int Start = 0, Step = 1, End = 0, Digits = 3;
  friend bool operator==(const AxisLine&, const AxisLine&) = default;
};

// The axis configurations from the extents. The values saturate at the
// ends of the 16-bit range; an extent that is not a number counts as 0. A real span of 0 is
// first widened to half the imaginary span (or 1), centred on 0; an axis
// that does not reach below 0 starts at 0.
void PlotterAxes(Float MaxX, Float MinX, Float MaxY, Float MinY, AxisLine& x, AxisLine& y);

// What the command file holds for one template line.
std::string CommandFileLine(const std::string& templateLine, const std::string& base,
                            const AxisLine& x, const AxisLine& y);

// The typed text, at most 80 characters, trailing blanks dropped, cut at
// the first "." of its last path part ("RUN1.DAT" gives "RUN1",
// "out.d/RUN1" stays). "" when nothing names a file.
std::string PlotterBaseName(const std::string& typed);

// The dialog and the four files. Changes no state.
void WritePlotterFiles(Platform& p, const ProgramState& state, Float MaxX, Float MinX, Float MaxY,
                       Float MinY);

}  // namespace tarq
