// The locus plot screen: poles, locus points and zeros on the axes, one
// key, and the hardcopy on "p".
#pragma once

#include "platform/graphics.h"
#include "platform/platform.h"
#include "plot/axes.h"
#include "state/program_state.h"

namespace tarq {

// The whole plot; returns with the graphics screen closed. A printer fault
// is reported on the text screen with a key wait, the state kept.
void PlotLoci(Platform& p, ProgramState& state);

// Draws the picture of the plot into an open graphics screen: frame, unit
// circle, axes, roots. Returns the window it used.
PlotWindow DrawPlot(Graphics& g, Console& console, const ProgramState& state);

// Each branch from its pole (an X) outwards through circles of radius
// `lociSize`, branch after branch; then the zeros from the last down.
// Roots that are not finite are not drawn.
void DrawRoots(Graphics& g, const LocusTable& loci, int branches, int rows,
               const ComplexVector& zeros, int zeroCount, int lociSize, const PlotWindow& w);
void DrawPoleMark(Graphics& g, int x, int y, int size);
void DrawZeroMark(Graphics& g, int x, int y, int size);
// The circle of radius 1 round the origin on the drawn scales.
void DrawUnitCircle(Graphics& g, const PlotWindow& w);

}  // namespace tarq
