// The report figure drawn with cairo: one drawing on a cairo_t, and the
// surface decides the format. PNG is an antialiased RGB image at the
// model's DPI (written with libpng, with its resolution in the file); SVG
// and PDF are vector graphics in points. Text is set in DejaVu Sans
// through fontconfig: in the PDF as embedded text, in the SVG as <text>
// elements laid over cairo's drawing (cairo's own SVG text is glyph
// outlines, which no reader can search or edit).
#pragma once

#include <optional>
#include <string>

#include "figure/figure_model.h"
#include "figure/ticks.h"

namespace tarq {

enum class FigureFormat { Png, Svg, Pdf };

// The format a file name asks for by its extension (.png, .svg, .pdf in
// any case); empty for any other.
std::optional<FigureFormat> FigureFormatOf(const std::string& path);

// Where the plot lies on the page, in points from the top left, and the
// window of the plane it shows (after equal scales widened one side).
struct FigureLayout {
  double Left = 0, Top = 0, Width = 0, Height = 0;
  double X0 = 0, X1 = 1, Y0 = 0, Y1 = 1;
  TickSet XTicks, YTicks;
  FigurePoint ToPage(FigurePoint p) const {
    return {Left + (p.X - X0) / (X1 - X0) * Width, Top + (Y1 - p.Y) / (Y1 - Y0) * Height};
  }
};
FigureLayout LayOutFigure(const FigureModel& model);

// The font family the figure's text is set in: DejaVu Sans, or the
// default sans-serif font where fontconfig finds no DejaVu Sans
// (`Substitute` true then).
struct FigureFont {
  std::string Family;
  bool Substitute = false;
};
const FigureFont& FigureFontFace();

// The figure's bytes in the format; empty when cairo or libpng fails, or
// when cairo or fontconfig cannot be loaded (they are loaded at the first
// figure, not at the start; the layout is then empty too).
std::string DrawFigure(const FigureModel& model, FigureFormat format);

// Pixels of a PNG of the model at its DPI: width and height.
FigurePoint FigurePixels(const FigureModel& model);

}  // namespace tarq
