// The design options' drawing over the plot: the grid of damping ratios
// and natural frequencies dotted, the requirements' boundaries dashed and
// the closed-loop poles at the marked gain as small filled squares. Drawn
// only when the plot is given an overlay.
#pragma once

#include <utility>
#include <vector>

#include "numeric/transfer_function.h"
#include "platform/graphics.h"
#include "plot/axes.h"
#include "state/design_view.h"

namespace tarq {

// What the overlay is drawn from: the options' view and the system whose
// closed-loop poles are marked.
struct PlotOverlay {
  DesignView View;
  TransferFunction Tf;
};

// A line of the overlay in screen pixels, with its style (gfx::DottedLine
// for the grid, gfx::DashedLine for a boundary).
struct OverlayLine {
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int Style = 0;
  friend bool operator==(const OverlayLine&, const OverlayLine&) = default;
};

// The grid's and the boundaries' lines within the window: the curves cut
// at its edges, in chords of at least 16 pixels so that the line pattern
// shows.
std::vector<OverlayLine> DesignLines(const PlotWindow& w, const PlotOverlay& overlay,
                                     bool unitCircle);
// The pixels of the closed-loop poles at the marked gain within the window.
std::vector<std::pair<int, int>> DesignMarks(const PlotWindow& w, const PlotOverlay& overlay);

// The grid and the boundaries; beneath the axes and the loci.
void DrawDesignLines(Graphics& g, const PlotWindow& w, const PlotOverlay& overlay, bool unitCircle);
// The marked closed-loop poles; above the loci.
void DrawDesignMarks(Graphics& g, const PlotWindow& w, const PlotOverlay& overlay);

// The natural frequencies of the grid's circles: the multiples of the
// 1-2-5 step nearest a sixth of `reach`, up to reach.
std::vector<Float> GridFrequencies(Float reach);

}  // namespace tarq
