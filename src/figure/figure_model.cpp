#include "figure/figure_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tarq {

namespace {

// The largest bounded total of samples the figure adds between the rows.
constexpr int kSampleBudget = 1200;
// No root moves farther than this part of the frame's larger side from
// one sample to the next, as far as the budget allows.
constexpr double kMoveFraction = 1.0 / 150;
// The room left around what the frame must hold, as a part of its size.
constexpr double kMargin = 0.06;

std::string Number4(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", v);
  return text;
}

std::string Superscript(int n) {
  static const char* const digits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
  std::string text;
  for (char c : std::to_string(n)) text += digits[c - '0'];
  return text;
}

int TermCount(const RealPoly& p) {
  return static_cast<int>(std::count_if(p.begin(), p.end(), [](Float c) { return c != 0; }));
}

// The extent of what the frame holds, grown point by point.
struct Bounds {
  double X0 = std::numeric_limits<double>::infinity(), X1 = -X0, Y0 = X0, Y1 = -X0;
  void Add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    X0 = std::min(X0, x);
    X1 = std::max(X1, x);
    Y0 = std::min(Y0, y);
    Y1 = std::max(Y1, y);
  }
  void Add(const Complex& z) { Add(static_cast<double>(z.Re), static_cast<double>(z.Im)); }
  bool Empty() const { return !(X1 >= X0); }
  double Span() const { return Empty() ? 0 : std::max(X1 - X0, Y1 - Y0); }
};

// Every pole, zero and critical point, and the unit circle of a z-plane.
Bounds FixedPoints(const FigureSystem& sys) {
  Bounds b;
  const LocusAnalysis& a = sys.Analysis;
  for (const PoleOrZero& p : a.Poles) b.Add(p.S);
  for (const PoleOrZero& z : a.Zeros) b.Add(z.S);
  for (const Complex& z : sys.Zeros) b.Add(z);
  for (const GainPoint& g : a.Breakaway) b.Add(g.S);
  if (sys.Discrete) {
    for (const GainPoint& g : a.UnitCircleCrossings) b.Add(g.S);
    b.Add(-1, -1);
    b.Add(1, 1);
  } else {
    for (const AxisCrossing& c : a.ImaginaryAxisCrossings) {
      b.Add(0, static_cast<double>(c.Omega));
      b.Add(0, -static_cast<double>(c.Omega));
    }
  }
  if (a.Asymptote) b.Add(static_cast<double>(a.Asymptote->Centroid), 0);
  return b;
}

void AddSamples(Bounds& b, const std::vector<LocusSample>& samples) {
  for (const LocusSample& s : samples)
    for (const auto& z : s.Roots)
      if (z) b.Add(*z);
}

std::vector<Float> CriticalGains(const FigureSystem& sys) {
  std::vector<Float> gains{sys.GainLimit};
  for (const GainPoint& g : sys.Analysis.Breakaway) gains.push_back(g.Gain);
  if (sys.Discrete)
    for (const GainPoint& g : sys.Analysis.UnitCircleCrossings) gains.push_back(g.Gain);
  else
    for (const AxisCrossing& c : sys.Analysis.ImaginaryAxisCrossings) gains.push_back(c.Gain);
  std::sort(gains.begin(), gains.end());
  return gains;
}

// The rows' roots found again by the figure's own solver, which holds
// its accuracy at any scale, each put in the branch of the row's root it
// is nearest to: the lines run through the rows, numbered as they are.
std::vector<LocusSample> Resolved(const FigureSystem& sys) {
  std::vector<LocusSample> rows = sys.Rows;
  for (LocusSample& row : rows) {
    std::vector<std::optional<Complex>> fresh;
    for (const Complex& z : RootsAtGain(sys.Numerator, sys.Denominator, row.Gain, row.Roots))
      fresh.push_back(z);
    if (fresh.size() != row.Roots.size()) continue;
    const std::vector<int> pairing = MinimumCostPairing(row.Roots, fresh);
    for (std::size_t j = 0; j < row.Roots.size(); ++j)
      if (pairing[j] >= 0) row.Roots[j] = fresh[pairing[j]];
  }
  return rows;
}

void SetWindow(FigureModel& m, Bounds b, const FigureOptions& o) {
  if (b.Empty()) b.Add(0, 0);
  double span = b.Span();
  if (!(span > 0)) span = std::max({std::fabs(b.X0), std::fabs(b.Y0), 1e-300}) * 2;
  if (!std::isfinite(span)) span = std::numeric_limits<double>::max() / 4;
  const double cx = (b.X0 + b.X1) / 2, cy = (b.Y0 + b.Y1) / 2;
  const double halfX = std::max((b.X1 - b.X0) / 2, span * 0.05) + span * kMargin;
  const double halfY = std::max((b.Y1 - b.Y0) / 2, span * 0.05) + span * kMargin;
  m.X0 = cx - halfX;
  m.X1 = cx + halfX;
  m.Y0 = cy - halfY;
  m.Y1 = cy + halfY;
  if (o.XLimits) {
    m.X0 = o.XLimits->X;
    m.X1 = o.XLimits->Y;
    m.XGiven = true;
  }
  if (o.YLimits) {
    m.Y0 = o.YLimits->X;
    m.Y1 = o.YLimits->Y;
    m.YGiven = true;
  }
}

}  // namespace

