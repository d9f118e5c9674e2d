#include "figure/overlays.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarq {

namespace {

constexpr double kPi = std::numbers::pi;

std::vector<FigurePoint> Points(const std::vector<Complex>& curve) {
  std::vector<FigurePoint> points;
  for (const Complex& z : curve)
    points.push_back({static_cast<double>(z.Re), static_cast<double>(z.Im)});
  return points;
}

// The arc of the circle |s| = r from angle a to angle b (radians), in
// steps of at most a degree.
void Arc(std::vector<FigurePoint>& out, double r, double a, double b) {
  const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(b - a) / (kPi / 180))));
  for (int i = 0; i <= steps; ++i) {
    const double t = a + (b - a) * i / steps;
    out.push_back({r * std::cos(t), r * std::sin(t)});
  }
}

// The polygon with every edge cut into short pieces, so that a curved map
// of it stays close to the image of the region.
std::vector<FigurePoint> Densified(const std::vector<FigurePoint>& polygon, double piece) {
  std::vector<FigurePoint> out;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const FigurePoint a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    const int n =
        std::max(1, static_cast<int>(std::ceil(std::hypot(b.X - a.X, b.Y - a.Y) / piece)));
    for (int k = 0; k < n; ++k)
      out.push_back({a.X + (b.X - a.X) * k / n, a.Y + (b.Y - a.Y) * k / n});
  }
  return out;
}

// z = e^{sT} of every point.
std::vector<FigurePoint> ToZ(const std::vector<FigurePoint>& polygon, double t) {
  std::vector<FigurePoint> out;
  for (const FigurePoint& s : polygon) {
    const double m = std::exp(s.X * t);
    out.push_back({m * std::cos(s.Y * t), m * std::sin(s.Y * t)});
  }
  return out;
}

}  // namespace

FigureOverlay CurveOverlay(const std::vector<Complex>& curve, FigureOverlay::Style style,
                           std::string legend) {
  return {style, Points(curve), false, std::move(legend)};
}

FigureOverlay MarksOverlay(const std::vector<Complex>& points, std::string legend) {
  return {FigureOverlay::Style::Marks, Points(points), false, std::move(legend)};
}

std::vector<FigureOverlay> RequirementRegion(const RegionLimits& limits, double reach,
                                             std::optional<double> sampleTime,
                                             const std::string& legend) {
  // In z only the primary strip maps one to one; the region is cut there.
  const double strip = sampleTime ? std::min(reach, kPi / *sampleTime) : reach;
  const double left = -reach;
  std::vector<std::vector<FigurePoint>> polygons;
  if (limits.Zeta) {
    // The wedge of angles within acos(zeta) of the negative real axis.
    const double phi = std::acos(*limits.Zeta);
    std::vector<FigurePoint> wedge{{0, 0}};
    Arc(wedge, reach, kPi - phi, kPi + phi);
    polygons.push_back(wedge);
  }
  if (limits.MaxReal)
    polygons.push_back(
        {{*limits.MaxReal, -strip}, {*limits.MaxReal, strip}, {left, strip}, {left, -strip}});
  if (limits.MinWn) {
    // Outside the circle: round the frame's square and back round the
    // circle the other way, joined along the positive real axis.
    const double r = *limits.MinWn, big = std::max(reach, 2 * r);
    std::vector<FigurePoint> keyhole{{big, 0},     {big, big},  {-big, big},
                                     {-big, -big}, {big, -big}, {big, 0}};
    Arc(keyhole, r, 0, -2 * kPi);
    keyhole.push_back({r, 0});
    polygons.push_back(keyhole);
  }
  std::vector<FigureOverlay> region;
  for (std::vector<FigurePoint>& p : polygons) {
    if (sampleTime) {
      // Kept within the strip, cut finely, then mapped.
      for (FigurePoint& q : p) q.Y = std::clamp(q.Y, -strip, strip);
      p = ToZ(Densified(p, strip / 64), *sampleTime);
    }
    region.push_back({FigureOverlay::Style::Shaded, std::move(p), true,
                      region.empty() ? legend : std::string()});
  }
  return region;
}

}  // namespace tarq
