// The report figure of any small system, at any gain limit and with any
// title and window: sampling, pairing, layout and drawing end without
// undefined behaviour, and the SVG is one whole document.
#include <cstdio>
#include <cstdlib>

#include "analysis/analysis.h"
#include "figure/figure_draw.h"
#include "figure/figure_model.h"
#include "fuzz_support.h"

namespace {

tarq::FigurePoint Point(FuzzedDataProvider& in) {
  const double x = static_cast<double>(tarq::fuzz::AnyFloat(in));
  return {x, static_cast<double>(tarq::fuzz::AnyFloat(in))};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarq;
  using namespace tarq::fuzz;
  FuzzedDataProvider in(data, size);
  FigureSystem sys;
  const int degree = in.ConsumeIntegralInRange<int>(1, 6);
  const int numDegree = in.ConsumeIntegralInRange<int>(0, degree);
  for (int i = 0; i <= degree; ++i) sys.Denominator.push_back(AnyFloat(in));
  for (int i = 0; i <= numDegree; ++i) sys.Numerator.push_back(AnyFloat(in));
  sys.Denominator.back() = sys.Denominator.back() == 0 ? 1 : sys.Denominator.back();
  sys.Numerator.back() = sys.Numerator.back() == 0 ? 1 : sys.Numerator.back();
  for (Float c : sys.Denominator)
    if (!std::isfinite(c)) return 0;  // the calculation refuses such a system
  for (Float c : sys.Numerator)
    if (!std::isfinite(c)) return 0;
  sys.GainLimit = std::fabs(AnyFloat(in));
  if (!std::isfinite(sys.GainLimit)) sys.GainLimit = 1;
  sys.Discrete = in.ConsumeBool();
  sys.Analysis = Analyse(sys.Numerator, sys.Denominator, sys.GainLimit);
  const int steps = in.ConsumeIntegralInRange<int>(1, 12);
  for (int i = 0; i <= steps; ++i) {
    LocusSample s;
    s.Gain = sys.GainLimit * i / steps;
    for (const Complex& z : RootsAtGain(sys.Numerator, sys.Denominator, s.Gain, {}))
      s.Roots.push_back(z);
    sys.Rows.push_back(s);
  }
  for (const PoleOrZero& z : sys.Analysis.Zeros) sys.Zeros.push_back(z.S);

  FigureOptions o;
  o.WidthInches = in.ConsumeFloatingPointInRange<double>(1, 3);
  o.HeightInches = in.ConsumeFloatingPointInRange<double>(1, 3);
  o.Dpi = 36;
  o.FillAspect = in.ConsumeBool();
  if (in.ConsumeBool()) o.Title = in.ConsumeRandomLengthString(80);
  if (in.ConsumeBool()) {
    const double a = AnyFloat(in), b = AnyFloat(in);
    if (std::isfinite(a) && std::isfinite(b) && a < b) o.XLimits = FigurePoint{a, b};
  }
  FigureModel model = BuildFigure(sys, o);
  if (in.ConsumeBool())
    model.Overlays.push_back({FigureOverlay::Style::Shaded,
                              {Point(in), Point(in), {0, 0}},
                              true,
                              in.ConsumeRandomLengthString(20)});
  const std::string svg = DrawFigure(model, FigureFormat::Svg);
  if (!svg.empty() && svg.find("</svg>") == std::string::npos) std::abort();
  if (in.ConsumeBool()) (void)DrawFigure(model, FigureFormat::Png);
  return 0;
}
