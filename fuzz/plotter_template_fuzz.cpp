// The KALDO command file made from any template and any extents: one line
// out for each line in, none longer than 80 characters, or a refusal that
// names the limit; and data files with a line for every root of the table.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "export/plotter_files.h"
#include "formats/listing.h"
#include "formats/plotter.h"
#include "formats/text_lines.h"
#include "fuzz_support.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "plotter_template: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarq;
  using namespace tarq::fuzz;
  FuzzedDataProvider in(data, size);
  Float extents[4];
  for (Float& e : extents) e = AnyFloat(in);
  const int numberOfLoci = in.ConsumeIntegralInRange<int>(-5, 120);
  const int branchCount = in.ConsumeIntegralInRange<int>(-2, 25);
  const int zeroCount = in.ConsumeIntegralInRange<int>(-2, 25);
  LocusResult result;
  result.BranchCount = branchCount;
  result.ZeroCount = zeroCount;
  LocusTable& table = result.Rows;
  ComplexVector& zeros = result.Zeros;
  for (int j = 1; j <= MaxOrder; ++j) {
    table[j % MaxLocusRows][j] = Complex{AnyFloat(in), AnyFloat(in)};
    zeros[j] = Complex{AnyFloat(in), AnyFloat(in)};
  }
  const std::vector<std::string> templateLines = TextLines(in.ConsumeRemainingBytesAsString());

  AxisLine x, y;
  PlotterAxes(Extents{extents[0], extents[1], extents[2], extents[3]}, x, y);
  CommandFileText command("OUT", x, y);
  std::size_t taken = 0;
  while (taken < templateLines.size() && command.Take(templateLines[taken])) ++taken;
  if (taken < templateLines.size() && command.Refusal().empty()) Fail("stopped without a reason");
  if (taken == templateLines.size() && !command.Refusal().empty()) Fail("refused a good template");
  const std::vector<std::string> out = TextLines(command.Text());
  if (out.size() != taken) Fail("line count changed");
  for (const std::string& line : out)
    if (line.size() > 80) Fail("line over 80 characters");

  // Every root of the table in the calculated rows and branches, and every
  // zero counted, makes one data line; entries that hold none make none.
  const PlotterData d = PlotterDataLines(result, numberOfLoci);
  std::size_t poles = 0, loci = 0, held = 0;
  for (int j = 1; j <= std::min(branchCount, MaxOrder); ++j)
    for (int i = 0; i <= std::clamp(numberOfLoci, 0, MaxLocusRows - 1); ++i)
      if (HoldsRoot(table[i][j])) ++(i == 0 ? poles : loci);
  for (int j = 1; j <= std::min(zeroCount, MaxOrder); ++j) held += HoldsRoot(zeros[j]);
  if (d.Poles.size() != poles || d.Loci.size() != loci || d.Zeros.size() != held)
    Fail("data lines do not match the roots");
  return 0;
}
