// What a design adds to the figure, made into overlays: curves of the
// plane (a grid, the requirements' boundaries) as dotted or dashed lines,
// the closed-loop poles at a gain as marks, and the region that meets the
// requirements as shaded polygons, one a requirement, which the figure
// intersects. In the z-plane the region is the s-plane one mapped by
// z = e^{sT}, over the primary strip |Im s| <= pi/T.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "figure/figure_model.h"
#include "numeric/types.h"

namespace tarq {

// A polyline of the plane as a line overlay (Dotted or Dashed).
FigureOverlay CurveOverlay(const std::vector<Complex>& curve, FigureOverlay::Style style,
                           std::string legend = {});

// Points of the plane as marks.
FigureOverlay MarksOverlay(const std::vector<Complex>& points, std::string legend = {});

// The s-plane requirements: a damping ratio of at least Zeta (0 < Zeta <
// 1), every real part at most MaxReal (-4/Ts for a settling time Ts), a
// natural frequency of at least MinWn.
struct RegionLimits {
  std::optional<double> Zeta, MaxReal, MinWn;
};

// The region that meets every limit, as Shaded overlays reaching |s| <=
// reach (the first one carrying `legend`); with a sample time, mapped into
// the z-plane. None when no limit is given.
std::vector<FigureOverlay> RequirementRegion(const RegionLimits& limits, double reach,
                                             std::optional<double> sampleTime,
                                             const std::string& legend);

}  // namespace tarq
