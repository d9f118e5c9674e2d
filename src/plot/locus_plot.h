// The locus plot screen: poles, locus points and zeros on the axes, one
// key, and the hardcopy on "p".
#pragma once

#include "platform/graphics.h"
#include "platform/platform.h"
#include "plot/axes.h"
#include "plot/design_overlay.h"
#include "plot/graphics_start.h"
#include "state/program_state.h"

namespace tarq {

// The whole plot; returns with the graphics screen closed. A printer fault
// is reported on the text screen with a key wait, the state kept. A screen
// that cannot open, or an invalid print mode, ends the program: the caller
// writes the returned line and ends with its code.
PlotEnd PlotLoci(Platform& p, ProgramState& state);

// Draws the picture of a calculation into a screen that OpenPlotScreen
// opened: frame, unit circle, axes, roots, and with an overlay the design
// options' grid, boundaries and marks. Returns the window it used.
PlotWindow DrawPlot(Graphics& g, const LocusResult& loci, const Settings& set,
                    const PlotOverlay* overlay = nullptr);

// Each branch from its pole (an X) outwards through circles of radius
// `lociSize` over rows 0..rows, branch after branch; then the zeros from
// the last down. Roots that are not finite are not drawn.
void DrawRoots(Graphics& g, const LocusResult& loci, int rows, int lociSize, const PlotWindow& w);
void DrawPoleMark(Graphics& g, int x, int y, int size);
void DrawZeroMark(Graphics& g, int x, int y, int size);
// The circle of radius 1 round the origin on the drawn scales.
void DrawUnitCircle(Graphics& g, const PlotWindow& w);

}  // namespace tarq
