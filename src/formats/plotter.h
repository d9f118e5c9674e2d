// The KALDO files: pole, locus and zero data (base name plus ".POL",
// ".LOC", ".ZRO", one complex number a line) and a command file (".PLT")
// made from the template ROOTTARQ.PLT.
//
// The template is copied line by line, each line cut to 80 characters,
// except lines holding one of five markers within those 80 (exact case,
// first of this order that occurs decides), which are replaced whole:
//   "@XAXIS"  ->  "-4 1 0 3 -1              @XAXIS  configuration"
//   "@YAXIS"  ->  "-3 1 3 3 -1              @YAXIS  configuration"
//   "@POLE"   ->  "RUN1.POL          @POLE"
//   "@ZERO"   ->  "RUN1.ZRO          @ZERO"
//   "@LOCI"   ->  "RUN1.LOC          @LOCI"
// The four axis numbers are start, step, end and the exponent digits of
// each axis, from the extents of the loci (here 0, -3, 2, -2).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "formats/text_lines.h"
#include "numeric/extents.h"
#include "numeric/locus.h"
#include "numeric/transfer_function.h"

namespace tarq {

inline constexpr const char* PlotterTemplate = "ROOTTARQ.PLT";
// A template beyond these is refused: a line longer, or more lines.
inline constexpr std::size_t MaxTemplateLineLength = MaxTextLineLength;
inline constexpr std::size_t MaxTemplateLines = 100000;

// One axis configuration: start, step, end, and |exponent| + 3.
struct AxisLine {
  int Start = 0, Step = 1, End = 0, Digits = 3;
  friend bool operator==(const AxisLine&, const AxisLine&) = default;
};

// What the command file holds for one template line.
std::string CommandFileLine(std::string_view templateLine, const std::string& base,
                            const AxisLine& x, const AxisLine& y);

// The command file made as the template's lines come in, kept as the text
// to write (each line ended by CR LF).
class CommandFileText {
 public:
  CommandFileText(std::string base, const AxisLine& x, const AxisLine& y);
  // Takes the next template line; false when the template is refused for
  // it (then Refusal says why, as "line 7 is longer than 65536
  // characters" or "more than 100000 lines").
  bool Take(std::string_view templateLine);
  const std::string& Text() const { return text_; }
  const std::string& Refusal() const { return refusal_; }

 private:
  std::string base_;
  AxisLine x_, y_;
  std::size_t lines_ = 0;
  std::string text_;
  std::string refusal_;
};

// The typed text, at most 80 characters, trailing blanks dropped, cut at
// the first "." of its last path part ("RUN1.DAT" gives "RUN1",
// "out.d/RUN1" stays). "" when nothing names a file.
std::string PlotterBaseName(const std::string& typed);

// The axis configurations from the extents. The values saturate at the
// ends of the 16-bit range; an extent that is not a number counts as 0. A
// real span of 0 is first widened to half the imaginary span (or 1),
// centred on 0; an axis that does not reach below 0 starts at 0.
void PlotterAxes(const Extents& extents, AxisLine& x, AxisLine& y);

// The lines of the three data files.
struct PlotterData {
  std::vector<std::string> Poles, Loci, Zeros;
};
PlotterData PlotterDataLines(const LocusResult& loci, int numberOfLoci);

}  // namespace tarq
