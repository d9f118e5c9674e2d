#include "plot/axes.h"

#include <cmath>

#include "build.h"
#include "numeric/numtext.h"

namespace tarq {

namespace {

// Widens a flat window, then makes room on the right of the imaginary
// axis so that poles at 0 and the imaginary-axis labels stay visible.
void ApplyShapeRules(PlotWindow& w) {
  if (w.MaxY - w.MinY < 0.1 * (w.MaxX - w.MinX)) {
    w.MaxY = 0.5 * (w.MaxX - w.MinX);
    w.MinY = -w.MaxY;
  }
  if (-0.05 * w.MinX > w.MaxX) w.MaxX = -0.05 * w.MinX;
  if (0.15 * std::abs(w.MinY) > w.MaxX) w.MaxX = w.MaxX + 0.05 * (w.MaxX - w.MinX);
}

int DotsPerInch(int printMode) {
  switch (printMode) {
    case 1:
      return 60;
    case 4:
      return 240;
    default:
      return 120;
  }
}

bool IsZeroTick(Float v) { return std::abs(v) <= ZeroTolerance; }

}  // namespace

// Halves to even is rounding in the default mode, which lrint does in one
// instruction; nearbyint gives the same integer but saves and restores the
// floating-point environment round each of the plot's thousands of points.
int ToScreen(Float v, Float scale, Float offset) {
  Float s = v * scale + offset;
  if (!(s <= 32767 && s >= -32767)) return -20;
  if constexpr (HalvesToEven) return static_cast<int>(std::lrint(s));
  return static_cast<int>(RoundHalf(s));
}

std::string TrimExponent(const std::string& source) {
  std::size_t e = source.find('E');
  if (e == std::string::npos) return source;
  std::string s = source;
  std::size_t digit = e + 2;  // after the exponent's sign
  while (digit < s.size() && s[digit] == '0') s.erase(digit, 1);
  if (digit >= s.size()) s += '0';
  return s;
}

// Fixed labels keep their table format whenever they fit in the 10
// characters; a longer one (huge spans, or large negative values) is
// written in the short scientific form instead of being cut into a wrong
// number.
std::string TickLabel(Float value, int e, Axis axis) {
  auto shortScientific = [&] {
    return TrimExponent(ScientificText(value, 2, FieldExponentDigits));
  };
  std::string label;
  if (axis == Axis::Real && e >= 6 && e <= 10) {
    label = shortScientific();
  } else {
    int decimals = (e <= 0 && e >= -3) ? 1 - e : 0;
    label = FixedText(value, 0, decimals);
    if (label.size() > 10) label = shortScientific();
  }
  if (label.size() > 10) label.resize(10);
  if (axis == Axis::Real && label == "-0") return std::string(1, '0');
  return label;
}

PlotWindow WindowFromExtents(const Extents& ex, int passes) {
  PlotWindow w;
  w.MinX = ex.MinX;
  w.MaxX = ex.MaxX;
  w.MinY = ex.MinY;
  w.MaxY = ex.MaxY;
  const Float dX = std::abs(w.MaxX - w.MinX), dY = std::abs(w.MaxY - w.MinY);
  w.MinX = w.MinX - 0.08 * dX;
  w.MaxX = w.MaxX + 0.08 * dX;
  w.MinY = w.MinY - 0.08 * dY;
  w.MaxY = -w.MinY;
  for (int pass = 0; pass < passes; ++pass) ApplyShapeRules(w);
  // Loci on the imaginary axis alone leave no real span; no loci away from
  // 0 leave no span at all. Either would make the scales divide by zero.
  if (!(w.MaxX - w.MinX > 0)) {
    if (w.MaxY - w.MinY > 0) {
      w.MaxX = (w.MaxY - w.MinY) / 4;
      w.MinX = -w.MaxX;
    } else {
      w.MinX = w.MinY = -1;
      w.MaxX = w.MaxY = 1;
    }
  }
  return w;
}

void FitVariable(PlotWindow& w, Float maxX, Float maxY) {
  w.ScaleX = maxX / (w.MaxX - w.MinX);
  w.ScaleY = -maxY / (w.MaxY - w.MinY);
  w.OffsetX = -w.ScaleX * w.MinX;
  w.OffsetY = -w.ScaleY * w.MaxY;
}

// The hardcopy prints bands of 7 dots 20/216 inch apart, about 75 dots per
// inch down the paper, against the print mode's density across it; the
// pixel scales take that ratio so that the paper shows the plane 1:1. The
// window is fitted to the screen's height when the width fit would not
// show its whole height, and to the width otherwise.
void FitPrinterAspect(PlotWindow& w, Float maxX, Float maxY, int printMode, bool horizontal) {
  const Float dpi = DotsPerInch(printMode);
  const Float paperRatio = horizontal ? 75 / dpi : dpi / 75;
  const Float dX = w.MaxX - w.MinX, dY = w.MaxY - w.MinY;
  w.ScaleX = maxX / dX;
  if (maxY / (w.ScaleX * paperRatio) < dY) {
    w.ScaleY = -maxY / dY;
    w.ScaleX = -w.ScaleY / paperRatio;
    w.OffsetX = maxX / 2 - (w.MinX + dX / 2) * w.ScaleX;
    w.OffsetY = -w.ScaleY * w.MaxY;
    w.MinX = -w.OffsetX / w.ScaleX;
    w.MaxX = (maxX - w.OffsetX) / w.ScaleX;
  } else {
    w.ScaleY = -w.ScaleX * paperRatio;
    w.OffsetX = -w.ScaleX * w.MinX;
    w.OffsetY = maxY / 2 - (w.MinY + dY / 2) * w.ScaleY;
    w.MinY = (maxY - w.OffsetY) / w.ScaleY;
    w.MaxY = -w.OffsetY / w.ScaleY;
  }
}

PlotWindow ComputeWindow(const LocusResult& loci, const Settings& set, Float maxX, Float maxY) {
  const Extents ex = FindExtents(loci.Rows, loci.BranchCount, set.NumberOfLoci);
  PlotWindow w = WindowFromExtents(ex, set.PrinterAspect ? 1 : 2);
  if (set.PrinterAspect)
    FitPrinterAspect(w, maxX, maxY, set.PrintMode, set.Orientation);
  else
    FitVariable(w, maxX, maxY);
  return w;
}

namespace {

void MinorTicksX(Graphics& g, const PlotWindow& w, Float from, Float step, int y0) {
  for (int k = 1; k <= 9; ++k) {
    int xk = ToScreen(from + static_cast<Float>(k) / 10 * step, w.ScaleX, w.OffsetX);
    g.Line(xk, y0 - 2, xk, y0 + 2);
  }
}

void MinorTicksY(Graphics& g, const PlotWindow& w, Float from, Float step, int x0) {
  for (int k = 1; k <= 9; ++k) {
    int yk = ToScreen(from + static_cast<Float>(k) / 10 * step, w.ScaleY, w.OffsetY);
    g.Line(x0 - 2, yk, x0 + 2, yk);
  }
}

// Real-axis ticks are drawn wherever they fall; the kernel clips them.
void DrawRealAxis(Graphics& g, const PlotWindow& w, std::vector<AxisLabel>& labels) {
  const int y0 = ToScreen(0, w.ScaleY, w.OffsetY);
  g.Line(ToScreen(w.MinX, w.ScaleX, w.OffsetX), y0, ToScreen(w.MaxX, w.ScaleX, w.OffsetX), y0);
  const Float span = w.MaxX - w.MinX;
  const int m = LeadDigit(span), e = DecimalExponent(span);
  const int intervals = 2 * m;
  const Float step = intervals > 0 ? m * PowerOfTen(e) / intervals : 0;
  Float first = -LeadDigit(w.MinX) * PowerOfTen(DecimalExponent(w.MinX));
  if (w.MinX > 0 && first <= 0) first = -first;
  const int h = static_cast<int>(RoundHalf(static_cast<Float>(g.MaxY()) / 60));
  for (int t = 1; t <= intervals + 1; ++t) {
    const int x = ToScreen(first, w.ScaleX, w.OffsetX);
    g.Line(x, y0 - h, x, y0 + h);
    if (intervals < 10) {
      MinorTicksX(g, w, first, step, y0);
      if (t == 1) MinorTicksX(g, w, first, -step, y0);
    }
    g.MoveTo(x + h, y0 + 2 * h);
    labels.push_back({Axis::Real, x + h, y0 + 2 * h, TickLabel(first, e, Axis::Real)});
    g.OutText(labels.back().Text);
    first = first + step;
  }
}

// Imaginary-axis ticks off the screen are skipped, and the origin gets
// neither label nor major tick.
void DrawImaginaryAxis(Graphics& g, const PlotWindow& w, std::vector<AxisLabel>& labels) {
  const int x0 = ToScreen(0, w.ScaleX, w.OffsetX);
  g.Line(x0, ToScreen(w.MinY, w.ScaleY, w.OffsetY), x0, ToScreen(w.MaxY, w.ScaleY, w.OffsetY));
  const Float span = w.MaxY - w.MinY;
  const int m = LeadDigit(span), e = DecimalExponent(span);
  const int intervals = m == 1 ? 30 : m;
  const Float step = m == 1 ? PowerOfTen(e - 1) : PowerOfTen(e);
  Float first = -LeadDigit(w.MinY) * PowerOfTen(DecimalExponent(w.MinY));
  const int h = static_cast<int>(RoundHalf(static_cast<Float>(g.MaxX()) / 100));
  for (int t = 1; t <= intervals + 1; ++t) {
    const int y = ToScreen(first, w.ScaleY, w.OffsetY);
    if (y >= 0 && y <= g.MaxY()) {
      g.MoveTo(x0 + 2 * h, y - h);
      std::string label = TickLabel(first, e, Axis::Imaginary);
      if (!IsZeroTick(first)) {
        labels.push_back({Axis::Imaginary, x0 + 2 * h, y - h, label});
        g.OutText(label);
        g.Line(x0 - h, y, x0 + h, y);
      }
      if (intervals < 10) {
        MinorTicksY(g, w, first, step, x0);
        if (t == 1) MinorTicksY(g, w, first, -step, x0);
      }
    }
    first = first + step;
  }
}

}  // namespace

std::vector<AxisLabel> DrawAxes(Graphics& g, const PlotWindow& w, int axisLineType) {
  std::vector<AxisLabel> labels;
  const LineSettings kept = g.GetLineSettings();
  g.SetLineStyle(axisLineType, kept.Pattern, gfx::NormalWidth);
  DrawRealAxis(g, w, labels);
  DrawImaginaryAxis(g, w, labels);
  g.SetLineStyle(kept.Style, kept.Pattern, kept.Thickness);
  return labels;
}

}  // namespace tarq
