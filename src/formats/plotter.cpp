#include "formats/plotter.h"

#include <algorithm>
#include <cmath>

#include "formats/decimal_digits.h"
#include "formats/listing.h"
#include "numeric/numtext.h"

namespace tarq {

namespace {

// Rounded by the build's rule and held within 16 bits.
int Round16(Float v) {
  if (std::isnan(v)) return 0;
  Float r = RoundHalf(v);
  if (!(r < 32767)) return 32767;
  if (!(r > -32768)) return -32768;
  return static_cast<int>(r);
}

// How far below 0 an axis starts for a low end v (0 or negative): the
// next leading digit up, or 1.5 times the power of ten when v is 1.0.. to
// 1.4.. of it.
Float StartMagnitude(Float v) {
  if (v == 0) return 0;
  if (!std::isfinite(v)) return std::fabs(v);
  int m = LeadDigit(v), e = DecimalExponent(v);
  Float ten = PowerOfTen(e);
  if (m == 1 && LeadDigit(std::fabs(v) - ten) < 5) return 1.5 * ten;
  return (m + 1) * ten;
}

int ExponentDigits(int e) { return std::abs(e) + 3; }

}  // namespace

void PlotterAxes(const Extents& extents, AxisLine& x, AxisLine& y) {
  Float maxX = extents.MaxX, minX = extents.MinX, maxY = extents.MaxY, minY = extents.MinY;
  for (Float* v : {&maxX, &minX, &maxY, &minY})
    if (std::isnan(*v)) *v = 0;
  maxY = 1.1 * maxY;
  minX = 1.1 * minX;
  minY = 1.1 * minY;
  // Roots all on the imaginary axis leave no real span to scale by.
  if (!(maxX - minX > 0)) {
    Float half = (maxY - minY) / 2;
    if (!(half > 0) || !std::isfinite(half)) half = 1;
    minX = -half / 2;
    maxX = half / 2;
  }
  if (maxY - minY < 0.1 * (maxX - minX)) {
    maxY = 0.5 * (maxX - minX);
    minY = -maxY;
  }
  if (-0.05 * minX > maxX) maxX = -0.05 * minX;
  if (0.15 * std::fabs(minY) > maxX) maxX = maxX + 0.05 * (maxX - minX);

  Float span = maxX - minX;
  int e = DecimalExponent(span);
  Float start = -StartMagnitude(minX);
  maxX = 1.1 * maxX;
  x.Start = Round16(start);
  x.Step = Round16(std::fabs(PowerOfTen(e) / 2));
  if (x.Step == 0) x.Step = 1;
  x.End = Round16(maxX);
  x.Digits = ExponentDigits(e);

  span = maxY - minY;
  int d = LeadDigit(span);
  e = DecimalExponent(span);
  Float step = d < 2 ? PowerOfTen(e - 1) : PowerOfTen(e);
  start = -StartMagnitude(minY);
  y.Start = Round16(start);
  y.Step = Round16(std::fabs(step));
  if (y.Step == 0) y.Step = 1;
  y.End = Round16(-start);
  y.Digits = ExponentDigits(e);
}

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
  // For a text of blanks only, the search gives npos, and adding 1 wraps to 0, so everything is
  // erased.
  base.erase(base.find_last_not_of(' ') + 1);
  std::size_t lastPart = base.find_last_of('/');
  lastPart = lastPart == std::string::npos ? 0 : lastPart + 1;
  std::size_t dot = base.find('.', lastPart);
  if (dot != std::string::npos) base.erase(dot);
  // Holds for "out/" and for ".DAT", where nothing is left after the last slash or before the dot.
  if (base.size() == lastPart) return {};  // no name left in the last part
  return base;
}

CommandFileText::CommandFileText(std::string base, const AxisLine& x, const AxisLine& y)
    : base_(std::move(base)), x_(x), y_(y) {}

// Text keeps the lines taken before a refusal, so the caller must look at Refusal before using it.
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
