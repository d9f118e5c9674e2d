#include "plot/design_overlay.h"

#include <algorithm>
#include <cmath>

#include "design/boundaries.h"
#include "design/gain_ranges.h"
#include "design/real_roots.h"

namespace tarq {

namespace {

constexpr int kMarkHalf = 2;  // a mark is 5 by 5 pixels

Requirements RequirementsOf(const DesignView& v) {
  return {.Zeta = v.Zeta, .SettlingTime = v.SettlingTime, .Wn = v.Wn, .SampleTime = v.SampleTime};
}

bool ZPlane(const PlotOverlay& o, bool unitCircle) { return unitCircle || o.View.SampleTime; }

// The farthest corner of the window from the origin: every ray drawn that
// long leaves the window.
Float Reach(const PlotWindow& w) {
  return std::max({std::hypot(w.MaxX, w.MaxY), std::hypot(w.MinX, w.MinY),
                   std::hypot(w.MaxX, w.MinY), std::hypot(w.MinX, w.MaxY)});
}

// The part of the segment a-b inside the window (Liang-Barsky); false
// when none is.
bool Clip(const PlotWindow& w, Complex& a, Complex& b) {
  Float t0 = 0, t1 = 1;
  const Float dx = b.Re - a.Re, dy = b.Im - a.Im;
  const Float p[] = {-dx, dx, -dy, dy};
  const Float q[] = {a.Re - w.MinX, w.MaxX - a.Re, a.Im - w.MinY, w.MaxY - a.Im};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const Float t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  if (t0 > t1) return false;
  const Complex from{a.Re + t0 * dx, a.Im + t0 * dy}, to{a.Re + t1 * dx, a.Im + t1 * dy};
  a = from;
  b = to;
  return true;
}

// The points of a curve at least kChord pixels apart (and its last): the
// line pattern starts again with every line, so chords shorter than a
// pattern would draw a dotted curve solid.
constexpr Float kChord = 16;

std::vector<Complex> Chords(const PlotWindow& w, const std::vector<Complex>& curve) {
  std::vector<Complex> kept;
  for (std::size_t i = 0; i < curve.size(); ++i) {
    if (!kept.empty() && i + 1 < curve.size()) {
      const Float dx = (curve[i].Re - kept.back().Re) * w.ScaleX;
      const Float dy = (curve[i].Im - kept.back().Im) * w.ScaleY;
      if (std::hypot(dx, dy) < kChord) continue;
    }
    kept.push_back(curve[i]);
  }
  return kept;
}

void AddCurves(std::vector<OverlayLine>& out, const PlotWindow& w,
               const std::vector<std::vector<Complex>>& curves, int style) {
  for (const std::vector<Complex>& curve : curves) {
    const std::vector<Complex> c = Chords(w, curve);
    for (std::size_t i = 0; i + 1 < c.size(); ++i) {
      Complex a = c[i], b = c[i + 1];
      if (!Clip(w, a, b)) continue;
      out.push_back({ToScreen(a.Re, w.ScaleX, w.OffsetX), ToScreen(a.Im, w.ScaleY, w.OffsetY),
                     ToScreen(b.Re, w.ScaleX, w.OffsetX), ToScreen(b.Im, w.ScaleY, w.OffsetY),
                     style});
    }
  }
}

RealPoly Coefficients(const ComplexVector& c, int order) {
  RealPoly p;
  for (int i = 0; i <= order; ++i) p.push_back(c[i].Re);
  return p;
}

}  // namespace

std::vector<Float> GridFrequencies(Float reach) {
  std::vector<Float> radii;
  if (!(reach > 0) || !std::isfinite(reach)) return radii;
  const Float step = RoundUp125(reach / 6);
  for (int i = 1; i <= 12 && step * static_cast<Float>(i) <= reach; ++i)
    radii.push_back(step * static_cast<Float>(i));
  return radii;
}

std::vector<OverlayLine> DesignLines(const PlotWindow& w, const PlotOverlay& overlay,
                                     bool unitCircle) {
  const DesignView& v = overlay.View;
  const bool z = ZPlane(overlay, unitCircle);
  const Float reach = Reach(w);
  std::vector<OverlayLine> lines;
  if (v.Grid) AddCurves(lines, w, GridCurves(z, reach, GridFrequencies(reach)), gfx::DottedLine);
  const Requirements req = RequirementsOf(v);
  // Boundaries in z need the sample time that maps them.
  if (req.Any() && (!z || req.SampleTime))
    AddCurves(lines, w, BoundaryCurves(req, reach), gfx::DashedLine);
  return lines;
}

std::vector<std::pair<int, int>> DesignMarks(const PlotWindow& w, const PlotOverlay& overlay) {
  std::vector<std::pair<int, int>> marks;
  if (!overlay.View.MarkGain) return marks;
  const RealPoly num = Coefficients(overlay.Tf.NumCoef, overlay.Tf.NumOrder);
  const RealPoly den = Coefficients(overlay.Tf.DenCoef, overlay.Tf.DenOrder);
  for (CFloat r : RootsOf(Sum(den, Scaled(num, *overlay.View.MarkGain))))
    if (r.real() >= w.MinX && r.real() <= w.MaxX && r.imag() >= w.MinY && r.imag() <= w.MaxY)
      marks.push_back(
          {ToScreen(r.real(), w.ScaleX, w.OffsetX), ToScreen(r.imag(), w.ScaleY, w.OffsetY)});
  return marks;
}

void DrawDesignLines(Graphics& g, const PlotWindow& w, const PlotOverlay& overlay,
                     bool unitCircle) {
  const LineSettings kept = g.GetLineSettings();
  for (const OverlayLine& l : DesignLines(w, overlay, unitCircle)) {
    g.SetLineStyle(l.Style, 0, gfx::NormalWidth);
    g.Line(l.X1, l.Y1, l.X2, l.Y2);
  }
  g.SetLineStyle(kept.Style, kept.Pattern, kept.Thickness);
}

void DrawDesignMarks(Graphics& g, const PlotWindow& w, const PlotOverlay& overlay) {
  const LineSettings kept = g.GetLineSettings();
  g.SetLineStyle(gfx::SolidLine, 0, gfx::NormalWidth);
  for (auto [x, y] : DesignMarks(w, overlay))
    for (int dy = -kMarkHalf; dy <= kMarkHalf; ++dy)
      g.Line(x - kMarkHalf, y + dy, x + kMarkHalf, y + dy);
  g.SetLineStyle(kept.Style, kept.Pattern, kept.Thickness);
}

}  // namespace tarq
