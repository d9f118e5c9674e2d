// The plot as pictures for reports: drawn by the plot screen's own code on
// an offscreen graphics screen, with no terminal, then written as a PNG of
// its pixels or as SVG shapes in the same pixel coordinates.
#pragma once

#include <optional>
#include <string>

#include "platform/drawing_record.h"
#include "platform/environment.h"
#include "platform/framebuffer.h"
#include "plot/design_overlay.h"
#include "state/program_state.h"

namespace tarq {

struct PlotPicture {
  Framebuffer Pixels;
  DrawingRecord Drawing;
};

// The picture the graphics screen shows for a calculation and its
// settings, on the adapter that TARQ_ADAPTER in `env` names. Empty, with
// the graphics kernel's reason in `error`, when no screen can be opened.
// With an overlay, the design options' grid, boundaries and marks too.
std::optional<PlotPicture> DrawPlotPicture(const LocusResult& loci, const Settings& set,
                                           const Environment& env, std::string& error,
                                           const PlotOverlay* overlay = nullptr);

// A two-colour indexed PNG of the pixels: black background, white drawing.
std::string PlotPng(const PlotPicture& picture);

// The same picture as SVG with viewBox "0 0 width height": a black
// background, the lines and circles as white strokes (3 pixels wide where
// the screen draws thick), the labels as <text>. A pixel (x, y) of the
// screen is the unit square from (x, y) to (x + 1, y + 1), so shapes run
// through pixel centres.
std::string PlotSvg(const PlotPicture& picture);

// A coordinate of the SVG: rounded to a thousandth of a pixel and written
// in the shortest form that reads back as that rounded value ("12.5",
// "-3", "0").
std::string SvgCoordinate(double v);
void AppendSvgCoordinate(std::string& out, double v);

}  // namespace tarq