std::string PolynomialText(const RealPoly& p, const std::string& variable) {
  std::string text;
  for (int i = static_cast<int>(p.size()) - 1; i >= 0; --i) {
    const double c = static_cast<double>(p[i]);
    if (c == 0) continue;
    const double size = std::fabs(c);
    if (text.empty())
      text += c < 0 ? "-" : "";
    else
      text += c < 0 ? " - " : " + ";
    if (i == 0 || size != 1) text += Number4(size);
    if (i > 0) text += variable;
    if (i > 1) text += Superscript(i);
  }
  return text.empty() ? "0" : text;
}

std::string TransferFunctionTitle(const RealPoly& num, const RealPoly& den, bool discrete) {
  const std::string v = discrete ? "z" : "s";
  auto part = [&](const RealPoly& p) {
    const std::string t = PolynomialText(p, v);
    return TermCount(p) > 1 ? "(" + t + ")" : t;
  };
  return "G(" + v + ") = " + part(num) + " / " + part(den);
}

std::string ShortTransferFunctionTitle(const RealPoly& num, const RealPoly& den, bool discrete) {
  const std::string v = discrete ? "z" : "s";
  constexpr int kMostTerms = 5;
  std::string named;
  auto part = [&](const RealPoly& p, const char* name) {
    if (TermCount(p) <= kMostTerms) {
      const std::string t = PolynomialText(p, v);
      return TermCount(p) > 1 ? "(" + t + ")" : t;
    }
    const std::string symbol = std::string(name) + "(" + v + ")";
    named += ", " + symbol + " of degree " + std::to_string(Degree(p));
    return symbol;
  };
  std::string text = "G(" + v + ") = " + part(num, "N");
  text += " / " + part(den, "D");
  return text + named;
}

std::string GainNote(Float gain) { return "k = " + Number4(static_cast<double>(gain)); }

FigureModel BuildFigure(const FigureSystem& sys, const FigureOptions& o) {
  FigureModel m;
  m.Title =
      o.Title ? *o.Title : TransferFunctionTitle(sys.Numerator, sys.Denominator, sys.Discrete);
  m.ShortTitle =
      o.Title ? m.Title : ShortTransferFunctionTitle(sys.Numerator, sys.Denominator, sys.Discrete);
  m.Variable.assign(1, sys.Discrete ? 'z' : 's');
  m.WidthPoints = o.WidthInches * 72;
  m.HeightPoints = o.HeightInches * 72;
  m.Dpi = o.Dpi;
  m.EqualAspect = !o.FillAspect;
  m.UnitCircle = sys.Discrete;

  Bounds bounds = FixedPoints(sys);
  const std::vector<LocusSample> rows = Resolved(sys);
  AddSamples(bounds, rows);
  TrackingRule rule;
  rule.Budget = kSampleBudget;
  // Smooth within the frame the user sees: a given window sets the scale.
  double span = bounds.Span();
  if (o.XLimits) span = o.XLimits->Y - o.XLimits->X;
  if (o.YLimits) span = std::max(o.XLimits ? span : 0.0, o.YLimits->Y - o.YLimits->X);
  rule.MaxMove = static_cast<Float>(span * kMoveFraction);
  const std::vector<LocusSample> samples =
      sys.Rows.empty()
          ? sys.Rows
          : RefineTracks(sys.Numerator, sys.Denominator, rows, CriticalGains(sys), rule);
  m.Samples = static_cast<int>(samples.size());
  AddSamples(bounds, samples);
  SetWindow(m, bounds, o);

  std::size_t branches = 0;
  for (const LocusSample& s : samples) branches = std::max(branches, s.Roots.size());
  m.Branches.assign(branches, {});
  for (std::size_t j = 0; j < branches; ++j) {
    std::vector<FigurePoint> run;
    for (const LocusSample& s : samples) {
      const bool has = j < s.Roots.size() && s.Roots[j] && std::isfinite(s.Roots[j]->Re) &&
                       std::isfinite(s.Roots[j]->Im);
      if (has) {
        run.push_back({static_cast<double>(s.Roots[j]->Re), static_cast<double>(s.Roots[j]->Im)});
      } else if (!run.empty()) {
        m.Branches[j].push_back(std::move(run));
        run.clear();
      }
    }
    if (!run.empty()) m.Branches[j].push_back(std::move(run));
  }

  const LocusAnalysis& a = sys.Analysis;
  for (const PoleOrZero& p : a.Poles)
    m.Poles.push_back({static_cast<double>(p.S.Re), static_cast<double>(p.S.Im)});
  for (const PoleOrZero& z : a.Zeros)
    m.Zeros.push_back({static_cast<double>(z.S.Re), static_cast<double>(z.S.Im)});
  for (const GainPoint& g : a.Breakaway)
    m.Breakaways.push_back({static_cast<double>(g.S.Re), static_cast<double>(g.S.Im)});
  if (sys.Discrete) {
    for (const GainPoint& g : a.UnitCircleCrossings)
      m.Crossings.push_back({{static_cast<double>(g.S.Re), static_cast<double>(g.S.Im)},
                             g.S.Im >= 0 ? GainNote(g.Gain) : std::string()});
  } else {
    for (const AxisCrossing& c : a.ImaginaryAxisCrossings) {
      const double w = static_cast<double>(c.Omega);
      m.Crossings.push_back({{0, w}, GainNote(c.Gain)});
      if (w != 0) m.Crossings.push_back({{0, -w}, ""});
    }
  }
  if (a.Asymptote) {
    m.Centroid = FigurePoint{static_cast<double>(a.Asymptote->Centroid), 0};
    for (Float deg : a.Asymptote->AnglesDeg) m.AsymptoteDegrees.push_back(static_cast<double>(deg));
  }
  return m;
}

}  // namespace tarq
