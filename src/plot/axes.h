// The plot's frame of reference: the window of the complex plane, its
// mapping to pixels, and the axes with their ticks and labels.
//
// x pixel = Re * ScaleX + OffsetX, y pixel = Im * ScaleY + OffsetY, with
// ScaleY negative so that larger imaginary parts lie higher on the screen.
// The window is the loci's extents widened by fixed margins and shape
// rules; its scales either fill the screen (variable aspect) or make the
// printed hardcopy come out 1:1.
#pragma once

#include <string>
#include <vector>

#include "formats/decimal_digits.h"
#include "numeric/extents.h"
#include "platform/graphics.h"
#include "state/program_state.h"

namespace tarq {

struct PlotWindow {
  Float MaxX = 0, MinX = 0, MaxY = 0, MinY = 0;
  Float ScaleX = 1, OffsetX = 0, ScaleY = -1, OffsetY = 0;
};

// The pixel of world value v; -20, just off the screen, for a value whose
// pixel would lie beyond +-32767 or is not a number.
int ToScreen(Float v, Float scale, Float offset);

// Removes leading zeros of a scientific label's exponent, keeping one
// digit: " 2.5E+06" gives " 2.5E+6", " 0.0E+00" gives " 0.0E+0".
std::string TrimExponent(const std::string& source);

enum class Axis { Real, Imaginary };
// The label of a major tick at `value` on an axis whose span has the
// decimal exponent e, at most 10 characters.
std::string TickLabel(Float value, int e, Axis axis);

// The window before the scales: extents, margins and shape rules, run
// `passes` times; a window without any real span gets one.
PlotWindow WindowFromExtents(const Extents& extents, int passes);

// The window and scales of a calculation's plot on a screen of maxX by
// maxY pixels, for the settings.
PlotWindow ComputeWindow(const LocusResult& loci, const Settings& set, Float maxX, Float maxY);

// The scales for an open screen of maxX by maxY.
void FitVariable(PlotWindow& w, Float maxX, Float maxY);
void FitPrinterAspect(PlotWindow& w, Float maxX, Float maxY, int printMode, bool horizontal);

// A label as written beside a major tick, with its top left corner.
struct AxisLabel {
  Axis Of;
  int X, Y;
  std::string Text;
  friend bool operator==(const AxisLabel&, const AxisLabel&) = default;
};

// Both axes with ticks and labels in the style `axisLineType`; the line
// settings are as before afterwards. Returns the labels written.
std::vector<AxisLabel> DrawAxes(Graphics& g, const PlotWindow& w, int axisLineType);

}  // namespace tarq
