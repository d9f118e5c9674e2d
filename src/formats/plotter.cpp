#include "formats/plotter.h"

#include <algorithm>

#include "formats/listing.h"
#include "numeric/numtext.h"

namespace tarq {

std::string CommandFileLine(std::string_view templateLine, const std::string& base,
                            const AxisLine& x, const AxisLine& y) {
  templateLine = templateLine.substr(0, 80);
  auto axis = [](const AxisLine& a, const char* marker) {
    return IntText(a.Start) + " " + IntText(a.Step) + " " + IntText(a.End) + " " +
           IntText(a.Digits) + " -1              " + marker + "  configuration";
  };
  auto has = [&](const char* marker) { return templateLine.find(marker) != std::string::npos; };
  if (has("@XAXIS")) return axis(x, "@XAXIS");
  if (has("@YAXIS")) return axis(y, "@YAXIS");
  if (has("@POLE")) return base + ".POL          @POLE";
  if (has("@ZERO")) return base + ".ZRO          @ZERO";
  if (has("@LOCI")) return base + ".LOC          @LOCI";
  return std::string(templateLine);
}

std::string PlotterBaseName(const std::string& typed) {
  std::string base = typed.substr(0, 80);
  base.erase(base.find_last_not_of(' ') + 1);
  std::size_t lastPart = base.find_last_of('/');
  lastPart = lastPart == std::string::npos ? 0 : lastPart + 1;
  std::size_t dot = base.find('.', lastPart);
  if (dot != std::string::npos) base.erase(dot);
  if (base.size() == lastPart) return {};  // no name left in the last part
  return base;
}

CommandFileText::CommandFileText(std::string base, const AxisLine& x, const AxisLine& y)
    : base_(std::move(base)), x_(x), y_(y) {}

bool CommandFileText::Take(std::string_view templateLine) {
  ++lines_;
  if (templateLine.size() > MaxTemplateLineLength) {
    refusal_ = "line " + IntText(static_cast<long long>(lines_)) + " is longer than " +
               IntText(MaxTemplateLineLength) + " characters";
    return false;
  }
  if (lines_ > MaxTemplateLines) {
    refusal_ = "more than " + IntText(MaxTemplateLines) + " lines";
    return false;
  }
  text_ += CommandFileLine(templateLine, base_, x_, y_);
  text_ += "\r\n";
  return true;
}

PlotterData PlotterDataLines(const LocusResult& loci, int numberOfLoci) {
  const LocusTable& table = loci.Rows;
  const int branchCount = loci.BranchCount, zeroCount = loci.ZeroCount;
  const ComplexVector& zeros = loci.Zeros;
  const int rows = std::clamp(numberOfLoci, 0, MaxLocusRows - 1);
  const int branches = std::clamp(branchCount, 0, MaxOrder);
  PlotterData data;
  for (int j = 1; j <= branches; ++j)
    for (int i = 0; i <= rows; ++i)
      if (HoldsRoot(table[i][j]))
        (i == 0 ? data.Poles : data.Loci).push_back(ComplexLine(table[i][j]));
  for (int j = std::clamp(zeroCount, 0, MaxOrder); j >= 1; --j)
    if (HoldsRoot(zeros[j])) data.Zeros.push_back(ComplexLine(zeros[j]));
  return data;
}

}  // namespace tarq
